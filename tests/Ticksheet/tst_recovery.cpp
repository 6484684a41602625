#include "AppDelegate.h"
#include "AppKernel/MainApp.h"
#include "Constants.h"
#include "DocumentController.h"
#include "DocumentWindowController.h"
#include "MyDocument.h"
#include "Preferences.h"
#include "RecoveryKeeper.h"
#include "SettingsStore.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "UndoManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

MainApp* app()
{
    return MainApp::instance();
}

MyDocument* openClient(const QString& name)
{
    for (Document* document : DocumentController::shared().documents()) {
        auto* client = qobject_cast<MyDocument*>(document);
        if (client && client->clientName() == name)
            return client;
    }
    return nullptr;
}

} // namespace

// Unsaved changes outlive the process: recovery copies while the user works, kept when the
// application is ended from outside, offered at the next start.
class TestRecovery : public QObject
{
    Q_OBJECT

    std::optional<TestSettings> _settings;
    std::optional<QTemporaryDir> _folder;

    RecoveryKeeper* keeper() { return app()->recoveryKeeper(); }
    QStringList copies() const
    {
        return QDir(RecoveryKeeper::defaultFolder()).entryList({"*.copy"}, QDir::Files);
    }

    QString writeClient(const QString& name)
    {
        MyDocument document;
        document.setClientName(name);
        const QString path = _folder->filePath(name + ".tickSheet");
        [&] { QVERIFY2(document.saveDocumentAs(path), qPrintable(document.errorString())); }();
        return path;
    }

    // Runs the application on the file with unsaved changes (see RecoveryChild) and ends it with
    // the signal; for SIGKILL, once its copies were written; while asking, during Quit's question
    // about saving.
    void runChildAndEnd(const QString& file, int signalNumber, const QString& interval, bool whileAsking = false)
    {
        const QString childSettings = _folder->filePath("child-settings.json");
        TestFiles::write(childSettings, "{\"AutoCheckForUpdates\": \"NO\"}");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TALLYWICK_SETTINGS", childSettings);
        environment.insert("TALLYWICK_RECOVERY_INTERVAL", interval);
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(RECOVERY_CHILD), whileAsking ? QStringList {file, "--quit"} : QStringList {file});
        QVERIFY(child.waitForStarted());
        const QByteArray awaited = whileAsking ? "asking" : "ready";
        QByteArray output;
        while (!output.contains(awaited) && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.contains(awaited), child.readAllStandardError().constData());
        if (signalNumber == SIGKILL) {
            QTRY_COMPARE_WITH_TIMEOUT(copies().size(), 2, 10000);
            QVERIFY(keeper()->pendingCopies().isEmpty()); // another start leaves a running one's copies alone
        } else
            QCOMPARE(copies().size(), 0); // nothing but the signal writes them
        ::kill(child.processId(), signalNumber);
        QVERIFY(child.waitForFinished(30000));
        if (signalNumber != SIGKILL) {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            SettingsStore remembered(childSettings);
            QCOMPARE(remembered.arrayForKey(OpenOnLaunch), QVariantList {QFileInfo(file).absoluteFilePath()});
        }
        QCOMPARE(copies().size(), 2);
    }

    // Answers every alert of the coming launch with the button of that title; the questions
    // asked are collected.
    QStringList launchAnswering(const QString& button)
    {
        auto questions = std::make_shared<QStringList>();
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [button, questions] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *questions << box->text();
                for (QAbstractButton* candidate : box->buttons()) {
                    if (candidate->text() == button)
                        candidate->click();
                }
            }
        });
        timer->start(10);
        app()->setDelegate(new AppDelegate);
        app()->finishLaunching({});
        delete timer;
        return *questions;
    }

