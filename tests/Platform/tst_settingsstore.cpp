/*
 * Tests SettingsStore, a layered key-value store kept in a JSON file, together with
 * SettingsFileWatcher. init creates a TestSettings, which supplies filePath and reload, and
 * cleanup destroys it and resets Clock, so each test starts fresh. Reads take an override first,
 * then a user value, then a registered default. Extra SettingsStore objects on the same path stand
 * for other processes, which shows that flush merges only this store's changes into the file's
 * current content and replaces the file as a whole. reloadIfChangedOnDisk and the watcher take in
 * what other writers left while keeping unflushed changes.
 */
#include "Clock.h"
#include "SettingsFileWatcher.h"
#include "SettingsStore.h"
#include "TestSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <clocale>
#include <unistd.h>
#include <optional>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedReads_data();
    void typedReads();
    void userValueHidesRegisteredDefault();
    void overrideIsNeverWritten();
    void valuesPersistAcrossReload();
    void flushReplacesTheFileAtomically();
    void flushMakesMissingFolders();
    void unreadableFileIsKeptAside_data();
    void unreadableFileIsKeptAside();
    void realReadIgnoresTheUserLocale();
    void flushWritesOnlyTheKeysChangedHere();
    void failedStepsLeaveNoChange();
    void reloadTakesOtherWritesAndKeepsOwnChanges();
    void watcherReloadsWhenAnotherWriterReplacesTheFile();

private:
    SettingsStore& store() { return SettingsStore::shared(); }
    QByteArray fileContent(const QString& path);
    QStringList keptFiles();

    // Held in an optional so that init can build, and cleanup destroy, one TestSettings for each
    // test function.
    std::optional<TestSettings> _settings;
};

void TestSettingsStore::init()
{
    _settings.emplace();
    // Every warning a test expects is announced with ignoreMessage; any other one is a fault.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestSettingsStore::cleanup()
{
    _settings.reset();
    Clock::reset();
}

// Returns empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray TestSettingsStore::fileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Lists the files in the settings folder whose names are the settings file name plus a dot and
// more, sorted by name. The settings file itself and a "-link" name do not match the pattern.
QStringList TestSettingsStore::keptFiles()
{
    const QFileInfo settingsFile(_settings->filePath());
    return settingsFile.dir().entryList({settingsFile.fileName() + QStringLiteral(".*")}, QDir::Files, QDir::Name);
}

// The registered defaults are strings while the settings window stores numbers and booleans:
// both must read alike, from either layer.
void TestSettingsStore::typedReads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<qint64>("asInteger");
    QTest::addColumn<double>("asReal");
    QTest::addColumn<QString>("asString"); // null: no string
    QTest::addColumn<int>("arrayCount");

    const QString none;
    QTest::newRow("text YES") << QVariant("YES") << true << qint64(0) << 0.0 << "YES" << 0;
    QTest::newRow("text NO") << QVariant("NO") << false << qint64(0) << 0.0 << "NO" << 0;
    // A text is true if it is YES or starts with a non-zero number, so "5.875" is true while "0"
    // and "abc" are false.
    QTest::newRow("text 5.875") << QVariant("5.875") << true << qint64(5) << 5.875 << "5.875" << 0;
    QTest::newRow("text abc") << QVariant("abc") << false << qint64(0) << 0.0 << "abc" << 0;
    // Numbers are read from the leading numeric part of a text, so "12abc" gives 12.
    QTest::newRow("text 12abc") << QVariant("12abc") << true << qint64(12) << 12.0 << "12abc" << 0;
    // Leading blanks are skipped and the sign is kept; the integer read truncates -7.5 to -7 and
    // ignores the trailing "kg".
    QTest::newRow("text with blanks and sign") << QVariant("  -7.5kg") << true << qint64(-7) << -7.5 << "  -7.5kg" << 0;
    QTest::newRow("text zero") << QVariant("0") << false << qint64(0) << 0.0 << "0" << 0;
    // The real read takes the exponent and gives 1000, while the integer read stops before 'e' and
    // gives 1.
    QTest::newRow("text with exponent") << QVariant("1e3") << true << qint64(1) << 1000.0 << "1e3" << 0;
    // Hex and "inf" read as zero and false, although strtod would accept both.
    QTest::newRow("text in hex is not a number") << QVariant("0x1A") << false << qint64(0) << 0.0 << "0x1A" << 0;
    QTest::newRow("text inf is not a number") << QVariant("inf") << false << qint64(0) << 0.0 << "inf" << 0;
    QTest::newRow("empty text") << QVariant("") << false << qint64(0) << 0.0 << "" << 0;
    // A value that is not a string gives a null string, not its text.
    QTest::newRow("integer 90") << QVariant(90) << true << qint64(90) << 90.0 << none << 0;
    QTest::newRow("real 5.875") << QVariant(5.875) << true << qint64(5) << 5.875 << none << 0;
    QTest::newRow("negative real truncates") << QVariant(-2.9) << true << qint64(-2) << -2.9 << none << 0;
    // 1e30 is beyond qint64, so the integer read saturates at the maximum.
    QTest::newRow("huge real saturates") << QVariant(1e30) << true << std::numeric_limits<qint64>::max() << 1e30 << none << 0;
    QTest::newRow("boolean true") << QVariant(true) << true << qint64(1) << 1.0 << none << 0;
    QTest::newRow("boolean false") << QVariant(false) << false << qint64(0) << 0.0 << none << 0;
    // Only the array read sees the list; every other read gives its default.
    QTest::newRow("list") << QVariant(QVariantList {"a", "b"}) << false << qint64(0) << 0.0 << none << 2;
    QTest::newRow("nothing stored") << QVariant() << false << qint64(0) << 0.0 << none << 0;
}

