/*
 * Tests the shared settings window plug-in by driving it as a user would and checking what reaches
 * the settings store. Each test starts in init with a fresh TestSettings store and registered
 * defaults. It then loads the one shared panel, shows it and attaches a QAbstractItemModelTester
 * to each of its three tables. Cleanup closes the window before dropping the store, so edits still
 * open land in that test's settings. Tests send clicks, typed keys ended by Tab or Return, and
 * hand-built drag and drop events, then usually reload the store to read what reached the file.
 * Data-driven slots pass control names, keys and PanelAction callables as rows, and helpers open
 * the tab holding a control before touching it.
 */
#include "Bundle.h"
#include "Constants.h"
#include "DesktopIdleSource.h"
#include "NotificationCenter.h"
#include "PlugIns/SettingsPanelInterface.h"
#include "PlugInLoader.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "VelmorConstants.h"
#include "VelmorPreferences.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Class name the loader knows the panel by; the resource bundle is looked up under it, and the
// shared object's objectName must equal it.
const QString PanelName = QStringLiteral("SettingsPanel");

// Columns of the description tables and the phrase table.
constexpr int DragColumn = 0;
constexpr int RateColumn = 1;
constexpr int DescriptionColumn = 2;
// In the phrase table column 1 holds the user's text, while column 0 shows the default text and is
// read-only, as phraseTableListsTheLabelsInRowOrder checks on row 18.
constexpr int DesiredPhraseColumn = 1;

// Asks the loader for its shared instance on each call; the first test compares the result with
// the pointer kept by init, so repeated calls must give one object.
QObject* sharedPanelObject()
{
    return PlugInLoader::sharedInstanceOfClassName(PanelName);
}

// Builds the stored form of a description list: one map per entry, in input order, with the text
// under DESCRIPTION_KEY and an empty rate; an empty input gives an empty list.
QVariantList descriptionList(const QStringList& descriptions)
{
    QVariantList list;
    for (const QString& description : descriptions)
        list << QVariantMap {{DESCRIPTION_KEY, description}, {RATE_KEY, QString()}};
    return list;
}

// Reads the list under key straight from the shared store and keeps only each entry's description,
// so tests compare order and text but not rates; an entry without a description gives an empty
// string.
QStringList descriptionsIn(const QString& key)
{
    QStringList descriptions;
    for (const QVariant& entry : SettingsStore::shared().arrayForKey(key))
        descriptions << entry.toMap().value(DESCRIPTION_KEY).toString();
    return descriptions;
}

// Only double, int and long long count as numbers; float, unsigned types and numeric text such as
// "42" do not, so a number stored as text fails storedText's check.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

// A stored value in the form the test expects: booleans and numbers must be stored as such (the
// window writes real values), anything else is compared as text.
QString storedText(const QString& key, const QVariant& expected)
{
    const QVariant value = SettingsStore::shared().value(key);
    // Only the stored type is checked, so the text "YES" or "true" also fails a boolean
    // expectation; the marker text puts the value that was found into the QCOMPARE message.
    if (expected.typeId() == QMetaType::Bool && value.typeId() != QMetaType::Bool)
        return QStringLiteral("<not a boolean: %1>").arg(value.toString());
    if (isNumber(expected))
        return isNumber(value) ? QString::number(value.toDouble())
                               : QStringLiteral("<not a number: %1>").arg(value.toString());
    // Anything else compares as text, so a missing value and an empty string both give "", which
    // is how the rows that turn invoice numbering off expect it.
    return value.toString();
}

// Formats the expectation the same way storedText formats a stored number, so 42 and 42.0 both
// become "42"; a boolean true becomes "true", matching a stored bool's text.
QString expectedText(const QVariant& expected)
{
    return isNumber(expected) ? QString::number(expected.toDouble()) : expected.toString();
}

// Writes a 40 by 20 solid image to folder/name and returns its path, or an empty string if saving
// fails; the file format follows the suffix, so callers pass .png names.
QString writeImage(const QString& folder, const QString& name)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const QString path = folder + QLatin1Char('/') + name;
    return image.save(path) ? path : QString();
}

// Check boxes and radio buttons take clicks on their box and label only, not across their whole width.
void click(QAbstractButton* button)
{
    // The click lands 8 pixels from the left edge at half height, inside the box and the start of
    // the label; push buttons take it as well.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

using PanelAction = std::function<void(QWidget* panel)>;

} // namespace

// Registers the callable type so QTest data columns can hold actions that run against the panel
// widget.
Q_DECLARE_METATYPE(PanelAction)

class TestSettingsPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneSharedWindowNamedAfterItsLayout();
    void showingReloadsEveryControl();
    void storedTabIsSelectedWhenTheWindowIsMade_data();
    void storedTabIsSelectedWhenTheWindowIsMade();
    void showCallsOpenTheirTab_data();
    void showCallsOpenTheirTab();
    void everyTabHasItsOwnMnemonics();

    void buttonsStoreAtOnce_data();
    void buttonsStoreAtOnce();
    void textFieldsCommitWhenEditingEnds_data();
    void textFieldsCommitWhenEditingEnds();
    void remitAddressKeepsTabsAndIsStoredOnLeaving();
    void notificationsFollowTheirSettings_data();
    void notificationsFollowTheirSettings();
    void invoiceFieldFollowsTheCounter();
    void mailerStoresTheChosenName_data();
    void mailerStoresTheChosenName();

    void phraseTableListsTheLabelsInRowOrder();
    void phraseEditsAreStoredUnderTheDefaultText_data();
    void phraseEditsAreStoredUnderTheDefaultText();

    void reportFontComesFromTheFontChooser();
    void logoDrops_data();
    void logoDrops();
    void logoFromTheOpenPanel();

    void addPutsTheNewEntryBelowTheSelection_data();
    void addPutsTheNewEntryBelowTheSelection();
    void editingACellReplacesOneValue();
    void removeSelectsTheRowThatTookItsPlace_data();
    void removeSelectsTheRowThatTookItsPlace();
    void dragReordersTheList_data();
    void dragReordersTheList();
    void altArrowsMoveTheSelectedEntry_data();
    void altArrowsMoveTheSelectedEntry();

    void restoreDefaultsKeepsTheCounterAndEmptiesTheLists();
    void idleMinutesAndWhetherTheDesktopTellsThem();

