/*
 * Handles the application's launch, quit and window-independent commands. At launch it registers
 * the local channel, initializes preferences and, when automatic checks are on, starts a quiet
 * update check three seconds later. The remembered documents are reopened once per run, and their
 * paths are stored again at quit. Commands look up the reporter, settings panel and contact picker
 * as shared instances by class name, and do nothing when one is absent. The update check either
 * runs here under a progress window and reports every outcome in an alert, or runs quietly on its
 * own thread and reaches the windows only through the local channel, which calls runUpdateAlert;
 * the same channel carries a second launch's files and the command-line tool's timing requests.
 */
#include "AppDelegate.h"
#include "AppKernel/TimingRequests.h"

#include "Alert.h"
#include "Bundle.h"
#include "Constants.h"
#include "DocumentController.h"
#include "LocalChannel.h"
#include "Localized.h"
#include "MailHandOff.h"
#include "MyDocument.h"
#include "PlugIns/ContactPickerInterface.h"
#include "PlugIns/ReporterInterface.h"
#include "PlugIns/SettingsPanelInterface.h"
#include "Preferences.h"
#include "PrivateFolder.h"
#include "SettingsStore.h"
#include "UpdateChecker.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QtDebug>

#include <algorithm>

namespace {

// Time from the end of launching to the automatic quiet update check.
constexpr int updateCheckDelayMilliseconds = 3000;

// Base name of both the bundled sample and its editable copy; TWKFileType supplies the extension.
const QString SampleName = QStringLiteral("RedArarOdo");

// The commands that report on every open client document; they need two of them.
const QStringList crossDocumentCommands = {
    QStringLiteral("allReportsMonthly"),       QStringLiteral("allReportsAny"),
    QStringLiteral("allReportsFull"),          QStringLiteral("summarizeReportsMonthly"),
    QStringLiteral("summarizeReportsAny"),     QStringLiteral("summarizeReportsFull"),
};

// Null when the shared instance is missing or does not implement ReporterInterface, which is why
// every report command tests it.
ReporterInterface* reporter()
{
    return qobject_cast<ReporterInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("Reporter")));
}

// Null under the same conditions as reporter(); the callers then do nothing.
SettingsPanelInterface* settingsPanel()
{
    return qobject_cast<SettingsPanelInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("SettingsPanel")));
}

// Each "%@" of the text, in order, takes the next argument as it stands.
QString filled(const QString& text, const QStringList& arguments)
{
    // Splitting gives one more piece than there are markers, and piece i follows marker i. For "A
    // %@ B %@" with {"x"}, the pieces are "A ", " B " and "", and the result is "A x B ": a
    // missing argument becomes empty through value(), and extra arguments are ignored. Arguments
    // are never scanned, so a "%@" inside one stays as it is.
    const QStringList pieces = text.split(QStringLiteral("%@"));
    QString result = pieces.constFirst();
    for (qsizetype i = 1; i < pieces.size(); ++i)
        result += arguments.value(i - 1) + pieces.at(i);
    return result;
}

QString newVersionMessage(const QString& version)
{
    // The first marker takes the application name and the second takes the version.
    return filled(localized("A new version of %@ is available (version %@). Would you like to download the new "
                            "version now? OK will open a browser a page. You can turn auto-check for update on and "
                            "off in Preferences -> Misc",
                            "Main"),
                  {QCoreApplication::applicationName(), version});
}

// Modal, in plain text: the listed version comes from the network. True when "OK" was chosen.
bool runCheckAlert(QMessageBox::Icon icon, const QString& title, const QString& message, bool withCancel = false)
{
    QMessageBox alert(icon, title, message);
    alert.setTextFormat(Qt::PlainText);
    QPushButton* ok = alert.addButton(localized("OK", "Main"), QMessageBox::AcceptRole);
    // Only with Cancel does Escape have a button to press; without it, OK is the only button.
    if (withCancel)
        alert.setEscapeButton(alert.addButton(localized("Cancel", "Main"), QMessageBox::RejectRole));
    alert.setDefaultButton(ok);
    alert.exec();
    // Any way of ending the alert other than pressing OK yields false.
    return alert.clickedButton() == ok;
}

} // namespace

// Each operation name equals the name of the Q_INVOKABLE method below that serves it.
const QString AppDelegate::TallywickVendedProtocol = QStringLiteral("runUpdateAlert");
const QString AppDelegate::OpenFilesOperation = QStringLiteral("openFiles");
const QString AppDelegate::TimingOperation = QStringLiteral("runTimingCommand");

