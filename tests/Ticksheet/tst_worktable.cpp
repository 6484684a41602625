/*
 * Tests a work table model, the data source behind its editing rules, and the cell editors
 * installed on a shown table view. Each test gets a fresh document, a model wired to a recording
 * controller, and a window that reloads the model when the document asks. The clock is pinned to
 * one moment, so running times and NOW are predictable. Fixture helpers build entries in set
 * states, insert them and clear the recorded calls, so a test sees only what its own edit causes.
 * Edits go through the data source, the model's setData, or real widgets, and checks read back the
 * entry, the shown cells, undo counts and controller calls.
 */
#include "ClientWindow.h"
#include "Clock.h"
#include "Constants.h"
#include "MyDocument.h"
#include "PieceWork.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "UndoManager.h"
#include "VelmorTableView.h"
#include "WorkTableCells.h"
#include "WorkTableController.h"
#include "WorkTableDataSource.h"
#include "WorkTableModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using Entry = std::shared_ptr<PieceWork>;

namespace {

// Now, for every test: the day after the entries of the fixture.
QDateTime now()
{
    // The 30 seconds put now in the middle of a minute: rounding down gives 14:00 for a typed
    // start, and rounding up gives 14:01 for a typed end.
    return QDateTime(QDate(2004, 11, 6), QTime(14, 0, 30));
}

// Builds a moment in the fixture's month; the seconds default to zero, so typed times that keep
// only whole minutes compare equal.
QDateTime nov(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2004, 11, day), QTime(hour, minute, second));
}

// Expected cell backgrounds, going by the data rows: blue for a line item, red for a paused
// session, green for a running one, and yellow for a time cell with breaks.
QColor lightBlue() { return QColor::fromRgbF(0.85f, 0.85f, 1.0f); }
QColor lightRed() { return QColor::fromRgbF(1.0f, 0.85f, 0.85f); }
QColor lightGreen() { return QColor::fromRgbF(0.85f, 1.0f, 0.85f); }
QColor lightYellow() { return QColor::fromRgbF(1.0f, 1.0f, 0.85f); }

// Builds one entry of a saved description list. The rate key is added only for a valid rate, so
// item("Review") has no rate key while item("Travel", "") holds an empty string.
QVariantMap item(const QString& description, const QVariant& rate = {})
{
    QVariantMap map {{DESCRIPTION_KEY, description}};
    if (rate.isValid())
        map.insert(RATE_KEY, rate);
    return map;
}

// The window's side of the table: records what the rules ask of it, answers the date prompt as told.
class RecordingController : public WorkTableController
{
public:
    // Tests set selected to choose which description list the data source uses: expenses for a
    // line item, jobs otherwise.
    std::shared_ptr<PieceWork> selectedWork() const override { return selected; }
    // Records the column and keeps the entry, so tests can check both which column asked for a
    // resort and for which entry.
    void sortIfSortedOn(const QString& identifier, const std::shared_ptr<PieceWork>& work) override
    {
        calls << QStringLiteral("sortIfSortedOn ") + identifier;
        sortedWork = work;
    }
    void updateTotals() override { calls << QStringLiteral("updateTotals"); }
    // The base is stored so tests can check which moment the prompt opened on; the answer comes
    // from prompt, and nullopt stands for a prompt confirmed without a date.
    std::optional<QDateTime> askForDate(const QDateTime& base) override
    {
        calls << QStringLiteral("askForDate");
        askedBases << base;
        return prompt(base);
    }
    // The recorded name tells which settings tab was asked for: the expense tab for a line item,
    // the job tab otherwise.
    void showDescriptionListSettings(bool lineItem) override
    {
        calls << (lineItem ? QStringLiteral("showExpenseDescriptionsTab") : QStringLiteral("showJobDescriptionTab"));
    }
    void openFileAction() override { calls << QStringLiteral("openFileAction"); }

    std::shared_ptr<PieceWork> selected;
    std::shared_ptr<PieceWork> sortedWork;
    QStringList calls;
    // Bases in the order the prompts were opened; a test expecting exactly one prompt compares the
    // whole list.
    QList<QDateTime> askedBases;
    // Cancelled unless a test says otherwise: the prompt answers the date it opened on.
    std::function<std::optional<QDateTime>(const QDateTime&)> prompt = [](const QDateTime& base) { return base; };
};

// Reloads the table whenever the document says so, as the client window does.
class ReloadingWindow : public ClientWindow
{
public:
    // Reloads only while a model is attached; init sets the pointer for each test.
    void updateTotalsAndReload() override
    {
        if (model)
            model->reload();
    }
    // The other window hooks are not needed by the table, so they do nothing.
    void reloadInfo() override {}
    void updateFormatters() override {}
    void endEditing() override {}

    // Not owned; it points at the current test's model and is renewed in init.
    WorkTableModel* model = nullptr;
};

} // namespace

// QtTest runs init before and cleanup after each private slot; every _data slot supplies the rows
// for the test of the same name.
class TestWorkTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cellsShowTheEntryAndItsState_data();
    void cellsShowTheEntryAndItsState();
    void editableCells_data();
    void editableCells();
    void typedStartTime_data();
    void typedStartTime();
    void typedEndTime_data();
    void typedEndTime();
    void typedTimesAreOneUndoStep_data();
    void typedTimesAreOneUndoStep();
    void shownTimesReadBackToTheSameMinute_data();
    void shownTimesReadBackToTheSameMinute();
    void textThatIsNoTimeAsksForADate_data();
    void textThatIsNoTimeAsksForADate();
    void cancelledPromptLeavesTheEntryAlone_data();
    void cancelledPromptLeavesTheEntryAlone();
    void typedHours_data();
    void typedHours();
    void typedRateAndAmount_data();
    void typedRateAndAmount();
    void descriptionTakesTheRateSavedWithIt_data();
    void descriptionTakesTheRateSavedWithIt();
    void descriptionListFollowsTheSelectedKind_data();
    void descriptionListFollowsTheSelectedKind();
    void emptyListArrowOpensTheSettings_data();
    void emptyListArrowOpensTheSettings();
    void modelStaysConsistentThroughChanges();

    // From here on the tests drive a shown table through its editors, keys and mouse clicks rather
    // than calling the data source.
    void returnInATimeCellCommitsTheTypedTime();
    void untouchedEditorChangesNothing_data();
    void untouchedEditorChangesNothing();
    void tabCommitsAndEditsTheNextCell();
    void pickingNowEndsAPausedSession();
    void modalPromptFromAnEditorAsksOnce();
    void refreshKeepsTheRowAndTheTextBeingTyped();
    void descriptionEditorShowsAtMostTwentyItems();
    void arrowOfAnEmptyDescriptionListOpensTheSettings();
    void clicksOnPaidAndLinkCells();