private:
    // Finds a descendant of the panel by object name and type; when none exists it warns with the
    // name and returns null, so the failing check that follows shows what was missing.
    template <typename Widget>
    Widget* child(const char* name) const
    {
        auto* widget = _panel->findChild<Widget*>(QLatin1String(name));
        if (!widget)
            qWarning("no %s in the window", name);
        return widget;
    }
    QTabWidget* tabView() const { return child<QTabWidget>("tabView"); }
    void showPageOf(QWidget* widget) const;
    void typeInto(QLineEdit* field, const QString& text, Qt::Key ending) const;
    QTableView* showList(const char* tableName, int innerIndex) const;
    void dragRow(QTableView* table, int from, int to, int column, Qt::KeyboardModifiers modifiers) const;
    QList<int> selectedRows(QTableView* table) const;

    // Engaged by init and reset by cleanup, so each test works on its own store; reload re-reads
    // what was written to its file.
    std::optional<TestSettings> _settings;
    // The shared panel seen as a widget and as its plug-in interface; both point at the same
    // loader object and every init sets them again.
    QWidget* _panel = nullptr;
    SettingsPanelInterface* _interface = nullptr;
    // One model tester per table, made in init and destroyed at the start of cleanup, so model
    // signals are checked for consistency throughout each test.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> _modelTesters;
    // Holds the image and text files written by the logo tests for the whole run; QTemporaryDir
    // removes them when the test object is destroyed.
    QTemporaryDir _files;
};

void TestSettingsPanel::initTestCase()
{
    // Fails the run up front when the panel's resource bundle cannot be found, instead of letting
    // every init fail on a null instance.
    QVERIFY2(!Bundle::pathForResource(PanelName, QStringLiteral("bundle")).isEmpty(),
             "SettingsPanel.bundle must be in TALLYWICK_RESOURCES (run through ctest)");
    QVERIFY(_files.isValid());
}

void TestSettingsPanel::init()
{
    // The fresh store comes first so that both initialize calls below register their defaults into
    // it before the panel reads any value.
    _settings.emplace();
    VelmorPreferences::initialize();
    Preferences::initialize();
    // The loader returns the same shared object in every test; init casts it both ways, resizes it
    // and shows it again.
    QObject* instance = sharedPanelObject();
    _panel = qobject_cast<QWidget*>(instance);
    _interface = qobject_cast<SettingsPanelInterface*>(instance);
    QVERIFY(_panel && _interface);
    // A fixed size keeps row rectangles and click points the same from test to test for the drag
    // and click helpers.
    _panel->resize(640, 560);
    _interface->showWindow();
    // Key clicks and focus changes only reach the controls once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(_panel));
    // Each of the three tables gets a tester that reports inconsistent model signals as Qt Test
    // failures.
    for (const char* table : {"phraseTableView", "expenseDescriptionTableView", "jobDescriptionTableView"})
        _modelTesters.push_back(std::make_unique<QAbstractItemModelTester>(
            child<QTableView>(table)->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
}

void TestSettingsPanel::cleanup()
{
    _modelTesters.clear();
    // Whatever is still being edited goes to this test's settings, not the next one's.
    _panel->close();
    _settings.reset();
}

// Selects the outer tab page whose page widget contains the given widget, since controls on a
// hidden page get neither clicks nor focus; a widget on no page leaves the current tab as it was.
void TestSettingsPanel::showPageOf(QWidget* widget) const
{
    for (int page = 0; page < tabView()->count(); ++page) {
        if (tabView()->widget(page)->isAncestorOf(widget))
            tabView()->setCurrentIndex(page);
    }
}

// Types as a user would: shows the page, gives focus with the Tab reason, selects all so the text
// replaces the old contents, and ends with the given key so the field's end-of-editing commit
// runs.
void TestSettingsPanel::typeInto(QLineEdit* field, const QString& text, Qt::Key ending) const
{
    showPageOf(field);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    // Empty text is entered as one Backspace over the selection, clearing the field; keyClicks
    // with an empty string sends nothing and would leave the old text in place.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    QTest::keyClick(field, ending);
}

// Opens the Lists page and its inner tab (0 for expenses, 1 for jobs) and returns the named table,
// which has to be on that inner page for clicks and keys to reach it.
QTableView* TestSettingsPanel::showList(const char* tableName, int innerIndex) const
{
    tabView()->setCurrentWidget(child<QWidget>("listsTab"));
    child<QTabWidget>("expenseJobTabView")->setCurrentIndex(innerIndex);
    return child<QTableView>(tableName);
}

// Press, a first step past the drag distance, the move and the release, as the window system
// sends them; QTest's own moves carry no buttons.
void TestSettingsPanel::dragRow(QTableView* table, int from, int to, int column, Qt::KeyboardModifiers modifiers) const
{
    // Points are in viewport coordinates, taken from the centres of the source and target cells in
    // the given column.
    QWidget* viewport = table->viewport();
    const QPoint start = table->visualRect(table->model()->index(from, column)).center();
    const QPoint end = table->visualRect(table->model()->index(to, column)).center();
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, start);
    // The first move goes 12 pixels toward the target so the drag begins before the final point;
    // with from equal to to it goes 12 pixels down. Example: row 0 to row 2 moves to start plus
    // 12, then to the centre of row 2.
    for (const QPoint& point : {start + QPoint(0, end.y() >= start.y() ? 12 : -12), end}) {
        // The event's own button is NoButton because a move changes no button, while the held
        // buttons carry LeftButton so the view sees a drag in progress.
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    // Releasing over the target cell ends the drag there; when from equals to, the release lands
    // on the starting cell.
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, end);
}

// Collects the rows whose every column is selected, in the order the selection model gives them;
// empty when nothing is selected.
QList<int> TestSettingsPanel::selectedRows(QTableView* table) const
{
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

// The window

void TestSettingsPanel::oneSharedWindowNamedAfterItsLayout()
{
    // The loader must hand back the very object init showed, so the window is one shared instance.
    QCOMPARE(sharedPanelObject(), _panel);
    QCOMPARE(_panel->objectName(), PanelName);
    auto* mailers = child<QComboBox>("mailerPop");
    // Gathers the popup's item texts in order; mailerStoresTheChosenName reaches its choices by
    // Down keys, so this order matters there too.
    QStringList names;
    for (int item = 0; item < mailers->count(); ++item)
        names << mailers->itemText(item);
    QCOMPARE(names, (QStringList {"Mail", "PowerMail", "Eudora", "Mailsmith 1.5", "Entourage", "Outlook Express",
                                  "Entourage X"}));
}

void TestSettingsPanel::showingReloadsEveryControl()
{
    SettingsStore& settings = SettingsStore::shared();
    // Values mix text "YES"/"NO", booleans and numbers; the window must turn each form into the
    // control state checked below.
    settings.setValue(TwentyFourHour, QStringLiteral("YES"));
    settings.setValue(EuroDates, true);
    settings.setValue(Rate, 90.0);
    settings.setValue(TaxGrossIncome, QStringLiteral("NO"));
    settings.setValue(ResumeAction, 7); // pauses nothing, like 2
    settings.setValue(Mailer, QStringLiteral("Entourage X"));
    settings.setValue(CurrencySymbol, QStringLiteral("EUR"));
    settings.setValue(VelmorCCAddress, QStringLiteral("books@example.com"));
    settings.setValue(InvoiceNumber, 2500);
    settings.setValue(RemitAddress, QStringLiteral("\tAcme\n"));
    settings.setValue(JobDescriptions, descriptionList({"Design", "Review"}));
    // Showing the already built window again has to reload every control from the store set just
    // above.
    _interface->showWindow();

    QVERIFY(child<QRadioButton>("twentyFourHourButton")->isChecked());
    QVERIFY(child<QRadioButton>("dayFirstButton")->isChecked());
    QVERIFY(child<QRadioButton>("taxCashButton")->isChecked());
    QVERIFY(child<QRadioButton>("resumeNothingButton")->isChecked());
    QVERIFY(child<QCheckBox>("autoCheckForUpdatesSwitch")->isChecked()); // registered "YES"
    QVERIFY(!child<QCheckBox>("taxableSwitch")->isChecked());
    QCOMPARE(child<QLineEdit>("rateField")->text(), QStringLiteral("90"));
    // No tax rate was set here, so the field shows the registered default.
    QCOMPARE(child<QLineEdit>("taxRateField")->text(), QStringLiteral("5.875"));
    QCOMPARE(child<QLineEdit>("symbolField")->text(), QStringLiteral("EUR"));
    QCOMPARE(child<QLineEdit>("ccAddressField")->text(), QStringLiteral("books@example.com"));
    QCOMPARE(child<QLineEdit>("nextInvoiceField")->text(), QStringLiteral("2500"));
    // With no logo path stored the field stays empty.
    QCOMPARE(child<QLineEdit>("logoPathField")->text(), QString());
    // The leading tab and trailing newline survive the trip from the store into the text edit.
    QCOMPARE(child<QPlainTextEdit>("addressText")->toPlainText(), QStringLiteral("\tAcme\n"));
    QCOMPARE(child<QComboBox>("mailerPop")->currentText(), QStringLiteral("Entourage X"));
    QCOMPARE(child<QTableView>("jobDescriptionTableView")->model()->rowCount(), 2);
    // Nothing was stored for expenses, so that table has no rows.
    QCOMPARE(child<QTableView>("expenseDescriptionTableView")->model()->rowCount(), 0);

    // A mailer name that is not in the popup leaves no item selected instead of falling back to
    // the first.
    settings.setValue(Mailer, QStringLiteral("Pigeon"));
    _interface->showWindow();
    QCOMPARE(child<QComboBox>("mailerPop")->currentIndex(), -1);
}

void TestSettingsPanel::storedTabIsSelectedWhenTheWindowIsMade_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("selected");
    // Rows: nothing stored, an index within range, and 99, past the last tab; both the missing and
    // the out-of-range value open tab 0.
    QTest::newRow("nothing stored opens the first tab") << QVariant() << 0;
    QTest::newRow("stored index 3") << QVariant(3) << 3;
    QTest::newRow("index past the last tab opens the first") << QVariant(99) << 0;
}

void TestSettingsPanel::storedTabIsSelectedWhenTheWindowIsMade()
{
    QFETCH(QVariant, stored);
    QFETCH(int, selected);
    if (stored.isValid())
        SettingsStore::shared().setValue(PreferencesTabView, stored);
    // A separate, unshared instance is built so its construction reads the stored tab; the
    // unique_ptr deletes it when the test ends.
    std::unique_ptr<QObject> fresh(PlugInLoader::instanceOfClassName(PanelName));
    auto* tabs = fresh->findChild<QTabWidget*>(QStringLiteral("tabView"));
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), selected);
}

