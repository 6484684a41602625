/*
 * Runs the whole application through MainApp, AppDelegate and the shared DocumentController. It
 * covers launching with files, quitting or closing the last window and what is then stored under
 * OpenOnLaunch, the save and revert prompts, opening one file through several paths, menu commands
 * and the local channel. init gives each test fresh TestSettings and an empty temporary folder,
 * and cleanup closes every document and window and flushes deferred deletes, so no window
 * controller reaches the next test. Tests that need the launch path call launch, which installs a
 * new AppDelegate each time; the others open files straight through MainApp. Prompts are answered
 * by MessageBoxAnswer or FileDialogAnswer objects made before the step that shows them.
 */
#include "AppDelegate.h"
#include "AppKernel/MainApp.h"
#include "Constants.h"
#include "Document.h"
#include "DocumentController.h"
#include "DocumentWindowController.h"
#include "LocalChannel.h"
#include "MainMenu.h"
#include "MyDocument.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "ModalAnswer.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "UndoManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The MainApp that main constructs before any test runs; every test reaches the application
// through this.
MainApp* app()
{
    return MainApp::instance();
}

// The shared controller's list in its own order; the launch tests compare that order with the
// order the files were given.
QList<Document*> openDocuments()
{
    return DocumentController::shared().documents();
}

// Null when the document has no window controller. Callers that dereference the result right away
// rely on the document still having its window.
QMainWindow* windowOf(Document* document)
{
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);
    return controller ? controller->window() : nullptr;
}

// Keeps only the last path component, so the comparisons do not depend on the temporary folder's
// path. An untitled document gives an empty string.
QStringList fileNamesOf(const QList<Document*>& documents)
{
    QStringList names;
    for (const Document* document : documents)
        names << QFileInfo(document->fileName()).fileName();
    return names;
}

// findChildren searches recursively, so submenus are included. Actions without an object name add
// empty strings, which never match a command name.
QStringList actionNamesIn(const QMenuBar* bar)
{
    QStringList names;
    for (const QMenu* menu : bar->findChildren<QMenu*>()) {
        for (const QAction* action : menu->actions())
            names << action->objectName();
    }
    return names;
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstLaunchOpensOneUntitledDocument();
    void quitRemembersDocumentsAndTheNextLaunchReopensThemInOrder();
    void neverSavedDocumentsAreNotRemembered();
    void closingTheLastWindowRemembersItsDocuments();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void quitStopsWhenTheUserCancels();
    void crossDocumentCommandsNeedTwoDocuments();
    void windowMnemonicsLeaveTheMenuBarItsLetters();
    void openingAnOpenFileBringsItsWindowForward();
    void oneWindowPerFileWhateverThePath();
    void failedOpenShowsAnAlertNamingTheFile_data();
    void failedOpenShowsAnAlertNamingTheFile();
    void saveAsWritesATickSheetFile();
    void titleAndUndoFollowTheDocument();
    void revertAsksFirst_data();
    void revertAsksFirst();
    void sampleIsAnEditableCopyKeptForTheSession();
    void updateTimerFollowsTheSetting_data();
    void updateTimerFollowsTheSetting();
    void localChannelRunsTheUpdateAlertOnTheMainThread();

private:
    // A fresh run of the program: a new delegate, launched with these files.
    void launch(const QStringList& files = {});
    QString writeClient(const QString& name);

    // Both are created in init and dropped at the very end of cleanup, only after every document
    // and window is closed.
    std::unique_ptr<TestSettings> _settings;
    std::unique_ptr<QTemporaryDir> _folder;
};

void TestApplication::init()
{
    _settings = std::make_unique<TestSettings>();
    _folder = std::make_unique<QTemporaryDir>();
    // Runs after the TestSettings above exists, so whatever it sets up goes into this test's
    // settings.
    Preferences::initialize();
    // The update check must not start during a test.
    SettingsStore::shared().setValue(AutoCheckForUpdates, false);
}

