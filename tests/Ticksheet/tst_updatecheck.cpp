/*
 * Tests the application's update check against a small HTTP server on the loopback interface.
 * UpdateChecker reads a property-list dictionary from the list URL, looks up the application's
 * entry and compares it with the installed version. The menu check, started by checkForNewVersion,
 * runs under a modal progress dialog and always ends in an alert, which AlertAnswerer answers by
 * polling from a timer. The quiet check, started by checkLater, runs on a thread of its own and
 * shows a non-modal alert only for a newer version, through a local channel that only a launched
 * delegate has. Browser catches the https links opened through QDesktopServices, in place of a
 * real web browser.
 */
#include "AppDelegate.h"
#include "Constants.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "UpdateChecker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The text the new-version alert must show, with %1 for the listed version.
const QString NewVersionMessage = QStringLiteral(
    "A new version of Tallywick is available (version %1). Would you like to download the new version now? OK will "
    "open a browser a page. You can turn auto-check for update on and off in Preferences -> Misc");
// The page that the alert's OK button is expected to open.
const QString DownloadPage = QStringLiteral("https://tallywick.example/NewDownload.html#Tallywick");

// A web server on the loopback interface that gives every request the same answer, at once or,
// with a trickle interval, one byte of the body at a time.
class VersionListServer : public QObject
{
public:
    // Port 0 lets the system pick a free port, which url reads back; each new connection is served
    // as it arrives.
    VersionListServer(int status, const QByteArray& body, int trickleMilliseconds = 0)
        : _response(response(status, body))
        , _trickleMilliseconds(trickleMilliseconds)
    {
        _server.listen(QHostAddress::LocalHost, 0);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/versionlist.xml").arg(_server.serverPort()));
    }

    // Bytes of the answer not yet sent.
    qsizetype bytesLeft() const { return _left; }

    // Nothing listens there any more: the connection is refused.
    static QUrl closedPortUrl()
    {
        // The server is destroyed when this function returns, which closes its port, so the
        // returned URL leads nowhere.
        VersionListServer server(200, {});
        return server.url();
    }

private:
    static QByteArray response(int status, const QByteArray& body)
    {
        // Status 200 gets the reason OK; any other status is labelled Not Found.
        const QByteArray reason = status == 200 ? "OK" : "Not Found";
        // Connection: close and an exact Content-Length tell the client where the body ends.
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
            + "\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\n\r\n" + body;
    }

    void serve(QTcpSocket* socket)
    {
        // Each socket deletes itself once the client hangs up.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The request bytes are shared with the lambda, since one request may arrive over several
        // reads.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            *request += socket->readAll();
            // Nothing is sent until the blank line that ends the request headers has arrived.
            if (!request->contains("\r\n\r\n") || request->isNull())
                return;
            *request = QByteArray(); // answered
            // Without trickling, the whole answer goes at once and the server then closes its
            // side.
            if (_trickleMilliseconds == 0) {
                socket->write(_response);
                socket->disconnectFromHost();
                return;
            }
            trickle(socket);
        });
    }

    void trickle(QTcpSocket* socket)
    {
        // The headers end four bytes past the start of the blank line that closes them.
        const qsizetype headers = _response.indexOf("\r\n\r\n") + 4;
        socket->write(_response.left(headers));
        // _left is a single counter for the whole server, so bytesLeft reports on the answer
        // trickled most recently.
        _left = _response.size() - headers;
        // The timer is a child of the socket, so it is deleted along with the socket.
        auto* drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [this, socket, drip] {
            // Stops once the body is fully sent or the client has gone, as after a check that was
            // cancelled or timed out.
            if (_left == 0 || socket->state() != QAbstractSocket::ConnectedState) {
                drip->stop();
                return;
            }
            // Sends the first unsent byte, which is the first of the last _left bytes.
            socket->write(_response.right(_left).left(1));
            --_left;
        });
        drip->start(_trickleMilliseconds);
    }

    QTcpServer _server;
    QByteArray _response;
    int _trickleMilliseconds = 0;
    qsizetype _left = 0;
};

// Writes the version map as a property-list XML body.
QByteArray versionList(const QVariantMap& versions)
{
    return PropertyList::writeXml(versions);
}

// Answers the next modal alert by clicking the button with the given title, noting what it showed.
class AlertAnswerer : public QObject
{
public:
    // A 20 ms poll still runs while the code under test sits in a modal event loop, because the
    // timer fires inside that loop.
    explicit AlertAnswerer(const QString& button)
        : _button(button)
    {
        connect(&_poll, &QTimer::timeout, this, &AlertAnswerer::answer);
        _poll.start(20);
    }

