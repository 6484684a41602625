/*
 * Drives MailHandOff end to end through the desktop composer. Each test gets fresh settings and a
 * temporary folder holding a shell-script mail client, hands an invoice over, then reads back the
 * exact arguments the client was started with. ReceivedMail parses the single mailto: URI those
 * arguments carry, while SeenAlert and recordNextAlert capture the modal alert the application
 * shows on failure. The client is reached either through MAILER or as the desktop's mailto:
 * handler; initTestCase first clears desktop variables, so the session running the tests cannot
 * steer the composer elsewhere.
 */
#include "AppDelegate.h"
#include "Constants.h"
#include "InvoiceAttachment.h"
#include "MailHandOff.h"
#include "MyDocument.h"
#include "PieceWork.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "StyledText.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "VelmorConstants.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Recipient used wherever a test does not try a bad address.
const QString To = QStringLiteral("accounts@acme.example");
// Subject used by most hand-offs; plainInvoiceReachesTheMailClientExactly uses a harder one.
const QString Subject = QStringLiteral("**** I N V O I C E **** # 1007");
// Everything a shell, echo or a URI could bend: backslashes and \c (which ends echo's output),
// quotes, percent signs, URI separators, tabs, line breaks, a leading option, non-ASCII.
const QString HardBody = QStringLiteral(
    "-n Files: C:\\clients\\acme\\invoices \\c after the cut\n"
    "\"quoted\" 'single' `back` $HOME %41 %%d 100%\n"
    "a=1&b=2?c#d+e;f,g <b>bold</b>\n"
    "\tTotal:\t$ 1,234.50\r\n"
    "Gr\u00fc\u00dfe \u2014 5 \u20ac\n");

// The message as a mail client reads it from the URI it was given.
struct ReceivedMail
{
    // Address part of the URI, percent-decoded.
    QString to;
    // Field names mapped to their decoded values; a multimap, so repeated fields such as two
    // attach entries are both kept.
    QMultiMap<QString, QString> fields;

    // Any text not starting with "mailto:" yields an empty mail, which makes the later comparisons
    // fail.
    static ReceivedMail fromUri(const QString& uri)
    {
        ReceivedMail mail;
        if (!uri.startsWith(QLatin1String("mailto:")))
            return mail;
        // Skips the 7 characters of "mailto:".
        const QString rest = uri.mid(7);
        // If there is no "?", this is -1, and left(-1) returns the whole rest as the address.
        const qsizetype query = rest.indexOf(u'?');
        mail.to = QUrl::fromPercentEncoding(rest.left(query).toUtf8());
        if (query < 0)
            return mail;
        for (const QString& field : rest.mid(query + 1).split(u'&')) {
            // A field without "=" gives -1 here, so both the name and the value become the whole
            // field. Only values are decoded.
            const qsizetype equals = field.indexOf(u'=');
            mail.fields.insert(field.left(equals), QUrl::fromPercentEncoding(field.mid(equals + 1).toUtf8()));
        }
        return mail;
    }
};

// What an alert showed and in which format its texts were set.
struct SeenAlert
{
    QString title;
    QString message;
    // Set to true only once an alert has been seen and all of its non-empty labels were plain
    // text.
    bool plainText = false;
};

// Each session runs from 9:00 to 11:30, so 2.5 h at rate 100 is 250.00 and at rate 80 is 200.00.
std::shared_ptr<PieceWork> session(int day, float rate, const QString& description)
{
    auto work = PieceWork::init();
    work->setStartTime(QDateTime(QDate(2024, 3, day), QTime(9, 0)));
    work->setEndTime(QDateTime(QDate(2024, 3, day), QTime(11, 30)));
    work->setRate(rate);
    work->setWorkDescription(description);
    return work;
}