void TestApplication::cleanup()
{
    // Turned off first so that the closes below, which remove the last window, do not start a quit
    // of their own.
    app()->setTerminatesAfterLastWindowClosed(false);
    DocumentController::shared().closeAllDocuments();
    QApplication::closeAllWindows();
    // Windows and controllers go through deleteLater, so only after this flush can the next line
    // expect the controller list to be empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(DocumentWindowController::controllers().isEmpty());
    _folder.reset();
    _settings.reset();
}

void TestApplication::launch(const QStringList& files)
{
    // A new delegate for every launch, so each launch starts from a delegate that has never run
    // before.
    app()->setDelegate(new AppDelegate);
    // With an empty list this is the first-launch path, which opens one untitled document unless
    // OpenOnLaunch names files, as the reopen test shows.
    app()->finishLaunching(files);
    SettingsStore::shared().setValue(AutoCheckForUpdates, false);
}

// The document is a local that is never added to the DocumentController, so it opens no window. A
// failed save only warns and still returns the path, so the test fails later, at the open.
QString TestApplication::writeClient(const QString& name)
{
    MyDocument document;
    document.setClientName(name);
    const QString path = _folder->filePath(name + QStringLiteral(".tickSheet"));
    if (!document.saveDocumentAs(path))
        qWarning() << document.errorString();
    return path;
}

void TestApplication::firstLaunchOpensOneUntitledDocument()
{
    launch();

    QCOMPARE(openDocuments().size(), 1);
    Document* untitled = openDocuments().constFirst();
    QVERIFY(untitled->fileName().isEmpty());
    QVERIFY(qobject_cast<MyDocument*>(untitled));
    QMainWindow* window = windowOf(untitled);
    QVERIFY(window && window->isVisible());
    // "[*]" is Qt's placeholder for the modified mark, so a window that is not modified shows just
    // "Untitled".
    QCOMPARE(window->windowTitle(), QStringLiteral("Untitled[*]"));
}

void TestApplication::quitRemembersDocumentsAndTheNextLaunchReopensThemInOrder()
{
    const QString a = writeClient(QStringLiteral("A"));
    const QString b = writeClient(QStringLiteral("B"));
    const QString c = writeClient(QStringLiteral("C"));
    launch({a, b, c});
    QCOMPARE(fileNamesOf(openDocuments()), QStringList({"A.tickSheet", "B.tickSheet", "C.tickSheet"}));

    // As in the program: the windows that go while the application winds down start no second quit.
    app()->setTerminatesAfterLastWindowClosed(true);
    // terminate returns true when the quit goes ahead. Termination after the last window is
    // switched on only for this quit and switched off again before the next launch.
    QVERIFY(app()->terminate());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app()->setTerminatesAfterLastWindowClosed(false);
    QVERIFY(openDocuments().isEmpty());
    // The stored paths are full paths in reverse open order, C first. The relaunch below still
    // opens A, B, C, so the reading side restores the order.
    QCOMPARE(SettingsStore::shared().arrayForKey(OpenOnLaunch), QVariantList({c, b, a}));

    // The stored list survives in the settings file.
    _settings->reload();
    // No files are given, yet exactly the three stored documents open and no untitled one is
    // added.
    launch();
    QCOMPARE(fileNamesOf(openDocuments()), QStringList({"A.tickSheet", "B.tickSheet", "C.tickSheet"}));
    for (Document* document : openDocuments())
        QVERIFY(windowOf(document) && windowOf(document)->isVisible());
}

void TestApplication::neverSavedDocumentsAreNotRemembered()
{
    const QString saved = writeClient(QStringLiteral("Saved"));
    launch();
    app()->newDocument();
    QVERIFY(app()->openFile(saved));
    // The untitled document from launch, the one from newDocument and the saved file.
    QCOMPARE(openDocuments().size(), 3);

    QVERIFY(app()->terminate());
    // Only the document with a file name is stored; both untitled ones are left out.
    QCOMPARE(SettingsStore::shared().arrayForKey(OpenOnLaunch), QVariantList({saved}));
}