private:
    // Each fixture helper inserts its entry into the document and returns it with the clock back
    // at now().
    Entry add(const Entry& work);
    Entry running();
    Entry paused();
    Entry resumed();
    Entry finished();
    Entry finishedAfterABreak();
    Entry acrossMidnight();
    Entry lineItem();
    Entry make(const QString& kind);
    int rowOf(const Entry& work) const;
    void edit(const Entry& work, const QString& identifier, const QVariant& value);
    QModelIndex indexOf(const Entry& work, const QString& identifier) const;
    std::unique_ptr<VelmorTableView> shownTable();

    // Optional so each test can build and drop its own TestSettings in init and cleanup.
    std::optional<TestSettings> _settings;
    std::unique_ptr<MyDocument> _document;
    // Reassigned in init, which clears the selection, recorded calls, bases and prompt left by an
    // earlier test.
    RecordingController _controller;
    // Lives across tests; only its model pointer is renewed.
    ReloadingWindow _window;
    std::unique_ptr<WorkTableModel> _model;
};

void TestWorkTable::init()
{
    // Settings come first, then a default rate of 125, which the rate and amount cells of the
    // display tests are based on.
    _settings.emplace();
    SettingsStore::shared().setValue(Rate, "125");
    // The clock is pinned before the document exists, so nothing it makes reads the real time.
    Clock::setNow(now());
    _document = std::make_unique<MyDocument>();
    _controller = RecordingController();
    _model = std::make_unique<WorkTableModel>(_document.get(), &_controller);
    _window.model = _model.get();
    // Without the window, the document's reload requests would never reach the model.
    _document->addWindowController(&_window);
}

void TestWorkTable::cleanup()
{
    // Teardown runs in the reverse order of init: the window leaves the document before the model
    // it points to is destroyed.
    _document->removeWindowController(&_window);
    _model.reset();
    _document.reset();
    // Clock::reset undoes the pinned time so no later code sees the fixture's date.
    Clock::reset();
    _settings.reset();
}

// Entries of the fixture --------------------------------------------------------------------

Entry TestWorkTable::add(const Entry& work)
{
    // Every fixture entry is named "Design", which the description cell and the description editor
    // tests expect to find.
    work->setWorkDescription(QStringLiteral("Design"));
    _document->insertInWorkList(work);
    // Puts the clock back at now(), in case building the entry moved it.
    Clock::setNow(now());
    // Calls made while the entry was inserted are dropped, so a test's checks see only its own
    // edit.
    _controller.calls.clear();
    return work;
}

Entry TestWorkTable::running()
{
    // Starts at 9:00 on the 5th with no end. Against now, that is 29 h 0.5 min, which is shown as
    // 29.01.
    auto work = PieceWork::init();
    work->setStartTime(nov(5, 9, 0));
    return add(work);
}

// Paused at 10:00:30, a minute over the hour.
Entry TestWorkTable::paused()
{
    auto work = running();
    // The pause happens with the clock at 10:00:30; the display tests show its stop as 10:00 AM
    // and its time as 1.00.
    Clock::setNow(nov(5, 10, 0, 30));
    work->pause();
    Clock::setNow(now());
    return work;
}

// Running again after half an hour's break.
Entry TestWorkTable::resumed()
{
    auto work = paused();
    // Resuming 30 minutes after the pause gives a 0.5-hour break. The running time becomes 29.01 −
    // 0.50 = 28.51.
    Clock::setNow(nov(5, 10, 30, 30));
    work->resume();
    Clock::setNow(now());
    return work;
}

Entry TestWorkTable::finished()
{
    auto work = running();
    // From 9:00 to 10:30: 1.5 h at 125 is 187.50.
    work->setEndTime(nov(5, 10, 30));
    return work;
}

Entry TestWorkTable::finishedAfterABreak()
{
    auto work = resumed();
    // From 9:00 to 12:00 is 3 h, less the 0.5 h break, which gives 2.5 h; at 125 that is 312.50.
    work->setEndTime(nov(5, 12, 0));
    return work;
}

// From 10 PM to 1 AM the next day.
Entry TestWorkTable::acrossMidnight()
{
    auto work = PieceWork::init();
    work->setStartTime(nov(5, 22, 0));
    work->setEndTime(nov(6, 1, 0));
    return add(work);
}

Entry TestWorkTable::lineItem()
{
    // A line item has no end. Its rate of 12.5 is shown as its amount, 12.50, while its rate cell
    // stays empty.
    auto work = PieceWork::initLineItem();
    work->setStartTime(nov(5, 9, 0));
    work->setRate(12.5f);
    return add(work);
}

// Maps the names used in data rows to the fixture helpers; any name not listed, "line item"
// included, gives a line item.
Entry TestWorkTable::make(const QString& kind)
{
    if (kind == QLatin1String("running"))
        return running();
    if (kind == QLatin1String("paused"))
        return paused();
    if (kind == QLatin1String("resumed"))
        return resumed();
    if (kind == QLatin1String("finished"))
        return finished();
    if (kind == QLatin1String("finished after a break"))
        return finishedAfterABreak();
    if (kind == QLatin1String("across midnight"))
        return acrossMidnight();
    // The start is moved after add, to 22:00 on the 5th, so a typed end of 1:30 AM falls before
    // the start and must roll over to the next day.
    if (kind == QLatin1String("running since 10 PM")) {
        auto work = running();
        work->setStartTime(nov(5, 22, 0));
        return work;
    }
    return lineItem();
}

int TestWorkTable::rowOf(const Entry& work) const
{
    // Returns the entry's position in the document's list, or -1 if it is not there; model rows
    // follow this order.
    return static_cast<int>(_document->workList().indexOf(work));
}

void TestWorkTable::edit(const Entry& work, const QString& identifier, const QVariant& value)
{
    // Goes straight to the data source, as an editor committing text would, without widgets or
    // setData in between.
    _model->dataSource().setObjectValue(value, identifier, rowOf(work));
}

QModelIndex TestWorkTable::indexOf(const Entry& work, const QString& identifier) const
{
    // columnOf turns the identifier into the column number, so tests never depend on the column
    // order.
    return _model->index(rowOf(work), WorkTableModel::columnOf(identifier));
}

std::unique_ptr<VelmorTableView> TestWorkTable::shownTable()
{
    // Single-row selection matches the checks that the selection stays on one row after a refresh.
    auto table = std::make_unique<VelmorTableView>();
    table->setModel(_model.get());
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Installs the editors and click handling that report to the same recording controller the
    // model uses.
    WorkTableCells::install(table.get(), _model.get(), &_controller);
    // Fixed sizes keep every cell wide enough for its editor, and keep the clicks at cell centres
    // inside the view.
    table->resize(900, 200);
    for (int column = 0; column < _model->columnCount(); ++column)
        table->setColumnWidth(column, 95);
    // Showing and activating the window is needed because the key, focus and popup tests only work
    // on an active window.
    table->show();
    table->activateWindow();
    return table;
}

