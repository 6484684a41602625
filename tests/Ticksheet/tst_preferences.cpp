/*
 * Checks the preferences layer against a settings file made anew for every test: registered
 * defaults, user values that hide them, label lookups, the invoice counter and how the report font
 * is resolved. init builds the TestSettings and then runs both initializers. restart rereads the
 * same file and runs them again, as a later launch of the program would. Every check reads through
 * SettingsStore::shared(). So a value only outlives restart if it reached the file, and a
 * registered default only shows where no user value hides it.
 */
#include "Constants.h"
#include "NotificationCenter.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "VelmorConstants.h"
#include "VelmorPreferences.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

#include <optional>

using Label = QString (*)();
// Lets a pointer to a label getter travel in a QTest data column, so each labels row names the
// Preferences function it checks.
Q_DECLARE_METATYPE(Label)

namespace {

// True only for the Int and LongLong type ids, so a counter posted as a real or as text is
// rejected.
bool isInteger(const QVariant& value)
{
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshUserDefaults();
    void registersKeysInOrder();
    void numberFromSettingsWindowHidesRegisteredText();
    void restoreToDefaultConditionKeepsCounterAndFrameworkKeys();
    void currencyResetWritesUserValues();
    void labels_data();
    void labels();
    void numericRateMovesToPayRate();
    void textRateIsAnOrdinaryLabel();
    void counterAdvancesAndNotifies();
    void nextNumberField_data();
    void nextNumberField();
    void reportFont_data();
    void reportFont();
    void reportFontKeepsItsFace();

private:
    SettingsStore& store() { return SettingsStore::shared(); }
    // Another run of the program on the same settings file.
    void restart();

    // Emplaced in init and reset in cleanup, so each test function works on its own TestSettings.
    std::optional<TestSettings> _settings;
};

void TestPreferences::init()
{
    // The settings come first; both initializers below register their defaults into the store it
    // backs.
    _settings.emplace();
    VelmorPreferences::initialize();
    Preferences::initialize();
}

void TestPreferences::cleanup()
{
    _settings.reset();
}

void TestPreferences::restart()
{
    // Rereads the file and registers again, so state held only in memory is dropped the way a new
    // launch would drop it.
    _settings->reload();
    VelmorPreferences::initialize();
    Preferences::initialize();
}

void TestPreferences::freshUserDefaults()
{
    // The getters convert: Rate is registered as the text "125" (see
    // numberFromSettingsWindowHidesRegisteredText), yet realForKey yields 125.0.
    QCOMPARE(store().realForKey(TaxRate), 5.875);
    QCOMPARE(store().realForKey(Rate), 125.0);
    QCOMPARE(store().realForKey(ShareCost), 800.0);
    QCOMPARE(store().boolForKey(AutoCheckForUpdates), true);
    QCOMPARE(store().boolForKey(ShowTrayIcon), true);
    QCOMPARE(store().integerForKey(IdleMinutes), 10);
    QCOMPARE(store().boolForKey(TaxGrossIncome), true);
    QCOMPARE(store().boolForKey(TaxableByDefault), false);
    QCOMPARE(store().boolForKey(TwentyFourHour), false);
    QCOMPARE(store().stringForKey(Mailer), QStringLiteral("Mail"));
    QCOMPARE(store().integerForKey(InvoiceNumber), qint64(1000));
    QCOMPARE(Preferences::currentInvoiceNumber(), QStringLiteral("1000"));
    QVERIFY(store().arrayForKey(JobDescriptions).isEmpty());

    const QString remit = store().stringForKey(RemitAddress);
    QVERIFY(remit.startsWith(QStringLiteral("\t\t")));
    QVERIFY(remit.endsWith(QLatin1Char('\n')));

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QCOMPARE(store().stringForKey(ReportFont), fixed.family());
    // The size is kept as text formatted with "%f", six decimals; a 10-point fixed font is stored
    // as "10.000000".
    QCOMPARE(store().stringForKey(ReportFontSize), QString::asprintf("%f", fixed.pointSizeF()));

    QCOMPARE(store().stringForKey(VelmorCCAddress), QStringLiteral(""));
    // Registered as an empty string, not left missing, so a null string here would mean the key is
    // absent.
    QVERIFY(!store().stringForKey(VelmorCCAddress).isNull());
    QVERIFY(store().userValues().isEmpty()); // registration writes nothing to the user's file
}

void TestPreferences::registersKeysInOrder()
{
    // Filled by the callback in registration order, which the comparison below depends on.
    QStringList keys;
    QVariantList values;
    Preferences::loadDictionary([&](const QString& key, const QVariant& value) {
        keys << key;
        values << value;
    });

    // 26 setting keys; the 36 label keys follow them, 62 pairs in all.
    const QStringList expectedSettings {
        TwentyFourHour, EuroDates, RemitAddress, CompanyLogoPath, KeepBackupFile, TaxRate,
        TaxableByDefault, Rate, EquityPercent, ShareCost, ResumeAction, Mailer, ExpenseDescriptions,
        JobDescriptions, AutoCheckForUpdates, ShowTrayIcon, IdleMinutes, OpenOnLaunch, ReportFontSize, ReportFont, IgnoreMoney,
        TaxGrossIncome, CurrencySymbol, DecimalSeparator, ThousandsSeparator, CurrencySymbolAfter,
    };
    const QStringList labels = Preferences::defaultStrings();
    // The indexes 22 and 34 below pin where the Unpaid and Paid labels sit among the 36.
    QCOMPARE(labels.size(), 36);
    QCOMPARE(labels.first(), QStringLiteral("**** I N V O I C E ****"));
    QCOMPARE(labels.at(22), QStringLiteral("Unpaid"));
    QCOMPARE(labels.at(34), QStringLiteral("Paid"));
    QCOMPARE(labels.last(), QStringLiteral("Please find the invoice attached as a PDF file."));
    QCOMPARE(keys, expectedSettings + labels); // the counter is not among them

    // Every default is text (or an empty list); each label's value is its own key.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QVariant& value = values.at(i);
        if (value.typeId() == QMetaType::QVariantList)
            QVERIFY2(value.toList().isEmpty(), qPrintable(keys.at(i)));
        else
            QVERIFY2(value.typeId() == QMetaType::QString, qPrintable(keys.at(i)));
    }
    // Labels start at index 26, just after the setting keys; each is registered with its own text
    // as its value.
    for (qsizetype i = expectedSettings.size(); i < keys.size(); ++i)
        QCOMPARE(values.at(i).toString(), keys.at(i));

