#pragma once

#include "TicksheetExport.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

class AboutPanel;
class AppDelegate;
class Document;
class IdleWatcher;
class MainMenu;
class SettingsFileWatcher;
class RecoveryKeeper;
class SignalWatcher;
class TrayIndicator;

// The application object: runs the launch steps with its delegate, makes and shows the window of
// every document, and answers New, Open, About and Quit.
class TICKSHEET_EXPORT MainApp : public QApplication
{
    Q_OBJECT

public:
    MainApp(int& argc, char** argv);
    ~MainApp() override;

    static MainApp* instance();
    AppDelegate* delegate() const;
    // Takes the delegate over, in place of the current one.
    void setDelegate(AppDelegate* delegate);
    MainMenu* mainMenu() const;

    // The launch: the delegate's first steps, then the given files, or when none opens the
    // remembered documents or an untitled one, then the delegate's last steps. False when no
    // document window is open afterwards.
    bool finishLaunching(const QStringList& files);
    // Opens and shows a client document file; an alert names the file when it cannot be opened.
    Document* openFile(const QString& path);
    // From now on closing the last document window quits, as Quit does.
    void setTerminatesAfterLastWindowClosed(bool terminates);
    // Files handed over by a second launch: each opens or comes to the front, and so does the
    // application; with none, the front window comes forward (or an untitled document opens).
    void openHandedOverFiles(const QStringList& paths);

    // True once a signal or the end of the desktop session has ended the program.
    bool endedWithoutQuestions() const { return _endedWithoutQuestions; }

    // Keeps recovery copies of unsaved changes.
    RecoveryKeeper* recoveryKeeper() const;
    // The running session outside the windows, made at launch.
    TrayIndicator* trayIndicator() const;
    IdleWatcher* idleWatcher() const;

    // The About panel while it is open.
    AboutPanel* aboutPanel() const;
    static QString rightsNotice();

public slots:
    void newDocument();
    void openDocument();
    void orderFrontStandardAboutPanel();
    // Remembers the open documents, then closes them, asking about unsaved changes. False, with
    // everything left open from the first document the user keeps, when the user cancels.
    bool terminate();
    // For a termination signal or the end of the desktop session: remembers the open documents,
    // keeps every unsaved change as a recovery copy for the next start, and ends without asking.
    void terminateWithoutQuestions();
    // The main window comes to the front.
    void applicationDidFinishLaunching();

protected:
    bool event(QEvent* event) override;

private:
    void showDocument(Document* document);
    // Settings changed by another process reach the windows as any settings change does.
    void settingsChangedElsewhere(const QStringList& keys);
    // The last window's document is still open here, so it is remembered as Quit would.
    void documentWindowWillClose();
    void sessionCommitData();
    void commitPendingEdits();
    void documentWindowClosed();
    bool terminateRemembering(bool rememberDocuments);

    QPointer<AppDelegate> _delegate;
    MainMenu* _menu;
    QPointer<AboutPanel> _aboutPanel;
    SettingsFileWatcher* _settingsWatcher = nullptr;
    RecoveryKeeper* _recovery;
    SignalWatcher* _signalWatcher;
    TrayIndicator* _tray = nullptr;
    IdleWatcher* _idleWatcher = nullptr;
    bool _terminating = false;
    bool _sessionEnding = false;
    bool _endedWithoutQuestions = false;
    bool _terminatesAfterLastWindowClosed = false;
    // Set when closing the last window remembered the documents, so the quit that follows does
    // not store the empty list left after it.
    bool _rememberedAtLastWindow = false;
};