// Display ----------------------------------------------------------------------------------

void TestWorkTable::cellsShowTheEntryAndItsState_data()
{
    QTest::addColumn<QString>("kind");
    // DATE, STARTTIME, STOPTIME, TIME, RATE, AMOUNT
    QTest::addColumn<QStringList>("texts");
    // rowColour is expected in every cell except TIME, which gets timeColour.
    QTest::addColumn<QColor>("rowColour");
    QTest::addColumn<QColor>("timeColour");

    // A running session's time counts up to now (the test's clock), its amount waits for the end.
    QTest::newRow("running: no end, the time so far, no amount")
        << "running" << QStringList {"11/5/2004", "09:00 AM", "", "29.01", "125.00", ""} << lightGreen() << lightGreen();
    // The paused session has an end and an amount: 1.00 h at 125 gives 125.00.
    QTest::newRow("paused: the time so far")
        << "paused" << QStringList {"11/5/2004", "09:00 AM", "10:00 AM", "1.00", "125.00", "125.00"} << lightRed()
        << lightRed();
    // 29.01 less the 0.5 h break gives 28.51. The row stays green as running, while the yellow
    // time cell marks the break.
    QTest::newRow("resumed: running, its time cell marks the break and leaves it out")
        << "resumed" << QStringList {"11/5/2004", "09:00 AM", "", "28.51", "125.00", ""} << lightGreen() << lightYellow();
    QTest::newRow("finished")
        << "finished" << QStringList {"11/5/2004", "09:00 AM", "10:30 AM", "1.50", "125.00", "187.50"}
        << QColor(Qt::white) << QColor(Qt::white);
    // 3 h less the 0.5 h break gives 2.50 h, and 2.5 × 125 = 312.50. The row is white, but the
    // time cell is yellow for the break.
    QTest::newRow("finished after a break: net time")
        << "finished after a break" << QStringList {"11/5/2004", "09:00 AM", "12:00 PM", "2.50", "125.00", "312.50"}
        << QColor(Qt::white) << lightYellow();
    // The time cell of a line item shows "Exp." in place of hours.
    QTest::newRow("line item: no end, no rate, its price")
        << "line item" << QStringList {"11/5/2004", "09:00 AM", "", "Exp.", "", "12.50"} << lightBlue() << lightBlue();
}

void TestWorkTable::cellsShowTheEntryAndItsState()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, texts);
    QFETCH(QColor, rowColour);
    QFETCH(QColor, timeColour);
    const Entry work = make(kind);
    // Reloads so the model's rows include the fixture entry before any cell is read.
    _model->reload();

    const QStringList columns {"DATE", "STARTTIME", "STOPTIME", "TIME", "RATE", "AMOUNT"};
    QStringList shown;
    for (const QString& column : columns)
        shown << _model->data(indexOf(work, column)).toString();
    QCOMPARE(shown, texts);
    QCOMPARE(_model->data(indexOf(work, "DESCRIPTION")).toString(), QStringLiteral("Design"));

    // Checks the background of every column: only TIME may differ from the rest of the row.
    for (const QString& column : WorkTableModel::columnIdentifiers()) {
        const QColor expected = column == QLatin1String("TIME") ? timeColour : rowColour;
        QCOMPARE(_model->data(indexOf(work, column), Qt::BackgroundRole).value<QBrush>().color(), expected);
    }
}

void TestWorkTable::editableCells_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("editable");

    // A session's cost is set through its rate; a line item's is set through its amount.
    QTest::newRow("session") << "finished" << QStringList {"STARTTIME", "STOPTIME", "TIME", "DESCRIPTION", "RATE", "PAID"};
    // A line item has no stop time, hours or rate to edit.
    QTest::newRow("line item") << "line item" << QStringList {"STARTTIME", "DESCRIPTION", "AMOUNT", "PAID"};
}

void TestWorkTable::editableCells()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, editable);
    const Entry work = make(kind);
    _model->reload();

    QStringList accepted;
    for (const QString& column : WorkTableModel::columnIdentifiers()) {
        // The data source's rule and the model's flags must agree for every column; a check box
        // counts as editable for PAID.
        const bool rule = _model->dataSource().shouldEditTableColumn(column, rowOf(work));
        const Qt::ItemFlags flags = _model->flags(indexOf(work, column));
        QCOMPARE(bool(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)), rule);
        if (rule)
            accepted << column;
    }
    QCOMPARE(accepted, editable);
    // PAID is edited as a check box, not as text.
    QVERIFY(_model->flags(indexOf(work, "PAID")) & Qt::ItemIsUserCheckable);

    // Cells that may not be edited keep their value whatever is sent to them.
    const QDateTime end = work->endTime();
    const float rate = work->rate();
    edit(work, QStringLiteral("DATE"), QStringLiteral("12/24/2004"));
    // Sends "3" to the column the other kind may edit but this one may not: AMOUNT for a session,
    // TIME for a line item.
    edit(work, kind == QLatin1String("line item") ? QStringLiteral("TIME") : QStringLiteral("AMOUNT"), QStringLiteral("3"));
    QCOMPARE(work->endTime(), end);
    QCOMPARE(work->rate(), rate);
    QCOMPARE(work->dateString(), QStringLiteral("11/5/2004"));
    // A rejected edit neither asks for a resort nor updates the totals.
    QVERIFY(_controller.calls.isEmpty());
}

// Typed times ------------------------------------------------------------------------------

void TestWorkTable::typedStartTime_data()
{
    QTest::addColumn<bool>("twentyFour");
    QTest::addColumn<bool>("euro");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("start");

    // now is 14:00:30 on the 6th, so rounding it down to the minute gives 14:00.
    const QDateTime nowRoundedDown = nov(6, 14, 0);
    QTest::newRow("NOW: this minute, rounded down") << false << false << "NOW" << nowRoundedDown;
    // Empty text, or just a space, counts as NOW.
    QTest::newRow("no text") << false << false << "" << nowRoundedDown;
    QTest::newRow("one space") << false << false << " " << nowRoundedDown;
    QTest::newRow("now in small letters") << false << false << "now" << nowRoundedDown;
    // A typed time keeps the entry's day, the 5th, not today, the 6th.
    QTest::newRow("a time lands on the entry's day") << false << false << "9:30 AM" << nov(5, 9, 30);
    QTest::newRow("small pm, no leading zero") << false << false << "7:05 pm" << nov(5, 19, 5);
    // On the 12-hour clock, 12:10 AM is ten past midnight, not noon.
    QTest::newRow("12 AM is midnight") << false << false << "12:10 AM" << nov(5, 0, 10);
    QTest::newRow("24-hour clock") << true << false << "21:30" << nov(5, 21, 30);
    QTest::newRow("24-hour clock, European dates") << true << true << "7:05" << nov(5, 7, 5);
}