    QVariantMap dictionary;
    // The map overload collapses any repeated key, so equal sizes also prove that no key was
    // registered twice.
    Preferences::loadDictionary(dictionary);
    QCOMPARE(dictionary.size(), keys.size());
    // The flag's default is the text "NO", not a boolean false.
    QCOMPARE(dictionary.value(CurrencySymbolAfter), QVariant(QStringLiteral("NO")));
}

void TestPreferences::numberFromSettingsWindowHidesRegisteredText()
{
    // Numbers and booleans set as the settings window would; the typed getters read them back
    // unchanged.
    store().setValue(Rate, 90);
    store().setValue(AutoCheckForUpdates, false);
    store().setValue(TaxRate, 7.25);

    QCOMPARE(store().realForKey(Rate), 90.0);
    QCOMPARE(store().boolForKey(AutoCheckForUpdates), false);
    QCOMPARE(store().realForKey(TaxRate), 7.25);
    // The user value hides the default without replacing it: the registered text is still there.
    QCOMPARE(store().registeredDefaults().value(Rate), QVariant(QStringLiteral("125")));
}

void TestPreferences::restoreToDefaultConditionKeepsCounterAndFrameworkKeys()
{
    // One list entry, reused for both description lists.
    const QVariantMap entry {{DESCRIPTION_KEY, QStringLiteral("Design")}, {RATE_KEY, QStringLiteral("90")}};
    Preferences::setNextInvoiceNumber(2500);
    store().setValue(JobDescriptions, QVariantList {entry});
    store().setValue(ExpenseDescriptions, QVariantList {entry});
    store().setValue(OpenOnLaunch, QVariantList {QStringLiteral("/tmp/Client.tickSheet")});
    // A label is stored under its own text, here "Total", with the user's wording as the value.
    store().setValue(QStringLiteral("Total"), QStringLiteral("Sum"));
    store().setValue(CurrencySymbol, QStringLiteral("€"));
    store().setValue(Rate, 90);
    store().setValue(PreferencesTabView, 2);
    store().setValue(VelmorCCAddress, QStringLiteral("books@example.com"));

    // Expected: the counter, the tab index and the Velmor CC address survive; lists, labels,
    // currency and rate return to their defaults.
    Preferences::restoreToDefaultCondition();
    restart(); // the reset reached the file

    QCOMPARE(Preferences::currentInvoiceNumber(), QStringLiteral("2500"));
    QVERIFY(store().arrayForKey(JobDescriptions).isEmpty());
    QVERIFY(store().arrayForKey(ExpenseDescriptions).isEmpty());
    QVERIFY(store().arrayForKey(OpenOnLaunch).isEmpty());
    QCOMPARE(Preferences::totalString(), QStringLiteral("Total"));
    QCOMPARE(store().stringForKey(CurrencySymbol), QStringLiteral("$"));
    // After the reset the rate reads back as the registered text "125", not the 90 set above.
    QCOMPARE(store().value(Rate), QVariant(QStringLiteral("125")));
    QCOMPARE(store().integerForKey(PreferencesTabView), qint64(2));
    QCOMPARE(store().stringForKey(VelmorCCAddress), QStringLiteral("books@example.com"));
}

