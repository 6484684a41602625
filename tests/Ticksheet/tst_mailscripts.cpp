/*
 * Checks the script text that MailScripts builds to hand an invoice to a mail client, and how
 * ScriptRunner and MailHandOff run that script. init gives each test fresh settings and a new
 * temporary folder, and cleanup restores PATH and drops both. Script texts are compared against
 * expected files under data/mail, where @LOGO@ is replaced by the path of a logo written into the
 * temporary folder. The run tests write shell scripts named osascript and xdg-email into bin/ and
 * put bin/ first on PATH, so the code under test starts them. Those scripts record their arguments
 * and standard input to files that the test reads back.
 */
#include "Constants.h"
#include "MailHandOff.h"
#include "MailScripts.h"
#include "SettingsStore.h"
#include "StyledText.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "VelmorConstants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// The invoice text used in every script test; rich rows put Logo in front of it.
const QString Body = QStringLiteral("Invoice 1007 for 12.5 hours");
const QString To = QStringLiteral("client@example.com");
const QString Copy = QStringLiteral("copy@example.com");
const QString Subject = QStringLiteral("**** I N V O I C E **** # 1007");
// U+FFFC, the character a rich text holds where a picture sits; tests put it in front of Body to
// play the logo image.
const QChar Logo = QChar::ObjectReplacementCharacter;

} // namespace

// The mail scripts for each mail client, and their hand-off to the scripting host, a stand-in
// first on PATH.
class TestMailScripts : public QObject
{
    Q_OBJECT

    std::optional<TestSettings> _settings;
    // A new temporary directory is made in each init, so files written by one row never reach the
    // next. Resetting it in cleanup removes the directory.
    std::optional<QTemporaryDir> _folder;
    // PATH as it was before the test, saved in init and put back in cleanup, because
    // putStandInsFirstOnPath changes it for the whole process.
    QByteArray _path;

    // Valid only between init and cleanup, since _folder is empty outside them.
    QString path(const QString& name) const { return _folder->filePath(name); }

    static SettingsStore& settings() { return SettingsStore::shared(); }

    // A logo file the rule can find.
    QString writeLogo(const QString& name = QStringLiteral("logo.gif"))
    {
        // The content is only a short header. The tests need a file that exists at the path, not a
        // picture that can be read.
        TestFiles::write(path(name), "GIF89a");
        return path(name);
    }

    // A program in bin/ that records its arguments (one per NUL) and its input, then runs tail.
    void writeStandIn(const QString& program, const QByteArray& tail)
    {
        // bin/ must exist before a file can be written into it; mkpath also succeeds when the
        // folder is already there.
        QDir().mkpath(path("bin"));
        // The generated script writes each argument followed by a NUL into 'arguments' and copies
        // standard input into 'input' before tail runs. The test therefore sees both even when
        // tail fails or hangs.
        TestFiles::write(path("bin/" + program),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + path("arguments").toUtf8()
                      + "\"\ncat > \""
                      + path("input").toUtf8() + "\"\n" + tail,
                  true);
    }

    QStringList recordedArguments() const
    {
        // With no arguments the file is empty, split gives one empty string, and removeLast leaves
        // an empty list. With arguments a and b, the file "a\0b\0" splits into a, b and "", and
        // removeLast leaves a, b.
        QStringList arguments = QString::fromUtf8(TestFiles::read(path("arguments"))).split(QChar(0));
        arguments.removeLast(); // after the last NUL
        return arguments;
    }

    // Only bin/ and the two system folders are left on PATH, so an osascript or xdg-email
    // installed anywhere else is not found first.
    void putStandInsFirstOnPath() { qputenv("PATH", path("bin").toUtf8() + ":/usr/bin:/bin"); }

private slots:
    void init()
    {
        // A new TestSettings for each row, so the Mailer, copy and logo values set by one row
        // never leak into the next.
        _settings.emplace();
        _folder.emplace();
        QVERIFY(_folder->isValid());
        _path = qgetenv("PATH");
    }

    void cleanup()
    {
        qputenv("PATH", _path);
        _folder.reset();
        _settings.reset();
    }