AppDelegate::AppDelegate(QObject* parent)
    : VelmorAppDelegate(parent)
{
}

// Without the channel a quiet check still running gives up at once instead of waiting for an
// answer this thread will no longer serve; an interrupted fetch ends early.
AppDelegate::~AppDelegate()
{
    delete _channel;
    _channel = nullptr;
    // The destructor waits for the thread to finish before deleting it, because a QThread must not
    // be destroyed while it runs.
    if (_checkThread) {
        _checkThread->requestInterruption();
        _checkThread->wait();
        delete _checkThread;
    }
    // _updateAlert is a QPointer, so an alert that has already closed and deleted itself reads as
    // null here.
    delete _updateAlert;
}

QString AppDelegate::localChannelName()
{
    const QString folder = PrivateFolder::runtimeFolder();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("Tallywick-%1").arg(QSysInfo::machineHostName()));
}

bool AppDelegate::registerLocalChannel()
{
    // The channel object is made once and reused by later registrations.
    if (!_channel)
        _channel = new LocalChannel(this);
    // Only these three operations are served to callers of the channel.
    return _channel->registerName(localChannelName(), this, {TallywickVendedProtocol, OpenFilesOperation, TimingOperation});
}

QString AppDelegate::homePage()
{
    return QStringLiteral("https://tallywick.example/");
}

QString AppDelegate::downloadPage()
{
    // The home page with a fixed relative part appended.
    return homePage() + QStringLiteral("NewDownload.html#Tallywick");
}

// Launching ----------------------------------------------------------------------------------

void AppDelegate::applicationWillFinishLaunching()
{
    // The base class's launch step runs first; a channel made earlier is not registered again.
    VelmorAppDelegate::applicationWillFinishLaunching();
    if (!_channel)
        registerLocalChannel();
    Preferences::initialize();
}

void AppDelegate::applicationDidFinishLaunching()
{
    VelmorAppDelegate::applicationDidFinishLaunching();
    // With automatic checks off, no timer is made and updateTimer() stays null.
    if (!SettingsStore::shared().boolForKey(AutoCheckForUpdates))
        return;
    // The single-shot timer is deleted by checkLater once it fires.
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    _timer->setInterval(updateCheckDelayMilliseconds);
    connect(_timer, &QTimer::timeout, this, &AppDelegate::checkLater);
    _timer->start();
}

bool AppDelegate::applicationShouldOpenUntitledFile()
{
    // openedDocAlready persists after the first call, so a later question, such as one from
    // openHandedOverFiles, is answered from the launch's result without reopening anything.
    if (!_reopenedRememberedDocuments) {
        _reopenedRememberedDocuments = true;
        loadDefaultClients();
    }
    return !openedDocAlready;
}

void AppDelegate::loadDefaultClients()
{
    // appWillTerminate stores the paths newest-first, and walking them backwards opens them in the
    // document list's original order.
    const QVariantList paths = SettingsStore::shared().arrayForKey(OpenOnLaunch);
    // The state is read before any document opens; if the application was hidden, every top-level
    // window, the reopened ones included, is minimized afterwards.
    const bool wasHidden = QGuiApplication::applicationState() == Qt::ApplicationHidden;
    for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
        const QString file = path->toString();
        // Empty entries are skipped, and a file that fails to open leaves the flag alone, so a
        // single success is enough to suppress the untitled document.
        if (!file.isEmpty() && DocumentController::shared().openDocumentWithContentsOfFile(file, true))
            openedDocAlready = true;
    }
    if (wasHidden) {
        for (QWidget* window : QApplication::topLevelWidgets())
            window->showMinimized();
    }
}

void AppDelegate::appWillTerminate()
{
    QVariantList paths;
    // Untitled documents have no file name and are left out; the list is written in reverse
    // document order.
    const QList<Document*> documents = DocumentController::shared().documents();
    for (auto document = documents.crbegin(); document != documents.crend(); ++document) {
        const QString path = (*document)->fileName();
        if (!path.isEmpty())
            paths << path;
    }
    SettingsStore& settings = SettingsStore::shared();
    settings.setValue(OpenOnLaunch, paths);
    // The store is flushed at once because termination follows.
    settings.flush();
}

QList<MyDocument*> AppDelegate::sortedSavedDocuments()
{
    QList<MyDocument*> sorted;
    // Documents of other types are dropped; the stable sort keeps the controller's order among
    // documents that compare equal.
    for (Document* document : DocumentController::shared().documents()) {
        if (auto* client = qobject_cast<MyDocument*>(document))
            sorted << client;
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MyDocument* a, const MyDocument* b) { return a->compare(*b) < 0; });
    return sorted;
}

