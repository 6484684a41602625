/*
 * Builds the application and drives its document windows, launch and quit. Construction names the
 * application, sets the menu and delegate, registers the client document type and routes every
 * document the controller shows to showDocument, which gives each client document one
 * JobWindowController. finishLaunching runs the delegate's launch steps, offers recoveries,
 * creates the tray indicator and idle watcher, and opens the given files or else an untitled
 * document. An ordinary quit goes through terminateRemembering, which stores and closes the
 * documents and may be refused; a termination signal or the end of the session goes through
 * terminateWithoutQuestions, which preserves work for recovery and ends the event loop. The flags
 * _terminating, _endedWithoutQuestions and _sessionEnding keep these paths from running twice or
 * starting each other.
 */
#include "MainApp.h"

#include "AboutPanel.h"
#include "Alert.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "ClientWindow.h"
#include "Constants.h"
#include "DesktopIdleSource.h"
#include "DocumentController.h"
#include "JobWindowController.h"
#include "Localized.h"
#include "MainMenu.h"
#include "MyDocument.h"
#include "NotificationCenter.h"
#include "SettingsFileWatcher.h"
#include "SettingsStore.h"
#include "RecoveryKeeper.h"
#include "SignalWatcher.h"
#include "Timing/IdleWatcher.h"
#include "Timing/TrayIndicator.h"

#include <QIcon>
#include <QTimer>

#include <csignal>

