/*
 * Qt Test suite that drives a VelmorTableView with synthesized mouse, key and drag events and
 * checks how it reorders rows through its row-moving delegate. Each test calls makeTable to build
 * a fresh three-column QStandardItemModel, a RecordingMover that logs every delegate call and
 * moves rows of that model, and the table on top of both; cleanup tears them down after the test.
 * The helpers press, dragTo, release and dragRow send events to the table's viewport. The tests
 * then compare the recorded deposits, the model's first-column order and the selection with
 * expected values, usually built by rowNames and movedOrder. Data-driven tests supply rows through
 * their _data slots, and a Setup function lets a row change the table or delegate before the drag.
 */
#include "VelmorMovingRowsProtocol.h"
#include "VelmorTableView.h"
#include "VelmorTableViewSupport.h"

#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

#include <functional>
#include <memory>

using Deposit = std::pair<int, int>;
using Deposits = QList<Deposit>;

// A delegate that records what the table asks and moves the rows of a standard model the way the
// client document does: take the row out, insert it at the target or append it.
class RecordingMover : public VelmorMovingRowsProtocol
{
public:
    // Keeps a reference only, so the model must outlive the mover; makeTable creates the model
    // first and cleanup destroys the mover before it.
    explicit RecordingMover(QStandardItemModel& model)
        : _model(model)
    {
    }

    // "DATE" (column 0) moves without a key, the other columns need command.
    unsigned dragReorderingMask(int column) override { return column == 0 ? 0 : VelmorCommandKeyMask; }

    // Records every hover as a (dragged row, row under the pointer) pair and never refuses, so the
    // table's own rules alone decide whether a hover is accepted.
    bool draggingRow(VelmorTableView* /*table*/, int draggedRow, int row) override
    {
        hovered << Deposit {draggedRow, row};
        return true;
    }

    // The call is recorded before acceptsDeposit is checked, so a refused deposit still appears in
    // deposits while the model stays as it was.
    bool didDepositRow(VelmorTableView* /*table*/, int from, int to) override
    {
        deposits << Deposit {from, to};
        if (!acceptsDeposit)
            return false;
        // takeRow shrinks the model by one, so the target is clamped to the new count: with 8
        // rows, moving 0 to 7 leaves 7 rows, and inserting at min(7, 7) appends r0 at the end.
        const QList<QStandardItem*> items = _model.takeRow(from);
        _model.insertRow(qMin(to, _model.rowCount()), items);
        return true;
    }

    // Both vetoes return their flags unchanged; the tests expect didDepositRow never to be reached
    // when either is false.
    bool rowWillMove(VelmorTableView* /*table*/, int /*row*/) override { return letsRowMove; }
    bool willDepositRow(VelmorTableView* /*table*/, int /*from*/, int /*to*/) override { return letsDeposit; }

    // Flags a test's Setup may flip before dragging; all three start out allowing the move.
    bool acceptsDeposit = true;
    bool letsRowMove = true;
    bool letsDeposit = true;
    // One (from, to) pair per didDepositRow call, in call order, refused calls included.
    Deposits deposits;
    Deposits hovered;

private:
    QStandardItemModel& _model;
};

using Setup = std::function<void(VelmorTableView&, RecordingMover&)>;
// Registers the std::function type so it can serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Setup)

namespace {

// Fixed row height that makeTable gives the vertical header, so row n spans viewport y 20n to
// 20n+19 while the table is unscrolled; the drop positions in the data tables rely on this.
constexpr int RowHeight = 20;

// Yields "r0" up to "r<count-1>", the first-column texts makeTable writes, so it is also the
// expected order of an untouched model.
QStringList rowNames(int count)
{
    QStringList names;
    for (int row = 0; row < count; ++row)
        names << QStringLiteral("r%1").arg(row);
    return names;
}

// Mirrors RecordingMover::didDepositRow on a plain list. From 1 to 4 on r0..r7: taking r1 leaves
// r0 r2 r3 r4 r5 r6 r7, and inserting at 4 gives r0 r2 r3 r4 r1 r5 r6 r7. With from equal to to
// the list comes back unchanged.
QStringList movedOrder(QStringList names, int from, int to)
{
    const QString moved = names.takeAt(from);
    names.insert(qMin(to, names.size()), moved);
    return names;
}

} // namespace

