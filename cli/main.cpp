#include "CommandLineTool.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Without XDG_RUNTIME_DIR (cron, containers, a plain ssh session) Qt falls back to a private
// folder in the temporary folder, but warns on standard error, which a successful run must keep
// clean. The same folder is named here instead, when it is (or can be made) ours alone.
void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t user = geteuid();
    const passwd* entry = getpwuid(user);
    const QString name = entry ? QFile::decodeName(entry->pw_name) : QString::number(user);
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + name;
    const QByteArray path = QFile::encodeName(folder);
    mkdir(path.constData(), 0700);
    struct stat status {};
    if (lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == user
        && (status.st_mode & 0777) == 0700)
        qputenv("XDG_RUNTIME_DIR", path);
}

} // namespace

int main(int argc, char* argv[])
{
    // The tool shows no windows, but fonts and PDF output need a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    provideRuntimeFolder();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tallywick"));
    QGuiApplication::setOrganizationName(QStringLiteral("Velmor"));
    CommandLineTool tool;
    return tool.run(QGuiApplication::arguments().mid(1));
}