void TestPreferences::currencyResetWritesUserValues()
{
    store().setValue(CurrencySymbol, QStringLiteral("kr"));
    store().setValue(DecimalSeparator, QStringLiteral(","));
    store().setValue(ThousandsSeparator, QStringLiteral("."));
    store().setValue(CurrencySymbolAfter, true);

    // The defaults are written as user values rather than removed, so userValues holds all four
    // afterwards.
    Preferences::resetCurrencyDefaults(store());

    const QVariantMap user = store().userValues();
    QCOMPARE(user.value(CurrencySymbol), QVariant(QStringLiteral("$")));
    QCOMPARE(user.value(DecimalSeparator), QVariant(QStringLiteral(".")));
    QCOMPARE(user.value(ThousandsSeparator), QVariant(QStringLiteral(",")));
    // A boolean true set by the user comes back as the text "NO".
    QCOMPARE(user.value(CurrencySymbolAfter), QVariant(QStringLiteral("NO")));
}

void TestPreferences::labels_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<Label>("label");
    QTest::addColumn<QString>("expected");

    // An invalid QVariant makes labels() write nothing, so the getter falls back to its default.
    const QVariant nothing;
    QTest::newRow("total, nothing stored") << "Total" << nothing << Label(&Preferences::totalString) << "Total";
    QTest::newRow("paid mark, nothing stored") << "(pd)" << nothing << Label(&Preferences::pdString) << "(pd)";
    // An empty key with nothing stored: the money heading has no stored text and returns its
    // built-in tab-separated line.
    QTest::newRow("money heading, nothing stored") << "" << nothing << Label(&Preferences::header2String)
                                                   << "Date:\tHours:\tRate:\tAmount:\tDescription:\n";
    QTest::newRow("dash, nothing stored") << "-" << nothing << Label(&Preferences::dashString) << "-";
    QTest::newRow("total, user text") << "Total" << QVariant("Sum") << Label(&Preferences::totalString) << "Sum";
    // Empty text counts as unset and falls back to the key's own text.
    QTest::newRow("total, empty text") << "Total" << QVariant("") << Label(&Preferences::totalString) << "Total";
    // A single space is not empty, so it is kept as the user's label.
    QTest::newRow("dash, cleared") << "-" << QVariant(" ") << Label(&Preferences::dashString) << " ";
    // Both unpaid getters read the one "Unpaid" key, so one stored value changes both.
    QTest::newRow("Unpaid key, summary label") << "Unpaid" << QVariant("Open") << Label(&Preferences::stillUnpaidString) << "Open";
    QTest::newRow("Unpaid key, unpaid label") << "Unpaid" << QVariant("Open") << Label(&Preferences::unpaidString) << "Open";
    QTest::newRow("paid, user text") << "Paid" << QVariant("Settled") << Label(&Preferences::paidString) << "Settled";
}

