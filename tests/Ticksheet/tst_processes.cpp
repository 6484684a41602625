/*
 * Drives real processes beside this test process: second launches of the application, the
 * command-line tool, and cp or mv acting on document files. Every child gets the test's settings
 * file through TALLYWICK_SETTINGS and runs in the test's temporary folder, so relative file names
 * resolve there. init writes settings with update checks off; launch puts in a fresh AppDelegate
 * and finishes launching; cleanup closes every document and window and replaces the delegate. run
 * and runTool wait while this process keeps serving events, so the running copy can answer a child
 * that talks to it while the test waits.
 */
#include "AppDelegate.h"
#include "AppKernel/MainApp.h"
#include "AppKernel/SingleInstance.h"
#include "Constants.h"
#include "DocumentController.h"
#include "DocumentWindowController.h"
#include "LocalChannel.h"
#include "MyDocument.h"
#include "NotificationCenter.h"
#include "PieceWork.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "ModalAnswer.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "UndoManager.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

MainApp* app()
{
    return MainApp::instance();
}

// Returns a null string when the document has no controller or its window lacks the field, so
// QTRY_COMPARE keeps polling instead of dereferencing null.
QString clientFieldText(Document* document)
{
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);
    auto* field = controller ? controller->window()->findChild<QLineEdit*>(QStringLiteral("clientField")) : nullptr;
    return field ? field->text() : QString();
}

} // namespace

// This test process is the running application; the other processes are the real programs (a
// second launch, the command-line tool) and the tools people change files with.
class TestProcesses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondLaunchHandsItsFilesToTheRunningCopy();
    void socketLeftByACrashedCopyIsReplaced();
    void settingChangedByTheToolSurvivesTheApplicationsQuit();
    void outsideWriteShowsInTheUnchangedWindow_data();
    void outsideWriteShowsInTheUnchangedWindow();
    void outsideWriteOverUnsavedChangesAsks_data();
    void outsideWriteOverUnsavedChangesAsks();
    void fileMovedAwayKeepsItsWindowAndTheNextSaveAsksWhere();
    void timingCommandsActOnTheOpenDocument();

private:
    void launch(const QStringList& files = {});
    QString writeClient(const QString& name, const QString& fileName = {});
    // Runs a program to its end, this process's events served meanwhile.
    int run(const QString& program, const QStringList& arguments);
    // The command-line tool's standard output and exit status.
    std::pair<int, QString> runTool(const QStringList& arguments);

    // Both are created anew in init. The folder is also the working directory of every child.
    std::unique_ptr<TestSettings> _settings;
    std::unique_ptr<QTemporaryDir> _folder;
};

void TestProcesses::init()
{
    _settings = std::make_unique<TestSettings>();
    _folder = std::make_unique<QTemporaryDir>();
    Preferences::initialize();
    // Update checks are turned off and flushed into the file before any child reads it.
    SettingsStore::shared().setValue(AutoCheckForUpdates, false);
    SettingsStore::shared().flush();
}

void TestProcesses::cleanup()
{
    // Keeps the closes below from ending the application.
    app()->setTerminatesAfterLastWindowClosed(false);
    DocumentController::shared().closeAllDocuments();
    QApplication::closeAllWindows();
    // Windows and documents queued for deletion go now, before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The channel goes with its delegate.
    app()->setDelegate(new AppDelegate);
    // The folder and settings go last, after the documents that used files in them are closed.
    _folder.reset();
    _settings.reset();
}

void TestProcesses::launch(const QStringList& files)
{
    // A new delegate for each launch.
    app()->setDelegate(new AppDelegate);
    app()->finishLaunching(files);
}

// Saves a stand-alone document holding only a client name; the file name defaults to name plus
// ".tickSheet".
QString TestProcesses::writeClient(const QString& name, const QString& fileName)
{
    MyDocument document;
    document.setClientName(name);
    const QString path = _folder->filePath(fileName.isEmpty() ? name + QStringLiteral(".tickSheet") : fileName);
    // A failed save only warns; the path is still returned, and the test's later checks on the
    // file are what fail.
    if (!document.saveDocumentAs(path))
        qWarning() << document.errorString();
    return path;
}

// Returns -1 if the program did not start, -2 after a minute without ending (it is then killed),
// -3 if it crashed, and otherwise its exit code.
int TestProcesses::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLYWICK_SETTINGS"), _settings->filePath());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(_folder->path());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    // qWaitFor runs this process's event loop while it waits, unlike waitForFinished, so the
    // application can serve the child meanwhile.
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