// Closing the last window quits as Quit does: the documents open until then are remembered.
void TestApplication::closingTheLastWindowRemembersItsDocuments()
{
    const QString a = writeClient(QStringLiteral("A"));
    const QString b = writeClient(QStringLiteral("B"));
    launch({a, b});
    app()->setTerminatesAfterLastWindowClosed(true);
    // Closing one of two windows quits nothing; the other document stays open.
    windowOf(openDocuments().constFirst())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openDocuments().size(), 1);

    // Closing the last window ends the run. Only B, still open at that moment, is stored; A,
    // closed earlier, is not.
    windowOf(openDocuments().constFirst())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app()->setTerminatesAfterLastWindowClosed(false);
    QVERIFY(openDocuments().isEmpty());
    // Re-reading shows that the list reached the settings file and was not only held in memory.
    _settings->reload();
    QCOMPARE(SettingsStore::shared().arrayForKey(OpenOnLaunch), QVariantList({b}));

    // A later Quit in the same run remembers again.
    launch({a});
    QVERIFY(app()->terminate());
    QCOMPARE(SettingsStore::shared().arrayForKey(OpenOnLaunch), QVariantList({a}));
}

void TestApplication::closingAsksAboutUnsavedChanges_data()
{
    // answer is the text of the button pressed, closes tells whether the document and its window
    // go away, and nameInFile is what the file holds afterwards. Only Save writes the rename.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("nameInFile");

    QTest::newRow("save") << "Save" << true << "Renamed";
    QTest::newRow("don't save") << "Don't Save" << true << "Client";
    QTest::newRow("cancel") << "Cancel" << false << "Client";
}

void TestApplication::closingAsksAboutUnsavedChanges()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(QString, nameInFile);

    const QString path = writeClient(QStringLiteral("Client"));
    // Opened without launch; the test relies on openFile giving the document its window.
    auto* document = qobject_cast<MyDocument*>(app()->openFile(path));
    QVERIFY(document);
    document->setClientName(QStringLiteral("Renamed"));
    QMainWindow* window = windowOf(document);

    // Made before the close so that it is in place when the close shows the modal box; it records
    // the box's text.
    MessageBoxAnswer prompt(answer);
    window->close();
    QVERIFY(prompt.answered());
    // The file name appears between typographic double quotes, not plain ones.
    QVERIFY2(prompt.text.contains(QStringLiteral("Do you want to save the changes you made in the document "
                                                 "\u201cClient.tickSheet\u201d?")),
             qPrintable(prompt.text));

    QCOMPARE(openDocuments().size(), closes ? 0 : 1);
    QCOMPARE(window->isVisible(), !closes);
    // A separate document reads the file back to see what was actually written, independent of the
    // open one.
    MyDocument reread;
    QVERIFY(reread.readFromFile(path, DocumentType));
    QCOMPARE(reread.clientName(), nameInFile);
}

void TestApplication::quitStopsWhenTheUserCancels()
{
    const QString path = writeClient(QStringLiteral("Client"));
    launch({path});
    qobject_cast<MyDocument*>(openDocuments().constFirst())->setClientName(QStringLiteral("Renamed"));

    MessageBoxAnswer prompt(QStringLiteral("Cancel"));
    // terminate returns false when the user cancels; the document and its window stay.
    QVERIFY(!app()->terminate());
    QVERIFY(prompt.answered());
    QCOMPARE(openDocuments().size(), 1);
    QVERIFY(windowOf(openDocuments().constFirst())->isVisible());
    // The open documents are remembered before the user is asked.
    QCOMPARE(SettingsStore::shared().arrayForKey(OpenOnLaunch), QVariantList({openDocuments().constFirst()->fileName()}));
}

void TestApplication::crossDocumentCommandsNeedTwoDocuments()
{
    // The six report commands that work across documents. They are disabled with one document,
    // enabled with two, and disabled again once one closes.
    const QStringList commands = {"allReportsMonthly",       "allReportsAny",       "allReportsFull",
                                  "summarizeReportsMonthly", "summarizeReportsAny", "summarizeReportsFull"};
    launch();
    const QStringList inMenuBar = actionNamesIn(windowOf(openDocuments().constFirst())->menuBar());
    for (const QString& command : commands) {
        QVERIFY2(inMenuBar.contains(command), qPrintable(command));
        QVERIFY2(!app()->mainMenu()->action(command)->isEnabled(), qPrintable(command));
    }
    // Another command of the same menu is enabled meanwhile, so the disabled state belongs to
    // these six alone.
    QVERIFY(app()->mainMenu()->action(QStringLiteral("showSampleAction"))->isEnabled());

    app()->newDocument();
    for (const QString& command : commands)
        QVERIFY2(app()->mainMenu()->action(command)->isEnabled(), qPrintable(command));

    // Closes the second document, the one newDocument added.
    DocumentController::shared().closeDocument(openDocuments().constLast());
    for (const QString& command : commands)
        QVERIFY2(!app()->mainMenu()->action(command)->isEnabled(), qPrintable(command));
}

