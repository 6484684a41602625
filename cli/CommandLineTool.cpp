/*
 * Parses the tallywick command line and runs one command on one or more client documents. run
 * passes the arguments to runCommand, which applies each --set override to the shared
 * SettingsStore and dispatches on the first remaining word to a method here, to ContactsCommand or
 * to TimingCommandLine. Results collect in a string through _out and reach standard output only at
 * the end of run, through a checked write; messages go to _err at once. Each command method checks
 * for --help, takes its options, rejects leftover options and a wrong file count before opening
 * documents, and returns 0, 2 on a usage error or 1 on a failure.
 */
#include "CommandLineTool.h"

#include "CheckedFileWriter.h"
#include "Constants.h"
#include "ContactsCommand.h"
#include "ExportColumns.h"
#include "Exporter.h"
#include "FileWriter.h"
#include "JsonNumber.h"
#include "MailScripts.h"
#include "MyDocument.h"
#include "Preferences.h"
#include "Rounding.h"
#include "SettingsStore.h"
#include "StyledText.h"
#include "TimingCommandLine.h"
#include "VelmorPreferences.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <functional>

namespace {

// Printed for --help or help as the first word, and by wantsHelp for any command name it has no
// text for.
const char* const generalHelp = R"(Usage: tallywick [--set KEY=VALUE]... COMMAND [OPTIONS] FILE...

Reads Tallywick client documents (.tickSheet) and writes what the application would show or save.
Only the timing commands change documents. Settings come from the same store as the application
(TALLYWICK_SETTINGS names another settings file).

Commands:
  totals FILE                         the totals of the document, as one JSON object
  invoice FILE [--rich] [--out PATH]  the invoice of the unpaid entries (takes an invoice number)
  report FILE --from DATE --to DATE   the report of the entries started in the span
  summary FILE... --from DATE --to DATE [--each]
                                      a grand-total summary, or one summary per document
  export FILE... [--columns LIST] [--no-headers] [--out PATH]
                                      the tab-delimited export
  mail FILE [--rich] [--dry-run]      mails the invoice through your mail client (takes an
                                      invoice number; --dry-run prints what would run, takes none)
  mail-script FILE [--rich]           the script that e-mailing the invoice would run (takes an
                                      invoice number; nothing is sent)
  contacts [--folder DIR]             the groups and people of the address book, as the picker
                                      shows them

Timing (in the running application when it has the document open, otherwise in the file):
  start FILE [DESCRIPTION]            start a new work session
  pause FILE | resume FILE | stop FILE
                                      pause, resume or end the session
  status [FILE...] [--json]           the running and paused sessions with the time so far

Options for every command:
  --set KEY=VALUE   use VALUE for the setting KEY in this run only (repeatable; nothing is saved)
  --help            this text, or the help of one command with COMMAND --help

Dates are written YYYY-MM-DD. Errors go to standard error with a non-zero exit status.
)";

const char* const totalsHelp = R"(Usage: tallywick totals FILE

Prints one JSON object. Over the whole work list: hoursInWorkList, totalEarnedInWorkList,
totalExpensesInWorkList, totalExpensesTaxableInList, totalExpensesAndEarnedInWorkList,
totalEquityInList, totalCashInList, totalSharesInWorkList, totalTaxedInWorkList,
totalGrandTotalInWorkList, totalUnpaidInWorkList, amountPaidInWorkList. As the client window shows
them: total, taxableAmount, grandTotal, amountPaid, cashOwed, cashEarned, equityEarned,
sharesEarned. Numbers are the shortest text that reads back to the same single-precision value.
)";

const char* const invoiceHelp = R"(Usage: tallywick invoice FILE [--rich] [--out PATH]

Writes the characters of the plain invoice (or, with --rich, of the rich invoice, where the logo
is the character U+FFFC) to standard output. With --out the styled invoice is written to PATH
instead, in the format of its extension: .pdf, .rtf, .rtfd or .txt. Like viewing an invoice in
the application, this takes the next invoice number when numbering is on; an invoice that cannot
be written takes none, and with --set NextInvoiceNumber=N it is numbered N and the stored counter
is left alone.
)";