MainApp::MainApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tallywick"));
    setApplicationDisplayName(QStringLiteral("Tallywick"));
    setOrganizationName(QStringLiteral("Velmor"));
    setApplicationVersion(QStringLiteral(TALLYWICK_VERSION));
    setDesktopFileName(QStringLiteral("tallywick"));
    // The window icon is set only when the bundled image exists.
    const QString icon = Bundle::pathForResource(QStringLiteral("tallywick"), QStringLiteral("png"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    // The menu is made before the delegate because setDelegate hands the delegate to the menu.
    _menu = new MainMenu(this);
    setDelegate(new AppDelegate);

    MyDocument::registerDocumentType();
    DocumentController::shared().setShowHook([this](Document* document) { showDocument(document); });

    _recovery = new RecoveryKeeper(RecoveryKeeper::defaultFolder(), this);
    // Each of these signals ends the program through terminateWithoutQuestions.
    _signalWatcher = new SignalWatcher({SIGTERM, SIGHUP, SIGINT}, this);
    connect(_signalWatcher, &SignalWatcher::received, this, &MainApp::terminateWithoutQuestions);
    connect(this, &QGuiApplication::commitDataRequest, this, &MainApp::sessionCommitData);
}

// Windows, documents and the delegate go while the application object they depend on still exists.
MainApp::~MainApp()
{
    // The hook is cleared first so that closing documents shows no windows; pending deleteLater
    // calls then run before the remaining controllers are deleted.
    DocumentController::shared().setShowHook({});
    DocumentController::shared().closeAllDocuments();
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qDeleteAll(DocumentWindowController::controllers());
    delete _idleWatcher;
    delete _tray;
    delete _aboutPanel;
    delete _menu;
    delete _delegate.data();
}

MainApp* MainApp::instance()
{
    return qobject_cast<MainApp*>(QCoreApplication::instance());
}

AppDelegate* MainApp::delegate() const
{
    return _delegate;
}

void MainApp::setDelegate(AppDelegate* delegate)
{
    // Setting the same delegate again does nothing; a different one replaces the old one, which is
    // deleted.
    if (delegate == _delegate)
        return;
    delete _delegate;
    _delegate = delegate;
    _delegate->setParent(this);
    connect(_delegate, &AppDelegate::didFinishLaunching, this, &MainApp::applicationDidFinishLaunching);
    connect(_delegate, &AppDelegate::filesHandedOver, this, &MainApp::openHandedOverFiles);
    _menu->setDelegate(_delegate);
}

MainMenu* MainApp::mainMenu() const
{
    return _menu;
}

QString MainApp::rightsNotice()
{
    return QStringLiteral("Copyright \u00a9 Velmor Design. All rights reserved.");
}

// Launching ------------------------------------------------------------------------------------

bool MainApp::finishLaunching(const QStringList& files)
{
    _terminating = false;
    _delegate->applicationWillFinishLaunching();
    if (!_settingsWatcher) {
        _settingsWatcher = new SettingsFileWatcher(this);
        connect(_settingsWatcher, &SettingsFileWatcher::settingsChanged, this, &MainApp::settingsChangedElsewhere);
    }
    _settingsWatcher->check(); // follows the store to its file
    // Offering recoveries may ask the user, and a signal can arrive during that question.
    const QList<Document*> restored = _recovery->offerRecoveries();
    if (_endedWithoutQuestions)
        return false; // a signal ended the program while it asked: nothing more opens
    for (Document* document : restored)
        showDocument(document);
    if (!_tray)
        _tray = new TrayIndicator(this);
    if (!_idleWatcher)
        _idleWatcher = new IdleWatcher(std::make_unique<DesktopIdleSource>(), this);
    // openFile comes first in the expression, so every file is tried even after one has opened.
    bool opened = false;
    for (const QString& file : files)
        opened = openFile(file) || opened;
    // Short-circuiting means the delegate is asked only when no file opened, so opening a file
    // skips the remembered documents. An untitled document also needs no recovered document.
    if (!opened && _delegate->applicationShouldOpenUntitledFile() && restored.isEmpty())
        newDocument();
    _delegate->applicationDidFinishLaunching();
    // True when at least one document window exists.
    return !DocumentWindowController::controllers().isEmpty();
}

void MainApp::applicationDidFinishLaunching()
{
    const QList<DocumentWindowController*> windows = DocumentWindowController::controllers();
    if (!windows.isEmpty())
        windows.constLast()->showWindow();
}

void MainApp::settingsChangedElsewhere(const QStringList& keys)
{
    NotificationCenter& center = NotificationCenter::shared();
    // Money format and tax notifications are posted for any change; the invoice number
    // notification is posted only when that key changed, and carries its new value.
    center.post(MoneyFormatChangedNotification);
    center.post(TaxChangedNotification);
    if (keys.contains(InvoiceNumber))
        center.post(InvoiceNumberUpdatedNotification, SettingsStore::shared().integerForKey(InvoiceNumber));
}

void MainApp::setTerminatesAfterLastWindowClosed(bool terminates)
{
    _terminatesAfterLastWindowClosed = terminates;
}

// Documents ------------------------------------------------------------------------------------

void MainApp::showDocument(Document* document)
{
    // An existing controller is reused, and documents other than client documents get no window.
    DocumentWindowController* controller = DocumentWindowController::controllerFor(document);
    if (!controller) {
        auto* client = qobject_cast<MyDocument*>(document);
        if (!client)
            return;
        controller = new JobWindowController(client);
        _menu->install(*controller);
        connect(controller, &DocumentWindowController::willCloseDocument, this, &MainApp::documentWindowWillClose);
        connect(controller, &QObject::destroyed, this, &MainApp::documentWindowClosed);
    }
    // Showing any window clears the flag, so a later close of the last window stores the documents
    // again.
    _rememberedAtLastWindow = false;
    controller->showWindow();
}

void MainApp::documentWindowWillClose()
{
    if (!_terminatesAfterLastWindowClosed || _terminating)
        return;
    // Documents are stored while the last window is closing, because they are still open then; if
    // any controller is not closing, this returns early.
    for (const DocumentWindowController* controller : DocumentWindowController::controllers()) {
        if (!controller->isClosing())
            return;
    }
    _delegate->appWillTerminate();
    _rememberedAtLastWindow = true;
}

void MainApp::documentWindowClosed()
{
    // The destroyed signal arrives after the will-close signal, so paths already stored are not
    // stored a second time.
    if (_terminatesAfterLastWindowClosed && DocumentWindowController::controllers().isEmpty())
        terminateRemembering(!_rememberedAtLastWindow);
}

void MainApp::openHandedOverFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        openFile(path);
    // An empty list brings the last window forward or, with none, may open an untitled document.
    if (!paths.isEmpty())
        return;
    const QList<DocumentWindowController*> windows = DocumentWindowController::controllers();
    if (!windows.isEmpty())
        windows.constLast()->showWindow();
    else if (_delegate->applicationShouldOpenUntitledFile())
        newDocument();
}

