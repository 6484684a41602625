#pragma once

#include "MailMessage.h"
#include "PlatformExport.h"
#include "ScriptRunner.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QProcess;
class QTemporaryFile;
class QTimer;

// Hands a message to the desktop mail composer (xdg-email) without waiting for the mail client:
// the message goes as one mailto: URI in an argument list, never through a shell. A failure the
// composer reports within its first seconds is the outcome; a composer still running then has
// started the mail client, which may stay open as long as the user likes, and counts as success.
class PLATFORM_EXPORT MailComposer : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultGraceMilliseconds = 4000;
    static const QString Program;

    explicit MailComposer(QObject* parent = nullptr, int graceMilliseconds = DefaultGraceMilliseconds);
    // A composer still running is stopped; the mail client it started goes on by itself.
    ~MailComposer() override;

    // The arguments the composer is given for the message.
    static QStringList arguments(const MailMessage& message);

    // Starts the composer; handedOff follows once, at the latest after the grace period (at once
    // when the composer cannot be started).
    void start(const MailMessage& message);

    bool isDone() const;
    ScriptRunner::Result result() const;

signals:
    void handedOff(const ScriptRunner::Result& result);
    // The composer has ended (or never started): nothing is left running.
    void ended();

private:
    void finish(const ScriptRunner::Result& result);
    void processFinished(int exitCode, int exitStatus);
    QString errorOutput() const;

    int _graceMilliseconds;
    QProcess* _process = nullptr;
    QTimer* _grace = nullptr;
    // The composer's error output goes to a file: a pipe left unread once the mail client runs on
    // could fill and stall it, or break when we quit.
    std::unique_ptr<QTemporaryFile> _errorFile;
    bool _done = false;
    ScriptRunner::Result _result;
};