class TestVelmorTableView : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void quickClickOnlySelects_data();
    void quickClickOnlySelects();
    void dragMovesRowThroughTheDelegate_data();
    void dragMovesRowThroughTheDelegate();
    void vetoesLeaveTheModelUnchanged_data();
    void vetoesLeaveTheModelUnchanged();
    void releaseWhereThereIsNoRow_data();
    void releaseWhereThereIsNoRow();
    void escapeCancelsTheMove();
    void pressHeldStillLiftsTheRowAndMovesNothing();
    void autoScrollNearAnEdge_data();
    void autoScrollNearAnEdge();
    void modifiersMapToMasks_data();
    void modifiersMapToMasks();
    void dragOutOfTheTableDropsBackByTheRules_data();
    void dragOutOfTheTableDropsBackByTheRules();
    void dropTargetTakesOnlyRows();
    void includesType();
    void periodicEventCopiesTheEventAtAnotherPoint();

private:
    void makeTable(int rows);
    QStringList order() const;
    QPoint cellCentre(int row, int column) const;
    void press(const QPoint& position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void dragTo(const QPoint& position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(const QPoint& position, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void dragRow(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QList<int> selectedRows() const;

    std::unique_ptr<QStandardItemModel> _model;
    std::unique_ptr<RecordingMover> _mover;
    std::unique_ptr<VelmorTableView> _table;
};

void TestVelmorTableView::makeTable(int rows)
{
    // Three columns so that column 0 moves without a key while the others need command, following
    // RecordingMover::dragReorderingMask.
    _model = std::make_unique<QStandardItemModel>(0, 3);
    _model->setHorizontalHeaderLabels({QStringLiteral("DATE"), QStringLiteral("DESCRIPTION"), QStringLiteral("RATE")});
    for (const QString& name : rowNames(rows))
        _model->appendRow({new QStandardItem(name), new QStandardItem(name + QStringLiteral(" work")),
                           new QStandardItem(QStringLiteral("90"))});
    _mover = std::make_unique<RecordingMover>(*_model);
    _table = std::make_unique<VelmorTableView>();
    _table->setModel(_model.get());
    _table->setDelegate(_mover.get());
    // Tests that need the row to leave the table as a real drag turn this off again.
    _table->setConstrainedMove(true);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With the header hidden and every row a fixed 20 high, row positions in the viewport are
    // predictable.
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(RowHeight);
    // A fixed size keeps geometry stable; 40 rows at 20 each exceed 200, which gives the
    // auto-scroll test a scroll range.
    _table->setFixedSize(300, 200);
    _table->show();
    // A failing QVERIFY here returns only from makeTable; the calling test keeps running.
    QVERIFY(QTest::qWaitForWindowExposed(_table.get()));
}

void TestVelmorTableView::cleanup()
{
    // The table goes first so it no longer points at its delegate and model, then the mover, which
    // refers to the model, then the model.
    _table.reset();
    _mover.reset();
    _model.reset();
}

QStringList TestVelmorTableView::order() const
{
    QStringList names;
    // Reads column 0 of every row; makeTable fills every cell, so item() never returns null here.
    for (int row = 0; row < _model->rowCount(); ++row)
        names << _model->item(row, 0)->text();
    return names;
}

QPoint TestVelmorTableView::cellCentre(int row, int column) const
{
    // Viewport coordinates, the same frame the event helpers send in; for a row scrolled out of
    // view the point falls outside the viewport.
    return _table->visualRect(_model->index(row, column)).center();
}

void TestVelmorTableView::press(const QPoint& position, Qt::KeyboardModifiers modifiers)
{
    // Item views take mouse input on their viewport, so every helper targets it rather than the
    // table widget.
    QTest::mousePress(_table->viewport(), Qt::LeftButton, modifiers, position);
}

// QTest's moves carry no buttons, so the drag is sent as the window system would send it.
void TestVelmorTableView::dragTo(const QPoint& position, Qt::KeyboardModifiers modifiers)
{
    QWidget* viewport = _table->viewport();
    // Button is NoButton while buttons holds LeftButton: a move made with the left button down.
    QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                     modifiers);
    QApplication::sendEvent(viewport, &move);
}

void TestVelmorTableView::release(const QPoint& position, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseRelease(_table->viewport(), Qt::LeftButton, modifiers, position);
}

// The first step goes 12 pixels toward the target, or upward when both points are level, before
// jumping there; from y 50 to y 110 the pointer passes through y 62.
void TestVelmorTableView::dragRow(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers)
{
    press(from, modifiers);
    // Press, both moves and release carry the same modifiers, so a key must be held for the whole
    // gesture.
    dragTo(from + QPoint(0, to.y() > from.y() ? 12 : -12), modifiers);
    dragTo(to, modifiers);
    release(to, modifiers);
}

QList<int> TestVelmorTableView::selectedRows() const
{
    QList<int> rows;
    // selectedRows() lists only rows selected in every column, which SelectRows behaviour makes
    // true for a clicked row.
    for (const QModelIndex& index : _table->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

void TestVelmorTableView::quickClickOnlySelects_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // The first two rows are columns where a drag would be allowed and the third is one where it
    // is not; a plain click must only select in all three.
    QTest::newRow("date column") << 0 << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("description column with command") << 1 << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("description column without command") << 1 << Qt::KeyboardModifiers(Qt::NoModifier);
}

void TestVelmorTableView::quickClickOnlySelects()
{
    QFETCH(int, column);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    makeTable(8);
    QSignalSpy clicked(_table.get(), &QAbstractItemView::clicked);

    // Press and release at one point with no move and no wait between them.
    press(cellCentre(3, column), modifiers);
    release(cellCentre(3, column), modifiers);

    // The standard handling had the whole click; no row was lifted.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(selectedRows(), QList<int> {3});
    // A null row cache shows no picture of the row was made.
    QVERIFY(_table->rowCache().isNull());
    QVERIFY(_mover->deposits.isEmpty());
    QCOMPARE(order(), rowNames(8));
}

void TestVelmorTableView::dragMovesRowThroughTheDelegate_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("needsControlKey");

    QTest::newRow("down from the date column") << 1 << 4 << 0 << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    QTest::newRow("up from the date column") << 6 << 2 << 0 << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    QTest::newRow("onto the last row") << 0 << 7 << 0 << Qt::KeyboardModifiers(Qt::NoModifier) << false;
    QTest::newRow("description column with command")
        << 2 << 5 << 1 << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    // Meta maps to the control mask, which setNeedsControlKey(true) requires before a drag from
    // column 0 may start.
    QTest::newRow("control key needed and held") << 3 << 0 << 0 << Qt::KeyboardModifiers(Qt::MetaModifier) << true;
}

void TestVelmorTableView::dragMovesRowThroughTheDelegate()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, column);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, needsControlKey);
    makeTable(8);
    _table->setNeedsControlKey(needsControlKey);

    dragRow(cellCentre(from, column), cellCentre(to, column), modifiers);

    // Exactly one deposit, with the row indices as the table reported them.
    QCOMPARE(_mover->deposits, (Deposits {{from, to}}));
    QCOMPARE(order(), movedOrder(rowNames(8), from, to));
    // The moved row stays selected at its new index.
    QCOMPARE(selectedRows(), QList<int> {to});
    // draggedRow still reports the source row after the drop is done.
    QCOMPARE(_table->draggedRow(), from);
    QVERIFY(!_table->isTrackingRow());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestVelmorTableView::vetoesLeaveTheModelUnchanged_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Deposits>("asked");

    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    // Each row's Setup changes one thing; asked holds the deposits expected, and only the refusal
    // reaches didDepositRow at all.
    QTest::newRow("delegate refuses the deposit")
        << Setup([](VelmorTableView&, RecordingMover& mover) { mover.acceptsDeposit = false; }) << 0 << none
        << Deposits {{1, 4}};
    QTest::newRow("delegate vetoes the drop")
        << Setup([](VelmorTableView&, RecordingMover& mover) { mover.letsDeposit = false; }) << 0 << none
        << Deposits {};
    QTest::newRow("delegate vetoes the move")
        << Setup([](VelmorTableView&, RecordingMover& mover) { mover.letsRowMove = false; }) << 0 << none
        << Deposits {};
    // Column 1 has a command mask in dragReorderingMask, so a drag there without Ctrl must not
    // move anything.
    QTest::newRow("command missing in the description column")
        << Setup([](VelmorTableView&, RecordingMover&) {}) << 1 << none << Deposits {};
    // Ctrl counts as command, not control, so it does not meet the control-key requirement.
    QTest::newRow("control key needed, command held")
        << Setup([](VelmorTableView& table, RecordingMover&) { table.setNeedsControlKey(true); }) << 1
        << Qt::KeyboardModifiers(Qt::ControlModifier) << Deposits {};
    QTest::newRow("no delegate")
        << Setup([](VelmorTableView& table, RecordingMover&) { table.setDelegate(nullptr); }) << 0 << none
        << Deposits {};
}