const char* const reportHelp = R"(Usage: tallywick report FILE --from YYYY-MM-DD --to YYYY-MM-DD

Writes the characters of the report of the entries that started in the span, both days included.
)";

const char* const summaryHelp = R"(Usage: tallywick summary FILE... --from YYYY-MM-DD --to YYYY-MM-DD [--each]

Takes the documents in client-then-project order and writes one grand-total summary of all of
them, or with --each one summary per document, to standard output.
)";

const char* const exportHelp = R"(Usage: tallywick export FILE... [--columns LIST] [--no-headers] [--out PATH]

Writes the tab-delimited export of the documents (several documents: in client-then-project order,
as "export all open" does) to standard output, or to PATH. LIST is a comma list of client,
project, date, start, end, time, rate, amount, description, paid; by default all ten. A heading
line comes first unless --no-headers is given.
)";

const char* const mailScriptHelp = R"(Usage: tallywick mail-script FILE [--rich]

Prints the script that e-mailing the invoice (with --rich, the rich invoice) of the document would
run for the mail client named in the "Mailer" setting: to the client's e-mail, with the invoice's
name as subject and the "CCAdress" setting as copy. Nothing is sent. Like viewing an invoice in
the application, this takes the next invoice number when numbering is on.
)";

// Takes "--name VALUE" out of the arguments; false when the value is missing.
bool takeOption(QStringList& arguments, const QString& name, QString& value)
{
    // Only the first occurrence is taken, and the value is whatever follows, even another option:
    // from a, --out, x.pdf the value is x.pdf and a stays. An absent option returns true and
    // leaves value untouched, so a default the caller set survives.
    const qsizetype index = arguments.indexOf(name);
    if (index < 0)
        return true;
    if (index + 1 >= arguments.size())
        return false;
    value = arguments.at(index + 1);
    arguments.remove(index, 2);
    return true;
}

} // namespace

bool CommandLineTool::takeFlag(QStringList& arguments, const QString& name)
{
    // Every copy of the flag is removed, so a repeated flag counts the same as one.
    return arguments.removeAll(name) > 0;
}

QString CommandLineTool::firstUnknownOption(const QStringList& arguments)
{
    // Callers run this after taking the options they know, so anything still starting with two
    // dashes is unknown, a file name that starts that way included.
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--")))
            return argument;
    }
    return {};
}

// _out writes into the _output string rather than the terminal, while _err goes to standard error
// at once.
CommandLineTool::CommandLineTool()
    : _out(&_output)
    , _err(stderr)
{
}

CommandLineTool::~CommandLineTool() = default;

int CommandLineTool::run(QStringList arguments)
{
    const int status = runCommand(std::move(arguments));
    // Standard output may be a file on a full disk: a cut result must not exit 0.
    _out.flush();
    QString reason;
    // The whole result is written here in one go as UTF-8; a failed write turns a success into
    // status 1, while a command that already failed keeps its own status.
    if (!CheckedFileWriter::writeAll(STDOUT_FILENO, _output.toUtf8(), &reason) && status == 0)
        return failure(QStringLiteral("cannot write the output: %1").arg(reason));
    return status;
}