void setModificationTime(const QString& path, const QDateTime& time)
{
    // Whole seconds since the epoch with zero nanoseconds. The first entry is the access time and
    // the second the modification time, and both are set to the same value.
    const timespec when {time.toSecsSinceEpoch(), 0};
    const timespec times[2] {when, when};
    // Flags 0 follows symbolic links. A failed QCOMPARE here returns only from this helper, not
    // from the test.
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

// Mailing an invoice through the real desktop composer (xdg-email), with a mail client that
// records what it receives, reached the two ways the composer finds one on a plain desktop.
class TestMailHandOff : public QObject
{
    Q_OBJECT

    std::optional<TestSettings> _settings;
    // Optional so each test gets a new folder, which reset deletes together with the client, its
    // pid file and what it recorded.
    std::optional<QTemporaryDir> _folder;

    // Absolute path of a file inside this test's folder.
    QString path(const QString& name) const { return _folder->filePath(name); }

    // The mail client records its arguments (one per NUL) and its process id, then runs tail.
    void writeMailClient(const QByteArray& tail = "exit 0\n")
    {
        // The script writes into received.part and then renames it to received, so a reader only
        // ever finds a complete record. Any tail runs after the recording, so a failing client
        // still leaves its arguments behind.
        TestFiles::write(path("mailclient"),
                         "#!/bin/sh\necho $$ > '" + path("pid").toUtf8() + "'\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; "
                             "done > '" + path("received.part").toUtf8() + "'\nmv '" + path("received.part").toUtf8()
                             + "' '" + path("received").toUtf8() + "'\n" + tail,
                         true);
    }

    // The mail client named in MAILER, which the composer runs before anything else.
    void reachThroughMailer() { qputenv("MAILER", path("mailclient").toUtf8()); }

    // The mail client as the desktop's handler of mailto: links, found in the user's own data.
    void reachThroughDesktopHandler()
    {
        // Without MAILER, the composer has to look up the mailto: handler.
        qunsetenv("MAILER");
        QDir().mkpath(path("data/applications"));
        QDir().mkpath(path("config"));
        // %u passes the whole mailto: URI as one argument, which is the form receivedMail expects.
        TestFiles::write(path("data/applications/recorder.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + path("mailclient").toUtf8()
                             + " %u\nMimeType=x-scheme-handler/mailto;\n");
        TestFiles::write(path("config/mimeapps.list"),
                         "[Default Applications]\nx-scheme-handler/mailto=recorder.desktop\n");
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        // A non-existent system data folder keeps installed handlers out of the lookup, so only
        // recorder.desktop can match.
        qputenv("XDG_DATA_DIRS", path("nowhere").toUtf8());
        // The composer looks for a handler only on a display; none is opened.
        qputenv("DISPLAY", ":77");
    }

    // Arguments as the client saw them, split at each NUL.
    QStringList received() const
    {
        QStringList arguments = QString::fromUtf8(TestFiles::read(path("received"))).split(QChar(0));
        arguments.removeLast(); // after the last NUL
        return arguments;
    }

    ReceivedMail receivedMail() const
    {
        const QStringList arguments = received();
        // Anything other than exactly one argument yields an empty mail.
        return arguments.size() == 1 ? ReceivedMail::fromUri(arguments.first()) : ReceivedMail();
    }

    static ScriptRunner::Result handOver(const MailHandOff::Invoice& invoice)
    {
        MailHandOff handOff;
        handOff.start(invoice);
        // The QTRY macros return on failure, which compiles only in a void function, so the wait
        // is wrapped in a lambda. It waits up to 10 seconds.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(handOff.isDone(), 10000); }();
        return handOff.result();
    }

    static MailHandOff::Invoice plainInvoice(const QString& body, const QString& to = To)
    {
        // The fourth field is false here; the tests that expect a PDF attachment pass true.
        return {StyledText(body), to, Subject, false, QStringLiteral("Acme"), QStringLiteral("1007")};
    }

    // Answers the next modal alert with its first button, noting what it showed; the watch ends
    // with its owner.
    static void recordNextAlert(SeenAlert& seen, QObject* owner)
    {
        // Owned by owner, so if no alert ever appears the timer dies with it.
        auto* poll = new QTimer(owner);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // deleteLater defers deletion until this slot has returned, so stopping afterwards is
            // still valid.
            poll->deleteLater();
            poll->stop();
            seen.title = box->text();
            seen.message = box->informativeText();
            seen.plainText = true;
            // plainText stays true only while every non-empty label uses Qt::PlainText.
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    seen.plainText = seen.plainText && label->textFormat() == Qt::PlainText;
            }
            // Clicking the first button closes the modal alert, so the code waiting on it can go
            // on.
            box->buttons().constFirst()->click();
        });
        poll->start(20);
    }

    static void stopMailClient(const QString& pidFile)
    {
        // toInt gives 0 for a missing or garbled pid file. The pid > 0 check matters because kill
        // with pid 0 would signal the whole process group, the test included.
        const pid_t pid = TestFiles::read(pidFile).trimmed().toInt();
        if (pid > 0)
            ::kill(pid, SIGTERM);
    }