void TestVelmorTableView::vetoesLeaveTheModelUnchanged()
{
    QFETCH(Setup, setup);
    QFETCH(int, column);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Deposits, asked);
    makeTable(8);
    // Runs after makeTable, so it overrides the defaults; with the delegate set to null the mover
    // still exists but is never called.
    setup(*_table, *_mover);

    // Every row of this test tries the same drag, row 1 onto row 4.
    dragRow(cellCentre(1, column), cellCentre(4, column), modifiers);

    QCOMPARE(_mover->deposits, asked);
    QCOMPARE(order(), rowNames(8));
    QVERIFY(!_table->isTrackingRow());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestVelmorTableView::releaseWhereThereIsNoRow_data()
{
    QTest::addColumn<int>("grabbedRow");
    QTest::addColumn<int>("grabY");
    QTest::addColumn<QPoint>("release"); // x < 0: over the grabbed cell
    QTest::addColumn<Deposits>("deposits");

    // Three rows of 20 points in a table 300 wide; the viewport below them is empty. The floating
    // row stays inside the table, so its corner decides where a release outside it lands.
    QTest::newRow("picture's corner over the last row") << 0 << 15 << QPoint(-1, 65) << Deposits {{0, 2}};
    // Grabbed 5 below the top of row 0 and released at 120, the picture's top sits at 115, beyond
    // the last row, which ends at 60.
    QTest::newRow("picture below every row") << 0 << 5 << QPoint(-1, 120) << Deposits {};
    QTest::newRow("below the table: the picture is below every row") << 0 << 5 << QPoint(-1, 400) << Deposits {};
    QTest::newRow("right of the table, level with the last row") << 0 << 5 << QPoint(400, 45) << Deposits {{0, 2}};
    // Row 2 is grabbed at y 45; the picture is kept inside the table, so its top rests at 0, on
    // row 0.
    QTest::newRow("above the table: the picture is on the first row") << 2 << 5 << QPoint(-1, -30)
                                                                        << Deposits {{2, 0}};
}

