#pragma once

#include "MailMessage.h"
#include "ScriptRunner.h"
#include "StyledText.h"
#include "TicksheetExport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class MailComposer;

// Mails one invoice through the user's mail client, for the viewer and the command-line tool
// alike. The addresses are checked before anything runs. Where a scripting host exists the mail
// script runs; elsewhere the desktop mail composer gets the message: a plain invoice as the body,
// a rich one as a PDF attachment under the cover note.
class TICKSHEET_EXPORT MailHandOff : public QObject
{
    Q_OBJECT

public:
    struct Invoice
    {
        StyledText text;
        QString to;
        QString subject;
        bool isMIME = false;
        QString clientName;
        // Names the PDF of a rich invoice; empty when the invoice has none.
        QString invoiceNumber;
    };

    // The longest argument the system passes to a program.
    static constexpr qsizetype maximumArgumentBytes = 128 * 1024 - 1;

    explicit MailHandOff(QObject* parent = nullptr, int graceMilliseconds = -1);
    ~MailHandOff() override;

    // Why the client's address, or the copy address of the settings, cannot be used; empty when
    // both can.
    static QString addressProblem(const QString& to);

    // The program and its arguments that hand the invoice over, the PDF of a rich invoice
    // written; empty, with the reason, when it cannot be handed over. attachmentPath receives the
    // PDF's path.
    static QStringList commandLine(const Invoice& invoice, QString* reason, QString* attachmentPath = nullptr);

    // Checks, builds and hands over; finished follows once (at once for a refusal, a script or a
    // composer that cannot start).
    void start(const Invoice& invoice);
    bool isDone() const;
    ScriptRunner::Result result() const;

signals:
    void finished(const ScriptRunner::Result& result);
    // The composer has ended, or none was started: nothing is left running.
    void ended();

private:
    static QString scriptFor(const Invoice& invoice);
    static MailMessage composerMessage(const Invoice& invoice, const QString& attachmentPath);
    void finish(const ScriptRunner::Result& result);

    int _graceMilliseconds;
    QPointer<MailComposer> _composer;
    QString _attachmentPath;
    bool _done = false;
    ScriptRunner::Result _result;
};