void TestWorkTable::typedStartTime()
{
    QFETCH(bool, twentyFour);
    QFETCH(bool, euro);
    QFETCH(QString, text);
    QFETCH(QDateTime, start);
    SettingsStore::shared().setValue(TwentyFourHour, twentyFour);
    SettingsStore::shared().setValue(EuroDates, euro);
    // The entry has a break, so the test can see that a new start clears it.
    const Entry work = finishedAfterABreak();

    edit(work, QStringLiteral("STARTTIME"), text);

    QCOMPARE(work->startTime(), start);
    QCOMPARE(work->downTime(), 0.0); // a new start clears the breaks
    // The order matters: the sort is asked for before the totals are updated.
    QCOMPARE(_controller.calls, QStringList({"sortIfSortedOn STARTTIME", "updateTotals"}));
    QCOMPARE(_controller.sortedWork, work);
}

void TestWorkTable::typedEndTime_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("twentyFour");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("breakMinutes");
    QTest::addColumn<QString>("hours");

    // The paused session of the fixture worked from 9:00 to its pause at 10:00 on the 5th.
    const QDateTime nowRoundedUp = nov(6, 14, 1);
    // 9:00 on the 5th to 14:01 on the 6th is 29 h 1 min, or 29.0167 h, shown as 29.02.
    QTest::newRow("NOW ends a running session, rounded up") << "running" << false << "NOW" << nowRoundedUp << 0
                                                            << "29.02";
    QTest::newRow("one space is now too") << "running" << false << " " << nowRoundedUp << 0 << "29.02";
    // The break runs from the pause at 10:00 to 14:01 on the next day, 28 h 1 min. The worked time
    // stays 1.00.
    QTest::newRow("NOW ends a paused session: the pause until now is a break")
        << "paused" << false << "NOW" << nowRoundedUp << 28 * 60 + 1 << "1.00";
    QTest::newRow("a time lands on the start day, not today") << "running" << false << "9:30 AM" << nov(5, 9, 30)
                                                              << 0 << "0.50";
    // The break runs from 10:00 to 11:15, 75 minutes. 2.25 h elapsed less 1.25 h of break leaves
    // 1.00.
    QTest::newRow("a paused session: the break lasts until the typed end")
        << "paused" << false << "11:15 AM" << nov(5, 11, 15) << 75 << "1.00";
    // An end of 9:45 comes before the pause, so there is no break: 9:00 to 9:45 is 0.75.
    QTest::newRow("a paused session ended before its pause: no break")
        << "paused" << false << "9:45 AM" << nov(5, 9, 45) << 0 << "0.75";
    // 1:30 AM is earlier than the 22:00 start, so the end lands on the 6th: 3.5 h.
    QTest::newRow("an end before the start is on the next day")
        << "running since 10 PM" << false << "1:30 AM" << nov(6, 1, 30) << 0 << "3.50";
    // The 30-minute break is cut to the 15 minutes between 9:00 and 9:15, which leaves 0.00
    // worked.
    QTest::newRow("breaks never outlast the session")
        << "finished after a break" << false << "9:15 AM" << nov(5, 9, 15) << 15 << "0.00";
    // On the 24-hour clock, 17:45 is read directly: 9:00 to 17:45 is 8.75 h.
    QTest::newRow("24-hour clock") << "finished" << true << "17:45" << nov(5, 17, 45) << 0 << "8.75";
}

void TestWorkTable::typedEndTime()
{
    QFETCH(QString, kind);
    QFETCH(bool, twentyFour);
    QFETCH(QString, text);
    QFETCH(QDateTime, end);
    QFETCH(int, breakMinutes);
    QFETCH(QString, hours);
    SettingsStore::shared().setValue(TwentyFourHour, twentyFour);
    const Entry work = make(kind);

    edit(work, QStringLiteral("STOPTIME"), text);

    QCOMPARE(work->endTime(), end);
    // Any typed end leaves the entry no longer paused, whatever state it was in.
    QVERIFY(!work->isPaused());
    // breakMinutes is turned into hours first (75 gives 1.25) and passed through storedHours
    // before it is compared with downTime.
    QCOMPARE(work->downTime(), PieceWork::storedHours(breakMinutes / 60.0));
    QCOMPARE(work->timeOnJobString(), hours);
    QCOMPARE(_controller.calls, QStringList({"sortIfSortedOn STOPTIME", "updateTotals"}));
}

// An edit that ends a paused session or drops its breaks is undone whole, pause included.
void TestWorkTable::typedTimesAreOneUndoStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");

    QTest::newRow("end of a paused session") << "paused" << "STOPTIME" << "11:15 AM";
    // Typing hours sets an end, which ends the paused session as well.
    QTest::newRow("hours of a paused session") << "paused" << "TIME" << "2";
    QTest::newRow("start of a session with a break") << "finished after a break" << "STARTTIME" << "8:00 AM";
}

void TestWorkTable::typedTimesAreOneUndoStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(QString, text);
    const Entry work = make(kind);
    // A snapshot of the whole entry, so the checks cover every property the edit touched, the
    // pause included.
    const QVariantMap before = work->propertyListRepresentation();
    UndoManager* undo = _document->undoManager();
    // Exactly one undo step must be added, however many properties the edit changes.
    const int steps = undo->undoCount();

    edit(work, column, text);
    QVERIFY(work->propertyListRepresentation() != before);
    QCOMPARE(undo->undoCount(), steps + 1);

    // A single undo must bring back the entry exactly as it was before the edit.
    undo->undo();
    QCOMPARE(work->propertyListRepresentation(), before);
}

void TestWorkTable::shownTimesReadBackToTheSameMinute_data()
{
    QTest::addColumn<bool>("twentyFour");
    QTest::addColumn<bool>("euro");

    QTest::newRow("12-hour clock") << false << false;
    QTest::newRow("24-hour clock") << true << false;
    QTest::newRow("12-hour clock, European dates") << false << true;
}