// Alt+E must open the Edit menu, not jump to a field: the labels and buttons of the client
// window take other letters, and none twice.
void TestApplication::windowMnemonicsLeaveTheMenuBarItsLetters()
{
    // Double ampersands stand for a literal '&' and are removed first. The result is the
    // lowercased letter after the first remaining '&', or a null QChar when there is none or '&'
    // is the last character. "&Edit" gives 'e'; "A&&B" gives no letter.
    const auto mnemonic = [](const QString& text) {
        const QString plain = QString(text).replace(QLatin1String("&&"), QString());
        const qsizetype at = plain.indexOf(u'&');
        return at >= 0 && at + 1 < plain.size() ? plain.at(at + 1).toLower() : QChar();
    };
    launch();
    QMainWindow* window = windowOf(openDocuments().constFirst());
    QString menuLetters;
    for (const QAction* menu : window->menuBar()->actions())
        menuLetters += mnemonic(menu->text());
    // Every menu title must have a mnemonic; a title without one would make the string shorter
    // than the number of menus.
    QCOMPARE(menuLetters.size(), window->menuBar()->actions().size());

    QStringList taken;
    // Text without a mnemonic is skipped. Any other label or button fails when its letter belongs
    // to a menu title or was taken by an earlier label or button.
    const auto check = [&](const QString& text) {
        const QChar letter = mnemonic(text);
        if (letter.isNull())
            return;
        QVERIFY2(!menuLetters.contains(letter), qPrintable(text + " takes a letter of the menu bar"));
        QVERIFY2(!taken.contains(letter), qPrintable(text + " takes a letter taken before"));
        taken << letter;
    };
    for (const QLabel* label : window->findChildren<QLabel*>())
        check(label->text());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button->text());
    // At least eight labels and buttons must carry mnemonics, so the checks cannot pass on a
    // window that has none.
    QVERIFY(taken.size() >= 8);
}

void TestApplication::openingAnOpenFileBringsItsWindowForward()
{
    const QString a = writeClient(QStringLiteral("A"));
    const QString b = writeClient(QStringLiteral("B"));
    Document* first = app()->openFile(a);
    Document* second = app()->openFile(b);
    // QTRY because activation goes through the window system and lands after the call returns.
    QTRY_COMPARE(QApplication::activeWindow(), windowOf(second));

    // The same document pointer comes back and no second document is made; its window becomes
    // active instead.
    QCOMPARE(app()->openFile(a), first);
    QCOMPARE(openDocuments().size(), 2);
    QTRY_COMPARE(QApplication::activeWindow(), windowOf(first));
}

// Two windows on one file would overwrite each other's saves.
void TestApplication::oneWindowPerFileWhateverThePath()
{
    // The aliases below reach A through a file link, through ".." out of a subfolder, through a
    // link to the folder, and through ".". Each must give the same document, so openFile has to
    // compare where a path leads rather than its text.
    const QString a = writeClient(QStringLiteral("A"));
    QVERIFY(QDir(_folder->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(a, _folder->filePath(QStringLiteral("link.tickSheet"))));
    QVERIFY(QFile::link(_folder->path(), _folder->filePath(QStringLiteral("folder-link"))));

    Document* first = app()->openFile(a);
    QVERIFY(first);
    for (const QString& alias : {QStringLiteral("link.tickSheet"), QStringLiteral("sub/../A.tickSheet"),
                                 QStringLiteral("folder-link/A.tickSheet"), QStringLiteral("./A.tickSheet")})
        QCOMPARE(app()->openFile(_folder->filePath(alias)), first);
    QCOMPARE(openDocuments().size(), 1);
    // Only one window controller exists, so no alias opened a second window on the file.
    QCOMPARE(DocumentWindowController::controllers().size(), 1);
}

void TestApplication::failedOpenShowsAnAlertNamingTheFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");

    // Empty contents mean the file is never written, so the first row opens a path that does not
    // exist.
    QTest::newRow("missing") << "Missing.tickSheet" << QByteArray();
    QTest::newRow("not a property list") << "Garbled.tickSheet" << QByteArray("<<< not a document");
}