void TestPreferences::labels()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(Label, label);
    QFETCH(QString, expected);
    // Only valid rows write; invalid ones test the untouched default.
    if (stored.isValid())
        store().setValue(key, stored);
    QCOMPARE(label(), expected);
}

// Settings of earlier versions as they lie on disk: the pay rate under "Rate".
void TestPreferences::numericRateMovesToPayRate()
{
    // Writes the file before restart, the way earlier versions left it on disk.
    QFile file(_settings->filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"Rate": 85, "Mailer": "Eudora"})");
    file.close();
    restart();

    // The literal "Rate" now holds the label text; the Rate constant names a different key, which
    // holds the pay rate.
    QCOMPARE(Preferences::rateString(), QStringLiteral("Rate"));
    // The moved value is stored as a Float, not as the original integer 85.
    QCOMPARE(store().value(Rate).typeId(), QMetaType::Float);
    QCOMPARE(store().realForKey(Rate), 85.0);
    QCOMPARE(store().value(QStringLiteral("Rate")), QVariant(QStringLiteral("Rate")));

    _settings->reload(); // written at once, not only when the program ends
    QCOMPARE(store().realForKey(Rate), 85.0);
    QCOMPARE(store().stringForKey(QStringLiteral("Rate")), QStringLiteral("Rate"));
    QCOMPARE(store().stringForKey(Mailer), QStringLiteral("Eudora"));
}

void TestPreferences::textRateIsAnOrdinaryLabel()
{
    store().setValue(Rate, 90);
    // Text under "Rate" needs no move: it is an ordinary label and the pay rate stays 90.
    store().setValue(QStringLiteral("Rate"), QStringLiteral("Hourly"));
    QCOMPARE(Preferences::rateString(), QStringLiteral("Hourly"));
    QCOMPARE(store().realForKey(Rate), 90.0);
}

void TestPreferences::counterAdvancesAndNotifies()
{
    QVariantList posted;
    {
        // Lives only in this block; leaving the block destroys it and so ends the subscription.
        QObject observer;
        NotificationCenter::shared().addObserver(InvoiceNumberUpdatedNotification, &observer,
                                                 [&posted](const QVariant& object) { posted << object; });
        QVERIFY(Preferences::wantsInvoiceNumber());
        // Each call returns the current number and then advances the counter: "1000" is returned
        // and 1001 posted, then "1001" is returned and 1002 posted.
        QCOMPARE(Preferences::nextInvoiceNumber(), QStringLiteral("1000"));
        QCOMPARE(Preferences::nextInvoiceNumber(), QStringLiteral("1001"));
        // A post under another name must not reach the observer.
        NotificationCenter::shared().post(MoneyFormatChangedNotification); // another name
    }
    QCOMPARE(posted, (QVariantList {qint64(1001), qint64(1002)}));
    QVERIFY(isInteger(posted.first()));

    // Advances to 1003 with no one listening; restart below proves the count was stored anyway.
    Preferences::nextInvoiceNumber(); // the observer is gone
    QCOMPARE(posted.size(), 2);

    restart();
    QCOMPARE(Preferences::currentInvoiceNumber(), QStringLiteral("1003"));
}

// What the settings window's next-number field does with what the user typed.
void TestPreferences::nextNumberField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("numbering");

    QTest::newRow("42") << "42" << "42" << true;
    // The typed text is read as a leading number: "007" becomes 7, and " 17 apples" becomes 17
    // after the space.
    QTest::newRow("leading zeros") << "007" << "7" << true;
    QTest::newRow("number then words") << " 17 apples" << "17" << true;
    // Zero, blank and non-numeric input all store an empty value, which turns numbering off.
    QTest::newRow("zero") << "0" << "" << false;
    QTest::newRow("empty") << "" << "" << false;
    QTest::newRow("one space") << " " << "" << false;
    QTest::newRow("words") << "abc" << "" << false;
    // A negative number is stored and shown as typed but does not count as numbering.
    QTest::newRow("negative stays but numbering is off") << "-5" << "-5" << false;
}