private slots:
    void initTestCase()
    {
        // Requires the system composer at this exact path, or no test here is meaningful.
        QCOMPARE(QStandardPaths::findExecutable(QStringLiteral("xdg-email")), QStringLiteral("/usr/bin/xdg-email"));
        // A plain desktop: nothing sends the composer to a desktop's own mail settings.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                 "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "BROWSER", "DISPLAY",
                                 "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
            qunsetenv(name);
    }

    // Every test starts with a client that exits 0 and is reached through MAILER.
    void init()
    {
        _settings.emplace();
        Preferences::initialize();
        _folder.emplace();
        QVERIFY(_folder->isValid());
        writeMailClient();
        reachThroughMailer();
    }

    void cleanup()
    {
        // Stops a client still running, as in the stays-open test, before its folder and pid file
        // go away.
        stopMailClient(path("pid"));
        // Undoes whatever the reach helpers and tests set in the environment.
        for (const char* name : {"MAILER", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "DISPLAY"})
            qunsetenv(name);
        _folder.reset();
        _settings.reset();
    }

    // Each rejected address names the text expected in the failure reason; the last three rows
    // must pass through unchanged.
    void addressesAreCheckedBeforeAnythingRuns_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("problem"); // empty: the address is used as it stands

        QTest::newRow("mailto: with an attachment and a hidden recipient")
            << "mailto:a@b.example?attach=/etc/passwd&bcc=spy@evil.example" << "begins with \u201cmailto:\u201d";
        QTest::newRow("fields after the address") << "a@b.example?attach=/etc/passwd" << "contains \u201c?\u201d";
        QTest::newRow("a field joined on") << "a@b.example&bcc=spy@evil.example" << "contains \u201c&\u201d";
        QTest::newRow("a second recipient") << "a@b.example,spy@evil.example" << "contains \u201c,\u201d";
        QTest::newRow("markup") << "<a href=\"https://evil.example\">a@b.example</a>" << "contains \u201c<\u201d";
        QTest::newRow("a header on a line of its own")
            << "a@b.example\r\nBcc: spy@evil.example" << "contains a control character";
        QTest::newRow("a space") << "a b@example.com" << "contains a space";
        QTest::newRow("an option") << "--attach=/etc/passwd@b.example" << "begins with \u201c-\u201d";
        QTest::newRow("no @") << "accounts" << "has no \u201c@\u201d";
        QTest::newRow("two @") << "a@b@c.example" << "contains more than one \u201c@\u201d";
        QTest::newRow("an empty domain label") << "a@b..example" << "has no usable domain";
        QTest::newRow("a dot to end the name") << "a.@b.example" << "has no usable name";

        QTest::newRow("plus and apostrophe") << "o'brien+invoices@example.co.uk" << "";
        QTest::newRow("letters beyond ASCII") << "j\u00fcrgen@b\u00fccher.example" << "";
        QTest::newRow("a percent sign") << "100%done@example.com" << "";
    }

    void addressesAreCheckedBeforeAnythingRuns()
    {
        QFETCH(QString, address);
        QFETCH(QString, problem);

        // A refused address logs a warning, which is declared expected so it does not count as a
        // failure.
        if (!problem.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot mail because: the client's e-mail"));
        const ScriptRunner::Result result = handOver(plainInvoice(QStringLiteral("Hours"), address));
        if (problem.isEmpty()) {
            QVERIFY2(result.succeeded, qPrintable(result.failureReason()));
            QCOMPARE(receivedMail().to, address);
            return;
        }
        QVERIFY(!result.succeeded);
        QVERIFY2(result.failureReason().contains(problem), qPrintable(result.failureReason()));
        // The address is checked before the composer starts, so no record file exists.
        QVERIFY(!QFile::exists(path("received"))); // the mail client never ran
    }

    void copyAddressIsCheckedToo()
    {
        // The copy address passes through the same check as the client's address.
        SettingsStore::shared().setValue(VelmorCCAddress, "boss@acme.example?bcc=spy@evil.example");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot mail because: the copy address"));
        const ScriptRunner::Result result = handOver(plainInvoice(QStringLiteral("Hours")));
        QVERIFY(!result.succeeded);
        QCOMPARE(result.failureReason(),
                 QStringLiteral("the copy address \u201cboss@acme.example?bcc=spy@evil.example\u201d in Preferences "
                                "contains \u201c?\u201d; enter one plain address such as name@example.com"));
        QVERIFY(!QFile::exists(path("received")));
    }

    void plainInvoiceReachesTheMailClientExactly_data()
    {
        QTest::addColumn<bool>("desktopHandler");
        QTest::newRow("mail client in MAILER") << false;
        QTest::newRow("desktop handler of mailto: links") << true;
    }

    // Whatever the invoice holds arrives as it is: only line breaks become the mail's CR LF.
    void plainInvoiceReachesTheMailClientExactly()
    {
        QFETCH(bool, desktopHandler);
        if (desktopHandler)
            reachThroughDesktopHandler();
        SettingsStore::shared().setValue(VelmorCCAddress, QStringLiteral("boss@acme.example"));
        // The subject carries echo's \c, an ampersand, a query-like "?=" and a percent escape, all
        // of which must arrive literally.
        const QString subject = QStringLiteral("Invoice \\c # 7 & more?=%20");

        const ScriptRunner::Result result =
            handOver({StyledText(HardBody), To, subject, false, QStringLiteral("Acme"), QStringLiteral("7")});
        QVERIFY2(result.succeeded, qPrintable(result.failureReason()));

        const ReceivedMail mail = receivedMail();
        QCOMPARE(mail.to, To);
        // The multimap returns its keys sorted, so the order here is alphabetical.
        QCOMPARE(mail.fields.keys(), (QStringList {"body", "cc", "subject"}));
        QCOMPARE(mail.fields.value("cc"), QStringLiteral("boss@acme.example"));
        QCOMPARE(mail.fields.value("subject"), subject);
        QString expected = HardBody;
        // CR LF is folded to LF first, so the "\r\n" in HardBody becomes one CR LF rather than
        // "\r\r\n".
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
        QCOMPARE(mail.fields.value("body"), expected);
    }

    // The system passes no longer argument: such an invoice is refused with a way out, not lost.
    void anInvoiceTooLongForTheComposerIsRefused()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot mail because: the invoice is too long"));
        // 50000 backslashes, meant to run past what the composer can be handed.
        const ScriptRunner::Result result = handOver(plainInvoice(QString(50000, u'\\')));
        QVERIFY(!result.succeeded);
        // The reason must point the user to the rich invoice, which travels as an attachment.
        QVERIFY2(result.failureReason().contains("mail the rich invoice"), qPrintable(result.failureReason()));
        QVERIFY(!QFile::exists(path("received")));
    }

    // A rich invoice goes whole as the PDF the viewer saves, under the cover note.
    void richInvoiceIsAttachedAsPdf()
    {
        // The PDF mail carries this cover note as its body in place of the invoice text.
        SettingsStore::shared().setValue(Preferences::defaultCoverNoteString(), "Invoice attached \u2014 thank you!");
        // Sets the invoice number setting to 1007, the number the attachment name below is
        // expected to carry.
        SettingsStore::shared().setValue(InvoiceNumber, "1007");
        MyDocument document;
        document.setClientName(QStringLiteral("Acme/Sons: \"West\""));
        document.setAddress(QStringLiteral("Acme\n1 Main Street"));
        document.setWorkList({session(4, 100, QStringLiteral("Harbour design")), session(5, 80, "Review")});
        const StyledText rich = document.richInvoiceString();
        QVERIFY(rich.containsAttachment()); // the logo

        const ScriptRunner::Result result =
            handOver({rich, To, Subject, true, document.clientName(), document.invoiceNumber()});
        QVERIFY2(result.succeeded, qPrintable(result.failureReason()));

        const ReceivedMail mail = receivedMail();
        QCOMPARE(mail.fields.value("body"), QStringLiteral("Invoice attached \u2014 thank you!"));
        const QString pdf = mail.fields.value("attach");
        // In the client name, "/", ":" and both quotes each become "-" while the space stays,
        // giving "Acme-Sons- -West-".
        QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("Invoice 1007 Acme-Sons- -West-.pdf"));
        QVERIFY(pdf.startsWith(InvoiceAttachment::folder() + u'/'));
        QVERIFY(TestFiles::read(pdf).startsWith("%PDF-"));

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // The printed total is 250.00 + 200.00 = 450.00.
        for (const QString& expected : {QStringLiteral("1007"), QStringLiteral("Harbour design"),
                                        QStringLiteral("Review"), QStringLiteral("450.00")})
            QVERIFY2(printed.contains(expected), qPrintable(printed));
    }

    // Attachments stay for the mail client to read, and go once they are a day old, or at once
    // when the mail client never took them.
    void attachmentsAreRemovedLater()
    {
        // The fourth field is true, so even this plain StyledText is sent as a PDF attachment.
        const MailHandOff::Invoice rich {StyledText(QStringLiteral("Rich invoice")), To, Subject, true, "Acme", "1"};
        QVERIFY(handOver(rich).succeeded);
        const QString first = receivedMail().fields.value("attach");
        QVERIFY(QFile::exists(first));
        QVERIFY(handOver(rich).succeeded);
        // A second hand-off leaves the first attachment alone while it is still fresh.
        QVERIFY(QFile::exists(first));

        // Backdates the first attachment's folder by two days, past the one-day limit, so the next
        // hand-off removes it.
        setModificationTime(QFileInfo(first).absolutePath(), QDateTime::currentDateTime().addDays(-2));
        QVERIFY(handOver(rich).succeeded);
        QVERIFY(!QFile::exists(QFileInfo(first).absolutePath()));
        const QString third = receivedMail().fields.value("attach");
        QVERIFY(QFile::exists(third));

        // The client now records its arguments and then exits 1, so the hand-off fails after an
        // attachment was made.
        writeMailClient("exit 1\n");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot mail because"));
        QVERIFY(!handOver(rich).succeeded);
        const QString failed = receivedMail().fields.value("attach");
        QVERIFY(!failed.isEmpty() && failed != third);
        // The failed attachment's folder is gone at once, while the fresh third one stays.
        QVERIFY(!QFile::exists(QFileInfo(failed).absolutePath()));
        QVERIFY(QFile::exists(third));
    }

    // A mail client that stays open is handed the message and left to the user.
    void aMailClientThatStaysOpenCountsAsSuccess()
    {
        // exec replaces the shell with sleep under the same pid, so the pid file names the process
        // that stays open.
        writeMailClient("exec sleep 60\n");
        // Built with 300 as its second argument; the wait below runs under QTRY_COMPARE's default
        // timeout.
        MailHandOff handOff(nullptr, 300);
        QSignalSpy finished(&handOff, &MailHandOff::finished);
        handOff.start(plainInvoice(QStringLiteral("Hours")));
        // start returns before the hand-off is done.
        QVERIFY(!handOff.isDone()); // the application goes on meanwhile

        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(handOff.result().succeeded);
        QCOMPARE(receivedMail().to, To);
        const pid_t client = TestFiles::read(path("pid")).trimmed().toInt();
        // kill with signal 0 only checks that the process still exists; cleanup then stops it.
        QVERIFY(client > 0 && ::kill(client, 0) == 0); // still open
    }

    void theUserIsToldWhatWentWrong_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("mailClient");
        QTest::addColumn<bool>("composerFound");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QString>("message");

        // A refused address means nothing runs, so sendRichMail is expected to return false.
        QTest::newRow("a link for an address: refused, nothing runs")
            << "<a href=\"https://evil.example\">a@b.example</a>" << QByteArray("exit 0\n") << true << false
            << "Cannot mail because: the client's e-mail address \u201c<a href=\"https://evil.example\">a@b.example"
               "</a>\u201d contains \u201c<\u201d; enter one plain address such as name@example.com";
        // The client's stderr is quoted with its markup, which the plain-text check below relies
        // on.
        QTest::newRow("the mail client fails at once")
            << To << QByteArray("echo 'no mail account <b>configured</b>' >&2\nexit 1\n") << true << true
            << "Cannot mail because: Error, number=4, message=no mail account <b>configured</b>";
        // The composer cannot be found once PATH points at a missing folder.
        QTest::newRow("no composer installed") << To << QByteArray("exit 0\n") << false << false
                                               << "Cannot mail because: xdg-email is not installed";
    }

    // Through the application: the alert shows the reason as plain text.
    void theUserIsToldWhatWentWrong()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, mailClient);
        QFETCH(bool, composerFound);
        QFETCH(bool, handedOver);
        QFETCH(QString, message);

        writeMailClient(mailClient);
        // PATH is restored right after the call, before any check that could return early and
        // leave it broken for later tests.
        const QByteArray searchPath = qgetenv("PATH");
        if (!composerFound)
            qputenv("PATH", path("nowhere").toUtf8());
        SeenAlert seen;
        AppDelegate delegate;
        // Armed before the call, so the timer is already polling whenever the alert opens.
        recordNextAlert(seen, &delegate);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot mail because"));
        const bool answer = delegate.sendRichMail(StyledText(QStringLiteral("Hours")), address, Subject, false, "Acme");
        qputenv("PATH", searchPath);

        QCOMPARE(answer, handedOver);
        // QTRY, because the alert may appear only after sendRichMail returns.
        QTRY_COMPARE(seen.title, QStringLiteral("Cannot Send Mail"));
        QCOMPARE(seen.message, message);
        QVERIFY(seen.plainText);
    }
};

int main(int argc, char* argv[])
{
    // Temporary files, the per-user temporary folder among them, go to a folder of this run only.
    QTemporaryDir temporary;
    // Set before QApplication is created, so every temporary path the application and tests ask
    // for falls under this folder.
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    QApplication application(argc, argv);
    // Sets the application name before any test runs.
    QApplication::setApplicationName(QStringLiteral("Tallywick"));
    TestMailHandOff test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mailhandoff.moc"
