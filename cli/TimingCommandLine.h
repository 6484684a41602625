#pragma once

#include <QStringList>
#include <QTextStream>
#include <QVariantMap>

#include <optional>

// The terminal's timing commands: start, pause, resume, stop and status. A document open in the
// running application is changed there, through the local channel; any other is changed in its
// file with the application's rules and saved atomically. A file that cannot be read is never
// written.
class TimingCommandLine
{
public:
    TimingCommandLine(QTextStream& out, QTextStream& err);

    static bool handles(const QString& command);
    static const char* help(const QString& command);

    // Answers the exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage.
    int run(const QString& command, const QStringList& arguments);

private:
    int status(const QStringList& arguments);
    // The running application's answer for the request; nothing when no copy runs or the file is
    // not open there.
    static std::optional<QVariantMap> askApplication(const QVariantMap& request);
    int changeFile(const QString& command, const QString& path, const QString& description);
    std::optional<QVariantMap> fileStatus(const QString& path);
    int printStatus(const QVariantList& documents, bool json);
    int usageError(const QString& message);
    int failure(const QString& message);

    QTextStream& _out;
    QTextStream& _err;
};