void TestVelmorTableView::releaseWhereThereIsNoRow()
{
    QFETCH(int, grabbedRow);
    QFETCH(int, grabY);
    QFETCH(QPoint, release);
    QFETCH(Deposits, deposits);
    makeTable(3);
    const int x = cellCentre(grabbedRow, 0).x();

    // A negative x in the data means the release keeps the grabbed cell's x.
    const QPoint releasedAt(release.x() < 0 ? x : release.x(), release.y());
    // The grab point is set from the row's top plus grabY rather than its centre, so the pointer's
    // offset inside the row is known.
    dragRow(QPoint(x, _table->rowViewportPosition(grabbedRow) + grabY), releasedAt);

    QCOMPARE(_mover->deposits, deposits);
    // Without a deposit the target equals the grabbed row, and movedOrder then returns the names
    // unchanged.
    const int target = deposits.isEmpty() ? grabbedRow : deposits.first().second;
    QCOMPARE(order(), movedOrder(rowNames(3), grabbedRow, target));
}

void TestVelmorTableView::escapeCancelsTheMove()
{
    makeTable(8);
    // Press and one move, without dragRow, so the gesture is left in progress.
    press(cellCentre(1, 0));
    dragTo(cellCentre(4, 0));
    QVERIFY(_table->isTrackingRow());

    QTest::keyClick(_table.get(), Qt::Key_Escape);
    QVERIFY(!_table->isTrackingRow());
    QVERIFY(!QGuiApplication::overrideCursor());
    // The release after Escape must deposit nothing and leave the selection on the pressed row.
    release(cellCentre(4, 0));

    QVERIFY(_mover->deposits.isEmpty());
    QCOMPARE(order(), rowNames(8));
    QCOMPARE(selectedRows(), QList<int> {1});
}

