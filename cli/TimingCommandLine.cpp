/*
 * Runs the timing commands start, pause, resume, stop and status from the terminal. run checks the
 * arguments and builds a request with the command, the absolute file path and the description. It
 * offers that request to the running application through askApplication first, and only when there
 * is no answer does changeFile read the document, apply the SessionCommands rule and save it.
 * status follows the same order for each file, collecting a status map from the application or
 * from the file, and prints them all as text or JSON. usageError and failure write to the error
 * stream and answer exit statuses 2 and 1.
 */
#include "TimingCommandLine.h"

#include "AppDelegate.h"
#include "Clock.h"
#include "Constants.h"
#include "LocalChannel.h"
#include "MyDocument.h"
#include "Timing/SessionCommands.h"
#include "Timing/SessionStatus.h"

#include <QFileInfo>

namespace {

const char* const startHelp = R"(Usage: tallywick start FILE [DESCRIPTION]

Starts a new work session in the document, with the description. Other running sessions are
paused as the "ResumeAction" setting says, as the window's New Session button does. When the
document is open in the running application, the session starts there (one undo step, shown at
once, saved when you save); otherwise the file is changed and saved.
)";

const char* const pauseHelp = R"(Usage: tallywick pause FILE

Pauses the running sessions of the document.
)";

const char* const resumeHelp = R"(Usage: tallywick resume FILE

Resumes the paused session of the document that started last; others pause as "ResumeAction"
says.
)";

const char* const stopHelp = R"(Usage: tallywick stop FILE

Ends the running sessions of the document now; with none running, the paused session that
started last.
)";

const char* const statusHelp = R"(Usage: tallywick status [FILE...] [--json]

Lists the running and paused sessions of the documents with the time worked so far (breaks left
out). Without FILE, those of every document open in the running application. With --json, an
array with one object per document: file, client, project and sessions, each session with
description, state ("running" or "paused"), start (local time, ISO 8601), hoursSoFar and
timeSoFar ("H:MM").
)";

// The channel needs a private folder; with none there is no running copy to ask.
const int channelTimeoutMilliseconds = 10000;

} // namespace

// The streams are held by reference, so they must outlive this object.
TimingCommandLine::TimingCommandLine(QTextStream& out, QTextStream& err)
    : _out(out)
    , _err(err)
{
}

// run later dereferences commandNamed for every command that is not status, relying on this check
// having passed.
bool TimingCommandLine::handles(const QString& command)
{
    return SessionCommands::commandNamed(command).has_value() || command == QLatin1String("status");
}

// Any name other than the four session commands gets the status help, so only names accepted by
// handles should be passed.
const char* TimingCommandLine::help(const QString& command)
{
    if (command == QLatin1String("start"))
        return startHelp;
    if (command == QLatin1String("pause"))
        return pauseHelp;
    if (command == QLatin1String("resume"))
        return resumeHelp;
    if (command == QLatin1String("stop"))
        return stopHelp;
    return statusHelp;
}

int TimingCommandLine::run(const QString& command, const QStringList& arguments)
{
    // --help anywhere among the arguments takes precedence over every other check and prints only
    // this command's help.
    if (arguments.contains(QStringLiteral("--help"))) {
        _out << help(command);
        return 0;
    }
    if (command == QLatin1String("status"))
        return status(arguments);
    // Session commands take no options at all, so any argument that starts with -- is refused
    // before the arguments are counted.
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("--")))
            return usageError(QStringLiteral("unknown option %1").arg(argument));
    }
    const bool takesDescription = command == QLatin1String("start");
    // start accepts FILE and an optional DESCRIPTION, the others exactly FILE; for example, pause
    // a b has two arguments, more than the one allowed, and is a usage error.
    if (arguments.isEmpty() || arguments.size() > (takesDescription ? 2 : 1))
        return usageError(takesDescription ? QStringLiteral("start takes FILE and an optional DESCRIPTION")
                                           : QStringLiteral("%1 takes one FILE").arg(command));
    // The path is made absolute so that the running application, whose working folder may differ,
    // can match it against its open documents.
    const QString path = QFileInfo(arguments.front()).absoluteFilePath();
    // value(1) gives an empty description when none was given.
    const QString description = arguments.value(1);

    const QVariantMap request {{QStringLiteral("command"), command}, {QStringLiteral("file"), path},
                               {QStringLiteral("description"), description}};
    // An answer means the application handled the request, and its ok and error fields decide the
    // status without the file being touched. No answer falls back to changing the file directly.
    if (const std::optional<QVariantMap> reply = askApplication(request)) {
        if (!reply->value(QStringLiteral("ok")).toBool())
            return failure(reply->value(QStringLiteral("error")).toString());
        return 0;
    }
    return changeFile(command, path, description);
}