void TestWorkTable::shownTimesReadBackToTheSameMinute()
{
    QFETCH(bool, twentyFour);
    QFETCH(bool, euro);
    SettingsStore::shared().setValue(TwentyFourHour, twentyFour);
    SettingsStore::shared().setValue(EuroDates, euro);
    const Entry work = finished();

    // These times sit at midnight and noon, where a 12-hour reading is most likely to go wrong.
    for (const QTime& time : {QTime(0, 0), QTime(0, 59), QTime(9, 5), QTime(12, 0), QTime(12, 30), QTime(23, 59)}) {
        // The 15th is a day none of the fixtures use, so the date must survive the round trip as
        // well.
        const QDateTime start(QDate(2004, 11, 15), time);
        work->setStartTime(start);
        // The text the cell shows is typed back in and must parse to the same minute.
        edit(work, QStringLiteral("STARTTIME"), work->startTimeString());
        QCOMPARE(work->startTime(), start);
    }
    // No shown text may be taken as text that is not a time and fall back to the prompt.
    QVERIFY(!_controller.calls.contains(QStringLiteral("askForDate")));
}

void TestWorkTable::textThatIsNoTimeAsksForADate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("base");

    // A full date is not taken as a time; the prompt opens on the entry's end, 10:30.
    QTest::newRow("a full date in the end") << "finished" << "STOPTIME" << "11/06/2004 9:30 AM" << nov(5, 10, 30);
    // A running session has no end, so the prompt opens on its start.
    QTest::newRow("Set... in the end of a running session: its start") << "running" << "STOPTIME" << "Set..."
                                                                         << nov(5, 9, 0);
    QTest::newRow("Set... in the start") << "finished" << "STARTTIME" << "Set..." << nov(5, 9, 0);
    // "21:30" is not accepted on the 12-hour clock and goes to the prompt, which opens on the
    // start.
    QTest::newRow("a 24-hour time on the 12-hour clock") << "finished" << "STARTTIME" << "21:30" << nov(5, 9, 0);
    QTest::newRow("a time without AM or PM") << "finished" << "STOPTIME" << "9:30" << nov(5, 10, 30);
}

void TestWorkTable::textThatIsNoTimeAsksForADate()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QDateTime, base);
    const Entry work = make(kind);
    // The 3rd is a day none of the fixtures use, so the entry plainly took the prompt's answer.
    const QDateTime chosen = nov(3, 16, 45);
    _controller.prompt = [&](const QDateTime&) { return chosen; };

    edit(work, column, text);

    // Exactly one prompt is expected, opened on the expected base.
    QCOMPARE(_controller.askedBases, QList<QDateTime>({base}));
    QCOMPARE(column == QLatin1String("STOPTIME") ? work->endTime() : work->startTime(), chosen);
    // The prompt comes first, then the sort and the totals.
    QCOMPARE(_controller.calls, QStringList({"askForDate", "sortIfSortedOn " + column, "updateTotals"}));
}

void TestWorkTable::cancelledPromptLeavesTheEntryAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("confirmedWithoutDate");

    // The default prompt returns its base, which the controller's comment treats as cancelling.
    QTest::newRow("cancel in the end of a running session") << "running" << "STOPTIME" << false;
    QTest::newRow("cancel in the end of a paused session") << "paused" << "STOPTIME" << false;
    QTest::newRow("cancel in the start keeps the breaks") << "finished after a break" << "STARTTIME" << false;
    // Here the prompt returns nullopt, meaning confirmed without a date; the entry must stay
    // untouched in this case too.
    QTest::newRow("confirmed without a date, end") << "running" << "STOPTIME" << true;
    QTest::newRow("confirmed without a date, start") << "resumed" << "STARTTIME" << true;
}

void TestWorkTable::cancelledPromptLeavesTheEntryAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(bool, confirmedWithoutDate);
    const Entry work = make(kind);
    const QVariantMap before = work->propertyListRepresentation();
    if (confirmedWithoutDate)
        _controller.prompt = [](const QDateTime&) { return std::nullopt; };

    edit(work, column, QStringLiteral("Set..."));

    // Only the prompt is recorded: there is no sort and no totals update.
    QCOMPARE(_controller.calls, QStringList({"askForDate"}));
    QCOMPARE(work->propertyListRepresentation(), before);
    // A running or resumed session still has no end; the other kinds keep the end they had.
    QCOMPARE(work->endTime().isValid(), kind != QLatin1String("running") && kind != QLatin1String("resumed"));
}

// Typed numbers ----------------------------------------------------------------------------

void TestWorkTable::typedHours_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("shownTime");

    // A start of 9:00 plus 1.5 h gives an end of 10:30.
    QTest::newRow("1.5 hours") << "." << "1.5" << nov(5, 10, 30) << "1.50";
    QTest::newRow("the document's decimal comma") << "," << "1,5" << nov(5, 10, 30) << "1,50";
    // A point is still read as the decimal mark when the document uses a comma.
    QTest::newRow("a point with a comma document") << "," << "1.5" << nov(5, 10, 30) << "1,50";
    // 1.26 h is 75.6 minutes and the end lands on the whole minute 10:16. The 76 minutes read back
    // as 1.2667 h, shown as 1.27.
    QTest::newRow("1.26 is 1 h 16 min") << "." << "1.26" << nov(5, 10, 16) << "1.27";
    // Text with no number counts as 0 hours, so the end equals the start.
    QTest::newRow("no number is 0") << "." << "soon" << nov(5, 9, 0) << "0.00";
}

void TestWorkTable::typedHours()
{
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QFETCH(QDateTime, end);
    QFETCH(QString, shownTime);
    // The separator is set before the entry is made and the model reloaded, so the shown time uses
    // it.
    _document->setDecimalSeparator(separator);
    const Entry work = running();
    _model->reload();

    edit(work, QStringLiteral("TIME"), text);

    QCOMPARE(work->endTime(), end);
    // Once it has an end, the session can no longer be paused.
    QVERIFY(!work->canBePaused());
    QCOMPARE(_model->data(indexOf(work, "TIME")).toString(), shownTime);
    // A finished session shows an amount, unlike a running one.
    QVERIFY(!_model->data(indexOf(work, "AMOUNT")).toString().isEmpty());
    // The stop cell loses the green of a running session and turns white.
    QCOMPARE(_model->data(indexOf(work, "STOPTIME"), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
    QCOMPARE(_controller.calls, QStringList({"sortIfSortedOn TIME", "updateTotals"}));
}

void TestWorkTable::typedRateAndAmount_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("rate");
    QTest::addColumn<bool>("setAsZero");

    // rateSetAsZero tells an explicit rate of 0 apart from an entry that took no rate.
    QTest::newRow("rate 0 is a rate of its own") << "finished" << "RATE" << "." << "0" << 0.0f << true;
    // "-" holds no number, so it gives rate 0 and is marked as set to zero.
    QTest::newRow("no number is rate 0 too") << "finished" << "RATE" << "." << "-" << 0.0f << true;
    QTest::newRow("rate with decimal comma") << "finished" << "RATE" << "," << "95,5" << 95.5f << false;
    // The leading number is taken and the text after it is ignored.
    QTest::newRow("rate followed by text") << "finished" << "RATE" << "." << "80 per hour" << 80.0f << false;
    // For a line item, the amount column writes into its rate.
    QTest::newRow("line item's amount") << "line item" << "AMOUNT" << "," << "12,75" << 12.75f << true;
}

void TestWorkTable::typedRateAndAmount()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QFETCH(float, rate);
    QFETCH(bool, setAsZero);
    _document->setDecimalSeparator(separator);
    const Entry work = make(kind);

    edit(work, column, text);

    QCOMPARE(work->rate(), rate);
    QCOMPARE(work->rateSetAsZero(), setAsZero);
    _document->setRate(150); // an entry that took a rate keeps it
    QCOMPARE(work->rate(), rate);
    QCOMPARE(_controller.calls, QStringList({"sortIfSortedOn " + column, "updateTotals"}));
}