void TestSettingsStore::typedReads()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, asBool);
    QFETCH(qint64, asInteger);
    QFETCH(double, asReal);
    QFETCH(QString, asString);
    QFETCH(int, arrayCount);

    const QString key = QStringLiteral("Key");
    // Each row runs twice, once as a registered default and once as a user value, to show that
    // both layers read alike.
    for (const bool registered : {true, false}) {
        // A separate store on layer.json beside the settings file; it is made anew on each pass so
        // the first pass leaves nothing behind.
        SettingsStore layer(QDir(QFileInfo(_settings->filePath()).absolutePath()).filePath(QStringLiteral("layer.json")));
        // An invalid QVariant stands for storing nothing in either layer.
        if (stored.isValid()) {
            if (registered)
                layer.registerDefaults({{key, stored}});
            else
                layer.setValue(key, stored);
        }
        const char* which = registered ? "registered default" : "user value";
        QVERIFY2(layer.boolForKey(key) == asBool, which);
        QVERIFY2(layer.integerForKey(key) == asInteger, which);
        QVERIFY2(layer.realForKey(key) == asReal, which);
        QVERIFY2(layer.stringForKey(key) == asString, which);
        // Nullness is checked on its own because QString equality treats a null string and an
        // empty one alike.
        QVERIFY2(layer.stringForKey(key).isNull() == asString.isNull(), which);
        QVERIFY2(layer.arrayForKey(key).size() == arrayCount, which);
    }
}

void TestSettingsStore::userValueHidesRegisteredDefault()
{
    store().registerDefaults({{QStringLiteral("PayRate"), QStringLiteral("125")}});
    // The user value is an integer and the default is text; the read gives 90 while
    // registeredDefaults still holds "125".
    store().setValue(QStringLiteral("PayRate"), 90);

    QCOMPARE(store().realForKey(QStringLiteral("PayRate")), 90.0);
    QCOMPARE(store().registeredDefaults().value(QStringLiteral("PayRate")), QVariant("125"));

    // Registering again replaces the default but still does not reach past the user value.
    store().registerDefaults({{QStringLiteral("PayRate"), QStringLiteral("130")}});
    QCOMPARE(store().realForKey(QStringLiteral("PayRate")), 90.0);

    // Removing the user value exposes the latest registered default, 130, not the first one.
    store().removeValue(QStringLiteral("PayRate"));
    QCOMPARE(store().realForKey(QStringLiteral("PayRate")), 130.0);
}

void TestSettingsStore::overrideIsNeverWritten()
{
    store().setValue(QStringLiteral("Mailer"), QStringLiteral("Mail"));
    // The override wins over the user value for reads, but flush writes the user value only.
    store().setOverride(QStringLiteral("Mailer"), QStringLiteral("Eudora"));
    QCOMPARE(store().stringForKey(QStringLiteral("Mailer")), QStringLiteral("Eudora"));
    QVERIFY(store().flush());

    // After a reload the override is gone and the flushed user value shows again.
    _settings->reload();
    QCOMPARE(store().stringForKey(QStringLiteral("Mailer")), QStringLiteral("Mail"));
}

