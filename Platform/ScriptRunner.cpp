/*
 * Runs a script text through the scripting host as a child process and packs the outcome into a
 * Result. runScript feeds the script on standard input to runProgram. runProgram finds the
 * executable on the search path and waits for it to start and then to finish within the runner's
 * timeout. It turns each failure into a Result with errorNumber 0 and a message, or with the
 * nonzero exit status and the trimmed error output. runScript then moves a trailing parenthesized
 * number from that message into errorNumber, and every call blocks until the child ends or is
 * killed.
 */
#include "ScriptRunner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

const QString ScriptRunner::ScriptProgram = QStringLiteral("osascript");

namespace {

// Builds a Result that did not succeed; number 0 marks a failure where no program ran to an end,
// which failureReason and runScript rely on.
ScriptRunner::Result failed(int number, const QString& message)
{
    ScriptRunner::Result result;
    result.errorNumber = number;
    result.errorMessage = message;
    return result;
}

// The scripting host ends its error output with the error number in parentheses.
const QRegularExpression& trailingErrorNumber()
{
    // Example: a message ending in "(-42)" captures -42; blanks after the closing parenthesis are
    // allowed, but any other text after it is not.
    static const QRegularExpression pattern(QStringLiteral("\\((-?\\d+)\\)\\s*$"));
    return pattern;
}

} // namespace

QString ScriptRunner::Result::failureReason() const
{
    // Zero means runProgram gave up before an exit status existed, so the message already says why
    // and needs no number.
    if (errorNumber == 0)
        return errorMessage;
    return QStringLiteral("Error, number=%1, message=%2").arg(errorNumber).arg(errorMessage);
}

ScriptRunner::ScriptRunner(int timeoutMilliseconds)
    : _timeoutMilliseconds(timeoutMilliseconds)
{
}

bool ScriptRunner::hasScriptHost()
{
    // Searches the executable search path only; it does not try to run the host.
    return !QStandardPaths::findExecutable(ScriptProgram).isEmpty();
}

ScriptRunner::Result ScriptRunner::runScript(const QString& scriptText) const
{
    // Without a script file the host reads the script from its standard input.
    Result result = runProgram(ScriptProgram, {}, scriptText.toLocal8Bit());
    // Failures with errorNumber 0 come from runProgram itself (not installed, not started,
    // timeout, abnormal exit) and carry no host number to parse.
    if (result.succeeded || result.errorNumber == 0)
        return result;
    const QRegularExpressionMatch number = trailingErrorNumber().match(result.errorMessage);
    if (number.hasMatch()) {
        // On a match the exit status is replaced by the host's own number and the parenthesis is
        // cut off: "Bad thing. (-42)" becomes number -42 and message "Bad thing.".
        result.errorNumber = number.captured(1).toInt();
        result.errorMessage = result.errorMessage.left(number.capturedStart()).trimmed();
    }
    return result;
}

ScriptRunner::Result ScriptRunner::runProgram(const QString& program, const QStringList& arguments,
                                              const QByteArray& input) const
{
    // The name is resolved before starting, so a missing program is reported plainly rather than
    // as a start failure.
    const QString executable = QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return failed(0, QStringLiteral("%1 is not installed").arg(program));

    QProcess process;
    process.start(executable, arguments);
    if (!process.waitForStarted())
        return failed(0, QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
    if (!input.isEmpty())
        process.write(input);
    // Closing the write channel even with no input gives the child end-of-file, so a host reading
    // its script from standard input stops waiting for more.
    process.closeWriteChannel();
    if (!process.waitForFinished(_timeoutMilliseconds)) {
        // The child is killed and then waited for again, so no process outlives the QProcess
        // object; the message shows seconds, e.g. 30000 ms as 30.
        process.kill();
        process.waitForFinished();
        return failed(0, QStringLiteral("%1 did not finish within %2 seconds")
                             .arg(program)
                             .arg(_timeoutMilliseconds / 1000.0));
    }
    // After a crash or kill the exit code means nothing, so no number is reported.
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(0, QStringLiteral("%1 stopped unexpectedly").arg(program));

    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    const QString errorOutput = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A nonzero status becomes errorNumber; when the child wrote nothing to standard error, the
    // message names the status instead.
    if (process.exitCode() != 0) {
        const QString message = errorOutput.isEmpty()
                                  ? QStringLiteral("%1 exited with status %2").arg(program).arg(process.exitCode())
                                  : errorOutput;
        return failed(process.exitCode(), message);
    }
    Result result;
    result.succeeded = true;
    result.text = output;
    return result;
}