void TestVelmorTableView::pressHeldStillLiftsTheRowAndMovesNothing()
{
    makeTable(8);
    press(cellCentre(2, 0));
    // Polls until the row lifts without any move, the pointer held still on the pressed cell.
    QTRY_VERIFY(_table->isTrackingRow());

    QVERIFY(!_table->rowCache().isNull());
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(7, 7));
    // Releasing on the same row deposits nothing, and the override cursor must be gone.
    release(cellCentre(2, 0));

    QVERIFY(_mover->deposits.isEmpty());
    QCOMPARE(selectedRows(), QList<int> {2});
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestVelmorTableView::autoScrollNearAnEdge_data()
{
    QTest::addColumn<bool>("upward");

    QTest::newRow("above the top") << true;
    QTest::newRow("below the bottom") << false;
}

void TestVelmorTableView::autoScrollNearAnEdge()
{
    QFETCH(bool, upward);
    makeTable(40);
    QScrollBar* bar = _table->verticalScrollBar();
    // Starting 4 short of the scroll end leaves room to scroll in the tested direction.
    bar->setValue(upward ? 4 : bar->maximum() - 4);
    const int start = bar->value();
    // The first or last row wholly in view.
    const int grabbedRow = upward ? _table->rowAt(1) : _table->rowAt(_table->viewport()->height() - 1) - 1;
    const QPoint grab = cellCentre(grabbedRow, 0);
    // Twenty pixels beyond the viewport edge that lies in the scroll direction.
    const QPoint outside(grab.x(), upward ? -20 : _table->viewport()->height() + 20);

    press(grab);
    dragTo(outside);
    QVERIFY(_table->isAutoScrolling());
    // The pointer rests past the edge: the periodic events keep the table scrolling.
    const int end = upward ? 0 : bar->maximum();
    // Polls while no further events are sent, so only the table's periodic events can carry the
    // bar to its end.
    QTRY_COMPARE(bar->value(), end);

    // Scrolling back and moving outside again shows auto-scroll restarts; moving to the centre
    // must stop it.
    bar->setValue(start);
    dragTo(outside);
    QVERIFY(_table->isAutoScrolling());
    dragTo(_table->viewport()->rect().center());
    QVERIFY(!_table->isAutoScrolling());

    // Escape before the release, so the 40 rows keep their order.
    QTest::keyClick(_table.get(), Qt::Key_Escape);
    release(_table->viewport()->rect().center());
    QCOMPARE(order(), rowNames(40));
}

void TestVelmorTableView::modifiersMapToMasks_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<unsigned>("mask");

    // Ctrl maps to the command mask and Meta to the control mask; Shift and Alt map to no bit.
    QTest::newRow("none") << Qt::KeyboardModifiers(Qt::NoModifier) << 0u;
    QTest::newRow("Ctrl is command") << Qt::KeyboardModifiers(Qt::ControlModifier) << VelmorCommandKeyMask;
    QTest::newRow("Meta is control") << Qt::KeyboardModifiers(Qt::MetaModifier) << VelmorControlKeyMask;
    QTest::newRow("both") << (Qt::ControlModifier | Qt::MetaModifier) << (VelmorCommandKeyMask | VelmorControlKeyMask);
    QTest::newRow("shift and alt add nothing") << (Qt::ShiftModifier | Qt::AltModifier) << 0u;
}

void TestVelmorTableView::modifiersMapToMasks()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(unsigned, mask);

    QCOMPARE(VelmorTableView::modifierMask(modifiers), mask);
}

void TestVelmorTableView::dragOutOfTheTableDropsBackByTheRules_data()
{
    QTest::addColumn<int>("dropY");
    QTest::addColumn<Deposits>("deposits");

    // Five rows of 20 points; the viewport below them is empty.
    QTest::newRow("on another row") << 3 * RowHeight + 5 << Deposits {{1, 3}};
    QTest::newRow("on its own row") << RowHeight + 5 << Deposits {};
    QTest::newRow("on no row") << 150 << Deposits {};
}

