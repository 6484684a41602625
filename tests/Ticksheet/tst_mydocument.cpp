/*
 * Tests MyDocument: how a new document copies the settings, and how setters, inserts, removals,
 * drops and list changes each become one undo step and refresh the attached window. init gives
 * each test fresh settings with Rate 125, a clock fixed at 12:00 on one date, and a document with
 * a RecordingWindow attached; the window's calls list records which refreshes ran. fillWithABC
 * fills the list with three named sessions and then clears undo steps and calls. order spells the
 * list back as letters, so a change reads as a string such as "BAC". Other tests cover
 * WorkListChange on its own, document comparison, toComma and ScriptingPath::posixPathIsDirectory.
 */
#include "Clock.h"
#include "Constants.h"
#include "MyDocument.h"
#include "PieceWork.h"
#include "RecordingWindow.h"
#include "Scripting/ScriptingPath.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "UndoManager.h"
#include "WorkListChange.h"

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>

using DocumentEdit = std::function<void(MyDocument&)>;
// Lets a test row carry an edit on a document as a column value, which
// QTest::addColumn<DocumentEdit> needs.
Q_DECLARE_METATYPE(DocumentEdit)
using Entry = std::shared_ptr<PieceWork>;
using ScriptInsert = std::function<void(MyDocument&, const Entry&)>;
// Lets a row carry the way an entry is put into the list, used by scriptingInsert.
Q_DECLARE_METATYPE(ScriptInsert)

namespace {

// Every time in the tests falls on one fixed day, so only the clock time varies between values.
QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2004, 3, 5), QTime(hour, minute, second));
}

// Every field a setter of the table reaches.
QString snapshot(const MyDocument& d)
{
    // Joined with "|" so that one string comparison spots a change in any field. Numbers go
    // through QString::number, so the boolean fields show as 0 or 1.
    return QStringList {d.clientName(), d.email(), d.phone(), d.address(), d.projectName(),
                        QString::number(d.rate()), QString::number(d.shareCost()),
                        QString::number(d.taxRate()), QString::number(d.equityPercent()),
                        QString::number(d.taxable()), d.sortColumn(), QString::number(d.sortIsDescending())}
        .join(QLatin1Char('|'));
}

} // namespace

// Each slot works on the document made in init, except where a slot builds its own document to see
// settings taken at creation.
class TestMyDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newDocumentCopiesTheSettings();
    void setterUndoAndRedo_data();
    void setterUndoAndRedo();
    void toolsHiddenIsNotAnEdit();
    void newEntries();
    void insertIndexesOutsideTheListAreIgnored();
    void addWorkInASortedDocument_data();
    void addWorkInASortedDocument();
    void dropRow_data();
    void dropRow();
    void removeWork();
    void setWorkListWithTheSameListIsAStep();
    void setWorkListSortsAndOwns();
    void workListStepsKeepOnlyTheChange_data();
    void workListStepsKeepOnlyTheChange();
    void undoRestoresTheListBeforeLaterChangesWithoutSteps_data();
    void undoRestoresTheListBeforeLaterChangesWithoutSteps();
    void pauseAllOpenBut();
    void compareDocuments_data();
    void compareDocuments();
    void toComma_data();
    void toComma();
    void settingsReadAtEachCall();
    void scriptingInsert_data();
    void scriptingInsert();
    void scriptingRemove();
    void posixPathIsDirectory_data();
    void posixPathIsDirectory();

private:
    // A document holding A, B, C (all sessions starting at 09:00, 10:00, 11:00), no undo steps.
    void fillWithABC();
    // The sessions' letters in list order, with "?" for any entry missing from _names.
    QString order() const;

    std::optional<TestSettings> _settings;
    // Made again in init, so each test starts with an empty list and no undo steps.
    std::unique_ptr<MyDocument> _document;
    // Attached to each document in init; calls collects the names of the refreshes it receives,
    // such as "reloadInfo" or "updateTotalsAndReload".
    RecordingWindow _window;
    // Maps each session to its letter for order(); cleared in init.
    QHash<const PieceWork*, QString> _names;
};