int CommandLineTool::runCommand(QStringList arguments)
{
    // Both preference sets are initialized before any override is applied and before any command
    // runs.
    VelmorPreferences::initialize();
    Preferences::initialize();
    // Overrides are taken from anywhere in the list, before or after the command word, so the
    // command is read only once they are gone.
    if (!takeSettingOverrides(arguments))
        return usageError(QStringLiteral("--set needs KEY=VALUE"));
    if (arguments.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString command = arguments.takeFirst();
    // Only as the first word; a --help after a command is left to that command's wantsHelp.
    if (command == QLatin1String("--help") || command == QLatin1String("help")) {
        _out << generalHelp;
        return 0;
    }
    // Names are matched whole, so mail and mail-script never shadow each other; contacts checks
    // its help here because ContactsCommand is handed the raw arguments.
    const std::vector<std::pair<QString, std::function<int(const QStringList&)>>> commands {
        {QStringLiteral("totals"), [this](const QStringList& a) { return totals(a); }},
        {QStringLiteral("invoice"), [this](const QStringList& a) { return invoice(a); }},
        {QStringLiteral("report"), [this](const QStringList& a) { return report(a); }},
        {QStringLiteral("summary"), [this](const QStringList& a) { return summary(a); }},
        {QStringLiteral("export"), [this](const QStringList& a) { return exportWork(a); }},
        {QStringLiteral("mail-script"), [this](const QStringList& a) { return mailScript(a); }},
        {QStringLiteral("mail"), [this](const QStringList& a) { return mail(a); }},
        {QStringLiteral("contacts"),
         [this](const QStringList& a) { return wantsHelp(a, QStringLiteral("contacts")) ? 0 : ContactsCommand::run(a, _out, _err); }},
    };
    for (const auto& [name, handler] : commands) {
        if (name == command)
            return handler(arguments);
    }
    // Words not in the table go to TimingCommandLine when it handles them; only after that is the
    // command reported unknown.
    if (TimingCommandLine::handles(command))
        return TimingCommandLine(_out, _err).run(command, arguments);
    return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
}

bool CommandLineTool::takeSettingOverrides(QStringList& arguments)
{
    // Each pass finds the next --set, since the one before and its value have been removed. The
    // key must be non-empty and ends at the first equals sign: NextInvoiceNumber=12 sets
    // NextInvoiceNumber to 12, A=b=c sets A to b=c, and =x or a word without = fails. On failure
    // the overrides already applied stay applied.
    for (qsizetype index = arguments.indexOf(QStringLiteral("--set")); index >= 0;
         index = arguments.indexOf(QStringLiteral("--set"))) {
        if (index + 1 >= arguments.size())
            return false;
        const QString assignment = arguments.at(index + 1);
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return false;
        SettingsStore::shared().setOverride(assignment.left(equals), assignment.mid(equals + 1));
        arguments.remove(index, 2);
    }
    return true;
}

bool CommandLineTool::wantsHelp(const QStringList& arguments, const QString& command)
{
    // Any --help among the command's arguments counts, wherever it stands; a command name missing
    // from the table prints the general help.
    if (!arguments.contains(QStringLiteral("--help")))
        return false;
    static const QHash<QString, const char*> help {
        {QStringLiteral("totals"), totalsHelp},   {QStringLiteral("invoice"), invoiceHelp},
        {QStringLiteral("report"), reportHelp},   {QStringLiteral("summary"), summaryHelp},
        {QStringLiteral("export"), exportHelp},
        {QStringLiteral("mail-script"), mailScriptHelp},
        {QStringLiteral("mail"), mailHelp},
        {QStringLiteral("contacts"), ContactsCommand::help},
    };
    _out << help.value(command, generalHelp);
    return true;
}

int CommandLineTool::usageError(const QString& message)
{
    // Usage errors add the pointer to the general help and return 2; failure below returns 1
    // without it.
    _err << "tallywick: " << message << "\n" << "Try 'tallywick --help'.\n";
    return 2;
}

int CommandLineTool::failure(const QString& message)
{
    _err << "tallywick: " << message << "\n";
    return 1;
}

bool CommandLineTool::openDocuments(const QStringList& paths, Documents& documents)
{
    // Stops at the first document that does not read and reports its error; the documents opened
    // before it are already in the list. Callers then return 1 without printing more.
    for (const QString& path : paths) {
        auto document = std::make_unique<MyDocument>();
        if (!document->readFromFile(path, DocumentType)) {
            failure(document->errorString());
            return false;
        }
        documents.push_back(std::move(document));
    }
    return true;
}

bool CommandLineTool::readDateSpan(const QString& from, const QString& to, QDate& start, QDate& end)
{
    // Both dates are parsed before checking, but a missing option is reported first, since an
    // empty string would otherwise produce the date-format message. The error is printed here, so
    // callers only return 2 to match usageError.
    start = QDate::fromString(from, Qt::ISODate);
    end = QDate::fromString(to, Qt::ISODate);
    if (from.isEmpty() || to.isEmpty()) {
        usageError(QStringLiteral("--from and --to are both needed"));
        return false;
    }
    if (!start.isValid() || !end.isValid()) {
        usageError(QStringLiteral("dates are written YYYY-MM-DD"));
        return false;
    }
    return true;
}

int CommandLineTool::totals(const QStringList& arguments)
{
    if (wantsHelp(arguments, QStringLiteral("totals")))
        return 0;
    if (!firstUnknownOption(arguments).isEmpty())
        return usageError(QStringLiteral("unknown option %1").arg(firstUnknownOption(arguments)));
    // Options are rejected first, so a stray option is reported as unknown rather than as a second
    // file.
    if (arguments.size() != 1)
        return usageError(QStringLiteral("totals takes one FILE"));
    Documents documents;
    if (!openDocuments(arguments, documents))
        return 1;
    const MyDocument& document = *documents.front();
    const WorkList list = document.workList();
    // Sums of single-precision amounts carry binary noise below the cent: money and hours are shown
    // to the cent, as the window shows them; share counts may be fractional and keep six decimals.
    const auto shares = [](double value) { return std::rint(value * 1e6) / 1e6; };
    // Printed in this order as the keys of one JSON object: the first twelve are taken over list,
    // the last eight as the window shows them.
    const std::vector<std::pair<const char*, double>> figures {
        {"hoursInWorkList", centsOf(document.hoursInWorkList(list))},
        {"totalEarnedInWorkList", centsOf(document.totalEarnedInWorkList(list))},
        {"totalExpensesInWorkList", centsOf(document.totalExpensesInWorkList(list))},
        {"totalExpensesTaxableInList", centsOf(document.totalExpensesTaxableInList(list))},
        {"totalExpensesAndEarnedInWorkList", centsOf(document.totalExpensesAndEarnedInWorkList(list))},
        {"totalEquityInList", centsOf(document.totalEquityInList(list))},
        {"totalCashInList", centsOf(document.totalCashInList(list))},
        {"totalSharesInWorkList", shares(document.totalSharesInWorkList(list))},
        {"totalTaxedInWorkList", centsOf(document.totalTaxedInWorkList(list))},
        {"totalGrandTotalInWorkList", centsOf(document.totalGrandTotalInWorkList(list))},
        {"totalUnpaidInWorkList", centsOf(document.totalUnpaidInWorkList(list))},
        {"amountPaidInWorkList", centsOf(document.amountPaidInWorkList(list))},
        {"total", centsOf(document.total(true))},
        {"taxableAmount", centsOf(document.taxableAmount(true))},
        {"grandTotal", centsOf(document.grandTotal(true))},
        {"amountPaid", centsOf(document.amountPaid())},
        {"cashOwed", centsOf(document.cashOwed(true))},
        {"cashEarned", centsOf(document.cashEarned(true))},
        {"equityEarned", centsOf(document.equityEarned(true))},
        {"sharesEarned", shares(document.sharesEarned(true))},
    };
    _out << "{";
    for (std::size_t i = 0; i < figures.size(); ++i)
        _out << (i ? ", " : "") << '"' << figures[i].first << "\": " << jsonNumber(figures[i].second);
    _out << "}\n";
    return 0;
}

int CommandLineTool::invoice(const QStringList& arguments)
{
    if (wantsHelp(arguments, QStringLiteral("invoice")))
        return 0;
    QStringList rest = arguments;
    QString out;
    if (!takeOption(rest, QStringLiteral("--out"), out))
        return usageError(QStringLiteral("--out needs a PATH"));
    const bool rich = takeFlag(rest, QStringLiteral("--rich"));
    if (!firstUnknownOption(rest).isEmpty())
        return usageError(QStringLiteral("unknown option %1").arg(firstUnknownOption(rest)));
    if (rest.size() != 1)
        return usageError(QStringLiteral("invoice takes one FILE"));
    // With no --out the extension is empty and the invoice goes to standard output. The suffix is
    // lowercased, so a path ending in .PDF is accepted, and it is checked before the document is
    // opened or any invoice is built.
    const QString extension = QFileInfo(out).suffix().toLower();
    static const QStringList formats {"pdf", "rtf", "rtfd", "txt"};
    if (!out.isEmpty() && !formats.contains(extension))
        return usageError(QStringLiteral("--out must end in .pdf, .rtf, .rtfd or .txt"));

    Documents documents;
    if (!openDocuments(rest, documents))
        return 1;
    MyDocument& document = *documents.front();
    // The number is taken, the invoice written and the counter advanced with the settings file
    // locked: an invoice that is not written out takes no number, and no other run can take the
    // same one meanwhile.
    QString error;
    bool invoiceWritten = false;
    const bool recorded = SettingsStore::shared().transact([&] {
        const StyledText text = rich ? document.richInvoiceString() : document.invoiceString();
        invoiceWritten = writeInvoice(text, out, extension, error);
        return invoiceWritten;
    });
    if (recorded)
        return 0;
    // An empty error means writeInvoice never set one, and the message reads that as the settings
    // lock not being taken; otherwise the writer's own message is shown.
    if (!invoiceWritten)
        return failure(error.isEmpty() ? QStringLiteral("the invoice number could not be taken (settings file locked)")
                                       : error);
    // Written, but its number could not be recorded: a kept file would share its number with the
    // next invoice, so it goes.
    if (!out.isEmpty())
        extension == QLatin1String("rtfd") ? QDir(out).removeRecursively() : QFile::remove(out);
    // An .rtfd output is a folder and is removed with its contents, any other output singly. Text
    // meant for standard output is already in the buffer and still reaches the output when run
    // returns.
    return failure(QStringLiteral("the invoice number could not be recorded in the settings file; no invoice was kept"));
}

bool CommandLineTool::writeInvoice(const StyledText& text, const QString& out, const QString& extension,
                                   QString& error)
{
    // The text goes into the buffer, and the stream's status after the flush decides success; an
    // error message is set only when that status is not Ok.
    if (out.isEmpty()) {
        _out << text.string();
        _out.flush();
        if (_out.status() != QTextStream::Ok)
            error = QStringLiteral("cannot write the invoice to standard output");
        return _out.status() == QTextStream::Ok;
    }
    QString reason;
    bool written = false;
    // Chosen by extension: anything other than pdf, rtf or rtfd is written as plain text, which
    // after invoice's check can only be txt.
    if (extension == QLatin1String("pdf"))
        written = text.writePdf(out, &reason);
    else if (extension == QLatin1String("rtf"))
        written = text.writeRtf(out, &reason);
    else if (extension == QLatin1String("rtfd"))
        written = text.writeRtfd(out, &reason);
    else
        written = text.writePlainText(out, &reason);
    if (!written)
        error = QStringLiteral("cannot write %1: %2").arg(out, reason);
    return written;
}

int CommandLineTool::report(const QStringList& arguments)
{
    if (wantsHelp(arguments, QStringLiteral("report")))
        return 0;
    QStringList rest = arguments;
    QString from, to;
    // A missing value after either option fails here; a missing option is left to readDateSpan,
    // which reports it with its own message.
    if (!takeOption(rest, QStringLiteral("--from"), from) || !takeOption(rest, QStringLiteral("--to"), to))
        return usageError(QStringLiteral("--from and --to need a date"));
    if (!firstUnknownOption(rest).isEmpty())
        return usageError(QStringLiteral("unknown option %1").arg(firstUnknownOption(rest)));
    if (rest.size() != 1)
        return usageError(QStringLiteral("report takes one FILE"));
    // Every usage check comes before any document is opened, so a bad date never reads a file.
    QDate start, end;
    if (!readDateSpan(from, to, start, end))
        return 2;
    Documents documents;
    if (!openDocuments(rest, documents))
        return 1;
    // Only the characters of the styled report are written, not its styling.
    _out << documents.front()->reportStringForDates(start, end).string();
    return 0;
}

int CommandLineTool::summary(const QStringList& arguments)
{
    if (wantsHelp(arguments, QStringLiteral("summary")))
        return 0;
    QStringList rest = arguments;
    QString from, to;
    if (!takeOption(rest, QStringLiteral("--from"), from) || !takeOption(rest, QStringLiteral("--to"), to))
        return usageError(QStringLiteral("--from and --to need a date"));
    const bool each = takeFlag(rest, QStringLiteral("--each"));
    if (!firstUnknownOption(rest).isEmpty())
        return usageError(QStringLiteral("unknown option %1").arg(firstUnknownOption(rest)));
    if (rest.isEmpty())
        return usageError(QStringLiteral("summary takes at least one FILE"));
    QDate start, end;
    if (!readDateSpan(from, to, start, end))
        return 2;
    Documents documents;
    if (!openDocuments(rest, documents))
        return 1;
    // Sorting pointers leaves ownership with the Documents list, and stable_sort keeps the
    // argument order among documents that compare equal.
    QList<MyDocument*> sorted;
    for (const auto& document : documents)
        sorted.append(document.get());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MyDocument* a, const MyDocument* b) { return a->compare(*b) < 0; });
    StyledText target;
    // With --each every document appends its own summary to the same target in sorted order;
    // otherwise the first sorted document summarizes the whole list at once. rest was checked to
    // be non-empty, so front() exists.
    if (each) {
        for (MyDocument* document : sorted)
            document->summarizeDates(start, end, target);
    } else {
        sorted.front()->summarize(sorted, start, end, target, true);
    }
    _out << target.string();
    return 0;
}