// Description list -------------------------------------------------------------------------

void TestWorkTable::descriptionTakesTheRateSavedWithIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("rate");

    // "Consulting" is saved with rate 95, which replaces the default 125.
    QTest::newRow("saved with rate 95") << "finished" << "Consulting" << 95.0f;
    // Lower-case text does not match the saved "Consulting", so the rate stays 125.
    QTest::newRow("matching is exact, case included") << "finished" << "consulting" << 125.0f;
    QTest::newRow("saved without rate") << "finished" << "Review" << 125.0f;
    QTest::newRow("saved with an empty rate") << "finished" << "Travel" << 125.0f;
    QTest::newRow("not saved") << "finished" << "Other" << 125.0f;
    // The line item's rate is set to 125 first, so taking 30 from the expense list shows up.
    QTest::newRow("a line item looks in the expenses") << "line item" << "Taxi" << 30.0f;
    QTest::newRow("a session does not") << "finished" << "Taxi" << 125.0f;
}

void TestWorkTable::descriptionTakesTheRateSavedWithIt()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(float, rate);
    SettingsStore::shared().setValue(JobDescriptions, QVariantList {item("Consulting", "95"), item("Review"),
                                                                     item("Travel", "")});
    SettingsStore::shared().setValue(ExpenseDescriptions, QVariantList {item("Taxi", "30")});
    const Entry work = make(kind);
    // The line item's rate becomes 125, so every row starts from the same rate.
    if (kind == QLatin1String("line item"))
        work->setRate(125);
    // The selected entry decides whether the job list or the expense list is searched.
    _controller.selected = work;

    edit(work, QStringLiteral("DESCRIPTION"), text);

    QCOMPARE(work->workDescription(), text);
    QCOMPARE(work->rate(), rate);
    // Only a sort may be due; the entry's own change notice refreshes the totals.
    QCOMPARE(_controller.calls, QStringList({"sortIfSortedOn DESCRIPTION"}));
    QCOMPARE(_controller.sortedWork, work);
}

void TestWorkTable::descriptionListFollowsTheSelectedKind_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("descriptions");

    const QStringList jobs {"Consulting", "Review", "Design"};
    QTest::newRow("nothing selected: jobs") << "" << jobs;
    QTest::newRow("a session: jobs") << "finished" << jobs;
    QTest::newRow("a line item: expenses") << "line item" << QStringList {"Taxi", "Hotel"};
}

void TestWorkTable::descriptionListFollowsTheSelectedKind()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, descriptions);
    SettingsStore::shared().setValue(JobDescriptions, QVariantList {item("Consulting", "95"), item("Review"), item("Design")});
    SettingsStore::shared().setValue(ExpenseDescriptions, QVariantList {item("Taxi", "30"), item("Hotel", "")});
    if (!selection.isEmpty())
        _controller.selected = make(selection);
    const WorkTableDataSource& source = _model->dataSource();

    // The list size, the combo box's item count and the shown texts must all agree.
    const int count = static_cast<int>(descriptions.size());
    QCOMPARE(source.itemsForSelection().size(), descriptions.size());
    QCOMPARE(source.numberOfItemsInComboBoxCell(), count);
    QStringList shown;
    for (int index = 0; index < source.numberOfItemsInComboBoxCell(); ++index)
        shown << source.comboBoxCellObjectValueForItemAtIndex(index);
    QCOMPARE(shown, descriptions);
    // An index one past the end gives an empty string rather than failing.
    QCOMPARE(source.comboBoxCellObjectValueForItemAtIndex(count), QString());
    // Lookup is by exact text: the last item is found, and its upper-case form gives -1.
    QCOMPARE(source.comboBoxCellIndexOfItemWithStringValue(descriptions.last()), count - 1);
    QCOMPARE(source.comboBoxCellIndexOfItemWithStringValue(descriptions.last().toUpper()), -1);
    // A description that is not in the list gives no rate value at all.
    QVERIFY(!source.rateValueForString(QStringLiteral("Nothing like it")));
    // The first item of each list has a rate: 30 for Taxi, 95 for Consulting.
    QCOMPARE(source.rateValueForString(descriptions.first()).value_or("none"), descriptions.first() == "Taxi" ? "30" : "95");
    // A listed description whose rate is missing (Review) or empty (Hotel) gives an empty string,
    // not an absent value.
    QCOMPARE(source.rateValueForString(descriptions.at(1)).value_or("none"), QString());

    // Read at each call: a list changed in the preferences shows at once.
    SettingsStore::shared().setValue(selection == QLatin1String("line item") ? ExpenseDescriptions : JobDescriptions,
                                     QVariantList {item("Only")});
    // The replaced list is read on the next call, without any reload.
    QCOMPARE(source.numberOfItemsInComboBoxCell(), 1);
}

void TestWorkTable::emptyListArrowOpensTheSettings_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("listEmpty");
    QTest::addColumn<int>("x");
    QTest::addColumn<QStringList>("calls");

    // The editor is 100 wide: its arrow is the last 18.
    QTest::newRow("session, arrow") << "finished" << true << 90 << QStringList {"showJobDescriptionTab"};
    // With nothing selected, the job list's settings tab is opened.
    QTest::newRow("nothing selected, arrow") << "" << true << 90 << QStringList {"showJobDescriptionTab"};
    QTest::newRow("line item, arrow") << "line item" << true << 83 << QStringList {"showExpenseDescriptionsTab"};
    // The arrow covers x from 83 to 100, so a click at 82 falls outside it.
    QTest::newRow("left of the arrow") << "finished" << true << 82 << QStringList();
    // A list with entries opens as a list; the settings are not asked for.
    QTest::newRow("list has entries") << "finished" << false << 90 << QStringList();
}