void TestMyDocument::init()
{
    _settings.emplace();
    // Set before the document is made, because a new document copies Rate when it is created, as
    // newDocumentCopiesTheSettings shows.
    SettingsStore::shared().setValue(Rate, "125");
    // addWork stamps new sessions with this time, so newEntries expects 12:00.
    Clock::setNow(at(12, 0));
    _document = std::make_unique<MyDocument>();
    // The same window serves every test, so its record is cleared before the new document is
    // attached.
    _window.calls.clear();
    _document->addWindowController(&_window);
    _names.clear();
}

void TestMyDocument::cleanup()
{
    _document.reset();
    Clock::reset();
    _settings.reset();
}

void TestMyDocument::fillWithABC()
{
    WorkList list;
    for (int i = 0; i < 3; ++i) {
        auto work = PieceWork::init();
        // Rising start times mean that an increasing STARTTIME sort keeps the order A, B, C.
        work->setStartTime(at(9 + i, 0));
        _names.insert(work.get(), QString(QChar('A' + i)));
        list << work;
    }
    // setWorkList records a step and sends a refresh; both are removed afterwards so each test
    // starts with an empty undo stack and no calls.
    _document->setWorkList(list);
    _document->undoManager()->removeAllActions();
    _window.calls.clear();
}

QString TestMyDocument::order() const
{
    QString result;
    for (const auto& work : _document->workList())
        result += _names.value(work.get(), QStringLiteral("?"));
    return result;
}

void TestMyDocument::newDocumentCopiesTheSettings()
{
    SettingsStore& settings = SettingsStore::shared();
    settings.setValue(TaxRate, "5.875");
    settings.setValue(EquityPercent, 10);
    settings.setValue(ShareCost, "800");
    settings.setValue(TaxableByDefault, "YES");
    settings.setValue(CurrencySymbol, "€");
    settings.setValue(ThousandsSeparator, ".");
    settings.setValue(DecimalSeparator, ",");
    settings.setValue(CurrencySymbolAfter, true);
    // Made after the settings are set. The changes below show that the document kept its own
    // copies rather than reading the store again.
    MyDocument document;

    settings.setValue(Rate, "90");
    settings.setValue(TaxRate, "7");
    settings.setValue(CurrencySymbol, "$");
    QCOMPARE(document.rate(), 125.0f);
    QCOMPARE(document.taxRate(), 5.875f);
    QCOMPARE(document.equityPercent(), 10.0f);
    QCOMPARE(document.shareCost(), 800.0f);
    QVERIFY(document.taxable());
    QCOMPARE(document.moneySymbol(), QStringLiteral("€"));
    QCOMPARE(document.thousandsSeparator(), QStringLiteral("."));
    QCOMPARE(document.decimalSeparator(), QStringLiteral(","));
    QVERIFY(document.symbolAfterNumber());

    QVERIFY(document.workList().isEmpty());
    // There is no sort column by default, yet the descending flag starts true.
    QVERIFY(document.sortColumn().isNull());
    QVERIFY(document.sortIsDescending());
    QVERIFY(!document.toolsHidden());
    QVERIFY(document.invoiceNumber().isNull());
    QVERIFY(document.clientName().isEmpty());
    QVERIFY(!document.undoManager()->canUndo());
}