void TestSettingsStore::valuesPersistAcrossReload()
{
    const QVariantList descriptions {
        QVariantMap {{QStringLiteral("Description"), QStringLiteral("Design")}, {QStringLiteral("Rate"), QStringLiteral("90")}},
        QVariantMap {{QStringLiteral("Description"), QStringLiteral("Travel")}, {QStringLiteral("Rate"), QStringLiteral("")}},
    };
    // The default is registered in this run only; the checks at the end need it absent after
    // reload and absent from the file.
    store().registerDefaults({{QStringLiteral("TaxRate"), QStringLiteral("5.875")}});
    store().setValue(QStringLiteral("RemitAddress"), QStringLiteral("\t\tÅsa Öberg\n\t\tGötgatan 1\n"));
    store().setValue(QStringLiteral("NextInvoiceNumber"), qint64(1001));
    // 87.5 is exact as a float, so it reads back as exactly 87.5.
    store().setValue(QStringLiteral("PayRate"), 87.5f);
    store().setValue(QStringLiteral("EuroDates"), true);
    store().setValue(QStringLiteral("JobDescriptions"), descriptions);
    QVERIFY(store().flush());
    store().setValue(QStringLiteral("TwentyFourHour"), QStringLiteral("YES")); // flushed when the store goes

    _settings->reload();

    QCOMPARE(store().stringForKey(QStringLiteral("RemitAddress")), QStringLiteral("\t\tÅsa Öberg\n\t\tGötgatan 1\n"));
    QCOMPARE(store().integerForKey(QStringLiteral("NextInvoiceNumber")), qint64(1001));
    QCOMPARE(store().realForKey(QStringLiteral("PayRate")), 87.5);
    QCOMPARE(store().boolForKey(QStringLiteral("EuroDates")), true);
    // The list of maps must come back whole, nested values included.
    QCOMPARE(store().arrayForKey(QStringLiteral("JobDescriptions")), descriptions);
    QCOMPARE(store().boolForKey(QStringLiteral("TwentyFourHour")), true);
    // Registered defaults belong to the run that registered them.
    QVERIFY(!store().value(QStringLiteral("TaxRate")).isValid());
    QVERIFY(!fileContent(_settings->filePath()).contains("TaxRate"));
}

// A crash or a full disk during a flush must leave either the old file or the new one: the new
// content goes to another file that replaces the old, so a second name for the old file still
// shows the old content.
void TestSettingsStore::flushReplacesTheFileAtomically()
{
    store().setValue(QStringLiteral("Mailer"), QStringLiteral("Mail"));
    QVERIFY(store().flush());
    const QString secondName = _settings->filePath() + QStringLiteral("-link");
    // A hard link gives the same file a second name. If flush rewrote the file in place, this name
    // would show the new content too.
    QCOMPARE(::link(qPrintable(_settings->filePath()), qPrintable(secondName)), 0);
    const QByteArray before = fileContent(secondName);

    store().setValue(QStringLiteral("Mailer"), QStringLiteral("PowerMail"));
    QVERIFY(store().flush());

    // The second name still holds the old bytes, so flush put a new file in place of the old one.
    QCOMPARE(fileContent(secondName), before);
    QVERIFY(fileContent(_settings->filePath()).contains("PowerMail"));
    // Exactly two files remain, the settings file and the link, so the temporary file was removed
    // and nothing was kept aside.
    QCOMPARE(QFileInfo(_settings->filePath()).dir().entryList(QDir::Files).size(), 2); // no temporary left
}

void TestSettingsStore::flushMakesMissingFolders()
{
    // Two folder levels below the test folder do not exist yet.
    const QString path = QFileInfo(_settings->filePath()).absolutePath() + QStringLiteral("/config/Tallywick/settings.json");
    {
        // Scoped so that the first store is gone before the second one opens the same path.
        SettingsStore nested(path);
        nested.setValue(QStringLiteral("Mailer"), QStringLiteral("Mail"));
        QVERIFY(nested.flush());
    }
    SettingsStore again(path);
    QCOMPARE(again.stringForKey(QStringLiteral("Mailer")), QStringLiteral("Mail"));
}

void TestSettingsStore::unreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("PayRate = 90\n");
    // The three forms are text that is not JSON, a cut-off object, and valid JSON whose top level
    // is not an object.
    QTest::newRow("cut-off object") << QByteArray("{\"PayRate\": 90, \"Mailer\": \"Ma");
    QTest::newRow("top level is a list") << QByteArray("[\"PayRate\", 90]");
}