void TestSettingsPanel::showCallsOpenTheirTab_data()
{
    QTest::addColumn<PanelAction>("show");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("innerIndex"); // -1: the lists are not shown
    QTest::addColumn<QString>("control"); // a control the tab must hold
    // Turns a pointer to an interface member into a PanelAction that casts the panel and calls
    // that member, so the rows differ only in which show method runs.
    auto call = [](void (SettingsPanelInterface::*show)()) {
        return PanelAction([show](QWidget* panel) { (qobject_cast<SettingsPanelInterface*>(panel)->*show)(); });
    };

    QTest::newRow("update check opens Misc, index 4")
        << call(&SettingsPanelInterface::showCheckUpdatesPrefAction)
        << "miscTab" << -1 << "autoCheckForUpdatesSwitch";
    QTest::newRow("expense descriptions open Lists at the first list")
        << call(&SettingsPanelInterface::showExpenseDescriptionsTab)
        << "listsTab" << 0 << "expenseDescriptionTableView";
    QTest::newRow("job descriptions open Lists at the second list")
        << call(&SettingsPanelInterface::showJobDescriptionTab)
        << "listsTab" << 1 << "jobDescriptionTableView";
}

void TestSettingsPanel::showCallsOpenTheirTab()
{
    QFETCH(PanelAction, show);
    QFETCH(QString, page);
    QFETCH(int, innerIndex);
    QFETCH(QString, control);

    // The window is closed and both tab widgets are moved off the expected pages first, so the
    // checks below prove that the show call itself chose them.
    _panel->close();
    tabView()->setCurrentIndex(0);
    // Example: for the expense row (inner index 0) the inner tab starts at 1; for the job row and
    // the Misc row it starts at 0.
    child<QTabWidget>("expenseJobTabView")->setCurrentIndex(innerIndex == 0 ? 1 : 0);
    show(_panel);

    QVERIFY(_panel->isVisible());
    QCOMPARE(tabView()->currentWidget()->objectName(), page);
    QVERIFY(tabView()->currentWidget()->isAncestorOf(_panel->findChild<QWidget*>(control)));
    if (page == QLatin1String("miscTab"))
        QCOMPARE(tabView()->currentIndex(), 4);
    if (innerIndex >= 0)
        QCOMPARE(child<QTabWidget>("expenseJobTabView")->currentIndex(), innerIndex);
    // Whatever tab the show call opened is also stored under PreferencesTabView.
    QCOMPARE(SettingsStore::shared().integerForKey(PreferencesTabView), tabView()->currentIndex());
}