void TestMyDocument::setterUndoAndRedo_data()
{
    QTest::addColumn<DocumentEdit>("edit");
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QStringList>("refreshes");
    // Client and money fields refresh the info view; the two sort setters send no refresh.
    const QStringList info {"reloadInfo"};
    QTest::newRow("setClientName") << DocumentEdit([](MyDocument& d) { d.setClientName("Acme"); }) << "Client Name Change" << info;
    QTest::newRow("setEmail") << DocumentEdit([](MyDocument& d) { d.setEmail("a@b.c"); }) << "Email Change" << info;
    QTest::newRow("setPhone") << DocumentEdit([](MyDocument& d) { d.setPhone("555"); }) << "Phone Change" << info;
    QTest::newRow("setAddress") << DocumentEdit([](MyDocument& d) { d.setAddress("1 Main St\nTown"); }) << "Address Change" << info;
    QTest::newRow("setProjectName") << DocumentEdit([](MyDocument& d) { d.setProjectName("Site"); }) << "Project Name" << info;
    QTest::newRow("setRate") << DocumentEdit([](MyDocument& d) { d.setRate(150); }) << "Rate Change" << info;
    QTest::newRow("setShareCost to 900 beside a rate of 800")
        << DocumentEdit([](MyDocument& d) { d.setShareCost(900); }) << "Share Value Change" << info;
    QTest::newRow("setTaxRate") << DocumentEdit([](MyDocument& d) { d.setTaxRate(7.5); }) << "Tax Rate Change" << info;
    QTest::newRow("setEquityPercent") << DocumentEdit([](MyDocument& d) { d.setEquityPercent(20); }) << "Equity Percent Change" << info;
    QTest::newRow("setTaxable") << DocumentEdit([](MyDocument& d) { d.setTaxable(true); }) << "Is Taxable Change" << info;
    QTest::newRow("setSortColumn") << DocumentEdit([](MyDocument& d) { d.setSortColumn("DATE"); }) << "Sort" << QStringList();
    QTest::newRow("setSortIsDescending") << DocumentEdit([](MyDocument& d) { d.setSortIsDescending(false); }) << "Sort Direction" << QStringList();
}

void TestMyDocument::setterUndoAndRedo()
{
    QFETCH(DocumentEdit, edit);
    QFETCH(QString, actionName);
    QFETCH(QStringList, refreshes);
    // Rate and share cost both start at 800 in this test, so the snapshot shows share cost moving
    // to 900 while rate stays 800.
    SettingsStore::shared().setValue(ShareCost, "800");
    SettingsStore::shared().setValue(Rate, "800");
    MyDocument document;
    document.addWindowController(&_window);
    UndoManager* undo = document.undoManager();

    // The first edit must make exactly one step with the expected name and the expected refreshes.
    edit(document);
    const QString after = snapshot(document);
    QCOMPARE(_window.calls, refreshes);
    QCOMPARE(undo->undoCount(), 1);
    QCOMPARE(undo->undoActionName(), actionName);
    // The same value again changes nothing.
    edit(document);
    QCOMPARE(undo->undoCount(), 1);

    undo->undo();
    const QString before = snapshot(document);
    // before must differ from after, which shows that undo really reverted the field.
    QVERIFY(before != after);
    QCOMPARE(undo->redoActionName(), actionName);
    undo->redo();
    QCOMPARE(snapshot(document), after);
    QCOMPARE(undo->undoActionName(), actionName);
}

void TestMyDocument::toolsHiddenIsNotAnEdit()
{
    _document->setToolsHidden(true);
    QVERIFY(_document->toolsHidden());
    // Hiding tools is view state only: no undo step is made and the document stays clean.
    QVERIFY(_document->undoManager()->isClean());
    QVERIFY(!_document->undoManager()->canUndo());
}

