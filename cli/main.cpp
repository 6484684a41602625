#include "CommandLineTool.h"

#include "PrivateFolder.h"

#include <QFile>
#include <QGuiApplication>

namespace {

// Without XDG_RUNTIME_DIR (cron, containers, a plain ssh session) Qt falls back to a private
// folder of its own but warns on standard error, which a successful run must keep clean. The
// program's own per-user folder is named instead.
void provideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = PrivateFolder::runtimeFolder();
    if (!folder.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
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