void TestSettingsStore::unreadableFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    // A fixed time puts both rounds in the same second, as the comment below requires.
    Clock::setNow(QDateTime(QDate(2004, 3, 5), QTime(14, 7)));
    const QRegularExpression warning(QStringLiteral("^Settings file .* is not readable"));

    // Twice in the same second: the second kept file must not replace the first.
    for (int round = 1; round <= 2; ++round) {
        // Round n adds n spaces, so the two kept files differ in content and each can be found.
        const QByteArray roundContent = content + QByteArray(round, ' ');
        QFile file(_settings->filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(roundContent);
        file.close();

        _settings->reload();
        // ignoreMessage comes after reload, and any warning fails the test, so the warning has to
        // come from the next use of the store, not from reload.
        QTest::ignoreMessage(QtWarningMsg, warning);
        store().registerDefaults({{QStringLiteral("PayRate"), QStringLiteral("125")}});
        // Nothing from the unreadable file is used, so the registered default 125 applies.
        QCOMPARE(store().realForKey(QStringLiteral("PayRate")), 125.0);

        const QStringList kept = keptFiles();
        // One more kept file per round, so the second round did not replace the first.
        QCOMPARE(kept.size(), round);
        QStringList contents;
        for (const QString& name : kept)
            contents << QString::fromUtf8(fileContent(QFileInfo(_settings->filePath()).dir().filePath(name)));
        QVERIFY2(contents.contains(QString::fromUtf8(roundContent)), qPrintable(kept.join(QLatin1Char(' '))));

        // The next flush writes a fresh file and leaves the kept ones alone.
        store().setValue(QStringLiteral("Mailer"), QStringLiteral("Mail"));
        QVERIFY(store().flush());
        QCOMPARE(keptFiles(), kept);
        QVERIFY(QJsonDocument::fromJson(fileContent(_settings->filePath())).isObject());
    }
}

// QCoreApplication takes LC_NUMERIC from the user's environment; stored texts always use ".".
void TestSettingsStore::realReadIgnoresTheUserLocale()
{
    // The locale name is copied into a std::string because setlocale may overwrite the string it
    // returns on a later call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocale = nullptr;
    // Installed locale names differ between systems, so several common decimal-comma names are
    // tried.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale)
        QSKIP("no locale with a decimal comma is installed");
    // The guard is installed only after a locale is found, and it restores the saved name on every
    // exit.
    auto restore = qScopeGuard([&previous] { std::setlocale(LC_NUMERIC, previous.c_str()); });

    store().setValue(QStringLiteral("TaxRate"), QStringLiteral("5.875"));
    // Under a comma locale, a locale-aware read would stop at the '.' and give 5.
    QCOMPARE(store().realForKey(QStringLiteral("TaxRate")), 5.875);
    QVERIFY(store().boolForKey(QStringLiteral("TaxRate")));
    // A locale-aware read of "0.5" would give 0 and so false; it must be true.
    store().setValue(QStringLiteral("TaxRate"), QStringLiteral("0.5"));
    QVERIFY(store().boolForKey(QStringLiteral("TaxRate")));
}

// Two stores on one file stand for two processes: each read the file before the other wrote.
void TestSettingsStore::flushWritesOnlyTheKeysChangedHere()
{
    {
        // The seed store never calls flush; the checks below find its values in the file, so
        // destroying a store writes its changes.
        SettingsStore seed(_settings->filePath());
        seed.setValue(QStringLiteral("Gone"), QStringLiteral("soon"));
        seed.setValue(QStringLiteral("PayRate"), 90);
    }
    // Both stores read the file before either one writes.
    SettingsStore first(_settings->filePath());
    SettingsStore second(_settings->filePath());

    first.setValue(QStringLiteral("Mailer"), QStringLiteral("Eudora"));
    QVERIFY(first.flush());
    // second read the file before first wrote Mailer, yet Mailer survives, so flush merges onto
    // the file's current content instead of writing a stale copy.
    second.setValue(QStringLiteral("TaxRate"), 7);
    // A removal is a change that flush writes too.
    second.removeValue(QStringLiteral("Gone"));
    QVERIFY(second.flush());

    const QJsonObject written = QJsonDocument::fromJson(fileContent(_settings->filePath())).object();
    QCOMPARE(written.value("Mailer").toString(), QStringLiteral("Eudora"));
    QCOMPARE(written.value("TaxRate").toInt(), 7);
    QCOMPARE(written.value("PayRate").toInt(), 90);
    QVERIFY(!written.contains("Gone"));
    // The writer now holds what it wrote: the other's key included.
    QCOMPARE(second.stringForKey(QStringLiteral("Mailer")), QStringLiteral("Eudora"));
    // No lock file is left after the flush.
    QVERIFY(!QFileInfo::exists(second.lockFilePath()));
}