    QString title;
    QString message;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;

private:
    void answer()
    {
        // Only a QMessageBox counts, so a modal progress dialog is passed over and polling goes
        // on.
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        // Polling stops at the first alert found, so each answerer answers one alert.
        _poll.stop();
        // Everything is recorded before the click, which may close the alert.
        title = alert->windowTitle();
        message = alert->text();
        format = alert->textFormat();
        for (QAbstractButton* button : alert->buttons())
            buttons << button->text();
        // Buttons are matched by their shown text.
        for (QAbstractButton* button : alert->buttons()) {
            if (button->text() == _button)
                button->click();
        }
    }

    QString _button;
    QTimer _poll;
};

// Stands in for the web browser.
class Browser : public QObject
{
    Q_OBJECT

public:
    // Every URL handed over, in order.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this slot by name, so it must be a slot of a Q_OBJECT class.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Lets a data column hold a missing list: an empty optional stands for no list at all.
Q_DECLARE_METATYPE(std::optional<QVariantMap>)

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void onlyAGreaterVersionIsNew_data();
    void onlyAGreaterVersionIsNew();
    void aTricklingServerCannotHoldTheCheck();
    void menuCheckCanBeCancelled();
    void menuCheckAlwaysReports_data();
    void menuCheckAlwaysReports();
    void quietCheckReportsOnlyANewVersionThroughTheChannel_data();
    void quietCheckReportsOnlyANewVersionThroughTheChannel();
    void quietCheckWithoutAChannelShowsNothing();
    void newVersionAlertButtons_data();
    void newVersionAlertButtons();

private:
    std::unique_ptr<AppDelegate> launchedDelegate(const QUrl& versionList);
    static QMessageBox* visibleMessageBox();

    // Made in init and dropped in cleanup, so each test starts with fresh settings.
    std::unique_ptr<TestSettings> _settings;
    std::unique_ptr<Browser> _browser;
};

void TestUpdateCheck::init()
{
    // Settings are made before Preferences::initialize runs; with auto-check off, launching does
    // not start a check by itself.
    _settings = std::make_unique<TestSettings>();
    Preferences::initialize();
    SettingsStore::shared().setValue(AutoCheckForUpdates, false);
    _browser = std::make_unique<Browser>();
    // https links go to Browser::open instead of a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), _browser.get(), "open");
}

void TestUpdateCheck::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Closes alerts a failing test left open and carries out pending deleteLater requests before
    // the browser and settings are dropped.
    QApplication::closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _browser.reset();
    _settings.reset();
}

std::unique_ptr<AppDelegate> TestUpdateCheck::launchedDelegate(const QUrl& versionList)
{
    auto delegate = std::make_unique<AppDelegate>();
    // Launching sets up the local channel that the quiet check reports through; the list URL is
    // stored afterwards, so the check reads this one.
    delegate->applicationWillFinishLaunching();
    SettingsStore::shared().setValue(VersionListURL, versionList.toString());
    return delegate;
}

