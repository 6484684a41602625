#include "AppKernel/MainApp.h"
#include "Constants.h"
#include "DocumentController.h"
#include "MyDocument.h"

#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

// The application as a user leaves it: the given document with a new client name and a running
// session, and a never saved document with work of its own; none of it saved. Prints "ready"
// and runs until it is ended from outside. With --quit it then quits, and prints "asking" once
// the question about saving is shown.
int main(int argc, char* argv[])
{
    MainApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QStringList files = app.arguments().mid(1);
    const bool quit = files.removeAll(QStringLiteral("--quit")) > 0;
    if (!app.finishLaunching(files))
        return 1;
    auto* client = qobject_cast<MyDocument*>(DocumentController::shared().documents().value(0));
    if (!client)
        return 1;
    client->setClientName(QStringLiteral("Changed"));
    client->addWork();
    auto* untitled = qobject_cast<MyDocument*>(DocumentController::shared().openUntitledDocumentOfType(DocumentType, true));
    untitled->setClientName(QStringLiteral("New client"));
    untitled->addWork();
    QTextStream(stdout) << "ready" << Qt::endl;
    if (quit) {
        auto* watch = new QTimer(&app);
        QObject::connect(watch, &QTimer::timeout, &app, [watch] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QTextStream(stdout) << "asking" << Qt::endl;
                watch->stop();
            }
        });
        watch->start(10);
        QTimer::singleShot(0, &app, &MainApp::terminate);
    }
    return app.exec();
}