void TestMyDocument::newEntries()
{
    // addWork appends, insertLineItem(0) and insertWork(0) each put an entry at the top, and
    // addLineItem appends. The list grows as [work], then [item, work], then [first, item, work],
    // then [first, item, work, last].
    const auto work = _document->addWork();
    const auto item = _document->insertLineItem(0);
    const auto first = _document->insertWork(0);
    const auto last = _document->addLineItem();
    QCOMPARE(_document->workList(), (WorkList {first, item, work, last}));
    QCOMPARE(_document->undoManager()->undoCount(), 4);
    QCOMPARE(_document->undoManager()->undoActionName(), QStringLiteral("Work Change"));
    // Each addition is its own undo step and sends one updateTotalsAndReload.
    QCOMPARE(_window.count("updateTotalsAndReload"), 4);

    QCOMPARE(work->owner(), _document.get());
    // A new session starts at the clock's time and can be paused, while a line item has a rate of
    // 0.
    QCOMPARE(work->startTime(), at(12, 0));
    QVERIFY(work->canBePaused());
    QVERIFY(item->isLineItem());
    QCOMPARE(item->rate(), 0.0f);
    // The session took the document's rate and keeps it.
    _document->setRate(150);
    QCOMPARE(work->rate(), 125.0f);

    _document->undoManager()->undo(); // the rate
    _document->undoManager()->undo(); // the last line item
    QCOMPARE(_document->workList(), (WorkList {first, item, work}));
}

void TestMyDocument::insertIndexesOutsideTheListAreIgnored()
{
    fillWithABC();
    // With three entries, index 4 is past the end and -1 is before the start; both return null and
    // add no step. Index 3, the end, is accepted and appends an unnamed entry shown as "?".
    QCOMPARE(_document->insertWork(4), nullptr);
    QCOMPARE(_document->insertWork(-1), nullptr);
    QCOMPARE(_document->insertLineItem(4), nullptr);
    QCOMPARE(order(), QStringLiteral("ABC"));
    QVERIFY(!_document->undoManager()->canUndo());
    QVERIFY(_document->insertWork(3));
    QCOMPARE(order(), QStringLiteral("ABC?"));
}

void TestMyDocument::addWorkInASortedDocument_data()
{
    QTest::addColumn<bool>("increasing");
    QTest::addColumn<int>("position");
    QTest::newRow("increasing: at the end") << true << 3;
    QTest::newRow("decreasing: at the top") << false << 0;
}

void TestMyDocument::addWorkInASortedDocument()
{
    QFETCH(bool, increasing);
    QFETCH(int, position);
    fillWithABC();
    _document->setSortColumn(QStringLiteral("STARTTIME"));
    // The row's increasing value goes into setSortIsDescending: true puts the new 12:00 session at
    // index 3 and false puts it at index 0.
    _document->setSortIsDescending(increasing);
    _document->sort();
    const WorkList before = _document->workList();

    // addWork places the new entry where the sort puts it rather than always at the end, and undo
    // brings back the sorted list from before.
    const auto work = _document->addWork();
    QCOMPARE(_document->workList().indexOf(work), position);
    _document->undoManager()->undo();
    QCOMPARE(_document->workList(), before);
}

void TestMyDocument::dropRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("order");
    // The target counts in the list after the source is taken out. A onto row 1 gives B, A, C, and
    // C onto row 0 gives C, A, B. A target past the end (7) moves A to the end. A negative index,
    // or a source at or past 3, moves nothing.
    QTest::newRow("A on row 1") << 0 << 1 << true << "BAC";
    QTest::newRow("A on row 2") << 0 << 2 << true << "BCA";
    QTest::newRow("C on row 0") << 2 << 0 << true << "CAB";
    QTest::newRow("A past the end") << 0 << 7 << true << "BCA";
    QTest::newRow("no target row") << 0 << -1 << false << "ABC";
    QTest::newRow("no source row") << -1 << 0 << false << "ABC";
    QTest::newRow("source past the end") << 3 << 0 << false << "ABC";
}

void TestMyDocument::dropRow()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, moved);
    QFETCH(QString, order);
    fillWithABC();
    // A sort column is set so the test can show that a move clears it and a refused drop keeps it.
    _document->setSortColumn(QStringLiteral("DATE"));
    UndoManager* undo = _document->undoManager();
    const int steps = undo->undoCount();

    // The table argument is null; only the two indexes are used here.
    QCOMPARE(_document->didDepositRow(nullptr, from, to), moved);
    QCOMPARE(this->order(), order);
    QCOMPARE(undo->undoCount(), steps + (moved ? 1 : 0));
    if (!moved) {
        QCOMPARE(_document->sortColumn(), QStringLiteral("DATE"));
        return;
    }
    QVERIFY(_document->sortColumn().isNull());
    QCOMPARE(undo->undoActionName(), QStringLiteral("Work Change"));
    undo->undo();
    QCOMPARE(this->order(), QStringLiteral("ABC"));
    // Undo brings back the order but not the sort column, which stays null.
    QVERIFY(_document->sortColumn().isNull());
}

