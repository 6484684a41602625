#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs a mail script with the scripting host (osascript) where one is installed, synchronously,
// as a separate program without a shell; a script that does not finish in time is stopped and
// counts as a failure. Where there is none, MailComposer hands the message to the desktop.
class PLATFORM_EXPORT ScriptRunner
{
public:
    struct Result
    {
        bool succeeded = false;
        // The script's result as text (empty when it answers none).
        QString text;
        // The script error number, or the program's exit status; 0 when the program did not run.
        int errorNumber = 0;
        QString errorMessage;

        // "Error, number=N, message=M", or the message alone when no program ran to an end.
        QString failureReason() const;
    };

    static constexpr int DefaultTimeoutMilliseconds = 30000;

    explicit ScriptRunner(int timeoutMilliseconds = DefaultTimeoutMilliseconds);

    static bool hasScriptHost();
    Result runScript(const QString& scriptText) const;

    static const QString ScriptProgram;

private:
    Result runProgram(const QString& program, const QStringList& arguments, const QByteArray& input) const;

    int _timeoutMilliseconds;
};