std::pair<int, QString> TestProcesses::runTool(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLYWICK_SETTINGS"), _settings->filePath());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(_folder->path());
    process.start(QStringLiteral(TALLYWICK_CLI), arguments);
    // Not starting and timing out both give -1 here, and a crash is not told apart from an exit.
    if (!process.waitForStarted()
        || !QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}};
    }
    // Standard output is read only after the tool has ended.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

void TestProcesses::secondLaunchHandsItsFilesToTheRunningCopy()
{
    launch();
    QVERIFY(app()->delegate()->localChannel()->isRegistered());
    // The channel lives under XDG_RUNTIME_DIR, which main points into this run's private folders.
    QVERIFY(AppDelegate::localChannelName().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/'));
    const QString a = writeClient(QStringLiteral("A"));

    // A relative name: the running copy is given the absolute path.
    QCOMPARE(run(QStringLiteral(TALLYWICK_APP), {QStringLiteral("A.tickSheet")}), 0);
    // The file opens only once the child's message arrives, hence the retry.
    QTRY_VERIFY(DocumentController::shared().documentForFileName(a));
    Document* opened = DocumentController::shared().documentForFileName(a);
    QTRY_VERIFY(DocumentWindowController::controllerFor(opened)->window()->isVisible());

    // The running copy keeps the channel: a further launch reaches it too.
    QCOMPARE(run(QStringLiteral(TALLYWICK_APP), {a}), 0);
    QVERIFY(app()->delegate()->localChannel()->isRegistered());
    // Two documents: the untitled one made by launch and A. Handing A over a second time does not
    // open it twice.
    QCOMPARE(DocumentController::shared().documents().size(), 2); // the untitled one and A, once
}

void TestProcesses::socketLeftByACrashedCopyIsReplaced()
{
    const QString name = AppDelegate::localChannelName();
    const QByteArray path = QFile::encodeName(name);
    // Zeroed so the copied path keeps a terminating zero; the check below leaves room for it.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Bound but never listening, then closed: the socket file stays behind with nobody serving it.
    QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd); // bound, never served, left behind
    QVERIFY(QFileInfo::exists(name));

    // The claim must see that nobody answers and take the name over rather than hand off to it.
    QCOMPARE(SingleInstance::claim(*app()->delegate(), {}), SingleInstance::Outcome::Serving);
    QVERIFY(app()->delegate()->localChannel()->isRegistered());
    // Exit code 0: the child found this copy serving and handed its launch over.
    QCOMPARE(run(QStringLiteral(TALLYWICK_APP), {}), 0); // handed over, not a second copy
}

// The tool takes an invoice number while the application runs: the application sees the new
// counter and its quit, which writes the remembered documents, keeps it.
void TestProcesses::settingChangedByTheToolSurvivesTheApplicationsQuit()
{
    const QString a = writeClient(QStringLiteral("A"));
    launch({a});
    QSignalSpy posted(&NotificationCenter::shared(), &NotificationCenter::posted);

    // The tool takes 1000, leaving 1001; the running application picks that up and posts it.
    QCOMPARE(run(QStringLiteral(TALLYWICK_CLI), {QStringLiteral("invoice"), a}), 0);
    QTRY_COMPARE(SettingsStore::shared().integerForKey(InvoiceNumber), 1001);
    QTRY_VERIFY(std::any_of(posted.cbegin(), posted.cend(), [](const QList<QVariant>& arguments) {
        return arguments.at(0) == InvoiceNumberUpdatedNotification && arguments.at(1).toLongLong() == 1001;
    }));
    // The application hands out 1001 and leaves 1002. The next tool run takes 1002, so quitting
    // must keep 1003, not a count it held earlier.
    QCOMPARE(Preferences::nextInvoiceNumber(), QStringLiteral("1001"));
    QCOMPARE(run(QStringLiteral(TALLYWICK_CLI), {QStringLiteral("invoice"), a}), 0);

    // Quitting writes the remembered documents, A alone, into the same file.
    QVERIFY(app()->terminate());
    QFile file(_settings->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(stored.value(InvoiceNumber).toInteger(), 1003);
    QCOMPARE(stored.value(OpenOnLaunch).toArray().toVariantList(), QVariantList({a}));
}

void TestProcesses::outsideWriteShowsInTheUnchangedWindow_data()
{
    QTest::addColumn<QString>("tool");
    // cp writes into the existing file in place.
    QTest::newRow("rewritten in place") << "cp";
    // mv puts a different file under the watched path.
    QTest::newRow("replaced") << "mv";
}

void TestProcesses::outsideWriteShowsInTheUnchangedWindow()
{
    QFETCH(QString, tool);
    const QString a = writeClient(QStringLiteral("A"));
    auto* document = qobject_cast<MyDocument*>(app()->openFile(a));
    QVERIFY(document);
    // Saved under its name again: unchanged, with steps still to undo.
    document->setProjectName(QStringLiteral("Site"));
    // Saving under its own name leaves the document unchanged, yet the name change can still be
    // undone.
    QVERIFY(document->saveDocumentAs(a));
    QVERIFY(document->undoManager()->canUndo());

    const QString outside = writeClient(QStringLiteral("Outside"), QStringLiteral("outside.tmp"));
    // The copy is made in the folder by writeClient and then moved or copied over A.
    QCOMPARE(run(tool, {outside, a}), 0);

    // The reload follows the watcher's signal, hence the retry. The reloaded document has no
    // project name and an empty undo stack.
    QTRY_COMPARE(clientFieldText(document), QStringLiteral("Outside"));
    QCOMPARE(document->projectName(), QString());
    QVERIFY(!document->isDocumentEdited());
    QVERIFY(!document->undoManager()->canUndo());
    QMainWindow* window = DocumentWindowController::controllerFor(document)->window();
    QVERIFY2(window->statusBar()->currentMessage().contains(QStringLiteral("changed by another application")),
             qPrintable(window->statusBar()->currentMessage()));

    // A second change is followed as well (the replaced file is watched anew).
    const QString again = writeClient(QStringLiteral("Again"), QStringLiteral("again.tmp"));
    QCOMPARE(run(tool, {again, a}), 0);
    QTRY_COMPARE(clientFieldText(document), QStringLiteral("Again"));
}

void TestProcesses::outsideWriteOverUnsavedChangesAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("reload") << "Reload";
    QTest::newRow("keep mine") << "Keep Mine";
}