void TestSettingsStore::failedStepsLeaveNoChange()
{
    store().setValue(QStringLiteral("NextInvoiceNumber"), 1000);
    QVERIFY(store().flush());
    const QByteArray before = fileContent(_settings->filePath());

    // When the step returns false, transact returns false, undoes the change in memory and writes
    // nothing.
    QVERIFY(!store().transact([this] {
        store().setValue(QStringLiteral("NextInvoiceNumber"), 1001);
        return false;
    }));
    QCOMPARE(store().integerForKey(QStringLiteral("NextInvoiceNumber")), 1000);
    QCOMPARE(fileContent(_settings->filePath()), before);

    // A failed inner step is dropped, the outer one's own change is written.
    QVERIFY(store().transact([this] {
        store().setValue(QStringLiteral("Mailer"), QStringLiteral("Mail"));
        store().transact([this] {
            store().setValue(QStringLiteral("NextInvoiceNumber"), 1001);
            return false;
        });
        return true;
    }));
    // After the reload the values come from the file, which shows that the outer step was written.
    _settings->reload();
    QCOMPARE(store().integerForKey(QStringLiteral("NextInvoiceNumber")), 1000);
    QCOMPARE(store().stringForKey(QStringLiteral("Mailer")), QStringLiteral("Mail"));
}

void TestSettingsStore::reloadTakesOtherWritesAndKeepsOwnChanges()
{
    store().setValue(QStringLiteral("PayRate"), 90);
    QVERIFY(store().flush());
    // Right after this store's own flush there is nothing new to report.
    QVERIFY(store().reloadIfChangedOnDisk().isEmpty());

    store().setValue(QStringLiteral("Mailer"), QStringLiteral("Mine")); // not flushed yet
    {
        // The other store writes its values when it is destroyed at the end of this scope.
        SettingsStore other(_settings->filePath());
        other.setValue(QStringLiteral("PayRate"), 95);
        other.setValue(QStringLiteral("Mailer"), QStringLiteral("Theirs"));
    }
    const QStringList changed = store().reloadIfChangedOnDisk();
    // Only PayRate is reported; the other writer's Mailer is masked by this store's unflushed
    // Mailer, which stays.
    QCOMPARE(changed, QStringList {QStringLiteral("PayRate")});
    QCOMPARE(store().integerForKey(QStringLiteral("PayRate")), 95);
    QCOMPARE(store().stringForKey(QStringLiteral("Mailer")), QStringLiteral("Mine"));
    QVERIFY(store().reloadIfChangedOnDisk().isEmpty());

    // A file caught half-written is neither taken nor set aside.
    QFile file(_settings->filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A cut-off file is ignored: the reload reports nothing, keeps 95 and, unlike an unreadable
    // file at start-up, sets nothing aside.
    file.write("{\"PayRate\": 1");
    file.close();
    QVERIFY(store().reloadIfChangedOnDisk().isEmpty());
    QCOMPARE(store().integerForKey(QStringLiteral("PayRate")), 95);
    QVERIFY(keptFiles().isEmpty());
}

void TestSettingsStore::watcherReloadsWhenAnotherWriterReplacesTheFile()
{
    store().setValue(QStringLiteral("PayRate"), 90);
    QVERIFY(store().flush());
    // The watcher is created after the flush so that it watches the existing file; the spy records
    // each settingsChanged signal.
    SettingsFileWatcher watcher;
    QSignalSpy changed(&watcher, &SettingsFileWatcher::settingsChanged);

    for (int rate : {95, 99}) { // the file is replaced each time: the watch must follow it
        {
            SettingsStore other(_settings->filePath());
            other.setValue(QStringLiteral("PayRate"), rate);
        }
        // QTRY_COMPARE spins the event loop until the watcher's reload shows the new rate, or its
        // timeout expires.
        QTRY_COMPARE(store().integerForKey(QStringLiteral("PayRate")), rate);
    }
    // One signal per replacement; the last one carries the list of changed keys.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.constLast().constFirst().toStringList(), QStringList {QStringLiteral("PayRate")});
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