void TestMyDocument::removeWork()
{
    fillWithABC();
    // 3 and -1 are outside A, B, C: nothing is removed, no step is added and no refresh is sent.
    _document->removeWork(3);
    _document->removeWork(-1);
    QCOMPARE(order(), QStringLiteral("ABC"));
    QVERIFY(!_document->undoManager()->canUndo());
    QVERIFY(_window.calls.isEmpty());

    _document->removeWork(1);
    QCOMPARE(order(), QStringLiteral("AC"));
    QCOMPARE(_document->undoManager()->undoActionName(), QStringLiteral("Work Change"));
    _document->undoManager()->undo();
    QCOMPARE(order(), QStringLiteral("ABC"));
}

void TestMyDocument::setWorkListWithTheSameListIsAStep()
{
    fillWithABC();
    // Even the same list counts as a change: it makes one step, marks the document as changed and
    // sends one refresh.
    _document->setWorkList(_document->workList());
    QCOMPARE(_document->undoManager()->undoCount(), 1);
    QCOMPARE(_document->undoManager()->undoActionName(), QStringLiteral("Work Change"));
    QVERIFY(!_document->undoManager()->isClean());
    QCOMPARE(_window.calls, QStringList {"updateTotalsAndReload"});
}

void TestMyDocument::setWorkListSortsAndOwns()
{
    // Set before the list is given, so setWorkList sorts by description as it takes the entries
    // in.
    _document->setSortColumn(QStringLiteral("DESCRIPTION"));
    WorkList given;
    for (const char* text : {"b", "c", "a"}) {
        auto work = PieceWork::init();
        work->setWorkDescription(text);
        given << work;
    }
    _document->setWorkList(given);
    QStringList texts;
    for (const auto& work : _document->workList()) {
        texts << work->workDescription();
        QCOMPARE(work->owner(), _document.get());
        // Each entry gets the document as its owner and the document's rate of 125 from init.
        QCOMPARE(work->rate(), 125.0f);
    }
    QCOMPARE(texts, (QStringList {"a", "b", "c"}));
    QCOMPARE(given.first()->workDescription(), QStringLiteral("b")); // the caller's list is left alone
}

void TestMyDocument::workListStepsKeepOnlyTheChange_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("kept");
    // kept is the number of old rows the step holds: those between the longest unchanged head and
    // tail. For ACDBEF against ABCDEF the head is A and the tail is EF, so B, C and D are kept
    // (3). An append or insert keeps none, since no old row was lost.
    QTest::newRow("append") << "ABCDEF" << "ABCDEFG" << 0;
    QTest::newRow("insert") << "ABCDEF" << "ABXCDEF" << 0;
    QTest::newRow("remove") << "ABCDEF" << "ABDEF" << 1;
    QTest::newRow("move down") << "ABCDEF" << "ACDBEF" << 3;
    QTest::newRow("same list") << "ABCDEF" << "ABCDEF" << 0;
    QTest::newRow("replace all") << "ABC" << "XY" << 3;
    QTest::newRow("from empty") << "" << "AB" << 0;
    QTest::newRow("to empty") << "AB" << "" << 2;
}