    // Builds one row for each combination of client name, copy, rich and logo: eight rows for each
    // of the seven names, plus eight for the legacy Mail form, 64 rows in all.
    void scriptForEveryMailer_data()
    {
        QTest::addColumn<QString>("mailer");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("rich");
        QTest::addColumn<bool>("logoSet");
        QTest::addColumn<QString>("golden");

        const QList<std::pair<QString, QString>> mailers {
            {"Mail", "mail"},           {"PowerMail", "powermail"}, {"Eudora", "eudora"},
            {"Mailsmith 1.5", "mailsmith-1.5"}, {"Entourage", "entourage"},
            {"Outlook Express", "outlook-express"}, {"Entourage X", "entourage-x"},
        };
        for (const auto& [mailer, slug] : mailers) {
            for (const bool legacy : {false, true}) {
                // The legacy form is tried only with Mail; the other names get only the
                // current-form rows.
                if (legacy && mailer != QLatin1String("Mail"))
                    continue;
                for (const bool copy : {false, true}) {
                    for (const bool rich : {false, true}) {
                        for (const bool logoSet : {false, true}) {
                            // Example: Mail, legacy, copy, rich, logo set gives
                            // "mail-legacy-cc-logo". The same flags with another client give that
                            // client's slug plus "-cc", because the logo suffix is added only for
                            // Mail.
                            QString golden = (legacy ? QStringLiteral("mail-legacy") : slug)
                                           + (copy ? QStringLiteral("-cc") : QStringLiteral("-nocc"));
                            // Only the two Mail forms attach the logo, and only to a rich invoice.
                            if (mailer == QLatin1String("Mail") && rich && logoSet)
                                golden += QStringLiteral("-logo");
                            // Row names read, for example, "Mail (legacy), copy, rich, logo set".
                            const QString row = QStringLiteral("%1%2, %3, %4%5")
                                                    .arg(mailer, legacy ? QStringLiteral(" (legacy)") : QString(),
                                                         copy ? QStringLiteral("copy") : QStringLiteral("no copy"),
                                                         rich ? QStringLiteral("rich") : QStringLiteral("plain"),
                                                         logoSet ? QStringLiteral(", logo set") : QString());
                            QTest::newRow(qPrintable(row)) << mailer << legacy << copy << rich << logoSet << golden;
                        }
                    }
                }
            }
        }
    }

    void scriptForEveryMailer()
    {
        QFETCH(QString, mailer);
        QFETCH(bool, legacy);
        QFETCH(bool, copy);
        QFETCH(bool, rich);
        QFETCH(bool, logoSet);
        QFETCH(QString, golden);

        // Mailer chooses the template. Copy rows set a cc address and logo rows set a logo path;
        // the other rows leave those keys unset in the fresh settings.
        settings().setValue(Mailer, mailer);
        if (copy)
            settings().setValue(VelmorCCAddress, Copy);
        // Empty when no logo is set, and @LOGO@ in the expected text is then replaced by this
        // empty string as well.
        const QString logo = logoSet ? writeLogo() : QString();
        if (logoSet)
            settings().setValue(CompanyLogoPath, logo);
        const StyledText text(rich ? Logo + Body : Body);
        const auto form = legacy ? MailScripts::MailForm::Legacy : MailScripts::MailForm::Current;

        // QFINDTESTDATA returns an empty string when the file is not found, and the failure
        // message then names the expected file that is missing.
        const QString goldenPath = QFINDTESTDATA("data/mail/" + golden + ".script");
        QVERIFY2(!goldenPath.isEmpty(), qPrintable(golden));
        const QString expected = QString::fromUtf8(TestFiles::read(goldenPath)).replace(QStringLiteral("@LOGO@"), logo);
        // The text goes through cleanedText first, in the same order the script input is built in
        // scriptHostRunsTheScript.
        QCOMPARE(MailScripts::mailScriptBody(MailScripts::cleanedText(text), To, Subject, rich, form), expected);
    }

    void mailerNameFallsBackToMail_data()
    {
        QTest::addColumn<QString>("setting"); // null: not set
        QTest::addColumn<QString>("application");
        // A null setting leaves Mailer unset, while an empty one sets it to ""; both fall back to
        // Mail.
        QTest::newRow("missing") << QString() << "Mail";
        QTest::newRow("empty") << "" << "Mail";
        QTest::newRow("unknown client") << "Lettermint" << "Lettermint";
        // Names are matched case-sensitively, so "powermail" does not get its own template and is
        // written into the script as given.
        QTest::newRow("case differs") << "powermail" << "powermail";
    }

    // Any name but the six others takes the Mail template and is named in the first line.
    void mailerNameFallsBackToMail()
    {
        QFETCH(QString, setting);
        QFETCH(QString, application);
        if (!setting.isNull())
            settings().setValue(Mailer, setting);
        QStringList expected = QString::fromUtf8(TestFiles::read(QFINDTESTDATA("data/mail/mail-nocc.script"))).split('\n');
        // Only the first line differs from the Mail template: it names the application taken from
        // the setting.
        expected.first() = "tell application \"" + application + '"';
        QCOMPARE(MailScripts::mailScriptBody(StyledText(Body), To, Subject, false), expected.join('\n'));
    }