void TestVelmorTableView::dragOutOfTheTableDropsBackByTheRules()
{
    QFETCH(int, dropY);
    QFETCH(Deposits, deposits);
    makeTable(5);
    // Unconstrained, so the row may leave the table as a real drag.
    _table->setConstrainedMove(false);

    // The drag leaves at once on the offscreen platform, leaving the row to drop by hand.
    const QPoint grab = cellCentre(1, 0);
    press(grab);
    dragTo(grab + QPoint(0, 20));
    // After this release the row is still held: draggedRow is 1, its picture exists, and nothing
    // is deposited.
    release(grab + QPoint(0, 20));
    QCOMPARE(_table->draggedRow(), 1);
    QVERIFY(!_table->rowCache().isNull());
    QCOMPARE(selectedRows(), QList<int> {1});
    QVERIFY(_mover->deposits.isEmpty());

    QMimeData data;
    // copyRow writes only the private row type, holding the row number as text.
    QVERIFY(_table->copyRow(1, &data));
    QCOMPARE(data.formats(), QStringList {VelmorPrivateRowDragType});
    QCOMPARE(data.data(VelmorPrivateRowDragType), QByteArray("1"));
    const QPoint target(grab.x(), dropY);
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    // Enter at the grab point, then move to the target, using the same mime data for enter, move
    // and drop.
    QDragEnterEvent enter(grab, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(_table->viewport(), &enter);
    QDragMoveEvent over(target, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(_table->viewport(), &over);
    QVERIFY(over.isAccepted());
    // The hover pairs dragged row 1 with the row under the target; at y 150 rowAt gives -1.
    QCOMPARE(_mover->hovered, (Deposits {{1, _table->rowAt(dropY)}}));
    QDropEvent drop(target, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(_table->viewport(), &drop);

    // The drop event is accepted exactly when a deposit happens, and the selection then follows
    // the row to index 3.
    QCOMPARE(drop.isAccepted(), !deposits.isEmpty());
    QCOMPARE(_mover->deposits, deposits);
    QCOMPARE(order(), deposits.isEmpty() ? rowNames(5) : movedOrder(rowNames(5), 1, 3));
    if (!deposits.isEmpty())
        QCOMPARE(selectedRows(), QList<int> {3});
}

void TestVelmorTableView::dropTargetTakesOnlyRows()
{
    makeTable(5);
    const QPoint target = cellCentre(2, 0);
    QMimeData row;
    // Carries the private row type, as copyRow would.
    row.setData(VelmorPrivateRowDragType, "0");
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/receipt.pdf"))});

    QDragEnterEvent rowEnters(target, Qt::MoveAction, &row, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(_table->viewport(), &rowEnters);
    QDragEnterEvent fileEnters(target, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(_table->viewport(), &fileEnters);
    QDropEvent fileDrops(target, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(_table->viewport(), &fileDrops);

    // Row data is accepted as a move, while file URLs are refused at both enter and drop and never
    // reach the delegate.
    QVERIFY(rowEnters.isAccepted());
    QCOMPARE(rowEnters.dropAction(), Qt::MoveAction);
    QVERIFY(!fileEnters.isAccepted());
    QVERIFY(!fileDrops.isAccepted());
    QVERIFY(_mover->deposits.isEmpty());
}

void TestVelmorTableView::includesType()
{
    const QStringList types {QStringLiteral("text/uri-list"), VelmorPrivateRowDragType};

    // A null type list counts as not containing the type.
    QVERIFY(!IncludesType(nullptr, VelmorPrivateRowDragType));
    QVERIFY(IncludesType(&types, VelmorPrivateRowDragType));
    QVERIFY(!IncludesType(&types, QStringLiteral("text/plain")));
}

void TestVelmorTableView::periodicEventCopiesTheEventAtAnotherPoint()
{
    QMouseEvent drag(QEvent::MouseMove, QPointF(10, 20), QPointF(110, 220), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    drag.setTimestamp(4242);

    // The global position moves by the same offset as the local one: from (10, 20) to (15, -5) is
    // (+5, -25), so (110, 220) becomes (115, 195). Type, buttons, modifiers and timestamp carry
    // over.
    const auto copy = periodicEventWithLocationSetToPoint(drag, QPointF(15, -5));

    QCOMPARE(copy->type(), QEvent::MouseMove);
    QCOMPARE(copy->position(), QPointF(15, -5));
    QCOMPARE(copy->globalPosition(), QPointF(115, 195));
    QCOMPARE(copy->buttons(), Qt::MouseButtons(Qt::LeftButton));
    QCOMPARE(copy->modifiers(), Qt::KeyboardModifiers(Qt::ControlModifier));
    QCOMPARE(copy->timestamp(), quint64(4242));
}

QTEST_MAIN(TestVelmorTableView)
#include "tst_velmortableview.moc"