// A step restores the earlier list holding only the rows between the unchanged head and tail.
void TestMyDocument::workListStepsKeepOnlyTheChange()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, kept);
    QHash<QChar, Entry> entries;
    // The same letter maps to the same entry in both lists, so the comparison works on entry
    // identity, not on equal contents.
    const auto listOf = [&entries](const QString& letters) {
        WorkList list;
        for (const QChar letter : letters) {
            if (!entries.contains(letter))
                entries.insert(letter, PieceWork::init());
            list << entries.value(letter);
        }
        return list;
    };
    const WorkList first = listOf(before);
    const WorkList second = listOf(after);
    const WorkListChange change = WorkListChange::between(first, second);
    // Applying restore to the new list must give back the old list exactly.
    QCOMPARE(change.restore(second), first);
    QCOMPARE(change.replacedCount(), kept);
}

void TestMyDocument::undoRestoresTheListBeforeLaterChangesWithoutSteps_data()
{
    QTest::addColumn<DocumentEdit>("change");
    // Sorted in place by description (C, B, A), as a click on the table header does.
    QTest::newRow("sort in place") << DocumentEdit([](MyDocument& document) {
        document.setSortColumn(QStringLiteral("DESCRIPTION"));
        document.sort();
        // The undo removes only the sort-column step. The list stays sorted as C, A, with no step
        // recorded for that reorder.
        document.undoManager()->undo();
    });
    QTest::newRow("list set without a step") << DocumentEdit([](MyDocument& document) {
        WorkList reversed = document.workList();
        std::reverse(reversed.begin(), reversed.end());
        // With registration off, setWorkList reverses the list without adding a step.
        document.undoManager()->disableUndoRegistration();
        document.setWorkList(reversed);
        document.undoManager()->enableUndoRegistration();
    });
}

// Undoing a list step gives back exactly the list it replaced, even when the list was reordered
// since without a step of its own; redoing gives back the list as it was when it was undone.
void TestMyDocument::undoRestoresTheListBeforeLaterChangesWithoutSteps()
{
    QFETCH(DocumentEdit, change);
    fillWithABC();
    const char* descriptions[] = {"c", "b", "a"};
    // The descriptions c, b, a make a description sort reverse the letter order.
    for (int index = 0; index < 3; ++index)
        _document->workList().at(index)->setWorkDescription(QString::fromLatin1(descriptions[index]));
    UndoManager* undo = _document->undoManager();
    undo->removeAllActions();

    // Removing B is the only step recorded here, and the later reorder must not hide it.
    _document->removeWork(1);
    QCOMPARE(order(), QStringLiteral("AC"));
    change(*_document);
    QCOMPARE(order(), QStringLiteral("CA"));
    QCOMPARE(undo->undoActionName(), QStringLiteral("Work Change"));
    undo->undo();
    // Undo gives back A, B, C, the list before the removal, and not the reordered C, A with B put
    // back in.
    QCOMPARE(order(), QStringLiteral("ABC"));
    undo->redo();
    // Redo gives C, A, the list as it stood when it was undone.
    QCOMPARE(order(), QStringLiteral("CA"));
    undo->undo();
    QCOMPARE(order(), QStringLiteral("ABC"));
}

void TestMyDocument::pauseAllOpenBut()
{
    // All four sessions start at 09:00.
    Clock::setNow(at(9, 0));
    const auto kept = _document->addWork();
    const auto other = _document->addWork();
    const auto third = _document->addWork();
    const auto finished = _document->addWork();
    // An end time makes this session finished, so pausing leaves it alone.
    finished->setEndTime(at(11, 0));
    const auto item = _document->addLineItem();
    const int steps = _document->undoManager()->undoCount();
    _window.calls.clear();

    // The 30 seconds are dropped, so the paused sessions end at 10:00.
    Clock::setNow(at(10, 0, 30));
    _document->pauseAllOpenBut(kept);
    QVERIFY(other->isPaused());
    QVERIFY(third->isPaused());
    QCOMPARE(other->endTime(), at(10, 0)); // to the minute, as the file keeps it
    QVERIFY(!kept->isPaused());
    QVERIFY(!kept->endTime().isValid());
    QCOMPARE(finished->endTime(), at(11, 0));
    QVERIFY(!finished->isPaused());
    QVERIFY(!item->isPaused());
    // Pausing adds no undo step but still refreshes, with updateTotalsAndReload as the last call.
    QCOMPARE(_document->undoManager()->undoCount(), steps);
    QVERIFY(!_window.calls.isEmpty());
    QCOMPARE(_window.calls.last(), QStringLiteral("updateTotalsAndReload"));

    _window.calls.clear();
    // A second call finds nothing open to pause and sends no refresh.
    _document->pauseAllOpenBut(kept);
    QVERIFY(_window.calls.isEmpty());
}