std::optional<QVariantMap> TimingCommandLine::askApplication(const QVariantMap& request)
{
    // An empty channel name means there is nothing to call, so the caller works on the file
    // itself.
    const QString channel = AppDelegate::localChannelName();
    if (channel.isEmpty())
        return std::nullopt;
    const std::optional<QVariant> reply =
        LocalChannel::callForReply(channel, AppDelegate::TimingOperation, request, channelTimeoutMilliseconds);
    // A failed call and a reply whose handled flag is false both count as no answer.
    if (!reply || !reply->toMap().value(QStringLiteral("handled")).toBool())
        return std::nullopt;
    return reply->toMap();
}

int TimingCommandLine::changeFile(const QString& command, const QString& path, const QString& description)
{
    // The document is read, changed and saved in that order; the first step that fails ends the
    // command with status 1 and the reason from the document or from SessionCommands.
    MyDocument document;
    if (!document.readFromFile(path, DocumentType))
        return failure(document.errorString());
    QString error;
    // This dereference is unchecked because run reaches here only for names that handles accepted
    // and that are not status.
    if (!SessionCommands::apply(document, *SessionCommands::commandNamed(command), description, error))
        return failure(error);
    if (!document.saveDocument())
        return failure(document.errorString());
    return 0;
}

// Reports a read error itself and answers nothing, so status can return 1 without printing a
// second message.
std::optional<QVariantMap> TimingCommandLine::fileStatus(const QString& path)
{
    MyDocument document;
    if (!document.readFromFile(path, DocumentType)) {
        failure(document.errorString());
        return std::nullopt;
    }
    // The status is computed at the current clock time, so the time worked so far counts up to
    // this moment.
    return SessionStatus::ofDocument(document, Clock::now());
}

int TimingCommandLine::status(const QStringList& arguments)
{
    QStringList files = arguments;
    // --json may appear anywhere and more than once; removeAll drops every copy, and whatever
    // remains must be file names.
    const bool json = files.removeAll(QStringLiteral("--json")) > 0;
    for (const QString& argument : std::as_const(files)) {
        if (argument.startsWith(QLatin1String("--")))
            return usageError(QStringLiteral("unknown option %1").arg(argument));
    }
    // Without files, only the application can say which documents are open; if it does not answer,
    // there is nothing to list and the command fails.
    if (files.isEmpty()) {
        const std::optional<QVariantMap> reply = askApplication({{QStringLiteral("command"), QStringLiteral("status")}});
        if (!reply)
            return failure(QStringLiteral("Tallywick is not running; name the documents: status FILE..."));
        return printStatus(reply->value(QStringLiteral("status")).toList(), json);
    }
    // Each file is asked of the application first and read from disk otherwise. A reply's list is
    // appended whole while a file adds one map, so the documents keep argument order. The first
    // unreadable file stops the command with status 1 before anything is printed.
    QVariantList documents;
    for (const QString& file : std::as_const(files)) {
        const QString path = QFileInfo(file).absoluteFilePath();
        const std::optional<QVariantMap> reply =
            askApplication({{QStringLiteral("command"), QStringLiteral("status")}, {QStringLiteral("file"), path}});
        if (reply) {
            documents += reply->value(QStringLiteral("status")).toList();
            continue;
        }
        const std::optional<QVariantMap> status = fileStatus(path);
        if (!status)
            return 1;
        documents.append(*status);
    }
    return printStatus(documents, json);
}

// Printing always answers 0; SessionStatus formats the documents as JSON or as text.
int TimingCommandLine::printStatus(const QVariantList& documents, bool json)
{
    _out << (json ? SessionStatus::json(documents) : SessionStatus::text(documents));
    return 0;
}

int TimingCommandLine::usageError(const QString& message)
{
    _err << "tallywick: " << message << "\n" << "Try 'tallywick --help'.\n";
    return 2;
}

int TimingCommandLine::failure(const QString& message)
{
    _err << "tallywick: " << message << "\n";
    return 1;
}
