/*
 * Hands one invoice to the user's mail client, either through a script or through the desktop mail
 * composer. commandLine is where the choice is made: it checks the addresses, then either names
 * the script program, or writes the PDF of a rich invoice and builds the composer's arguments, and
 * it refuses with a reason when a step fails. start acts on that result. finish records the
 * outcome, guarded by _done, and deletes the written PDF when the hand-off failed. commandLine
 * passes the PDF path into _attachmentPath, so composerMessage and finish work on the same file.
 */
#include "MailHandOff.h"

#include "InvoiceAttachment.h"
#include "Localized.h"
#include "MailAddress.h"
#include "MailComposer.h"
#include "MailScripts.h"
#include "Preferences.h"

namespace {

// The address as the user will recognise it, control characters made visible.
QString shown(const QString& address)
{
    QString visible;
    for (const QChar c : address)
        visible += c.category() == QChar::Other_Control ? QChar(QChar::ReplacementCharacter) : c;
    return QStringLiteral("\u201c%1\u201d").arg(visible);
}

ScriptRunner::Result refusal(const QString& reason)
{
    // A Result with only errorMessage filled in, used when nothing was handed over.
    ScriptRunner::Result result;
    result.errorMessage = reason;
    return result;
}

} // namespace

// A negative grace period selects MailComposer's default; zero and positive values are kept as
// given.
MailHandOff::MailHandOff(QObject* parent, int graceMilliseconds)
    : QObject(parent)
    , _graceMilliseconds(graceMilliseconds < 0 ? MailComposer::DefaultGraceMilliseconds : graceMilliseconds)
{
}

MailHandOff::~MailHandOff() = default;

QString MailHandOff::addressProblem(const QString& to)
{
    // The client's address is checked first, so when both addresses are bad only the client's
    // problem is reported.
    if (const QString problem = MailAddress::problem(to); !problem.isEmpty())
        return localized("the client's e-mail address %1 %2").arg(shown(to), problem);
    const QString copy = MailScripts::copyAddress();
    // An empty copy address means no copy is sent, so it is never a problem; only a non-empty one
    // is checked.
    if (const QString problem = MailAddress::problem(copy); !copy.isEmpty() && !problem.isEmpty())
        return localized("the copy address %1 in Preferences %2").arg(shown(copy), problem);
    return {};
}

QString MailHandOff::scriptFor(const Invoice& invoice)
{
    return MailScripts::mailScriptBody(MailScripts::cleanedText(invoice.text), invoice.to, invoice.subject,
                                       invoice.isMIME);
}

// A rich invoice travels whole as the PDF, its logo included; a plain one is the body itself.
MailMessage MailHandOff::composerMessage(const Invoice& invoice, const QString& attachmentPath)
{
    const QString body = attachmentPath.isEmpty() ? MailScripts::bodyText(invoice.text, invoice.isMIME)
                                                  : Preferences::coverNoteString();
    return {invoice.to, MailScripts::copyAddress(), invoice.subject, body, attachmentPath};
}

QStringList MailHandOff::commandLine(const Invoice& invoice, QString* reason, QString* attachmentPath)
{
    if (const QString problem = addressProblem(invoice.to); !problem.isEmpty()) {
        *reason = problem;
        return {};
    }
    // With a scripting host nothing is written to disk; the one-element list only marks the script
    // path, and start builds the script itself.
    if (ScriptRunner::hasScriptHost())
        return {ScriptRunner::ScriptProgram};

    // PDFs left from earlier hand-offs are cleared before a new one is written.
    InvoiceAttachment::removeOlderThan(InvoiceAttachment::keptSeconds);
    QString attachment;
    if (invoice.isMIME) {
        QString error;
        attachment = InvoiceAttachment::write(invoice.text, invoice.invoiceNumber, invoice.clientName, &error);
        if (attachment.isEmpty()) {
            *reason = localized("the invoice could not be written as a PDF file: %1").arg(error);
            return {};
        }
    }
    const QStringList arguments = MailComposer::arguments(composerMessage(invoice, attachment));
    // All arguments are joined with nothing between them and measured in UTF-8 bytes against the
    // limit of 131071. A rich invoice's body is only the cover note, which is why the refusal
    // suggests it.
    if (arguments.join(QString()).toUtf8().size() > maximumArgumentBytes) {
        // The PDF just written is deleted, since no one will receive it; attachmentPath is left
        // untouched on every refusal.
        InvoiceAttachment::remove(attachment);
        *reason = localized("the invoice is too long to hand to the mail client; mail the rich invoice, which "
                            "goes as a PDF attachment");
        return {};
    }
    if (attachmentPath)
        *attachmentPath = attachment;
    return QStringList {MailComposer::Program} + arguments;
}

void MailHandOff::start(const Invoice& invoice)
{
    QString reason;
    // commandLine sets _attachmentPath only when it succeeds, so after a refusal it keeps its
    // earlier value.
    const QStringList command = commandLine(invoice, &reason, &_attachmentPath);
    if (command.isEmpty()) {
        // A refusal finishes and emits ended before start returns.
        finish(refusal(reason));
        emit ended();
        return;
    }
    if (command.constFirst() == ScriptRunner::ScriptProgram) {
        // The script runs to completion here; its result finishes the hand-off, and ended follows
        // because nothing is left running.
        finish(ScriptRunner().runScript(scriptFor(invoice)));
        emit ended();
        return;
    }
    // The composer is a child of this object, and the QPointer clears itself if the composer is
    // destroyed.
    _composer = new MailComposer(this, _graceMilliseconds);
    connect(_composer, &MailComposer::handedOff, this, &MailHandOff::finish);
    connect(_composer, &MailComposer::ended, this, &MailHandOff::ended);
    // The message is rebuilt with the PDF already written, so the composer gets the same arguments
    // whose size commandLine checked.
    _composer->start(composerMessage(invoice, _attachmentPath));
}

bool MailHandOff::isDone() const
{
    return _done;
}

ScriptRunner::Result MailHandOff::result() const
{
    return _result;
}

void MailHandOff::finish(const ScriptRunner::Result& result)
{
    // Only the first result counts; a later result that reaches finish is dropped.
    if (_done)
        return;
    _done = true;
    _result = result;
    if (!result.succeeded) {
        qWarning("Cannot mail because: %s", qUtf8Printable(result.failureReason()));
        // The mail client never got the attachment.
        InvoiceAttachment::remove(_attachmentPath);
    }
    emit finished(_result);
}