void TestSettingsPanel::everyTabHasItsOwnMnemonics()
{
    // Collects every clash on every page and compares once at the end, so a single failure lists
    // all problems.
    QStringList problems;
    for (int page = 0; page < tabView()->count(); ++page) {
        // The map starts empty for each page, since only labels and buttons on the same page must
        // not share a letter.
        QMap<QChar, QString> owners;
        auto note = [&](const QString& text, const QString& owner) {
            // Only the first & in a text counts, and an & at the very end is ignored; the letter
            // is lower-cased, so &A and &a clash.
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (at < 0 || at + 1 >= text.size())
                return;
            const QChar letter = text.at(at + 1).toLower();
            if (owners.contains(letter))
                problems << QStringLiteral("%1 and %2 share Alt+%3").arg(owners.value(letter), owner, letter);
            // The newest owner replaces the earlier one, so a third holder of a letter is reported
            // against the second.
            owners.insert(letter, owner);
        };
        QWidget* tab = tabView()->widget(page);
        for (QLabel* label : tab->findChildren<QLabel*>()) {
            note(label->text(), label->objectName());
            // A label with a mnemonic but no buddy has no widget to pass focus to.
            if (label->text().contains(QLatin1Char('&')) && !label->buddy())
                problems << label->objectName() + QStringLiteral(" leads nowhere");
        }
        for (QAbstractButton* button : tab->findChildren<QAbstractButton*>())
            note(button->text(), button->objectName());
    }
    QCOMPARE(problems, QStringList());
}

// Controls and their settings

void TestSettingsPanel::buttonsStoreAtOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("before"); // stored before the window shows
    QTest::addColumn<QVariant>("stored");

    // Each row stores the opposite state before the window shows, often as the text "YES"/"NO" or
    // a numeric string, and expects the click to store a real boolean or number.
    QTest::newRow("24-hour clock") << "twentyFourHourButton" << TwentyFourHour << QVariant("NO") << QVariant(true);
    QTest::newRow("12-hour clock") << "twelveHourButton" << TwentyFourHour << QVariant("YES") << QVariant(false);
    QTest::newRow("day-first dates") << "dayFirstButton" << EuroDates << QVariant("NO") << QVariant(true);
    QTest::newRow("keep backup") << "keepBackupFileSwitch" << KeepBackupFile << QVariant("NO") << QVariant(true);
    QTest::newRow("taxable by default") << "taxableSwitch" << TaxableByDefault << QVariant("NO") << QVariant(true);
    QTest::newRow("tax on the cash part") << "taxCashButton" << TaxGrossIncome << QVariant("YES") << QVariant(false);
    QTest::newRow("symbol after the amount")
        << "symbolAfterButton" << CurrencySymbolAfter << QVariant("NO") << QVariant(true);
    QTest::newRow("update check off")
        << "autoCheckForUpdatesSwitch" << AutoCheckForUpdates << QVariant("YES") << QVariant(false);
    QTest::newRow("leave money out") << "ignoreMoneySwitch" << IgnoreMoney << QVariant("NO") << QVariant(true);
    QTest::newRow("no tray icon") << "showTrayIconSwitch" << ShowTrayIcon << QVariant("YES") << QVariant(false);
    // The resume buttons store integers: 1 for all clients, 2 for nothing and 0 for the same
    // client.
    QTest::newRow("resume pauses all clients")
        << "resumeAllClientsButton" << ResumeAction << QVariant("0") << QVariant(1);
    QTest::newRow("resume pauses nothing") << "resumeNothingButton" << ResumeAction << QVariant("0") << QVariant(2);
    QTest::newRow("resume pauses the same client")
        << "resumeSameClientButton" << ResumeAction << QVariant(2) << QVariant(0);
}

void TestSettingsPanel::buttonsStoreAtOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    QFETCH(QVariant, before);
    QFETCH(QVariant, stored);
    // The value goes in before showWindow, so the control starts in the other state and the click
    // changes it.
    SettingsStore::shared().setValue(key, before);
    _interface->showWindow();

    auto* control = _panel->findChild<QAbstractButton*>(button);
    QVERIFY(control);
    showPageOf(control);
    // Buttons store at once without any further event, and the reload right after shows the value
    // reached the file.
    click(control);

    _settings->reload(); // what reached the file
    QCOMPARE(storedText(key, stored), expectedText(stored));
}

void TestSettingsPanel::textFieldsCommitWhenEditingEnds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ending");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown"); // the field afterwards
    // Keys travel through the data table as ints and are cast back to Qt::Key in the test.
    const int tab = Qt::Key_Tab;
    const int enter = Qt::Key_Return;

    QTest::newRow("rate, Tab") << "rateField" << "90" << tab << Rate << QVariant(90.0) << "90";
    QTest::newRow("tax rate, Return") << "taxRateField" << "7.25" << enter << TaxRate << QVariant(7.25) << "7.25";
    QTest::newRow("equity percent, Return")
        << "equityPercentField" << "12.5" << enter << EquityPercent << QVariant(12.5) << "12.5";
    // Text that is no number in a numeric field stores 0.0, and the field then shows "0".
    QTest::newRow("share cost that is no number stores 0")
        << "shareCostField" << "lots" << enter << ShareCost << QVariant(0.0) << "0";
    QTest::newRow("currency symbol, Tab")
        << "symbolField" << "EUR" << tab << CurrencySymbol << QVariant("EUR") << "EUR";
    QTest::newRow("thousands separator")
        << "thousandsField" << "." << enter << ThousandsSeparator << QVariant(".") << ".";
    QTest::newRow("decimal separator") << "decimalField" << "," << enter << DecimalSeparator << QVariant(",") << ",";
    QTest::newRow("copy address") << "ccAddressField" << "books@example.com" << tab << VelmorCCAddress
                                  << QVariant("books@example.com") << "books@example.com";
    QTest::newRow("logo path naming no image is stored all the same")
        << "logoPathField" << "/nowhere/logo.png" << enter << CompanyLogoPath << QVariant("/nowhere/logo.png")
        << "/nowhere/logo.png";
    QTest::newRow("next invoice 42") << "nextInvoiceField" << "42" << enter << InvoiceNumber << QVariant(42) << "42";
    // For the invoice counter, 0, text without digits and an emptied field all store an empty
    // string and leave the field empty, rather than a number.
    QTest::newRow("next invoice 0 turns numbering off")
        << "nextInvoiceField" << "0" << enter << InvoiceNumber << QVariant("") << "";
    QTest::newRow("next invoice without digits turns numbering off")
        << "nextInvoiceField" << "none" << tab << InvoiceNumber << QVariant("") << "";
    QTest::newRow("next invoice emptied turns numbering off")
        << "nextInvoiceField" << "" << tab << InvoiceNumber << QVariant("") << "";
}

void TestSettingsPanel::textFieldsCommitWhenEditingEnds()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, ending);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);

    auto* line = _panel->findChild<QLineEdit*>(field);
    QVERIFY(line);
    typeInto(line, typed, Qt::Key(ending));

    // The field's text is checked before the reload, since the window may reformat what was typed,
    // as the rows ending in "0" show.
    QCOMPARE(line->text(), shown);
    _settings->reload();
    QCOMPARE(storedText(key, stored), expectedText(stored));
    // A path to a file that does not exist is stored all the same, but no image may appear in the
    // well.
    if (key == CompanyLogoPath)
        QVERIFY(!child<QWidget>("logoImageView")->property("hasImage").toBool());
}