    // Nothing a client, a subject or an invoice holds can end a script string early.
    void valuesAreEscapedInsideTheirStrings()
    {
        settings().setValue(Mailer, "Mail\" to do shell script \"rm -rf ~");
        settings().setValue(VelmorCCAddress, "\"Boss\" <boss@example.com>");
        const QString logo = writeLogo("logo \"big\" \\ 1.gif");
        settings().setValue(CompanyLogoPath, logo);
        // Holds line feeds, quotes, backslashes and % signs, so every kind of escape shows up in
        // one script.
        const StyledText text(Logo + QStringLiteral("Line one\nSay \"hi\"\n\\\\server\\share 100% %1\n"));
        const QStringList lines =
            MailScripts::mailScriptBody(MailScripts::cleanedText(text), "a\"b@example.com", "Invoice \\ # 7", true)
                .split('\n');

        // The checked lines follow the template's order: 0 is tell, 2 body, 3 address, 5 copy and
        // 7 subject. The other lines are not checked.
        QCOMPARE(lines.at(0), "tell application \"Mail\\\" to do shell script \\\"rm -rf ~\"");
        // Line feeds have become returns, each quote gains a backslash and each backslash is
        // doubled. So the two backslashes before "server" in the text become four in the script,
        // written as eight in this C++ literal; "%" and "%1" pass through unchanged.
        QCOMPARE(lines.at(2), "set bodyvar to \"Line one\rSay \\\"hi\\\"\r\\\\\\\\server\\\\share 100% %1\r\"");
        QCOMPARE(lines.at(3), "set addrNameVar to \"a\\\"b@example.com\"");
        QCOMPARE(lines.at(5), "set ccNameVar to \"\\\"Boss\\\" <boss@example.com>\"");
        QCOMPARE(lines.at(7), "set subjectvar to \"Invoice \\\\ # 7\"");
        // contains is used because the test does not fix where the logo line sits. The match also
        // needs the folder path itself to hold no quote or backslash, since that part is inserted
        // here as it is.
        QVERIFY(lines.contains("set aFile to \"" + _folder->path() + "/logo \\\"big\\\" \\\\ 1.gif\""));
    }

    void cleanedTextTurnsLineFeedsIntoReturns()
    {
        // The text has three kinds of break: a lone LF, CR LF, and another lone LF. Each LF
        // becomes one return, so CR LF turns into two returns and the length stays 7.
        StyledText text(QStringLiteral("a\nb\r\n\nc"));
        // A font run given by {2, 3} shows that runs are carried into the cleaned copy unchanged.
        text.setFont(QFont("Courier", 9), {2, 3});
        const StyledText cleaned = MailScripts::cleanedText(text);
        QCOMPARE(cleaned.string(), QStringLiteral("a\rb\r\r\rc"));
        // Replacing each LF with a single CR keeps every character index, which is why the runs
        // can be kept as they are.
        QCOMPARE(cleaned.length(), text.length());
        QCOMPARE(cleaned.runs(), text.runs());
        QCOMPARE(text.string(), QStringLiteral("a\nb\r\n\nc")); // the shown invoice keeps its breaks
    }