void TestWorkTable::emptyListArrowOpensTheSettings()
{
    QFETCH(QString, selection);
    QFETCH(bool, listEmpty);
    QFETCH(int, x);
    QFETCH(QStringList, calls);
    // The job list is filled only for the case where the list should have entries.
    if (!listEmpty)
        SettingsStore::shared().setValue(JobDescriptions, QVariantList {item("Design")});
    if (!selection.isEmpty())
        _controller.selected = make(selection);

    // y = 9 is halfway down the 18-pixel-high editor.
    _model->dataSource().comboBoxMousedDown(QPoint(x, 9), QRect(0, 0, 100, 18));

    QCOMPARE(_controller.calls, calls);
}

// The model through the changes the window makes.
void TestWorkTable::modelStaysConsistentThroughChanges()
{
    // The tester checks the model's invariants on every signal it emits during this test.
    QAbstractItemModelTester tester(_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Counts model resets, so the test can tell a refresh in place from a reset.
    QSignalSpy resets(_model.get(), &QAbstractItemModel::modelReset);

    const Entry first = running();
    lineItem();
    const Entry last = finished();
    QCOMPARE(_model->rowCount(), 3);
    QCOMPARE(_model->workAt(2), last);
    // A row past the end gives a null entry.
    QCOMPARE(_model->workAt(3), nullptr);

    QVERIFY(_model->setData(indexOf(first, "STOPTIME"), QStringLiteral("11:00 AM")));
    // PAID is set through the check state role, not as text.
    QVERIFY(_model->setData(indexOf(last, "PAID"), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(last->paid());
    // DATE is not editable, so setData reports failure.
    QVERIFY(!_model->setData(indexOf(last, "DATE"), QStringLiteral("1/1/2005")));
    const int resetsBeforeSort = static_cast<int>(resets.size());
    // last ends at 10:30, before the 11:00 just given to first, so a sort on stop times puts last
    // above first.
    _document->setSortColumn(QStringLiteral("STOPTIME"));
    _document->sort();
    QCOMPARE(resets.size(), resetsBeforeSort); // same rows: refreshed in place
    QVERIFY(rowOf(last) < rowOf(first));
    // After the sort, every row shows the entry at the same position in the document's list.
    for (int row = 0; row < _model->rowCount(); ++row)
        QCOMPARE(_model->workAt(row), _document->workList().at(row));

    _document->removeWork(0);
    QCOMPARE(_model->rowCount(), 2);
    _document->removeWork(0);
    _document->removeWork(0);
    QCOMPARE(_model->rowCount(), 0);
    // With no rows left, index(0, 0) is invalid and gives an empty QVariant.
    QCOMPARE(_model->data(_model->index(0, 0)), QVariant());
}

// Through the widgets ----------------------------------------------------------------------

void TestWorkTable::returnInATimeCellCommitsTheTypedTime()
{
    const Entry work = running();
    _controller.selected = work;
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    const QModelIndex stop = indexOf(work, "STOPTIME");

    table->setCurrentIndex(stop);
    // The stop cell's editor is a combo box whose line edit takes typed text.
    table->edit(stop);
    auto* editor = qobject_cast<QComboBox*>(table->indexWidget(stop));
    QVERIFY(editor);
    // The two items are the one pickingNowEndsAPausedSession picks as now, and "Set..."; both are
    // visible at once.
    QCOMPARE(editor->count(), 2);
    QCOMPARE(editor->itemText(1), QStringLiteral("Set..."));
    QCOMPARE(editor->maxVisibleItems(), 2);
    QTest::keyClicks(editor, QStringLiteral("9:30 AM"));
    QTest::keyClick(editor, Qt::Key_Return);

    // QTRY_ is used because the commit may only happen after pending events are processed.
    QTRY_COMPARE(work->endTime(), nov(5, 9, 30));
    QTRY_VERIFY(!table->indexWidget(stop));
    // The cell shows the time with a leading zero, while the typed text had none.
    QCOMPARE(_model->data(stop).toString(), QStringLiteral("09:30 AM"));
}

void TestWorkTable::untouchedEditorChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("byReturn"); // else the window ends the editing, as before a save

    // Every case runs twice, once ended by Return and once by the window. In each one, committing
    // the shown text could change the entry: typed hours set an end, and a typed start clears
    // breaks.
    for (const bool byReturn : {true, false}) {
        const char* how = byReturn ? ", Return" : ", ended by the window";
        QTest::newRow(qPrintable(QStringLiteral("hours of a paused session") + how)) << "paused" << "TIME" << byReturn;
        QTest::newRow(qPrintable(QStringLiteral("end across midnight") + how)) << "across midnight" << "STOPTIME"
                                                                              << byReturn;
        QTest::newRow(qPrintable(QStringLiteral("start of a session with a break") + how))
            << "finished after a break" << "STARTTIME" << byReturn;
    }
}

void TestWorkTable::untouchedEditorChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    QFETCH(bool, byReturn);
    const Entry work = make(kind);
    const QVariantMap before = work->propertyListRepresentation();
    // The pause state is kept apart, since it is checked on its own as well.
    const bool paused = work->isPaused();
    const int steps = _document->undoManager()->undoCount();
    auto table = shownTable();
    // The window must be active for the Return key to reach the editor.
    QVERIFY(QTest::qWaitForWindowActive(table.get()));
    const QModelIndex cell = indexOf(work, column);

    table->setCurrentIndex(cell);
    table->edit(cell);
    QWidget* editor = table->indexWidget(cell);
    QVERIFY(editor);
    if (byReturn)
        QTest::keyClick(editor, Qt::Key_Return);
    else
        table->endEditing();

    QTRY_VERIFY(!table->indexWidget(cell));
    QCOMPARE(work->propertyListRepresentation(), before);
    QCOMPARE(work->isPaused(), paused);
    // Closing an untouched editor must add no undo step.
    QCOMPARE(_document->undoManager()->undoCount(), steps);
    QVERIFY(!_controller.calls.contains(QStringLiteral("askForDate")));
}

void TestWorkTable::tabCommitsAndEditsTheNextCell()
{
    const Entry work = finished();
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    const QModelIndex start = indexOf(work, "STARTTIME");

    table->setCurrentIndex(start);
    table->edit(start);
    auto* editor = qobject_cast<QComboBox*>(table->indexWidget(start));
    QVERIFY(editor);
    // Selecting everything makes the typed text replace the shown start instead of being appended
    // to it.
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor, QStringLiteral("8:15 AM"));
    QTest::keyClick(editor, Qt::Key_Tab);

    QTRY_COMPARE(work->startTime(), nov(5, 8, 15));
    const QModelIndex stop = indexOf(work, "STOPTIME");
    // Tab moves to the next column, STOPTIME, and opens its editor as well.
    QTRY_COMPARE(table->currentIndex(), stop);
    QTRY_VERIFY(qobject_cast<QComboBox*>(table->indexWidget(stop)));
}

