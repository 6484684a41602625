/*
 * Implements the mail command of the command-line tool. It checks the flags and the single FILE,
 * and it refuses an unusable client address before the invoice is built. It then either prints the
 * hand-off command line for a dry run or hands the invoice to MailHandOff and waits for the
 * result. The order matters because building the invoice takes the next invoice number when
 * numbering is on, so every refusal has to come first. handOver runs a local event loop so the
 * asynchronous hand-off can finish inside this synchronous command.
 */
#include "CommandLineTool.h"

#include "Constants.h"
#include "MailComposer.h"
#include "MailHandOff.h"
#include "MyDocument.h"
#include "Preferences.h"
#include "ScriptRunner.h"
#include "SettingsStore.h"

#include <QEventLoop>
#include <QStandardPaths>

namespace {

// Blocks until the hand-off has finished and then answers its result. The signal is connected
// before start so that no finish is missed. If start already finished on its own, isDone is true,
// which matters because a quit sent before exec does not stop a loop started afterwards.
ScriptRunner::Result handOver(const MailHandOff::Invoice& invoice)
{
    MailHandOff handOff;
    QEventLoop loop;
    QObject::connect(&handOff, &MailHandOff::finished, &loop, &QEventLoop::quit);
    handOff.start(invoice);
    if (!handOff.isDone())
        loop.exec();
    return handOff.result();
}

} // namespace

const char* const CommandLineTool::mailHelp = R"(Usage: tallywick mail FILE [--rich] [--dry-run]

Mails the invoice of the document (with --rich, the rich invoice, attached as a PDF file under the
cover note) to the client's e-mail through your mail client, as "Email to Client" does: the
copy address is the "CCAdress" setting. Takes the next invoice number when numbering is on.
With --dry-run nothing is started and no number is taken (the invoice carries none): the program
and each of its arguments are printed on a line of their own (a rich invoice's PDF is written to
the temporary folder, so that it can be looked at). An address that cannot be used is refused
with the reason, before any number is taken.
)";

int CommandLineTool::mail(const QStringList& arguments)
{
    // When help is asked for, the command ends with status 0 before any other argument is checked.
    if (wantsHelp(arguments, QStringLiteral("mail")))
        return 0;
    // Flags are taken out of a copy so that exactly one FILE must remain; for example, mail doc
    // --rich --dry-run leaves rest as just doc.
    QStringList rest = arguments;
    const bool rich = takeFlag(rest, QStringLiteral("--rich"));
    const bool dryRun = takeFlag(rest, QStringLiteral("--dry-run"));
    if (!firstUnknownOption(rest).isEmpty())
        return usageError(QStringLiteral("unknown option %1").arg(firstUnknownOption(rest)));
    if (rest.size() != 1)
        return usageError(QStringLiteral("mail takes one FILE"));
    Documents documents;
    if (!openDocuments(rest, documents))
        return 1;
    MyDocument& document = *documents.front();

    // Refused before the invoice is built: a refusal takes no invoice number.
    if (document.email().isEmpty())
        return failure(QStringLiteral("%1 has no client e-mail; the invoice cannot be mailed").arg(rest.front()));
    if (const QString problem = MailHandOff::addressProblem(document.email()); !problem.isEmpty())
        return failure(QStringLiteral("cannot mail: %1").arg(problem));
    // The composer program is required only for a real send, and only when no script host is
    // available; a dry run never looks for it.
    if (!dryRun && !ScriptRunner::hasScriptHost() && QStandardPaths::findExecutable(MailComposer::Program).isEmpty())
        return failure(QStringLiteral("cannot mail: %1 is not installed").arg(MailComposer::Program));
    // For a dry run, the invoice-number setting is overridden with an empty value before the
    // invoice text and number are computed below, in line with the help's promise that a dry run
    // takes no number.
    if (dryRun)
        SettingsStore::shared().setOverride(InvoiceNumber, QString());

    const StyledText text = rich ? document.richInvoiceString() : document.invoiceString();
    // The number is requested only when numbering is on; otherwise the invoice carries an empty
    // number.
    const QString number = Preferences::wantsInvoiceNumber() ? document.invoiceNumber() : QString();
    const MailHandOff::Invoice invoice {text, document.email(), document.invoiceName(), rich, document.clientName(),
                                       number};
    if (dryRun) {
        QString reason;
        // commandLine answers an empty list, with the reason filled in, when no command can be
        // formed; otherwise each program and argument is printed on its own line.
        const QStringList command = MailHandOff::commandLine(invoice, &reason);
        if (command.isEmpty())
            return failure(QStringLiteral("cannot mail: %1").arg(reason));
        for (const QString& line : command)
            _out << line << '\n';
        return 0;
    }
    // A real send blocks here until the hand-off finishes; its result chooses between status 0 and
    // a failure that carries the reason.
    const ScriptRunner::Result result = handOver(invoice);
    return result.succeeded ? 0 : failure(QStringLiteral("cannot mail: %1").arg(result.failureReason()));
}