void TestMyDocument::compareDocuments_data()
{
    QTest::addColumn<QString>("client1");
    QTest::addColumn<QString>("project1");
    QTest::addColumn<QString>("client2");
    QTest::addColumn<QString>("project2");
    QTest::addColumn<int>("expected");
    // Client names are compared first and case-sensitively, with upper case sorting before lower,
    // so "Acme" comes before "acme". The project decides only when the clients are equal. compare
    // gives -1, 0 or 1, and swapping the two documents negates the result.
    QTest::newRow("upper case first") << "Acme" << "" << "acme" << "" << -1;
    QTest::newRow("lower case after") << "acme" << "" << "Acme" << "" << 1;
    QTest::newRow("client decides before project") << "Acme" << "z" << "Bolt" << "a" << -1;
    QTest::newRow("then the project, case-sensitive") << "Acme" << "Web" << "Acme" << "web" << -1;
    QTest::newRow("equal") << "Acme" << "Web" << "Acme" << "Web" << 0;
}

void TestMyDocument::compareDocuments()
{
    QFETCH(QString, client1);
    QFETCH(QString, project1);
    QFETCH(QString, client2);
    QFETCH(QString, project2);
    QFETCH(int, expected);
    MyDocument first;
    MyDocument second;
    first.setClientName(client1);
    first.setProjectName(project1);
    second.setClientName(client2);
    second.setProjectName(project2);
    QCOMPARE(first.compare(second), expected);
    QCOMPARE(second.compare(first), -expected);
}

void TestMyDocument::toComma_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only a decimal separator of exactly "," turns points into commas; " ," with a leading space
    // does not count.
    QTest::newRow("comma replaces every point") << "," << "1.234.5" << "1,234,5";
    QTest::newRow("point leaves the text") << "." << "12.50" << "12.50";
    QTest::newRow("another separator leaves it too") << " ," << "12.50" << "12.50";
}

void TestMyDocument::toComma()
{
    QFETCH(QString, separator);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    SettingsStore::shared().setValue(DecimalSeparator, separator);
    // A new document is made after the setting, because the decimal separator is copied when a
    // document is created.
    MyDocument document;
    QCOMPARE(document.toComma(text), expected);
}

void TestMyDocument::settingsReadAtEachCall()
{
    // Unlike the copied fields, these two are read from the store at each call, so the document
    // made in init sees the later values.
    QVERIFY(!_document->keepBackupFile());
    QVERIFY(!_document->ignoreMoney());
    // "YES" and true both count as set.
    SettingsStore::shared().setValue(KeepBackupFile, "YES");
    SettingsStore::shared().setValue(IgnoreMoney, true);
    QVERIFY(_document->keepBackupFile());
    QVERIFY(_document->ignoreMoney());
}