void TestApplication::failedOpenShowsAnAlertNamingTheFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    const QString path = _folder->filePath(fileName);
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    MessageBoxAnswer alert(QStringLiteral("OK"));
    // openFile returns null on failure and leaves no document open; the alert names the file.
    QVERIFY(!app()->openFile(path));
    QVERIFY(alert.answered());
    QVERIFY2(alert.text.contains(fileName), qPrintable(alert.text));
    QVERIFY(openDocuments().isEmpty());
}

void TestApplication::saveAsWritesATickSheetFile()
{
    // Without launch this is the only open document, so constFirst below is it.
    app()->newDocument();
    auto* document = qobject_cast<MyDocument*>(openDocuments().constFirst());
    document->setClientName(QStringLiteral("Acme"));
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);

    // The extension is added to a name typed without it.
    FileDialogAnswer dialog(_folder->filePath(QStringLiteral("Acme Corp")));
    controller->action(QStringLiteral("saveDocumentAs"))->trigger();
    QVERIFY(dialog.answered());

    const QString expected = _folder->filePath(QStringLiteral("Acme Corp.tickSheet"));
    QCOMPARE(document->fileName(), expected);
    // Saving clears the edited state, so the title shows no modified mark.
    QVERIFY(!document->isDocumentEdited());
    QCOMPARE(controller->window()->windowTitle(), QStringLiteral("Acme Corp.tickSheet[*]"));
    MyDocument reread;
    QVERIFY(reread.readFromFile(expected, DocumentType));
    QCOMPARE(reread.clientName(), QStringLiteral("Acme"));
}

void TestApplication::titleAndUndoFollowTheDocument()
{
    app()->newDocument();
    auto* document = qobject_cast<MyDocument*>(openDocuments().constFirst());
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);
    QAction* undo = controller->action(QStringLiteral("undo"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!controller->window()->isWindowModified());

    document->setClientName(QStringLiteral("Acme"));
    QVERIFY(controller->window()->isWindowModified());
    QVERIFY(undo->isEnabled());
    // The '&' is removed because the action text may carry a mnemonic; the rest is "Undo "
    // followed by the step's name.
    QCOMPARE(undo->text().remove(u'&'), QStringLiteral("Undo Client Name Change"));

    undo->trigger();
    QCOMPARE(document->clientName(), QString());
    // Undoing back to the never-saved start clears the modified mark, as the undo manager's clean
    // mark returns to the start depth.
    QVERIFY(!controller->window()->isWindowModified());
    QCOMPARE(controller->action(QStringLiteral("redo"))->text().remove(u'&'), QStringLiteral("Redo Client Name Change"));
}

void TestApplication::revertAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("nameAfter");

    QTest::newRow("revert") << "Revert" << "Client";
    QTest::newRow("cancel") << "Cancel" << "Renamed";
}

void TestApplication::revertAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(QString, nameAfter);
    auto* document = qobject_cast<MyDocument*>(app()->openFile(writeClient(QStringLiteral("Client"))));
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);
    QAction* revert = controller->action(QStringLiteral("revertDocumentToSaved"));
    // Revert stays disabled until the document has unsaved edits.
    QVERIFY(!revert->isEnabled());
    document->setClientName(QStringLiteral("Renamed"));
    QVERIFY(revert->isEnabled());

    MessageBoxAnswer prompt(answer);
    revert->trigger();
    QVERIFY(prompt.answered());
    QCOMPARE(document->clientName(), nameAfter);
    // Cancel keeps the edits, so the document stays edited; Revert rereads the file and leaves it
    // unedited.
    QCOMPARE(document->isDocumentEdited(), answer == QStringLiteral("Cancel"));
}