void TestProcesses::outsideWriteOverUnsavedChangesAsks()
{
    QFETCH(QString, answer);
    const QString a = writeClient(QStringLiteral("A"));
    auto* document = qobject_cast<MyDocument*>(app()->openFile(a));
    QVERIFY(document);
    document->setProjectName(QStringLiteral("Mine"));
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);

    // Made before the outside write so the prompt it raises is answered with this button's text.
    MessageBoxAnswer prompt(answer);
    QCOMPARE(run(QStringLiteral("cp"), {writeClient(QStringLiteral("Outside"), QStringLiteral("outside.tmp")), a}), 0);
    QTRY_VERIFY(prompt.answered());
    QVERIFY2(prompt.text.contains(QStringLiteral("\u201cA.tickSheet\u201d was changed by another application")),
             qPrintable(prompt.text));

    if (answer == QStringLiteral("Reload")) {
        QCOMPARE(document->clientName(), QStringLiteral("Outside"));
        QCOMPARE(document->projectName(), QString());
        QVERIFY(!document->isDocumentEdited());
        return;
    }
    QCOMPARE(document->projectName(), QStringLiteral("Mine"));
    QVERIFY(document->isDocumentEdited());

    // Saving over the changed file asks first.
    MessageBoxAnswer cancel(QStringLiteral("Cancel"));
    QVERIFY(!controller->saveDocument());
    QVERIFY(cancel.answered());
    MyDocument onDisk;
    QVERIFY(onDisk.readFromFile(a, DocumentType));
    QCOMPARE(onDisk.clientName(), QStringLiteral("Outside"));

    MessageBoxAnswer overwrite(QStringLiteral("Overwrite"));
    QVERIFY(controller->saveDocument());
    QVERIFY(overwrite.answered());
    QVERIFY(onDisk.readFromFile(a, DocumentType));
    QCOMPARE(onDisk.projectName(), QStringLiteral("Mine"));

    // Once saved, the next save asks nothing.
    document->setProjectName(QStringLiteral("Mine again"));
    // No answer is prepared here: the earlier save cleared the outside change, so no prompt is
    // expected.
    QVERIFY(controller->saveDocument());
}

void TestProcesses::fileMovedAwayKeepsItsWindowAndTheNextSaveAsksWhere()
{
    const QString a = writeClient(QStringLiteral("A"));
    auto* document = qobject_cast<MyDocument*>(app()->openFile(a));
    QVERIFY(document);
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);
    QCOMPARE(run(QStringLiteral("mv"), {a, _folder->filePath(QStringLiteral("elsewhere.tickSheet"))}), 0);
    // A fixed wait, since only time can show that nothing happened.
    QTest::qWait(500); // the watcher's turn: nothing is to happen
    QCOMPARE(DocumentWindowController::controllerFor(document), controller);
    QVERIFY(controller->window()->isVisible());
    QCOMPARE(document->clientName(), QStringLiteral("A"));

    document->setProjectName(QStringLiteral("Site"));
    const QString chosen = _folder->filePath(QStringLiteral("Chosen.tickSheet"));
    // The old path is gone, so saving opens a file dialog; this answers it with the chosen path.
    FileDialogAnswer dialog(chosen);
    QVERIFY(controller->saveDocument());
    QVERIFY(dialog.answered());
    QCOMPARE(document->fileName(), chosen);
    // The save goes only to the new path and does not recreate the old file.
    QVERIFY(!QFileInfo::exists(a));
}