void MainApp::newDocument()
{
    if (!DocumentController::shared().openUntitledDocumentOfType(DocumentType, true))
        Alert::run(localized("The document could not be made."), DocumentController::shared().lastError(),
                   localized("OK", "VelmorStrings"));
}

void MainApp::openDocument()
{
    QWidget* parent = activeWindow();
    for (const QString& path : DocumentWindowController::runOpenPanel(parent))
        openFile(path);
}

Document* MainApp::openFile(const QString& path)
{
    Document* document = DocumentController::shared().openDocumentWithContentsOfFile(path, true);
    if (!document)
        Alert::run(localized("The document could not be opened."), DocumentController::shared().lastError(),
                   localized("OK", "VelmorStrings"));
    return document;
}

RecoveryKeeper* MainApp::recoveryKeeper() const
{
    return _recovery;
}

TrayIndicator* MainApp::trayIndicator() const
{
    return _tray;
}

IdleWatcher* MainApp::idleWatcher() const
{
    return _idleWatcher;
}

// About and Quit -------------------------------------------------------------------------------

AboutPanel* MainApp::aboutPanel() const
{
    return _aboutPanel;
}

void MainApp::orderFrontStandardAboutPanel()
{
    if (!_aboutPanel) {
        _aboutPanel = new AboutPanel(applicationVersion(), rightsNotice());
        _aboutPanel->setAttribute(Qt::WA_DeleteOnClose);
    }
    _aboutPanel->show();
    _aboutPanel->raise();
    _aboutPanel->activateWindow();
}

// After a successful quit the application is done: windows that go away while the event loop
// winds down must not start another one (which would remember no documents).
bool MainApp::terminate()
{
    return terminateRemembering(true);
}

bool MainApp::terminateRemembering(bool rememberDocuments)
{
    // A quit that is already under way makes a second one return false.
    if (_terminating)
        return false;
    _terminating = true;
    if (rememberDocuments)
        _delegate->appWillTerminate();
    // The user can refuse to close; clearing the flag then lets a later quit run, while the paths
    // already stored stay stored.
    if (!DocumentWindowController::closeAllDocuments()) {
        _terminating = false;
        return false;
    }
    closeAllWindows();
    quit();
    return true;
}

// Nothing may ask: windows that go away afterwards start no Quit of their own, and the event
// loop ends even when this comes before it runs or inside a modal question.
void MainApp::terminateWithoutQuestions()
{
    // This runs at most once per run.
    if (_endedWithoutQuestions)
        return;
    _endedWithoutQuestions = true;
    _terminating = true;
    _terminatesAfterLastWindowClosed = false;
    _delegate->appWillTerminate();
    commitPendingEdits();
    // Unsaved work is kept for recovery instead of asking the user about it.
    _recovery->preserveAll();
    QCoreApplication::exit(0);
    QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
}

// The desktop session is ending (or saving itself): everything unsaved is written now; should
// the session then end the application, it ends as after a termination signal.
void MainApp::sessionCommitData()
{
    // event() reads this flag when the session's Quit arrives.
    _sessionEnding = true;
    _delegate->appWillTerminate();
    commitPendingEdits();
    // Everything unsaved is written to recovery now, while the session waits.
    _recovery->writeAll();
}

// A field being edited reaches its document, as before a save.
void MainApp::commitPendingEdits()
{
    for (Document* document : DocumentController::shared().documents()) {
        if (auto* client = qobject_cast<MyDocument*>(document)) {
            for (ClientWindow* window : client->windowControllers())
                window->endEditing();
        }
    }
}

bool MainApp::event(QEvent* event)
{
    // Only a Quit arriving while the session is ending and no quit is under way is taken over; it
    // is consumed so QApplication does not handle it as well.
    if (event->type() == QEvent::Quit && _sessionEnding && !_terminating) {
        terminateWithoutQuestions();
        event->accept();
        return true;
    }
    return QApplication::event(event);
}