QMessageBox* TestUpdateCheck::visibleMessageBox()
{
    // Scans every top-level window, because a non-modal alert is never the active modal widget.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

void TestUpdateCheck::onlyAGreaterVersionIsNew_data()
{
    QTest::addColumn<std::optional<QVariantMap>>("list");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("listedVersion");

    const auto noList = int(UpdateChecker::Outcome::NoList);
    const auto noEntry = int(UpdateChecker::Outcome::NoEntry);
    const auto same = int(UpdateChecker::Outcome::SameVersion);
    const auto newer = int(UpdateChecker::Outcome::NewVersion);
    const QString app = QStringLiteral("Tallywick");
    // Builds a list whose only entry is the application's, holding whatever value is given.
    const auto listing = [&app](const QVariant& version) { return std::optional(QVariantMap {{app, version}}); };
    // No list at all gives NoList, while a list without a usable entry gives NoEntry.
    QTest::newRow("no list") << std::optional<QVariantMap>() << noList << QString();
    QTest::newRow("no entry for us") << std::optional(QVariantMap {{QStringLiteral("Other"), QStringLiteral("2.0")}})
                                     << noEntry << QString();
    QTest::newRow("entry not a string") << listing(QVariantList {QStringLiteral("2.0")}) << noEntry << QString();
    QTest::newRow("empty entry") << listing(QStringLiteral("  ")) << noEntry << QString();
    QTest::newRow("same") << listing(QStringLiteral("1.9")) << same << QStringLiteral("1.9");
    // Versions compare part by part as numbers, with a missing part counting as zero: 1.9.0 equals
    // 1.9, 1.10 is above 1.9 and 1 is below it.
    QTest::newRow("same with a zero part more") << listing(QStringLiteral("1.9.0")) << same << QStringLiteral("1.9.0");
    QTest::newRow("older") << listing(QStringLiteral("1.8.12")) << same << QStringLiteral("1.8.12");
    QTest::newRow("older by one part") << listing(QStringLiteral("1")) << same << QStringLiteral("1");
    QTest::newRow("newer") << listing(QStringLiteral("1.9.1")) << newer << QStringLiteral("1.9.1");
    QTest::newRow("numbers, not text") << listing(QStringLiteral("1.10")) << newer << QStringLiteral("1.10");
    // White space around the listed version is trimmed before it is reported.
    QTest::newRow("white space around") << listing(QStringLiteral(" \n2.0\t")) << newer << QStringLiteral("2.0");
    // A part containing letters compares as text, so 1.9b counts as newer than 1.9.
    QTest::newRow("letters compare as text") << listing(QStringLiteral("1.9b")) << newer << QStringLiteral("1.9b");
    // A listed version may have at most 64 characters: 2. followed by 63 ones makes 65 and rejects
    // the whole list, while 62 ones pass.
    QTest::newRow("65 characters") << listing(QStringLiteral("2.").append(QString(63, u'1'))) << noList << QString();
    QTest::newRow("64 characters") << listing(QStringLiteral("2.").append(QString(62, u'1'))) << newer
                                   << QStringLiteral("2.").append(QString(62, u'1'));
    // A control character in the version also rejects the list.
    QTest::newRow("a control character") << listing(QStringLiteral("2.0\u001b[31m")) << noList << QString();
}

void TestUpdateCheck::onlyAGreaterVersionIsNew()
{
    QFETCH(std::optional<QVariantMap>, list);
    QFETCH(int, outcome);
    QFETCH(QString, listedVersion);

    // An empty URL is enough here, since compare works on the list it is given; the installed
    // version is 1.9 in every row.
    const UpdateChecker checker(QUrl(), QStringLiteral("Tallywick"), QStringLiteral("1.9"));
    const UpdateChecker::Result result = checker.compare(list);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.listedVersion, listedVersion);
}

// A server that sends a byte now and then cannot hold the check past its deadline.
void TestUpdateCheck::aTricklingServerCannotHoldTheCheck()
{
    VersionListServer server(200, versionList({{QStringLiteral("Tallywick"), QStringLiteral("99.0")}}), 100);
    // The last argument gives the checker the deadline this test expects it to hit, while the body
    // comes at one byte every 100 ms.
    const UpdateChecker checker(server.url(), QStringLiteral("Tallywick"), QStringLiteral("1.0"), 1000);
    // A fetch that is cut off counts as no list.
    QCOMPARE(int(checker.check().outcome), int(UpdateChecker::Outcome::NoList));
    // Unsent bytes show that the check gave up before reading to the end.
    QVERIFY(server.bytesLeft() > 0);
}

// The menu check keeps the application going and can be given up; given up, it says nothing.
void TestUpdateCheck::menuCheckCanBeCancelled()
{
    // At one byte a second, the body cannot arrive before the cancel.
    VersionListServer server(200, versionList({{QStringLiteral("Tallywick"), QStringLiteral("99.0")}}), 1000);
    auto delegate = launchedDelegate(server.url());
    bool cancelled = false;
    QTimer cancel;
    connect(&cancel, &QTimer::timeout, this, [&] {
        // Runs while the check waits: the application's events go on.
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            progress && server.bytesLeft() > 0) {
            // Cancels only while the progress dialog is up and the body is still incomplete.
            progress->cancel();
            cancelled = true;
        }
    });
    cancel.start(50);
    // Answers any alert that appears, so an alert shown by mistake is recorded instead of blocking
    // the test.
    AlertAnswerer answerer(QStringLiteral("OK"));
    // Returns only after the check has ended; the cancel timer fires in the meantime.
    delegate->checkForNewVersion();

    QVERIFY(cancelled);
    QVERIFY(server.bytesLeft() > 0); // ended before the list came
    QVERIFY(answerer.title.isEmpty());
}