private slots:
    void init()
    {
        _folder.emplace();
        _settings.emplace();
        Preferences::initialize();
        SettingsStore::shared().setValue(AutoCheckForUpdates, false);
        for (const QString& left : QDir(RecoveryKeeper::defaultFolder()).entryList({"*.copy", "*.json"}, QDir::Files))
            QFile::remove(RecoveryKeeper::defaultFolder() + '/' + left);
        keeper()->setInterval(50);
    }

    void cleanup()
    {
        app()->setTerminatesAfterLastWindowClosed(false);
        DocumentController::shared().closeAllDocuments();
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _settings.reset();
        _folder.reset();
    }

    void theCopyFollowsUnsavedChanges()
    {
        const QString file = writeClient("Acme");
        const QByteArray saved = TestFiles::read(file);
        auto* document = qobject_cast<MyDocument*>(DocumentController::shared().openDocumentWithContentsOfFile(file, false));
        QVERIFY(document);
        const QString copy = keeper()->copyPathFor(document);
        QVERIFY(!copy.isEmpty());

        document->setClientName("Acme Ltd");
        QTRY_VERIFY(QFileInfo::exists(copy));
        MyDocument recovered;
        QVERIFY(recovered.loadDataRepresentation(TestFiles::read(copy), DocumentType, nullptr));
        QCOMPARE(recovered.clientName(), "Acme Ltd");
        QVERIFY(!copy.startsWith(_folder->path())); // never beside the user's files
        QCOMPARE(TestFiles::read(file), saved);

        QVERIFY(document->saveDocument());
        QVERIFY(!QFileInfo::exists(copy));

        document->setClientName("Acme Inc");
        QTRY_VERIFY(QFileInfo::exists(copy));
        document->undoManager()->undo(); // back to the saved state
        QVERIFY(!QFileInfo::exists(copy));

        document->setClientName("Acme GmbH");
        QTRY_VERIFY(QFileInfo::exists(copy));
        DocumentController::shared().closeDocument(document); // closed without saving
        QVERIFY(copies().isEmpty());
    }

    // A child application with unsaved changes, among them a running session, is ended from
    // outside; its copies hold the changes, and the next start restores them as unsaved
    // changes of their documents.
    void endedFromOutsideThenRestored_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("whileAsking");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "3600" << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << "3600" << false;
        QTest::newRow("SIGTERM while Quit asks to save") << int(SIGTERM) << "3600" << true;
        QTest::newRow("kill -9 after the interval") << int(SIGKILL) << "0.2" << false;
    }

    void endedFromOutsideThenRestored()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, interval);
        QFETCH(bool, whileAsking);
        const QString file = writeClient("Acme");
        const QByteArray saved = TestFiles::read(file);
        runChildAndEnd(file, signalNumber, interval, whileAsking);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(TestFiles::read(file), saved);

        const QStringList questions = launchAnswering("Restore");
        QCOMPARE(questions.size(), 2);
        const QRegularExpression question("^Restore the unsaved changes of (Acme.tickSheet|Untitled) from \\d\\d:\\d\\d\\?$");
        for (const QString& asked : questions)
            QVERIFY2(question.match(asked).hasMatch(), qPrintable(asked));
        MyDocument* changed = openClient("Changed");
        MyDocument* untitled = openClient("New client");
        QVERIFY(changed && untitled);
        QCOMPARE(changed->fileName(), QFileInfo(file).absoluteFilePath());
        QVERIFY(changed->isDocumentEdited());
        QVERIFY(untitled->isDocumentEdited());
        QCOMPARE(untitled->fileName(), QString());
        for (MyDocument* document : {changed, untitled}) {
            QCOMPARE(document->workList().size(), 1);
            QVERIFY(document->workList().first()->startTime().isValid());
            QVERIFY(!document->workList().first()->endTime().isValid()); // still running
            QVERIFY(DocumentWindowController::controllerFor(document));
        }
        QCOMPARE(DocumentController::shared().documents().size(), 2); // no extra untitled document
        QCOMPARE(TestFiles::read(file), saved); // restored as a change, not written over the file
        QCOMPARE(copies().size(), 2);           // kept until saved or closed
    }

    void discardedAndOutdatedCopiesAreGone()
    {
        const QString file = writeClient("Acme");
        runChildAndEnd(file, SIGTERM, "3600");
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(20);
        writeClient("Acme"); // saved again after the copy was made: the copy is out of date

        const QStringList questions = launchAnswering("Discard");
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains("Untitled"), qPrintable(questions.first()));
        QVERIFY(copies().isEmpty());
        QVERIFY(!openClient("Changed") && !openClient("New client"));
    }
};

int main(int argc, char* argv[])
{
    // The local channel's socket and the recovery copies go to folders of this run only.
    QTemporaryDir temporary;
    qputenv("XDG_DATA_HOME", temporary.filePath(QStringLiteral("data")).toLocal8Bit());
    TestFiles::usePrivateFoldersIn(temporary.path());

    MainApp application(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