bool AppDelegate::validateMenuItem(const QAction* item) const
{
    // A null item, or any command outside the six, is enabled. The six need two client documents,
    // counted anew on every validation.
    if (item && crossDocumentCommands.contains(item->objectName()))
        return sortedSavedDocuments().size() >= 2;
    return true;
}

QTimer* AppDelegate::updateTimer() const
{
    return _timer;
}

LocalChannel* AppDelegate::localChannel() const
{
    return _channel;
}

QMessageBox* AppDelegate::updateAlert() const
{
    return _updateAlert;
}

QThread* AppDelegate::updateCheckThread() const
{
    return _checkThread;
}

// Application commands -----------------------------------------------------------------------

void AppDelegate::showPreferencesAction()
{
    if (SettingsPanelInterface* panel = settingsPanel())
        panel->showWindow();
}

void AppDelegate::newFromAddressBookAction()
{
    // A missing picker does nothing; the document it returns is not used here.
    auto* picker = qobject_cast<ContactPickerInterface*>(
        MyDocument::sharedInstanceOfClassName(QStringLiteral("ContactPicker")));
    if (picker)
        picker->createNewWithAddressBook();
}

// The sample is copied to the user's own runtime folder (private to the user, emptied at logout)
// so it can be edited; a copy from earlier in the session is kept with its changes.
QString AppDelegate::sampleCopyPath()
{
    const QString folder = PrivateFolder::runtimeFolder();
    // Without a runtime folder, the copy goes to the system's temporary folder.
    return QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(SampleName + u'.' + TWKFileType);
}

void AppDelegate::showSampleAction()
{
    // Without the bundled sample, nothing happens.
    const QString sample = Bundle::pathForResource(SampleName, TWKFileType);
    if (sample.isEmpty())
        return;
    const QString copy = sampleCopyPath();
    // QFile::copy does not overwrite an existing file; in either case the path is then made
    // writable and opened.
    QFile::copy(sample, copy);
    // Made writable so the opened copy can be edited and saved in place.
    makePathReadWritable(copy);
    // A failure to open is only logged, not shown to the user.
    if (!DocumentController::shared().openDocumentWithContentsOfFile(copy, true))
        qWarning().noquote() << DocumentController::shared().lastError();
}