void TestUpdateCheck::menuCheckAlwaysReports_data()
{
    QTest::addColumn<int>("status"); // 0: nothing listens
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QList<QUrl>>("opened");

    const QString app = QStringLiteral("Tallywick");
    const QString ok = QStringLiteral("OK");
    const QString cancel = QStringLiteral("Cancel");
    const QString noNetwork = QStringLiteral("No network connection");
    const QString tryLater = QStringLiteral("Try again later when your computer is connected to the Internet.");
    const QString newVersion = QStringLiteral("A New Version is Available");

    // installedVersion gives the running version, so the listed entry equals it.
    QTest::newRow("same version") << 200 << versionList({{app, UpdateChecker::installedVersion()}}) << ok
                                  << QStringLiteral("Your Software is up-to-date")
                                  << QStringLiteral("You have the most recent version of Tallywick.") << QStringList {ok}
                                  << QList<QUrl>();
    QTest::newRow("new version, OK opens the download page")
        << 200 << versionList({{app, QStringLiteral("99.0")}, {QStringLiteral("Other"), QStringLiteral("3")}}) << ok
        << newVersion << NewVersionMessage.arg(QStringLiteral("99.0")) << QStringList {ok, cancel}
        << QList<QUrl> {QUrl(DownloadPage)};
    QTest::newRow("older version listed") << 200 << versionList({{app, QStringLiteral("0.0.9")}}) << ok
                                          << QStringLiteral("Your Software is up-to-date")
                                          << QStringLiteral("You have the most recent version of Tallywick.")
                                          << QStringList {ok} << QList<QUrl>();
    QTest::newRow("new version, Cancel") << 200 << versionList({{app, QStringLiteral("99.1")}}) << cancel << newVersion
                                         << NewVersionMessage.arg(QStringLiteral("99.1")) << QStringList {ok, cancel}
                                         << QList<QUrl>();
    QTest::newRow("markup in the version stays text")
        << 200 << versionList({{app, QStringLiteral("<b>2</b>")}}) << cancel << newVersion
        << NewVersionMessage.arg(QStringLiteral("<b>2</b>")) << QStringList {ok, cancel} << QList<QUrl>();
    // A server that is down, a missing file, a body that is not a property list and an array
    // instead of a dictionary all give the same no-network alert.
    QTest::newRow("server down") << 0 << QByteArray() << ok << noNetwork << tryLater << QStringList {ok}
                                 << QList<QUrl>();
    QTest::newRow("no file") << 404 << QByteArray("<html>gone</html>") << ok << noNetwork << tryLater
                             << QStringList {ok} << QList<QUrl>();
    QTest::newRow("not a property list") << 200 << QByteArray("<html><body>Tallywick 2.0</body></html>") << ok
                                         << noNetwork << tryLater << QStringList {ok} << QList<QUrl>();
    QTest::newRow("an array, not a dictionary") << 200 << PropertyList::writeXml(QVariantList {app}) << ok
                                                << noNetwork << tryLater << QStringList {ok} << QList<QUrl>();
    // A list without the application's entry gets an alert of its own.
    QTest::newRow("no entry for us") << 200 << versionList({{QStringLiteral("Other"), QStringLiteral("3")}}) << ok
                                     << QStringLiteral("No version information")
                                     << QStringLiteral("The version list on the web site has no entry for Tallywick. "
                                                       "Try again later.")
                                     << QStringList {ok} << QList<QUrl>();
}

void TestUpdateCheck::menuCheckAlwaysReports()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QFETCH(QList<QUrl>, opened);

    VersionListServer server(status, body);
    // Status 0 points the delegate at a port where nothing listens.
    auto delegate = launchedDelegate(status ? server.url() : VersionListServer::closedPortUrl());
    AlertAnswerer answerer(button);
    delegate->checkForNewVersion();

    QCOMPARE(answerer.title, title);
    QCOMPARE(answerer.message, message);
    QCOMPARE(answerer.format, Qt::PlainText); // the listed version comes from the network
    QCOMPARE(answerer.buttons, buttons);
    QCOMPARE(_browser->opened, opened);
    // The menu check leaves no update thread behind.
    QVERIFY(!delegate->updateCheckThread());
}

void TestUpdateCheck::quietCheckReportsOnlyANewVersionThroughTheChannel_data()
{
    QTest::addColumn<int>("status"); // 0: nothing listens
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("announced"); // empty: nothing is shown

    const QString app = QStringLiteral("Tallywick");
    QTest::newRow("same version") << 200 << versionList({{app, UpdateChecker::installedVersion()}}) << QString();
    QTest::newRow("new version") << 200 << versionList({{app, QStringLiteral("99.0")}}) << QStringLiteral("99.0");
    QTest::newRow("older version") << 200 << versionList({{app, QStringLiteral("0.0.9")}}) << QString();
    QTest::newRow("server down") << 0 << QByteArray() << QString();
    QTest::newRow("not a property list") << 200 << QByteArray("Tallywick = ") << QString();
}

