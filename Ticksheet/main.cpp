#include "AppDelegate.h"
#include "AppKernel/MainApp.h"
#include "AppKernel/SingleInstance.h"

#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    MainApp app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Time tracking and invoicing for work billed by the hour."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Client documents (.tickSheet) to open."),
                                 QStringLiteral("[FILE...]"));
    parser.process(app);

    // A copy already running for this user takes the files and this launch ends.
    const QStringList files = SingleInstance::absolutePaths(parser.positionalArguments());
    if (SingleInstance::claim(*app.delegate(), files) == SingleInstance::Outcome::HandedOver)
        return 0;

    // Closing the last document window quits, remembering the open documents as Quit does.
    app.setQuitOnLastWindowClosed(false);
    if (!app.finishLaunching(files))
        return app.endedWithoutQuestions() ? 0 : 1;
    app.setTerminatesAfterLastWindowClosed(true);
    return app.exec();
}