void TestSettingsPanel::remitAddressKeepsTabsAndIsStoredOnLeaving()
{
    auto* address = child<QPlainTextEdit>("addressText");
    showPageOf(address);
    address->setFocus(Qt::TabFocusReason);
    address->selectAll();
    // In the address text Tab goes in as a character instead of moving focus, and Return adds a
    // line break.
    QTest::keyClick(address, Qt::Key_Tab);
    QTest::keyClicks(address, "Acme");
    QTest::keyClick(address, Qt::Key_Return);
    // The check relies on the store holding no user value for RemitAddress yet, so nothing is
    // stored while typing goes on.
    QVERIFY(!SettingsStore::shared().hasUserValue(RemitAddress)); // still being edited

    // Moving focus to another control ends the editing, which stores the whole text with its tab
    // and newline.
    child<QLineEdit>("nextInvoiceField")->setFocus(Qt::MouseFocusReason);
    QCOMPARE(SettingsStore::shared().stringForKey(RemitAddress), QStringLiteral("\tAcme\n"));
}

void TestSettingsPanel::notificationsFollowTheirSettings_data()
{
    QTest::addColumn<PanelAction>("change");
    QTest::addColumn<QStringList>("posted");
    // Money-format fields and the symbol-position button must post MoneyFormatChangedNotification,
    // the tax-basis button TaxChangedNotification, and the two rate fields nothing.
    const QStringList money {MoneyFormatChangedNotification};
    const QStringList tax {TaxChangedNotification};
    // The action captures this and the C string literals, which live for the whole run, so it is
    // safe to run when the row is fetched later.
    auto typed = [this](const char* field, const char* text) {
        return PanelAction([this, field, text](QWidget*) { typeInto(child<QLineEdit>(field), text, Qt::Key_Return); });
    };
    auto clicked = [](const char* button) {
        return PanelAction([button](QWidget* panel) {
            click(panel->findChild<QAbstractButton*>(QLatin1String(button)));
        });
    };

    QTest::newRow("currency symbol") << typed("symbolField", "EUR") << money;
    QTest::newRow("thousands separator") << typed("thousandsField", "'") << money;
    QTest::newRow("decimal separator") << typed("decimalField", ",") << money;
    QTest::newRow("symbol position") << clicked("symbolAfterButton") << money;
    QTest::newRow("tax on the cash part") << clicked("taxCashButton") << tax;
    QTest::newRow("tax rate posts nothing") << typed("taxRateField", "8") << QStringList();
    QTest::newRow("rate posts nothing") << typed("rateField", "80") << QStringList();
}

void TestSettingsPanel::notificationsFollowTheirSettings()
{
    QFETCH(PanelAction, change);
    QFETCH(QStringList, posted);
    // The buttons live on a tab that must show for a click to reach them.
    tabView()->setCurrentWidget(child<QWidget>("newClientsTab"));
    // The spy starts after the tab switch, so only notifications caused by the change itself are
    // recorded.
    QSignalSpy spy(&NotificationCenter::shared(), &NotificationCenter::posted);
    change(_panel);

    QStringList names;
    // Each recorded emission holds the name first and the object second; the names must match the
    // row in number and order.
    for (const QList<QVariant>& notification : spy) {
        names << notification.at(0).toString();
        QVERIFY(!notification.at(1).isValid()); // no object
    }
    QCOMPARE(names, posted);
}

void TestSettingsPanel::invoiceFieldFollowsTheCounter()
{
    auto* field = child<QLineEdit>("nextInvoiceField");
    QCOMPARE(field->text(), QStringLiteral("1000"));
    // Reading the next number through Preferences returns the current value and advances the
    // counter, and the field follows: 1000 comes back and the field then shows 1001.
    QCOMPARE(Preferences::nextInvoiceNumber(), QStringLiteral("1000"));
    QCOMPARE(field->text(), QStringLiteral("1001"));
    // A posted update carrying a qint64 sets the field directly, here to 77.
    NotificationCenter::shared().post(InvoiceNumberUpdatedNotification, QVariant(qint64(77)));
    QCOMPARE(field->text(), QStringLiteral("77"));
}

void TestSettingsPanel::mailerStoresTheChosenName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Eudora") << "Eudora";
    QTest::newRow("a name with a space and a version") << "Mailsmith 1.5";
    QTest::newRow("the last one") << "Entourage X";
}

void TestSettingsPanel::mailerStoresTheChosenName()
{
    QFETCH(QString, chosen);
    auto* mailers = child<QComboBox>("mailerPop");
    showPageOf(mailers);
    mailers->setFocus(Qt::TabFocusReason);
    // Steps are counted from the current item and only Down keys are sent, so each row's name must
    // lie after it, which the check below requires.
    const int steps = mailers->findText(chosen) - mailers->currentIndex();
    QVERIFY(steps > 0);
    for (int step = 0; step < steps; ++step)
        QTest::keyClick(mailers, Qt::Key_Down);
    QCOMPARE(mailers->currentText(), chosen);
    // Choosing by key stores the mailer name at once, as the reload shows.
    _settings->reload();
    QCOMPARE(SettingsStore::shared().stringForKey(Mailer), chosen);
}

// Report labels

void TestSettingsPanel::phraseTableListsTheLabelsInRowOrder()
{
    const QAbstractItemModel* phrases = child<QTableView>("phraseTableView")->model();
    // 36 rows in all; rows 0 and 35 show default strings from Preferences and row 34 shows Paid.
    QCOMPARE(phrases->rowCount(), 36);
    QCOMPARE(phrases->index(0, 0).data().toString(), Preferences::defaultInvoiceString());
    // The second heading comes before the first; tabs and line breaks show as \t and \n.
    QCOMPARE(phrases->index(4, 0).data().toString(),
             QStringLiteral("Date:\\tHours:\\tRate:\\tAmount:\\tDescription:\\n"));
    // Rows 4 and 5 show two headings with their tabs and line breaks escaped; the two spaces after
    // Day: are kept.
    QCOMPARE(phrases->index(5, 0).data().toString(), QStringLiteral("Date:\\tDay:  \\tHours:\\t\\tDescription:\\n"));
    QCOMPARE(phrases->index(34, 0).data().toString(), QStringLiteral("Paid"));
    QCOMPARE(phrases->index(35, 0).data().toString(), Preferences::defaultCoverNoteString());
    // On row 18 the default-text column is read-only while the desired-phrase column can be
    // edited.
    QVERIFY(!(phrases->flags(phrases->index(18, 0)) & Qt::ItemIsEditable));
    QVERIFY(phrases->flags(phrases->index(18, DesiredPhraseColumn)) & Qt::ItemIsEditable);
}