void TestUpdateCheck::quietCheckReportsOnlyANewVersionThroughTheChannel()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, announced);

    VersionListServer server(status, body);
    auto delegate = launchedDelegate(status ? server.url() : VersionListServer::closedPortUrl());
    // Auto-check is switched on after launching, so finishing the launch sets the update timer.
    SettingsStore::shared().setValue(AutoCheckForUpdates, true);
    delegate->applicationDidFinishLaunching();
    QVERIFY(delegate->updateTimer());
    delegate->checkLater(); // what the timer does 3 seconds after launch

    // checkLater clears the timer and runs the check on a thread other than the test's.
    QVERIFY(!delegate->updateTimer());
    QThread* check = delegate->updateCheckThread();
    QVERIFY(check);
    QVERIFY(check != QThread::currentThread());
    // QTRY_VERIFY keeps processing events while it waits for the thread to finish.
    QTRY_VERIFY(check->isFinished());
    // Delivers the result sent over the channel, so any alert is built at this point.
    QCoreApplication::processEvents();

    QMessageBox* alert = delegate->updateAlert();
    if (announced.isEmpty()) {
        QVERIFY(!alert);
        QVERIFY(!visibleMessageBox());
        return;
    }
    QVERIFY(alert && alert->isVisible());
    QCOMPARE(alert->thread(), QThread::currentThread()); // built by the main thread, served by the channel
    // The quiet alert is not modal, so nothing in the application is blocked while it shows.
    QVERIFY(!alert->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(alert->windowTitle(), QStringLiteral("A New Version is Available"));
    QCOMPARE(alert->text(), NewVersionMessage.arg(announced));
    QCOMPARE(alert->textFormat(), Qt::PlainText);

    // At most one quiet check per run.
    delegate->checkLater();
    // The second call starts no new thread.
    QCOMPARE(delegate->updateCheckThread(), check);
}

// The quiet check's only way to a window is the local channel.
void TestUpdateCheck::quietCheckWithoutAChannelShowsNothing()
{
    VersionListServer server(200, versionList({{QStringLiteral("Tallywick"), QStringLiteral("99.0")}}));
    AppDelegate delegate; // not launched: no channel
    SettingsStore::shared().setValue(VersionListURL, server.url().toString());
    // checkLater still starts a check, even though this delegate has no channel.
    delegate.checkLater();

    // Uses the thread pointer directly, so checkLater must have started a thread.
    QTRY_VERIFY(delegate.updateCheckThread()->isFinished());
    QCoreApplication::processEvents();
    QVERIFY(!delegate.updateAlert());
    QVERIFY(!visibleMessageBox());
}

void TestUpdateCheck::newVersionAlertButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<QUrl>>("opened");

    QTest::newRow("OK opens the download page") << QStringLiteral("OK") << QList<QUrl> {QUrl(DownloadPage)};
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << QList<QUrl>();
    QTest::newRow("Preferences") << QStringLiteral("Preferences") << QList<QUrl>();
}

void TestUpdateCheck::newVersionAlertButtons()
{
    QFETCH(QString, button);
    QFETCH(QList<QUrl>, opened);

    // The closed port keeps any check from reaching a server while the alert is shown directly.
    auto delegate = launchedDelegate(VersionListServer::closedPortUrl());
    // Shows the new-version alert for the given version without running a check.
    delegate->runUpdateAlert(QStringLiteral("7.1"));
    // QPointer becomes null if clicking deletes the alert, so the visibility check after the click
    // stays valid.
    QPointer<QMessageBox> alert = delegate->updateAlert();
    QVERIFY(alert && alert->isVisible());

    QStringList titles;
    for (QAbstractButton* each : alert->buttons())
        titles << each->text();
    // The three buttons must appear in exactly this order.
    QCOMPARE(titles, (QStringList {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Preferences")}));
    for (QAbstractButton* each : alert->buttons()) {
        if (each->text() == button) {
            each->click();
            break;
        }
    }

    // Any button closes the alert, whether or not the click also deletes it.
    QVERIFY(!alert || !alert->isVisible());
    // Only OK opens the download page; Preferences and Cancel open nothing in the browser.
    QCOMPARE(_browser->opened, opened);
}

int main(int argc, char* argv[])
{
    // The local channel's socket goes to a folder of this run only.
    QTemporaryDir temporary;
    // Set before the QApplication exists, so the run's socket paths fall inside the temporary
    // folder, which is removed when main returns.
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", temporary.path().toLocal8Bit());
    // Loopback only, whatever the developer's proxy settings.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");

    // A full QApplication is needed because the tests show and click real widgets.
    QApplication application(argc, argv);
    // Set before any test runs, so the code under test sees the application's name.
    QApplication::setApplicationName(QStringLiteral("Tallywick"));
    TestUpdateCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_updatecheck.moc"