void TestMyDocument::scriptingInsert_data()
{
    QTest::addColumn<ScriptInsert>("insert");
    QTest::addColumn<QString>("order");
    // at(n) builds a row that inserts X at index n. Past the end it appends, and a negative index
    // inserts nothing.
    const auto at = [](int index) { return ScriptInsert([index](MyDocument& d, const Entry& x) { d.insertInWorkList(x, index); }); };
    QTest::newRow("at the top") << at(0) << "XABC";
    QTest::newRow("in the middle") << at(1) << "AXBC";
    QTest::newRow("at the end") << at(3) << "ABCX";
    QTest::newRow("past the end appends") << at(99) << "ABCX";
    QTest::newRow("negative index is ignored") << at(-1) << "ABC";
    QTest::newRow("append") << ScriptInsert([](MyDocument& d, const Entry& x) { d.insertInWorkList(x); }) << "ABCX";
    // addInWorkList at index 2 places X before C; index 4 is past the end and appends.
    QTest::newRow("add at an index") << ScriptInsert([](MyDocument& d, const Entry& x) { d.addInWorkList(x, 2); }) << "ABXC";
    QTest::newRow("add past the end appends") << ScriptInsert([](MyDocument& d, const Entry& x) { d.addInWorkList(x, 4); }) << "ABCX";
}

void TestMyDocument::scriptingInsert()
{
    QFETCH(ScriptInsert, insert);
    QFETCH(QString, order);
    fillWithABC();
    const auto x = PieceWork::init();
    _names.insert(x.get(), QStringLiteral("X"));

    insert(*_document, x);
    QCOMPARE(this->order(), order);
    const bool inserted = order.contains(QLatin1Char('X'));
    // A real insertion is one step and makes the document X's owner; an ignored one adds no step.
    QCOMPARE(_document->undoManager()->undoCount(), inserted ? 1 : 0);
    if (inserted) {
        QCOMPARE(x->owner(), _document.get());
        QCOMPARE(_document->undoManager()->undoActionName(), QStringLiteral("Work Change"));
    }
}

void TestMyDocument::scriptingRemove()
{
    fillWithABC();
    // The call reports whether it removed an entry: 3 and -1 return false and leave both the list
    // and the undo stack untouched.
    QVERIFY(!_document->removeFromWorkListAtIndex(3));
    QVERIFY(!_document->removeFromWorkListAtIndex(-1));
    QCOMPARE(order(), QStringLiteral("ABC"));
    QVERIFY(!_document->undoManager()->canUndo());

    QVERIFY(_document->removeFromWorkListAtIndex(0));
    QCOMPARE(order(), QStringLiteral("BC"));
    QCOMPARE(_document->undoManager()->undoActionName(), QStringLiteral("Work Change"));
}

void TestMyDocument::posixPathIsDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // In colon paths the first part names a volume and is dropped, which leaves an absolute path,
    // while a leading colon makes the path relative. "::" climbs one folder, so "Disk:a::b" gives
    // "/b", and a slash inside a colon name becomes a colon. Slash paths are cleaned, ".." is
    // resolved and "~" becomes the home folder.
    QTest::newRow("colon path from a volume") << "Macintosh HD:Users:me:notes.txt" << "/Users/me/notes.txt";
    QTest::newRow("colon folder") << "Disk:Users:me:" << "/Users/me";
    QTest::newRow("relative colon path") << ":Docs:a.txt" << "Docs/a.txt";
    QTest::newRow("double colon climbs") << "Disk:a::b" << "/b";
    QTest::newRow("slash inside a colon name") << "Disk:a/b" << "/a:b";
    QTest::newRow("slash path is cleaned") << "/usr//local/./bin/" << "/usr/local/bin";
    QTest::newRow("dot dot resolved") << "/a/b/../c" << "/a/c";
    QTest::newRow("slash path with a colon stays slash") << "/tmp/a:b" << "/tmp/a:b";
    QTest::newRow("home folder") << "~/x" << QDir::homePath() + "/x";
    QTest::newRow("plain relative path") << "docs/x" << "docs/x";
    QTest::newRow("empty") << "" << "";
}

void TestMyDocument::posixPathIsDirectory()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // Both values of the directory flag give the same result for every row, and a trailing
    // separator is dropped either way.
    QCOMPARE(ScriptingPath::posixPathIsDirectory(path, false), expected);
    QCOMPARE(ScriptingPath::posixPathIsDirectory(path, true), expected);
}

QTEST_GUILESS_MAIN(TestMyDocument)
#include "tst_mydocument.moc"