void TestSettingsPanel::phraseEditsAreStoredUnderTheDefaultText_data()
{
    using Label = QString (*)();
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<Label>>("labels"); // each answers the stored text afterwards

    // Rows give the table row, the typed text, the store key (the label's default text), the text
    // that must be stored, and the getters that must return it.
    QTest::newRow("renamed total") << 18 << "Sum" << "Total" << "Sum" << QList<Label> {&Preferences::totalString};
    QTest::newRow("cleared total stores a blank, not the default")
        << 18 << "" << "Total" << " " << QList<Label> {&Preferences::totalString};
    QTest::newRow("escapes become a tab and a line break")
        << 6 << "Day:\\tCost:\\n" << Preferences::defaultHeader3String() << "Day:\tCost:\n"
        << QList<Label> {&Preferences::header3String};
    QTest::newRow("a doubled backslash is one backslash")
        << 2 << "\\\\" << "-" << "\\" << QList<Label> {&Preferences::dashString};
    QTest::newRow("unpaid row renames both unpaid labels")
        << 22 << "Open" << "Unpaid" << "Open"
        << QList<Label> {&Preferences::stillUnpaidString, &Preferences::unpaidString};
}

void TestSettingsPanel::phraseEditsAreStoredUnderTheDefaultText()
{
    using Label = QString (*)();
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QList<Label>, labels);

    auto* table = child<QTableView>("phraseTableView");
    showPageOf(table);
    table->setFocus(Qt::TabFocusReason);
    const QModelIndex cell = table->model()->index(row, DesiredPhraseColumn);
    table->setCurrentIndex(cell);
    // edit opens the delegate's editor on the cell; indexWidget then returns it, and the test
    // expects a QLineEdit.
    table->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(cell));
    QVERIFY(editor);
    editor->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // Return commits through the event loop

    _settings->reload(); // flushed at once
    QCOMPARE(SettingsStore::shared().stringForKey(key), stored);
    for (Label label : labels)
        QCOMPARE(label(), stored);
}

// Report font and logo

void TestSettingsPanel::reportFontComesFromTheFontChooser()
{
    auto* preview = child<QPlainTextEdit>("reportFontText");
    // The preview holds the invoice string and the remit string on two lines.
    QCOMPARE(preview->toPlainText(), Preferences::invoiceString() + QLatin1Char('\n') + Preferences::remitString());
    auto* fontButton = child<QPushButton>("showFontPanelButton");
    showPageOf(fontButton);
    click(fontButton);
    // The font chooser is expected as a child of the panel and visible right after the click.
    auto* chooser = _panel->findChild<QFontDialog*>();
    QVERIFY(chooser && chooser->isVisible());

    // A face other than the regular one is kept, not only shown.
    QFont picked = QFontDatabase::font(QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Bold Oblique"), 17);
    // The size is set as a real value so that pointSizeF compares exactly with 17.0 below.
    picked.setPointSizeF(17);
    chooser->setCurrentFont(picked);
    chooser->accept();

    // The stored name joins family and style into one text, and the size is stored on its own
    // under ReportFontSize.
    QCOMPARE(SettingsStore::shared().stringForKey(ReportFont), QStringLiteral("DejaVu Sans Mono Bold Oblique"));
    QCOMPARE(SettingsStore::shared().realForKey(ReportFontSize), 17.0);
    QCOMPARE(preview->font().family(), QStringLiteral("DejaVu Sans Mono"));
    const QFont reportFont = Preferences::reportFont();
    QCOMPARE(reportFont.pointSizeF(), 17.0);
    // Reading the font back through Preferences has to rebuild bold and italic from the stored
    // style.
    QVERIFY(reportFont.bold() && reportFont.italic());

    // Opening the window again shows the stored face in the preview.
    _interface->showWindow();
    QVERIFY(preview->font().bold() && preview->font().italic());
}

void TestSettingsPanel::logoDrops_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    // The files are written while the rows are built, so every row can refer to them; both images
    // share the temporary folder.
    const QString logo = writeImage(_files.path(), QStringLiteral("logo.png"));
    const QString other = writeImage(_files.path(), QStringLiteral("other.png"));
    const QString text = _files.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    // The text file's content is no image, so a drop of it has to be refused.
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);

    QTest::newRow("one image becomes the logo") << QStringList {logo} << true;
    QTest::newRow("two images are refused") << QStringList {logo, other} << false;
    QTest::newRow("a file that is no image is refused") << QStringList {text} << false;
}

void TestSettingsPanel::logoDrops()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    auto* well = child<QWidget>("logoImageView");
    showPageOf(well);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);

    // Both events go straight to the well at its centre and carry the same mime data.
    const QPoint centre = well->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &enter);
    // Whether enter is accepted decides the outcome: one image file is accepted, two files or a
    // file that is no image are refused.
    QCOMPARE(enter.isAccepted(), accepted);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(well, &drop);

    // An accepted drop stores the first file's path; a refused one leaves the stored path and the
    // field empty.
    const QString expected = accepted ? files.first() : QString(QLatin1String(""));
    QCOMPARE(SettingsStore::shared().stringForKey(CompanyLogoPath), expected);
    QCOMPARE(child<QLineEdit>("logoPathField")->text(), expected);
    QCOMPARE(well->property("hasImage").toBool(), accepted);
}

void TestSettingsPanel::logoFromTheOpenPanel()
{
    const QString logo = writeImage(_files.path(), QStringLiteral("chosen.png"));
    auto* choose = child<QPushButton>("runLogoOpenButton");
    showPageOf(choose);
    click(choose);
    // The open panel is expected as a child of the panel window and visible after the click.
    auto* panel = _panel->findChild<QFileDialog*>();
    QVERIFY(panel && panel->isVisible());
    panel->selectFile(logo);
    // Accepting with the new image selected must store its path, show it in the field and load it
    // into the well.
    static_cast<QDialog*>(panel)->accept();

    QCOMPARE(SettingsStore::shared().stringForKey(CompanyLogoPath), logo);
    QCOMPARE(child<QLineEdit>("logoPathField")->text(), logo);
    QVERIFY(child<QWidget>("logoImageView")->property("hasImage").toBool());
}

// Description lists