int CommandLineTool::exportWork(const QStringList& arguments)
{
    if (wantsHelp(arguments, QStringLiteral("export")))
        return 0;
    QStringList rest = arguments;
    // Defaults to every column name joined with commas; --columns replaces the whole list.
    QString columns = ExportColumns::columnNames().join(QLatin1Char(','));
    QString out;
    if (!takeOption(rest, QStringLiteral("--columns"), columns))
        return usageError(QStringLiteral("--columns needs a LIST"));
    if (!takeOption(rest, QStringLiteral("--out"), out))
        return usageError(QStringLiteral("--out needs a PATH"));
    const bool headers = !takeFlag(rest, QStringLiteral("--no-headers"));
    if (!firstUnknownOption(rest).isEmpty())
        return usageError(QStringLiteral("unknown option %1").arg(firstUnknownOption(rest)));
    if (rest.isEmpty())
        return usageError(QStringLiteral("export takes at least one FILE"));
    QString error;
    // The list is checked after the argument checks and before any document opens, and its message
    // is shown as a usage error.
    std::optional<ExportColumns> options = ExportColumns::fromList(columns, &error);
    if (!options)
        return usageError(error);
    options->setSaveHeaders(headers);

    Documents documents;
    if (!openDocuments(rest, documents))
        return 1;
    // Handed to the exporter in argument order; summary, by contrast, sorts first.
    QList<MyDocument*> list;
    for (const auto& document : documents)
        list.append(document.get());
    const QString text = Exporter::exportText(list, *options);
    if (out.isEmpty()) {
        _out << text;
        return 0;
    }
    // Without --out the text goes to the buffer; otherwise FileWriter writes the file and its
    // reason is shown on failure.
    return FileWriter::writeToFile(text, out, &error) ? 0 : failure(QStringLiteral("cannot write %1: %2").arg(out, error));
}