// Links are left alone: following one would change the permissions of whatever it points to.
void AppDelegate::makePathReadWritable(const QString& path)
{
    const QFileInfo info(path);
    // A missing path is also left alone.
    if (info.isSymLink() || !info.exists())
        return;
    // Files get read and write access for owner, group and others, but no execute access.
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (!info.isDir()) {
        QFile::setPermissions(path, readWrite);
        return;
    }
    // Directories also get execute access so they can be entered; then each entry is handled,
    // hidden and system ones included. The skip at the top also applies to links found inside.
    QFile::setPermissions(path, readWrite | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
        makePathReadWritable(entry->filePath());
}

QString AppDelegate::helpPagePath()
{
    // A missing help folder gives an empty path, and showWebHelp then opens nothing.
    const QString folder = Bundle::pathForResource(QStringLiteral("Tallywick Help"), QString());
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Tallywick.html"));
}

void AppDelegate::showWebHelp()
{
    const QString page = helpPagePath();
    if (!page.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

// The desktop has no help viewer of its own: the page opens where any HTML file opens.
void AppDelegate::reallyShowHelp()
{
    showWebHelp();
}

void AppDelegate::launchURL(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

void AppDelegate::goToVelmorWebSite()
{
    launchURL(homePage());
}

void AppDelegate::showSuggestionAction()
{
    launchURL(homePage() + QStringLiteral("Feedback.html"));
}

void AppDelegate::checkForNewVersion()
{
    checkForVersionWithUI(true);
}

void AppDelegate::checkLater()
{
    // Stopped and deleted later rather than deleted now, because this slot usually runs inside the
    // timer's own timeout. Clearing the pointer makes updateTimer() null; a direct call with no
    // timer skips this block.
    if (_timer) {
        _timer->stop();
        _timer->deleteLater();
        _timer = nullptr;
    }
    checkForVersionWithUI(false);
}

// Mail ---------------------------------------------------------------------------------------

// The hand-off runs on its own: a mail client that stays open never holds up the application. A
// refusal or a failure shows in the alert when it is known.
bool AppDelegate::sendRichMail(const StyledText& text, const QString& to, const QString& subject, bool isMIME,
                               const QString& name, const QString& invoiceNumber)
{
    // The hand-off is parented to the delegate and deletes itself once it has ended.
    auto* handOff = new MailHandOff(this);
    connect(handOff, &MailHandOff::finished, this, [this](const ScriptRunner::Result& result) {
        // A successful send shows nothing.
        if (result.succeeded)
            return;
        // Shown from the event loop, not from inside the composer's end.
        QTimer::singleShot(0, this, [reason = result.failureReason()] {
            Alert::run(localized("Cannot Send Mail"), localized("Cannot mail because: %1").arg(reason),
                       localized("OK"));
        });
    });
    connect(handOff, &MailHandOff::ended, handOff, &QObject::deleteLater);
    handOff->start({text, to, subject, isMIME, name, invoiceNumber});
    // True while the hand-off is still running, because its outcome is not yet known; when it
    // finished during start, its own result decides.
    return !handOff->isDone() || handOff->result().succeeded;
}

// Reports across documents -------------------------------------------------------------------

void AppDelegate::allReportsMonthly()
{
    // Each report command passes every client document, sorted, to the reporter and does nothing
    // without one.
    if (ReporterInterface* shown = reporter())
        shown->loadThisMonthsReports(sortedSavedDocuments());
}

void AppDelegate::allReportsAny()
{
    if (ReporterInterface* shown = reporter())
        shown->loadAnyReports(sortedSavedDocuments());
}

void AppDelegate::allReportsFull()
{
    if (ReporterInterface* shown = reporter())
        shown->loadAllReports(sortedSavedDocuments());
}

void AppDelegate::summarizeReportsMonthly()
{
    if (ReporterInterface* shown = reporter())
        shown->summarizeThisMonthsReports(sortedSavedDocuments());
}

void AppDelegate::summarizeReportsAny()
{
    if (ReporterInterface* shown = reporter())
        shown->summarizeAnyReports(sortedSavedDocuments());
}

void AppDelegate::summarizeReportsFull()
{
    if (ReporterInterface* shown = reporter())
        shown->summarizeAllReports(sortedSavedDocuments());
}

// The update check ---------------------------------------------------------------------------

// Settings are read here, on the main thread; the quiet check's thread reads none.
UpdateChecker AppDelegate::updateChecker()
{
    // The checker is built on the main thread and then copied by value to wherever it runs.
    return UpdateChecker(QUrl(SettingsStore::shared().stringForKey(VersionListURL)),
                         QCoreApplication::applicationName(), UpdateChecker::installedVersion());
}

void AppDelegate::checkForVersionWithUI(bool ui)
{
    if (ui) {
        reportInAlerts(updateChecker());
        return;
    }
    // One quiet check per run.
    if (_checkThread)
        return;
    // QThread::create keeps a copy of the checker made here and calls reportThroughChannel with it
    // on the new thread. The finished thread object stays until the destructor, so every later
    // quiet request returns early.
    _checkThread = QThread::create(&AppDelegate::reportThroughChannel, updateChecker());
    _checkThread->start();
}

// Runs on the quiet check's thread: its one way to the windows is the local channel, served by
// the main thread. A channel that cannot be reached means nothing is shown.
void AppDelegate::reportThroughChannel(const UpdateChecker& checker)
{
    const UpdateChecker::Result result = checker.check();
    // Every outcome except NewVersion is dropped silently. The version goes through the channel to
    // runUpdateAlert, which checks it again.
    if (result.outcome == UpdateChecker::Outcome::NewVersion)
        LocalChannel::call(localChannelName(), TallywickVendedProtocol, result.listedVersion);
}

// The check runs while a progress window with a Cancel button stays up: the application keeps
// drawing and answering, and the user may give up waiting.
UpdateChecker::Result AppDelegate::checkWithProgress(const UpdateChecker& checker)
{
    // A range of 0 to 0 shows a busy indicator without a percentage.
    QProgressDialog progress(localized("Checking for a new version\u2026", "Main"), localized("Cancel", "Main"), 0, 0);
    progress.setWindowTitle(QCoreApplication::applicationName());
    progress.setWindowModality(Qt::ApplicationModal);
    // With auto-close, auto-reset and the minimum duration turned off, the window appears at once
    // and stays until the function returns and destroys it.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.show();
    // The check polls the callback, which turns true once Cancel has been pressed.
    return checker.check([&progress] { return progress.wasCanceled(); });
}

void AppDelegate::reportInAlerts(const UpdateChecker& checker)
{
    // A cancelled check, Stopped, shows no alert.
    const UpdateChecker::Result result = checkWithProgress(checker);
    const QString application = QCoreApplication::applicationName();
    switch (result.outcome) {
    case UpdateChecker::Outcome::Stopped:
        break;
    case UpdateChecker::Outcome::NoList:
        runCheckAlert(QMessageBox::Warning, localized("No network connection", "Main"),
                      localized("Try again later when your computer is connected to the Internet.", "Main"));
        break;
    case UpdateChecker::Outcome::NoEntry:
        runCheckAlert(QMessageBox::Warning, localized("No version information", "Main"),
                      filled(localized("The version list on the web site has no entry for %@. Try again later.",
                                       "Main"),
                             {application}));
        break;
    case UpdateChecker::Outcome::SameVersion:
        runCheckAlert(QMessageBox::Information, localized("Your Software is up-to-date", "Main"),
                      filled(localized("You have the most recent version of %@.", "Main"), {application}));
        break;
    case UpdateChecker::Outcome::NewVersion:
        if (runCheckAlert(QMessageBox::Information, localized("A New Version is Available", "Main"),
                          newVersionMessage(result.listedVersion), true))
            launchURL(downloadPage());
        break;
    }
}

// The new-version alert ----------------------------------------------------------------------

void AppDelegate::runUpdateAlert(const QVariant& version)
{
    // Any local program of the user may call through the channel.
    if (!UpdateChecker::isUsableVersion(version.toString()))
        return;
    // Any earlier alert is deleted first, so at most one is shown.
    delete _updateAlert;
    auto* alert = new QMessageBox(QMessageBox::Information, localized("A New Version is Available", "Main"),
                                  newVersionMessage(version.toString()));
    alert->setTextFormat(Qt::PlainText);
    // Closing the alert frees it, and the QPointer then reads as null.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Non-modal and shown without exec, so the channel call returns at once.
    alert->setWindowModality(Qt::NonModal);
    alert->addButton(localized("OK", "Main"), QMessageBox::AcceptRole);
    alert->addButton(localized("Cancel", "Main"), QMessageBox::RejectRole);
    alert->addButton(localized("Preferences"), QMessageBox::ActionRole);
    _updateAlert = alert;
    // Buttons are wired by their text, so these labels must stay exactly the strings
    // setupButtonTargetsAndActions compares.
    setupButtonTargetsAndActions(alert);
    alert->show();
    alert->raise();
    alert->activateWindow();
}

// Answered at once: the second launch waits for the answer, and an alert about one of the files
// must not hold it.
void AppDelegate::openFiles(const QVariant& paths)
{
    // A value that is not a list gives an empty list, which only brings the running copy forward.
    const QStringList files = paths.toStringList();
    // Emitted from the event loop, so the caller's call returns before any file opens.
    QTimer::singleShot(0, this, [this, files] { emit filesHandedOver(files); });
}

QVariant AppDelegate::runTimingCommand(const QVariant& request)
{
    // A request that is not a map reaches the server as an empty map.
    return TimingRequests::serve(request.toMap());
}

void AppDelegate::setupButtonTargetsAndActions(QMessageBox* alert)
{
    for (QAbstractButton* button : alert->buttons()) {
        // Button text is compared with the same localized strings used in runUpdateAlert; a button
        // whose text matches none of them stays unconnected.
        if (button->text() == localized("OK", "Main"))
            connect(button, &QAbstractButton::clicked, this, &AppDelegate::downloadAction);
        else if (button->text() == localized("Cancel", "Main"))
            connect(button, &QAbstractButton::clicked, this, &AppDelegate::cancelDownloadAction);
        else if (button->text() == localized("Preferences"))
            connect(button, &QAbstractButton::clicked, this, &AppDelegate::showDownloadPrefsAction);
    }
}

void AppDelegate::hideUpdateAlert()
{
    if (_updateAlert)
        _updateAlert->hide();
}

void AppDelegate::downloadAction()
{
    hideUpdateAlert();
    launchURL(downloadPage());
}

void AppDelegate::cancelDownloadAction()
{
    hideUpdateAlert();
}

void AppDelegate::showDownloadPrefsAction()
{
    hideUpdateAlert();
    // The alert is hidden first, then the update-check preference is shown.
    if (SettingsPanelInterface* panel = settingsPanel())
        panel->showCheckUpdatesPrefAction();
}