void TestSettingsPanel::addPutsTheNewEntryBelowTheSelection_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("newRow");

    // Rows: key, stored entries, selected row (-1 for none), entries after Add, and the index of
    // the new blank entry; no selection puts it first, otherwise it goes just below the selected
    // row.
    QTest::newRow("nothing selected in three: first")
        << ExpenseDescriptions << QStringList {"A", "B", "C"} << -1 << QStringList {"", "A", "B", "C"} << 0;
    QTest::newRow("last selected: last")
        << ExpenseDescriptions << QStringList {"A", "B", "C"} << 2 << QStringList {"A", "B", "C", ""} << 3;
    QTest::newRow("first selected: second")
        << ExpenseDescriptions << QStringList {"A", "B", "C"} << 0 << QStringList {"A", "", "B", "C"} << 1;
    QTest::newRow("empty list: the only entry") << ExpenseDescriptions << QStringList {} << -1 << QStringList {""} << 0;
    QTest::newRow("job list, middle selected")
        << JobDescriptions << QStringList {"A", "B", "C"} << 1 << QStringList {"A", "B", "", "C"} << 2;
}

void TestSettingsPanel::addPutsTheNewEntryBelowTheSelection()
{
    QFETCH(QString, key);
    QFETCH(QStringList, before);
    QFETCH(int, selected);
    QFETCH(QStringList, after);
    QFETCH(int, newRow);
    SettingsStore::shared().setValue(key, descriptionList(before));
    _interface->showWindow();
    // Job rows use the second inner tab; every other key uses the expense table on the first.
    QTableView* table = key == JobDescriptions ? showList("jobDescriptionTableView", 1)
                                               : showList("expenseDescriptionTableView", 0);
    if (selected >= 0)
        table->selectRow(selected);

    click(child<QPushButton>("addDescriptionButton"));

    QCOMPARE(descriptionsIn(key), after);
    // The new entry is stored at once as a map with an empty description and an empty rate.
    const QVariantMap added = SettingsStore::shared().arrayForKey(key).at(newRow).toMap();
    QCOMPARE(added, (QVariantMap {{DESCRIPTION_KEY, QString()}, {RATE_KEY, QString()}}));
    QCOMPARE(selectedRows(table), QList<int> {newRow});
    QCOMPARE(table->currentIndex().column(), DescriptionColumn);
    // Add leaves an editor open on the description cell, so the keys typed below go into it.
    QVERIFY(table->indexWidget(table->currentIndex())); // its editor is open
    QVERIFY(child<QPushButton>("removeDescriptionButton")->isEnabled());

    // What is typed into the new row is stored when Tab ends the editing.
    QTest::keyClicks(QApplication::focusWidget(), "Travel");
    // Tab ends the editing and commits the text, and the store is read straight after without a
    // reload.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(descriptionsIn(key).at(newRow), QStringLiteral("Travel"));
}

void TestSettingsPanel::editingACellReplacesOneValue()
{
    // One stored job with a rate, so the edit below changes only the rate cell.
    SettingsStore::shared().setValue(JobDescriptions,
                                     QVariantList {QVariantMap {{DESCRIPTION_KEY, "Design"}, {RATE_KEY, "90"}}});
    _interface->showWindow();
    QTableView* table = showList("jobDescriptionTableView", 1);
    table->setFocus(Qt::TabFocusReason);
    const QModelIndex rate = table->model()->index(0, RateColumn);
    table->setCurrentIndex(rate);
    table->edit(rate);
    QWidget* editor = table->indexWidget(rate);
    QVERIFY(editor);
    // The stored rate afterwards has to be "110", kept as text like the stored "90", with the
    // description untouched.
    QTest::keyClicks(editor, "110");
    QTest::keyClick(editor, Qt::Key_Tab);

    _settings->reload();
    QCOMPARE(SettingsStore::shared().arrayForKey(JobDescriptions),
             (QVariantList {QVariantMap {{DESCRIPTION_KEY, "Design"}, {RATE_KEY, "110"}}}));
    // The drag column is a read-only handle that shows a bullet.
    QVERIFY(!(table->model()->flags(table->model()->index(0, DragColumn)) & Qt::ItemIsEditable));
    QCOMPARE(table->model()->index(0, DragColumn).data().toString(), QStringLiteral("\u2022"));
}

void TestSettingsPanel::removeSelectsTheRowThatTookItsPlace_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("byDeleteKey");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("selectedAfter");

    // After a removal the row that moved into the removed place is selected; removing the last row
    // leaves nothing selected, and with nothing selected nothing is removed.
    QTest::newRow("middle row: the next one moves up and is selected")
        << 1 << false << QStringList {"A", "C"} << QList<int> {1};
    QTest::newRow("last row: nothing selected") << 2 << false << QStringList {"A", "B"} << QList<int> {};
    QTest::newRow("nothing selected: nothing removed")
        << -1 << false << QStringList {"A", "B", "C"} << QList<int> {};
    QTest::newRow("first row by the Delete key") << 0 << true << QStringList {"B", "C"} << QList<int> {0};
}

void TestSettingsPanel::removeSelectsTheRowThatTookItsPlace()
{
    QFETCH(int, selected);
    QFETCH(bool, byDeleteKey);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, selectedAfter);
    SettingsStore::shared().setValue(ExpenseDescriptions, descriptionList({"A", "B", "C"}));
    _interface->showWindow();
    QTableView* table = showList("expenseDescriptionTableView", 0);
    auto* remove = child<QPushButton>("removeDescriptionButton");
    // Remove starts disabled and may be enabled only while a row is selected.
    QVERIFY(!remove->isEnabled());
    if (selected >= 0)
        table->selectRow(selected);
    QCOMPARE(remove->isEnabled(), selected >= 0);

    if (byDeleteKey) {
        // The Delete key needs the table to have focus; the other path clicks the Remove button.
        table->setFocus(Qt::TabFocusReason);
        QTest::keyClick(table, Qt::Key_Delete);
    } else {
        click(remove);
    }

    QCOMPARE(descriptionsIn(ExpenseDescriptions), after);
    QCOMPARE(selectedRows(table), selectedAfter);
    // Remove stays enabled only if a row is still selected.
    QCOMPARE(remove->isEnabled(), !selectedAfter.isEmpty());
}