void TestPreferences::nextNumberField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, numbering);

    Preferences::setNextInvoiceNumberString(typed);
    restart(); // an empty value must survive: it hides the registered 1000

    QCOMPARE(Preferences::currentInvoiceNumber(), shown);
    QCOMPARE(Preferences::wantsInvoiceNumber(), numbering);
    // With numbering on, the first number handed out is the one just shown.
    if (numbering)
        QCOMPARE(Preferences::nextInvoiceNumber(), shown);
}

void TestPreferences::reportFont_data()
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QString otherFamily;
    // Picks the first installed family that differs from the fixed font, ignoring case; it stays
    // empty if there is none.
    for (const QString& family : QFontDatabase::families()) {
        if (family.compare(fixed.family(), Qt::CaseInsensitive) != 0) {
            otherFamily = family;
            break;
        }
    }

    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // Null name and size mean nothing is stored, so the registered fixed font and size apply.
    QTest::newRow("registered default") << QString() << QString() << fixed.family() << fixed.pointSizeF() << false << false;
    // Skipped when no other family is installed.
    if (!otherFamily.isEmpty())
        QTest::newRow("installed family") << otherFamily << "13.5" << otherFamily << 13.5 << false << false;
    QTest::newRow("unknown family") << "No Such Face 4711" << "13.5" << fixed.family() << fixed.pointSizeF() << false
                                    << false;
    // An unreadable size makes the whole font fall back, family included.
    QTest::newRow("no size") << otherFamily << "abc" << fixed.family() << fixed.pointSizeF() << false << false;
    // A face of an installed family: the family's name followed by the style.
    QTest::newRow("a face the family lists") << "DejaVu Sans Mono Bold Oblique" << "11" << "DejaVu Sans Mono" << 11.0
                                             << true << true;
    // Only italic is set here; the name carries no bold word.
    QTest::newRow("a face made up of bold and italic") << "DejaVu Sans Mono Italic" << "11" << "DejaVu Sans Mono"
                                                       << 11.0 << false << true;
    QTest::newRow("a style of an unknown family") << "No Such Face Bold" << "11" << fixed.family()
                                                  << fixed.pointSizeF() << false << false;
}

void TestPreferences::reportFont()
{
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, family);
    QFETCH(double, pointSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    // isNull, not isEmpty: the "no size" row stores an empty name when otherFamily is empty, and
    // that must still be written.
    if (!name.isNull())
        store().setValue(ReportFont, name);
    if (!size.isNull())
        store().setValue(ReportFontSize, size);
    const QFont font = Preferences::reportFont();
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), pointSize);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
}

// Every face a family offers comes back from the name it is stored under.
void TestPreferences::reportFontKeepsItsFace()
{
    const QString family = QStringLiteral("DejaVu Sans Mono");
    const QStringList styles = QFontDatabase::styles(family);
    // A family with at least four faces, so the loop covers more than the regular style.
    QVERIFY(styles.size() >= 4);
    for (const QString& style : styles) {
        const QFont chosen = QFontDatabase::font(family, style, 12);
        // Stores the name nameOfFont gives, the same form the "a face" rows above spell out.
        store().setValue(ReportFont, Preferences::nameOfFont(chosen));
        const QFont font = Preferences::reportFont();
        QCOMPARE(font.family(), family);
        QVERIFY2(font.bold() == chosen.bold() && font.italic() == chosen.italic(), qPrintable(style));
        // QFontInfo reports the face actually matched, so this catches a name that resolves to a
        // neighbouring style.
        QCOMPARE(QFontInfo(font).styleName(), QFontInfo(chosen).styleName());
    }
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