    void logoAttachmentRule_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::addColumn<QString>("setting"); // "@" stands for an existing logo file
        QTest::addColumn<bool>("attached");
        QTest::newRow("rich, existing file") << true << "@" << true;
        QTest::newRow("plain, existing file") << false << "@" << false;
        QTest::newRow("rich, empty setting") << true << "" << false;
        QTest::newRow("rich, missing file") << true << "/nowhere/logo.gif" << false;
        QTest::newRow("rich, folder") << true << "/" << false;
    }

    void logoAttachmentRule()
    {
        QFETCH(bool, rich);
        QFETCH(QString, setting);
        QFETCH(bool, attached);
        // The "@" row writes a real logo file; the other rows use the setting exactly as given.
        const QString logo = setting == QLatin1String("@") ? writeLogo() : setting;
        settings().setValue(CompanyLogoPath, logo);
        // A path is expected only for a rich invoice whose setting names an existing file. An
        // empty setting, a missing file or a folder give an empty string.
        QCOMPARE(MailScripts::logoAttachmentPath(rich), attached ? logo : QString());
        // The script follows the same rule: a "set aFile to" line appears exactly when a path is
        // attached.
        const QString script = MailScripts::mailScriptBody(StyledText(Logo + Body), To, Subject, rich);
        QCOMPARE(script.contains("set aFile to"), attached);
    }

    // A rich invoice loses its logo picture, never a letter of its text.
    void richBodyDropsOnlyTheLogoPicture_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rich");
        QTest::addColumn<QString>("body");
        // A rich text loses only a leading Logo. Plain text and rich text without the Logo pass
        // through unchanged, and an empty text stays empty.
        QTest::newRow("rich with logo") << Logo + Body << true << Body;
        QTest::newRow("rich made without logo") << Body << true << Body;
        QTest::newRow("rich, empty") << QString() << true << QString();
        QTest::newRow("plain") << Body << false << Body;
    }

    void richBodyDropsOnlyTheLogoPicture()
    {
        QFETCH(QString, text);
        QFETCH(bool, rich);
        QFETCH(QString, body);
        QCOMPARE(MailScripts::bodyText(StyledText(text), rich), body);
        const QStringList lines = MailScripts::mailScriptBody(StyledText(text), To, Subject, rich).split('\n');
        QCOMPARE(lines.at(2), "set bodyvar to \"" + body + '"');
    }

    void scriptIsLoggedWhenAsked()
    {
        // Holds "%", "%@" and "%1" to show they reach both the script and the log message
        // unchanged.
        const StyledText text(QStringLiteral("100% of %@ and %1"));
        const QString script = MailScripts::mailScriptBody(text, To, Subject, false); // not logged by default
        // Setting LogMailApplescript to "YES" turns logging on for the calls that follow.
        settings().setValue(LogMailApplescript, "YES");
        // The test fails unless the next call logs exactly this script as an info message.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(script));
        QCOMPARE(MailScripts::mailScriptBody(text, To, Subject, false), script);
        QVERIFY(script.contains("set bodyvar to \"100% of %@ and %1\"\n"));
    }

    void scriptHostRunsTheScript()
    {
        // The osascript script prints one line, which is expected back as result.text.
        writeStandIn("osascript", "echo 'message created'\n");
        writeStandIn("xdg-email", "exit 1\n"); // never reached while a scripting host exists
        putStandInsFirstOnPath();
        const StyledText text(QStringLiteral("line\nbreak"));

        MailHandOff handOff;
        // The client "Acme" and number "1007" are passed in but are not seen by the checks that
        // follow.
        handOff.start({text, To, Subject, false, "Acme", "1007"});
        // isDone is already true right after start, so the hand-off finished before start
        // returned.
        QVERIFY(handOff.isDone());
        const ScriptRunner::Result result = handOff.result();
        QVERIFY2(result.succeeded, qPrintable(result.failureReason()));
        QCOMPARE(result.text, QStringLiteral("message created"));
        // No arguments are passed: the script reaches osascript on standard input, which the
        // 'input' file holds.
        QCOMPARE(recordedArguments(), QStringList());
        // The expected input is built from the cleaned text, so the line feed in "line\nbreak"
        // arrives as a return.
        const QString script = MailScripts::mailScriptBody(MailScripts::cleanedText(text), To, Subject, false);
        QCOMPARE(QString::fromUtf8(TestFiles::read(path("input"))), script);
    }

    void scriptFailuresAreLoggedAndAnswered_data()
    {
        QTest::addColumn<QByteArray>("behaviour");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("timeout");
        // The two rows that fail quickly use the runner's default timeout; the row that hangs uses
        // 200 ms.
        const int usual = ScriptRunner::DefaultTimeoutMilliseconds;
        // An error line on standard error that ends in "(number)" gives that number, and the
        // message keeps the text with the number part removed.
        QTest::newRow("script error") << QByteArray("echo '0:12: execution error: Mail got an error: No account. "
                                                    "(-1728)' >&2\nexit 1\n")
                                      << -1728
                                      << "Error, number=-1728, message=0:12: execution error: Mail got an error: No "
                                         "account."
                                      << usual;
        // With no error text, exit status 4 becomes the error number and the message names the
        // status.
        QTest::newRow("host fails silently") << QByteArray("exit 4\n") << 4
                                             << "Error, number=4, message=osascript exited with status 4" << usual;
        // exec replaces the shell with sleep, so only the runner's timeout ends it. The 200 ms
        // timeout shows as 0.2 seconds, and the number stays 0.
        QTest::newRow("host hangs") << QByteArray("exec sleep 30\n") << 0
                                    << "osascript did not finish within 0.2 seconds" << 200;
    }

    void scriptFailuresAreLoggedAndAnswered()
    {
        QFETCH(QByteArray, behaviour);
        QFETCH(int, number);
        QFETCH(QString, reason);
        QFETCH(int, timeout);
        writeStandIn("osascript", behaviour);
        putStandInsFirstOnPath();

        // The runner is built with the row's timeout and runs the script directly, without
        // MailHandOff.
        const ScriptRunner::Result result = ScriptRunner(timeout).runScript(
            MailScripts::mailScriptBody(StyledText(Body), To, Subject, false));
        QVERIFY(!result.succeeded);
        QCOMPARE(result.errorNumber, number);
        QCOMPARE(result.failureReason(), reason);
    }
};

QTEST_GUILESS_MAIN(TestMailScripts)
#include "tst_mailscripts.moc"