void TestSettingsPanel::dragReordersTheList_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("after");
    // Rows give the list, source and target rows, the column grabbed, the modifiers and the order
    // expected; the dragged entry ends at the target index, so A from row 0 to row 2 gives B, C,
    // A, D.
    const QStringList abcd {"A", "B", "C", "D"};
    const Qt::KeyboardModifiers none = Qt::NoModifier;

    QTest::newRow("row 0 to row 2") << abcd << 0 << 2 << DragColumn << none << QStringList {"B", "C", "A", "D"};
    QTest::newRow("row 3 to row 1") << abcd << 3 << 1 << DragColumn << none << QStringList {"A", "D", "B", "C"};
    QTest::newRow("row 1 to the last row") << abcd << 1 << 3 << DragColumn << none << QStringList {"A", "C", "D", "B"};
    QTest::newRow("back onto itself moves nothing") << abcd << 2 << 2 << DragColumn << none << abcd;
    // A one-entry list and a drop back on the same row keep the order unchanged.
    QTest::newRow("a single entry cannot be dragged")
        << QStringList {"A"} << 0 << 0 << DragColumn << none << QStringList {"A"};
    // Entries move by position, not by text, so both equal A entries remain.
    QTest::newRow("two equal entries both stay")
        << QStringList {"A", "A", "B"} << 0 << 2 << DragColumn << none << QStringList {"A", "B", "A"};
    // A drag starts from the handle column, or from the description column only while Ctrl is
    // held.
    QTest::newRow("the description column moves nothing without Ctrl")
        << abcd << 0 << 2 << DescriptionColumn << none << abcd;
    QTest::newRow("the description column with Ctrl")
        << abcd << 0 << 2 << DescriptionColumn << Qt::KeyboardModifiers(Qt::ControlModifier)
        << QStringList {"B", "C", "A", "D"};
}

void TestSettingsPanel::dragReordersTheList()
{
    QFETCH(QStringList, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, column);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, after);
    SettingsStore::shared().setValue(JobDescriptions, descriptionList(before));
    _interface->showWindow();
    QTableView* table = showList("jobDescriptionTableView", 1);

    dragRow(table, from, to, column, modifiers);

    // Reload so the check reads the order written to the file, then compare the table's rows with
    // it row by row.
    _settings->reload();
    QCOMPARE(descriptionsIn(JobDescriptions), after);
    QCOMPARE(table->model()->rowCount(), after.size());
    for (int row = 0; row < after.size(); ++row)
        QCOMPARE(table->model()->index(row, DescriptionColumn).data().toString(), after.at(row));
}

void TestSettingsPanel::altArrowsMoveTheSelectedEntry_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");

    // Alt with an arrow swaps the selected entry with its neighbour and keeps it selected; at
    // either end nothing moves.
    QTest::newRow("first entry down") << 0 << int(Qt::Key_Down) << QStringList {"B", "A", "C"} << 1;
    QTest::newRow("last entry up") << 2 << int(Qt::Key_Up) << QStringList {"A", "C", "B"} << 1;
    QTest::newRow("first entry up stays") << 0 << int(Qt::Key_Up) << QStringList {"A", "B", "C"} << 0;
    QTest::newRow("last entry down stays") << 2 << int(Qt::Key_Down) << QStringList {"A", "B", "C"} << 2;
}

void TestSettingsPanel::altArrowsMoveTheSelectedEntry()
{
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    SettingsStore::shared().setValue(ExpenseDescriptions, descriptionList({"A", "B", "C"}));
    _interface->showWindow();
    QTableView* table = showList("expenseDescriptionTableView", 0);
    table->setFocus(Qt::TabFocusReason);
    table->selectRow(selected);

    QTest::keyClick(table, Qt::Key(key), Qt::AltModifier);

    QCOMPARE(descriptionsIn(ExpenseDescriptions), after);
    QCOMPARE(selectedRows(table), QList<int> {selectedAfter});
}

// Reset

void TestSettingsPanel::restoreDefaultsKeepsTheCounterAndEmptiesTheLists()
{
    // Some values must survive the reset (invoice counter, copy address, stored tab) and others
    // must go (rate, mailer, a renamed label, both lists).
    SettingsStore& settings = SettingsStore::shared();
    settings.setValue(InvoiceNumber, 2500);
    settings.setValue(VelmorCCAddress, QStringLiteral("books@example.com"));
    settings.setValue(PreferencesTabView, 4);
    settings.setValue(Rate, 90.0);
    settings.setValue(Mailer, QStringLiteral("Eudora"));
    // The key "Total" is the total label's default text, as in the phrase tests.
    settings.setValue(QStringLiteral("Total"), QStringLiteral("Sum"));
    settings.setValue(JobDescriptions, descriptionList({"Design"}));
    settings.setValue(ExpenseDescriptions, descriptionList({"Taxi"}));
    _interface->showWindow();
    // The spy starts after showWindow, so only what the reset posts is counted.
    QSignalSpy posted(&NotificationCenter::shared(), &NotificationCenter::posted);

    auto* reset = child<QPushButton>("useDefaultsButton");
    showPageOf(reset);
    click(reset);

    _settings->reload(); // the store held above is gone; read the file afresh
    // The counter, the copy address and the stored tab all survive the reset.
    QCOMPARE(SettingsStore::shared().integerForKey(InvoiceNumber), 2500);
    QCOMPARE(SettingsStore::shared().stringForKey(VelmorCCAddress), QStringLiteral("books@example.com"));
    QCOMPARE(SettingsStore::shared().integerForKey(PreferencesTabView), 4);
    QVERIFY(SettingsStore::shared().arrayForKey(JobDescriptions).isEmpty());
    QVERIFY(SettingsStore::shared().arrayForKey(ExpenseDescriptions).isEmpty());
    Preferences::initialize(); // the reload dropped the registered layer
    QCOMPARE(Preferences::totalString(), QStringLiteral("Total"));
    // After the reset the rate field shows 125, the mailer popup its first item, phrase row 18 the
    // default Total, and the job table no rows.
    QCOMPARE(child<QLineEdit>("rateField")->text(), QStringLiteral("125"));
    QCOMPARE(child<QLineEdit>("nextInvoiceField")->text(), QStringLiteral("2500"));
    QCOMPARE(child<QComboBox>("mailerPop")->currentText(), QStringLiteral("Mail"));
    QCOMPARE(child<QTableView>("phraseTableView")->model()->index(18, DesiredPhraseColumn).data().toString(),
             QStringLiteral("Total"));
    QCOMPARE(child<QTableView>("jobDescriptionTableView")->model()->rowCount(), 0);
    // The reset is expected to post exactly two notifications.
    QCOMPARE(posted.size(), 2);
}

void TestSettingsPanel::idleMinutesAndWhetherTheDesktopTellsThem()
{
    SettingsStore::shared().setValue(IdleMinutes, 25);
    _interface->showWindow();
    auto* minutes = child<QSpinBox>("idleMinutesField");
    QCOMPARE(minutes->value(), 25);
    showPageOf(minutes);
    // The spin box stores its new value at once, without any end of editing, and zero is a value
    // it accepts.
    minutes->setValue(0);
    _settings->reload();
    QCOMPARE(SettingsStore::shared().integerForKey(IdleMinutes), 0);
    // The note shows exactly when no desktop service tells the idle time.
    QCOMPARE(child<QLabel>("idleUnavailableLabel")->isVisibleTo(_panel), !DesktopIdleSource().isAvailable());
}

// Creates the application and runs every private slot, with init before and cleanup after each
// test function.
QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