void TestApplication::sampleIsAnEditableCopyKeptForTheSession()
{
    // Removes a copy left by an earlier run, so the first show below makes a fresh one.
    QFile::remove(AppDelegate::sampleCopyPath());
    launch();
    app()->delegate()->showSampleAction();
    // The sample opens after the untitled document from launch, hence constLast.
    auto* sample = qobject_cast<MyDocument*>(openDocuments().constLast());
    QVERIFY(sample);
    QCOMPARE(sample->fileName(), QFileInfo(AppDelegate::sampleCopyPath()).absoluteFilePath());
    QCOMPARE(sample->clientName(), QStringLiteral("Red Arar Odo"));
    QVERIFY(sample->workList().size() >= 10);
    QVERIFY(QFileInfo(sample->fileName()).isWritable());

    sample->setProjectName(QStringLiteral("Changed"));
    QVERIFY(sample->saveDocument());
    DocumentController::shared().closeDocument(sample);

    // Showing the sample again opens the existing copy with the saved change, not a fresh copy.
    app()->delegate()->showSampleAction();
    QCOMPARE(qobject_cast<MyDocument*>(openDocuments().constLast())->projectName(), QStringLiteral("Changed"));
    QFile::remove(AppDelegate::sampleCopyPath());
}

void TestApplication::updateTimerFollowsTheSetting_data()
{
    QTest::addColumn<bool>("autoCheck");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestApplication::updateTimerFollowsTheSetting()
{
    QFETCH(bool, autoCheck);
    AppDelegate delegate;
    // The delegate runs without launch; the setting changes between the two launch steps, and only
    // the second step decides whether a timer exists.
    delegate.applicationWillFinishLaunching();
    SettingsStore::shared().setValue(AutoCheckForUpdates, autoCheck);
    delegate.applicationDidFinishLaunching();

    QCOMPARE(delegate.updateTimer() != nullptr, autoCheck);
    if (autoCheck) {
        QVERIFY(delegate.updateTimer()->isActive());
        QVERIFY(delegate.updateTimer()->isSingleShot());
        // When on, a single-shot timer of 3000 milliseconds is running.
        QCOMPARE(delegate.updateTimer()->interval(), 3000);
    }
}

void TestApplication::localChannelRunsTheUpdateAlertOnTheMainThread()
{
    launch();
    AppDelegate* delegate = app()->delegate();
    QVERIFY(delegate->localChannel()->isRegistered());

    // Both start as the opposite of what is expected, so a call that never ran cannot pass.
    bool performedOutsideProtocol = true;
    bool called = false;
    std::unique_ptr<QThread> checker(QThread::create([&] {
        // deleteLater is a slot of any QObject but must be refused by the channel, so this call
        // returns false.
        performedOutsideProtocol = LocalChannel::call(AppDelegate::localChannelName(), QStringLiteral("deleteLater"), {});
        called = LocalChannel::call(AppDelegate::localChannelName(), QStringLiteral("runUpdateAlert"),
                                    QStringLiteral("9.9"));
    }));
    checker->start();
    // QTRY runs the main event loop while waiting, which lets the main thread take the calls from
    // the other thread.
    QTRY_VERIFY(checker->isFinished());

    QVERIFY(!performedOutsideProtocol);
    QVERIFY(called);
    QMessageBox* alert = delegate->updateAlert();
    QVERIFY(alert && alert->isVisible());
    // The alert lives on the main thread even though the request came from another thread.
    QCOMPARE(alert->thread(), QThread::currentThread());
    QVERIFY(!alert->isModal());
    QCOMPARE(alert->buttons().size(), 3);
    QVERIFY2(alert->text().contains(QStringLiteral("(version 9.9)")), qPrintable(alert->text()));
}

// The temporary folder is declared first, so it outlives the application. Private folders are set
// before MainApp is built, and MainApp exists before qExec because every test reaches it through
// MainApp::instance.
int main(int argc, char* argv[])
{
    // The local channel's socket and the sample copy go to folders of this run only.
    QTemporaryDir temporary;
    TestFiles::usePrivateFoldersIn(temporary.path());

    MainApp application(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