// With the application running, the tool's timing commands change the open document (its window
// shows them, they can be undone there, the file waits for a save), and files not open here
// directly.
void TestProcesses::timingCommandsActOnTheOpenDocument()
{
    launch();
    const QString a = writeClient(QStringLiteral("A"));
    const QByteArray saved = TestFiles::read(a);
    auto* document = qobject_cast<MyDocument*>(app()->openFile(a));
    QVERIFY(document);
    QMainWindow* window = DocumentWindowController::controllerFor(document)->window();

    // A relative name, resolved against the folder. The tool changes the open document rather than
    // the file.
    QCOMPARE(runTool({QStringLiteral("start"), QStringLiteral("A.tickSheet"), QStringLiteral("Design")}).first, 0);
    QCOMPARE(document->workList().size(), 1);
    const auto work = document->workList().front();
    QVERIFY(work->canBePaused());
    QCOMPARE(work->workDescription(), QStringLiteral("Design"));
    QVERIFY2(window->windowTitle().startsWith(QStringLiteral("\u25cf 0:0")), qPrintable(window->windowTitle()));
    QVERIFY(document->isDocumentEdited());
    QCOMPARE(document->undoManager()->undoActionName(), QStringLiteral("Work Change"));
    // The file is still what writeClient saved; the change waits for a save.
    QCOMPARE(TestFiles::read(a), saved);

    // Status comes from the window's document, unsaved as it is; without files, of every one open.
    const auto [status, json] = runTool({QStringLiteral("status"), QStringLiteral("--json")});
    QCOMPARE(status, 0);
    const QJsonArray documents = QJsonDocument::fromJson(json.toUtf8()).array();
    // Documents come in the order they were opened: the launch's untitled one first, then A.
    QCOMPARE(documents.size(), 2); // with the untitled one of the launch
    QVERIFY(documents.at(0)[QStringLiteral("file")].toString().startsWith(QStringLiteral("Untitled")));
    QVERIFY(documents.at(0)[QStringLiteral("sessions")].toArray().isEmpty());
    QCOMPARE(documents.at(1)[QStringLiteral("file")].toString(), a);
    QCOMPARE(documents.at(1)[QStringLiteral("sessions")][0][QStringLiteral("state")].toString(), QStringLiteral("running"));

    QCOMPARE(runTool({QStringLiteral("pause"), a}).first, 0);
    QVERIFY(work->isPaused());
    // Exit status 1 when there is no running session to pause.
    QCOMPARE(runTool({QStringLiteral("pause"), a}).first, 1); // nothing runs now
    QCOMPARE(runTool({QStringLiteral("resume"), a}).first, 0);
    QVERIFY(work->canBePaused());
    QCOMPARE(runTool({QStringLiteral("stop"), a}).first, 0);
    QVERIFY(work->endTime().isValid() && !work->isPaused());
    QCOMPARE(document->undoManager()->undoActionName(), QStringLiteral("End Time Change"));
    // The stop is undone in the window, so the session runs again and the file is still untouched.
    document->undoManager()->undo();
    QVERIFY(work->canBePaused());
    QCOMPARE(TestFiles::read(a), saved);

    // A file this copy does not have open is changed on disk.
    const QString b = writeClient(QStringLiteral("B"));
    QCOMPARE(runTool({QStringLiteral("start"), b, QStringLiteral("Elsewhere")}).first, 0);
    // The tool wrote B itself; this copy did not open it to do so.
    QVERIFY(!DocumentController::shared().documentForFileName(b));
    MyDocument onDisk;
    QVERIFY(onDisk.readFromFile(b, DocumentType));
    QCOMPARE(onDisk.workList().size(), 1);
    QVERIFY(onDisk.workList().front()->canBePaused());
}

int main(int argc, char* argv[])
{
    // The channel's socket and temporary files go to folders of this run only.
    QTemporaryDir temporary;
    TestFiles::usePrivateFoldersIn(temporary.path());

    // Built by hand rather than through QTEST_MAIN, so the private folders are chosen before the
    // application exists; the tests reach it through MainApp::instance().
    MainApp application(argc, argv);
    TestProcesses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processes.moc"