int CommandLineTool::mailScript(const QStringList& arguments)
{
    if (wantsHelp(arguments, QStringLiteral("mail-script")))
        return 0;
    QStringList rest = arguments;
    // --rich is the only option; anything else left starting with two dashes is rejected as
    // unknown.
    const bool rich = takeFlag(rest, QStringLiteral("--rich"));
    if (!firstUnknownOption(rest).isEmpty())
        return usageError(QStringLiteral("unknown option %1").arg(firstUnknownOption(rest)));
    if (rest.size() != 1)
        return usageError(QStringLiteral("mail-script takes one FILE"));
    Documents documents;
    if (!openDocuments(rest, documents))
        return 1;
    MyDocument& document = *documents.front();
    // Checked before the invoice is built, so no invoice number is spent on a mail never sent.
    if (document.email().isEmpty())
        return failure(QStringLiteral("%1 has no client e-mail; the invoice cannot be mailed").arg(rest.front()));
    const StyledText text = rich ? document.richInvoiceString() : document.invoiceString();
    // The invoice text is cleaned before it goes into the script, which is addressed to the
    // client's e-mail and named after the invoice.
    _out << MailScripts::mailScriptBody(MailScripts::cleanedText(text), document.email(), document.invoiceName(), rich);
    return 0;
}