void TestWorkTable::pickingNowEndsAPausedSession()
{
    const Entry work = paused();
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowActive(table.get()));
    const QModelIndex stop = indexOf(work, "STOPTIME");

    table->setCurrentIndex(stop);
    table->edit(stop);
    auto* editor = qobject_cast<QComboBox*>(table->indexWidget(stop));
    QVERIFY(editor);
    editor->showPopup();
    QAbstractItemView* list = editor->view();
    QTRY_VERIFY(list->isVisible());
    // Clicks the first item of the open list, the same choice as typing NOW.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());

    // The pick is rounded up to 14:01 on the 6th, the same as a typed NOW, and it ends the pause.
    QTRY_COMPARE(work->endTime(), nov(6, 14, 1));
    QVERIFY(!work->isPaused());
    QVERIFY(!_controller.calls.contains(QStringLiteral("askForDate")));
    QTRY_VERIFY(!table->indexWidget(stop));
}

// The prompt takes the focus from the editor while the edit is applied; that must not apply it again.
void TestWorkTable::modalPromptFromAnEditorAsksOnce()
{
    const Entry work = running();
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowActive(table.get()));
    const QDateTime chosen = nov(5, 17, 0);
    // Set inside the dialog, so the test can show that the prompt really took the focus away from
    // the editor.
    bool promptHadTheFocus = false;
    // The prompt opens a real modal dialog with a field of its own.
    _controller.prompt = [&](const QDateTime&) {
        QDialog prompt(table.get());
        auto* field = new QLineEdit(&prompt);
        // The timer fires inside exec's event loop: it waits until the dialog is active, moves the
        // focus to the field, then accepts.
        QTimer::singleShot(0, &prompt, [&] {
            promptHadTheFocus = QTest::qWaitForWindowActive(&prompt)
                && QTest::qWaitFor([&] {
                       field->setFocus();
                       return QApplication::focusWidget() == field;
                   });
            prompt.accept();
        });
        // While exec blocks, the editor loses the focus in the middle of applying the edit.
        prompt.exec();
        return chosen;
    };
    const QModelIndex stop = indexOf(work, "STOPTIME");

    table->setCurrentIndex(stop);
    table->edit(stop);
    auto* editor = qobject_cast<QComboBox*>(table->indexWidget(stop));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Set..."));
    QTest::keyClick(editor, Qt::Key_Return);

    QTRY_COMPARE(work->endTime(), chosen);
    QVERIFY(promptHadTheFocus);
    QTRY_VERIFY(!table->indexWidget(stop));
    // The focus change must not lead to a second prompt.
    QCOMPARE(_controller.calls.count(QStringLiteral("askForDate")), 1);
}

void TestWorkTable::refreshKeepsTheRowAndTheTextBeingTyped()
{
    // An entry added first puts work in row 1, so keeping the row is not just keeping row 0.
    running();
    const Entry work = finished();
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    const QModelIndex description = indexOf(work, "DESCRIPTION");
    table->setCurrentIndex(description);
    table->edit(description);
    auto* editor = qobject_cast<QComboBox*>(table->indexWidget(description));
    QVERIFY(editor);
    // The typed text is added to the shown "Design", giving "Design and build".
    QTest::keyClicks(editor, QStringLiteral(" and build"));

    // The reload happens while the editor is still open.
    _model->reload();

    QCOMPARE(table->currentIndex(), description);
    QCOMPARE(table->selectionModel()->selectedRows(), QModelIndexList({_model->index(1, 0)}));
    // The same editor widget must survive the reload, together with the text typed into it.
    QCOMPARE(table->indexWidget(description), editor);
    QCOMPARE(editor->currentText(), QStringLiteral("Design and build"));
}

void TestWorkTable::descriptionEditorShowsAtMostTwentyItems()
{
    QVariantList items;
    // 25 descriptions, more than the editor shows at once.
    for (int i = 0; i < 25; ++i)
        items << item(QStringLiteral("Task %1").arg(i));
    SettingsStore::shared().setValue(JobDescriptions, items);
    // Setting the expense list too makes it clear that the session's job list is the one used.
    SettingsStore::shared().setValue(ExpenseDescriptions, QVariantList {item("Taxi")});
    const Entry work = finished();
    _controller.selected = work;
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    const QModelIndex description = indexOf(work, "DESCRIPTION");

    table->edit(description);
    auto* editor = qobject_cast<QComboBox*>(table->indexWidget(description));
    QVERIFY(editor);
    QCOMPARE(editor->count(), 25);
    // The popup shows at most 20 rows, even though all 25 items are in the editor.
    QCOMPARE(editor->maxVisibleItems(), 20);
    // The editor opens on the entry's current description.
    QCOMPARE(editor->currentText(), QStringLiteral("Design"));
}

void TestWorkTable::arrowOfAnEmptyDescriptionListOpensTheSettings()
{
    // The expense list is never set here, so the selected line item gets an empty list.
    const Entry work = lineItem();
    _controller.selected = work;
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowActive(table.get()));
    const QModelIndex description = indexOf(work, "DESCRIPTION");

    table->edit(description);
    auto* editor = qobject_cast<QComboBox*>(table->indexWidget(description));
    QVERIFY(editor);
    // The click is 4 pixels from the right edge at mid height, inside the arrow area.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 4, editor->height() / 2));

    QCOMPARE(_controller.calls, QStringList({"showExpenseDescriptionsTab"}));
}

void TestWorkTable::clicksOnPaidAndLinkCells()
{
    const Entry withFile = finished();
    // Only the LINK cell of this entry has a file to open.
    withFile->setSupportingFile(QStringLiteral("/tmp/receipt.pdf"));
    const Entry withoutFile = lineItem();
    auto table = shownTable();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    // Clicks the centre of the cell for the given entry and column.
    const auto click = [&](const Entry& work, const char* column) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(indexOf(work, column)).center());
    };

    // Each click on PAID toggles the flag.
    click(withoutFile, "PAID");
    QVERIFY(withoutFile->paid());
    click(withoutFile, "PAID");
    QVERIFY(!withoutFile->paid());
    // Each toggle asks for a resort on PAID and then updates the totals.
    QCOMPARE(_controller.calls, QStringList({"sortIfSortedOn PAID", "updateTotals", "sortIfSortedOn PAID", "updateTotals"}));

    _controller.calls.clear();
    // An entry with no supporting file ignores a click on LINK.
    click(withoutFile, "LINK");
    QVERIFY(_controller.calls.isEmpty());
    click(withFile, "LINK");
    QCOMPARE(_controller.calls, QStringList({"openFileAction"}));
    // The click on LINK also moves the current row to the clicked entry.
    QCOMPARE(table->currentIndex().row(), rowOf(withFile));
}

QTEST_MAIN(TestWorkTable)
#include "tst_worktable.moc"
