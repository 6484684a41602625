/*
 * Starts the mail composer as a child process, with the message as one mailto: argument, and
 * reports the outcome once through finish. The first of three events decides it: a failure to
 * start, the process ending (its exit code and saved error output decide), or the grace timer
 * firing, which counts as success. ended follows whenever the process has ended or could not
 * start. The _done flag keeps handedOff to a single emission even when several of these events
 * happen.
 */
#include "MailComposer.h"

#include "PrivateFolder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

const QString MailComposer::Program = QStringLiteral("xdg-email");

namespace {

ScriptRunner::Result failure(int number, const QString& message)
{
    ScriptRunner::Result result;
    result.errorNumber = number;
    result.errorMessage = message;
    return result;
}

ScriptRunner::Result success()
{
    ScriptRunner::Result result;
    result.succeeded = true;
    return result;
}

} // namespace

MailComposer::MailComposer(QObject* parent, int graceMilliseconds)
    : QObject(parent)
    , _graceMilliseconds(graceMilliseconds)
{
}

MailComposer::~MailComposer()
{
    if (_process && _process->state() != QProcess::NotRunning) {
        // Only the composer goes; whatever it started is not its child to take along.
        _process->kill();
        // Waits at most one second for the killed process to end.
        _process->waitForFinished(1000);
    }
}

QStringList MailComposer::arguments(const MailMessage& message)
{
    return {message.mailtoUri()};
}

void MailComposer::start(const MailMessage& message)
{
    // The program is looked up on the search path first, so a missing program gets its own message
    // rather than a generic start failure.
    const QString executable = QStandardPaths::findExecutable(Program);
    if (executable.isEmpty()) {
        finish(failure(0, tr("%1 is not installed").arg(Program)));
        emit ended();
        return;
    }
    const QString privateFolder = PrivateFolder::runtimeFolder();
    // Without a private folder, the system's temporary folder is used.
    const QDir folder(privateFolder.isEmpty() ? QDir::tempPath() : privateFolder);
    _errorFile = std::make_unique<QTemporaryFile>(folder.filePath(QStringLiteral("mail-errors-XXXXXX")));
    if (!_errorFile->open()) {
        finish(failure(0, tr("%1 could not be started: %2").arg(Program, _errorFile->errorString())));
        emit ended();
        return;
    }

    _process = new QProcess(this);
    // The composer gets no input and its output is discarded; only its error output is kept.
    _process->setStandardInputFile(QProcess::nullDevice());
    _process->setStandardOutputFile(QProcess::nullDevice());
    _process->setStandardErrorFile(_errorFile->fileName());
    connect(_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { processFinished(exitCode, status); });
    connect(_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a start failure is handled here, because no finished signal follows it.
        if (error != QProcess::FailedToStart)
            return;
        finish(failure(0, tr("%1 could not be started: %2").arg(Program, _process->errorString())));
        emit ended();
    });

    _grace = new QTimer(this);
    _grace->setSingleShot(true);
    // If the timer runs out while the composer is still running, the message has been handed off.
    connect(_grace, &QTimer::timeout, this, [this] { finish(success()); });
    // The timer starts before the process, so the grace period includes the start-up time.
    _grace->start(_graceMilliseconds);
    _process->start(executable, arguments(message));
}

bool MailComposer::isDone() const
{
    return _done;
}

ScriptRunner::Result MailComposer::result() const
{
    return _result;
}

void MailComposer::processFinished(int exitCode, int exitStatus)
{
    // If the process ends after the grace period, finish ignores this result, but ended is still
    // emitted.
    if (exitStatus != QProcess::NormalExit)
        finish(failure(0, tr("%1 stopped unexpectedly").arg(Program)));
    else if (exitCode != 0)
        finish(failure(exitCode, errorOutput().isEmpty() ? tr("%1 exited with status %2").arg(Program).arg(exitCode)
                                                         : errorOutput()));
    else
        finish(success());
    emit ended();
}

QString MailComposer::errorOutput() const
{
    if (!_errorFile)
        return {};
    // Enough to name the problem; a chatty mail client's output is cut.
    constexpr qsizetype shownCharacters = 500;
    // Reads up to 2000 bytes from the start and trims them. Anything over 500 characters is cut to
    // 500 plus an ellipsis.
    _errorFile->seek(0);
    const QString output = QString::fromLocal8Bit(_errorFile->read(4 * shownCharacters)).trimmed();
    return output.size() > shownCharacters ? output.left(shownCharacters) + QChar(0x2026) : output;
}

void MailComposer::finish(const ScriptRunner::Result& result)
{
    // Later outcomes are ignored, so result() keeps the first one.
    if (_done)
        return;
    _done = true;
    _result = result;
    if (_grace)
        _grace->stop();
    emit handedOff(_result);
}
