/*
 * A table view that lets the user move a row with the mouse, by one of two gestures chosen by
 * `_constrainedMove`. A left press that the delegate allows is held back for 100 ms in `_press`.
 * Moving past the drag distance, or holding still in constrained mode, turns it into a move;
 * otherwise the press is replayed as an ordinary click. A constrained move floats a picture of the
 * row inside the table, follows the pointer and scrolls by timer until release or Escape. An
 * unconstrained move runs a QDrag carrying the row number, which only this table accepts back.
 * Both end in startRow, where the delegate performs the move. `_gesture` holds the state (Idle,
 * Pending, Tracking, AwaitingRelease) that the mouse, key and timer handlers share.
 */
#include "VelmorTableView.h"

#include "VelmorMovingRowsProtocol.h"
#include "VelmorTableViewSupport.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <qdrawutil.h>

namespace {

// Serves as both the decision timer's interval and the clock threshold in decisionTimeIsOver, so
// the timer and a release that arrives before the timer fires decide alike.
constexpr int DecisionDelayMs = 100;
// Each tick re-runs pointer tracking at the last position, so a pointer resting past an edge keeps
// the table scrolling.
constexpr int AutoScrollPeriodMs = 100;
constexpr qreal FloatingRowOpacity = 0.75;

// One cursor for every table of the process; it goes with the application's pixmaps.
QCursor* sharedMoveCursor = nullptr;

// Registered as a post routine, this frees the cursor while the application object goes, before
// the pixmap it holds outlives the GUI.
void releaseMoveCursor()
{
    delete sharedMoveCursor;
    sharedMoveCursor = nullptr;
}

// A crosshair centred on the hot spot.
QPixmap moveCursorPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // A black one-pixel cross over a three-pixel white one keeps the cursor visible on light and
    // dark rows alike.
    for (const auto& [colour, width] : {std::pair {QColor(Qt::white), 3}, std::pair {QColor(Qt::black), 1}}) {
        painter.setPen(QPen(colour, width));
        // Both lines pass through (7,7), the hot spot given to the QCursor.
        painter.drawLine(7, 1, 7, 13);
        painter.drawLine(1, 7, 13, 7);
    }
    return picture;
}

} // namespace

VelmorTableView::VelmorTableView(QWidget* parent)
    : QTableView(parent)
{
    setAcceptDrops(true);
    // Drag events reach a scroll area through its viewport, so the viewport must accept drops as
    // well.
    viewport()->setAcceptDrops(true);

    _decisionTimer.setSingleShot(true);
    _decisionTimer.setInterval(DecisionDelayMs);
    connect(&_decisionTimer, &QTimer::timeout, this, &VelmorTableView::decisionTimeElapsed);

    _autoScrollTimer.setInterval(AutoScrollPeriodMs);
    connect(&_autoScrollTimer, &QTimer::timeout, this, &VelmorTableView::autoScrollTick);
}

VelmorTableView::~VelmorTableView()
{
    // A view destroyed in the middle of a constrained move would otherwise leave the crosshair as
    // the application's cursor.
    if (_cursorPushed)
        QGuiApplication::restoreOverrideCursor();
}

void VelmorTableView::setDelegate(VelmorMovingRowsProtocol* delegate)
{
    _delegate = delegate;
}

VelmorMovingRowsProtocol* VelmorTableView::delegate() const
{
    return _delegate;
}

bool VelmorTableView::needsControlKey() const
{
    return _needsControlKey;
}

void VelmorTableView::setNeedsControlKey(bool needsControlKey)
{
    _needsControlKey = needsControlKey;
}

bool VelmorTableView::constrainedMove() const
{
    return _constrainedMove;
}

void VelmorTableView::setConstrainedMove(bool constrainedMove)
{
    _constrainedMove = constrainedMove;
}

int VelmorTableView::draggedRow() const
{
    return _draggedRow;
}

QPixmap VelmorTableView::rowCache() const
{
    return _rowCache;
}

bool VelmorTableView::isTrackingRow() const
{
    return _gesture == Gesture::Tracking;
}

bool VelmorTableView::isAutoScrolling() const
{
    return _autoScrollTimer.isActive();
}

bool VelmorTableView::startRow(int from, int to)
{
    // A delegate may trust the table's indexes, so an unknown source row never reaches it.
    if (from < 0 || to < 0 || to == from || !_delegate)
        return false;
    // Both delegate steps must agree; when either one refuses, the selection and display stay as
    // they were.
    if (!_delegate->willDepositRow(this, from, to))
        return false;
    if (!_delegate->didDepositRow(this, from, to))
        return false;
    viewport()->update();
    // The moved row stays the only selected one at its new place.
    selectRowAlone(to);
    return true;
}

bool VelmorTableView::copyRow(int row, QMimeData* data) const
{
    if (!data)
        return false;
    data->clear();
    // The payload is the source row number as decimal text, for example "3".
    data->setData(VelmorPrivateRowDragType, QByteArray::number(row));
    return data->hasFormat(VelmorPrivateRowDragType);
}

QPixmap VelmorTableView::imageForRow(int row)
{
    // Only the part of the row visible in the viewport can be grabbed.
    return viewport()->grab(rowRect(row));
}

const QCursor& VelmorTableView::rowMoveCursor()
{
    // Made on first use, since a QPixmap can only be built once a GUI application exists.
    if (!sharedMoveCursor) {
        sharedMoveCursor = new QCursor(moveCursorPicture(), 7, 7);
        qAddPostRoutine(releaseMoveCursor);
    }
    return *sharedMoveCursor;
}

unsigned VelmorTableView::modifierMask(Qt::KeyboardModifiers modifiers)
{
    unsigned mask = 0;
    // The Meta modifier sets the control mask and the Control modifier sets the command mask;
    // masks from the delegate are compared in these terms.
    if (modifiers & Qt::MetaModifier)
        mask |= VelmorControlKeyMask;
    if (modifiers & Qt::ControlModifier)
        mask |= VelmorCommandKeyMask;
    return mask;
}

// Mouse gesture

void VelmorTableView::mousePressEvent(QMouseEvent* event)
{
    // A press of another button while a press is held back or a row floats is swallowed, so it
    // cannot disturb the gesture.
    if (_gesture == Gesture::Pending || _gesture == Gesture::Tracking)
        return; // another button during a gesture
    _gesture = Gesture::Idle;
    // mayStartMove also sets `_draggedRow`, which everything after this point relies on.
    if (event->button() == Qt::LeftButton && mayStartMove(*event)) {
        // Held back: whether it is a click or a move shows in the next 0.1 s.
        _press = periodicEventWithLocationSetToPoint(*event, event->position());
        // The press is stored in content coordinates, so the grab offset stays right if the table
        // scrolls before the row lifts.
        _pressContentPosition = event->position().toPoint() + QPoint(0, verticalOffset());
        _gesture = Gesture::Pending;
        _pressClock.start();
        _decisionTimer.start();
        return;
    }
    QTableView::mousePressEvent(event);
}

void VelmorTableView::mouseMoveEvent(QMouseEvent* event)
{
    switch (_gesture) {
    case Gesture::Idle:
        QTableView::mouseMoveEvent(event);
        return;
    case Gesture::Pending:
        if (!(event->buttons() & Qt::LeftButton)) {
            // The release went elsewhere: the press never became anything.
            _decisionTimer.stop();
            _gesture = Gesture::Idle;
            QTableView::mouseMoveEvent(event);
        } else if (movedPastDragDistance(*event) || (_constrainedMove && decisionTimeIsOver())) {
            startMove(event);
        }
        return;
    case Gesture::Tracking:
        trackPointer(*event);
        return;
    case Gesture::AwaitingRelease:
        // After a cancelled move or a finished drag, moves are swallowed until the button is up,
        // so the leftover motion cannot start a selection.
        if (event->buttons() & Qt::LeftButton)
            return;
        _gesture = Gesture::Idle;
        QTableView::mouseMoveEvent(event);
        return;
    }
}

void VelmorTableView::mouseReleaseEvent(QMouseEvent* event)
{
    // During a gesture, only the left button's release counts.
    if (_gesture != Gesture::Idle && event->button() != Qt::LeftButton)
        return;
    switch (_gesture) {
    case Gesture::Idle:
        QTableView::mouseReleaseEvent(event);
        return;
    case Gesture::Pending:
        // The timer may not have had its turn yet; the clock decides.
        if (_constrainedMove && decisionTimeIsOver())
            startMove(nullptr);
        // At this point there are three cases. Tracking: the row lifted just now and lands at the
        // release point at once. Still Pending: a quick click, replayed as press then release.
        // Idle: the delegate refused the move and the press has already been replayed, so only the
        // release remains.
        if (_gesture == Gesture::Tracking)
            finishConstrainedMove(*event);
        else if (_gesture == Gesture::Pending)
            handleAsClick(event);
        else
            QTableView::mouseReleaseEvent(event);
        return;
    case Gesture::Tracking:
        finishConstrainedMove(*event);
        return;
    case Gesture::AwaitingRelease:
        // The release that ends a cancelled move or a drag is swallowed.
        _gesture = Gesture::Idle;
        return;
    }
}

void VelmorTableView::keyPressEvent(QKeyEvent* event)
{
    if (_gesture == Gesture::Tracking && event->key() == Qt::Key_Escape) {
        cancelConstrainedMove();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool VelmorTableView::mayStartMove(const QMouseEvent& press)
{
    const QPoint position = press.position().toPoint();
    _draggedRow = rowAt(position.y());
    // Presses below the last row never start a move.
    if (_draggedRow < 0)
        return false;
    const unsigned flags = modifierMask(press.modifiers());
    // With `_needsControlKey` set, the control mask is required whatever the delegate's column
    // mask says.
    if (_needsControlKey && !(flags & VelmorControlKeyMask))
        return false;
    if (!_delegate)
        return false;
    const unsigned mask = _delegate->dragReorderingMask(columnAt(position.x()));
    // A mask of 0 lets the column move rows without any modifier; otherwise at least one of its
    // modifiers must be held.
    return mask == 0 || (flags & mask);
}

bool VelmorTableView::decisionTimeIsOver() const
{
    // A clock that was never started counts as not over.
    return _pressClock.isValid() && _pressClock.elapsed() >= DecisionDelayMs;
}

bool VelmorTableView::movedPastDragDistance(const QMouseEvent& event) const
{
    // With no held-back press there is nothing to measure from, so no drag starts.
    return _press
        && (event.position() - _press->position()).manhattanLength() >= QApplication::startDragDistance();
}

void VelmorTableView::decisionTimeElapsed()
{
    // Held still: a constrained move lifts the row now; a drag waits for the pointer to move.
    if (_gesture == Gesture::Pending && _constrainedMove)
        startMove(nullptr);
}

void VelmorTableView::startMove(QMouseEvent* current)
{
    _decisionTimer.stop();
    // A delegate that refuses lets the press act as an ordinary click; `current` is null when the
    // timer or a release triggered the move.
    if (!_delegate || !_delegate->rowWillMove(this, _draggedRow)) {
        handleAsClick(current);
        return;
    }
    if (_constrainedMove) {
        beginConstrainedMove();
        if (current)
            trackPointer(*current);
        return;
    }
    if (!beginUnconstrainedMove())
        handleAsClick(current);
}

// The held-back press goes to the standard handling after all, followed by the event at hand.
void VelmorTableView::handleAsClick(QMouseEvent* current)
{
    _decisionTimer.stop();
    _gesture = Gesture::Idle;
    // `_press` is moved out first, so it is cleared before the replayed handlers can run.
    const std::unique_ptr<QMouseEvent> press = std::move(_press);
    if (press)
        QTableView::mousePressEvent(press.get());
    if (!current)
        return;
    if (current->type() == QEvent::MouseMove)
        QTableView::mouseMoveEvent(current);
    else if (current->type() == QEvent::MouseButtonRelease)
        QTableView::mouseReleaseEvent(current);
}

// Lifting the row

void VelmorTableView::prepareRowForMove()
{
    // An open editor is committed and closed, so a pending edit is neither lost nor left on the
    // wrong row when rows shift.
    endEditing();
    selectRowAlone(_draggedRow);
    scrollRowIntoView(_draggedRow);
    viewport()->update();
}

void VelmorTableView::endEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void VelmorTableView::selectRowAlone(int row)
{
    // An out-of-range row changes nothing.
    if (!model() || !selectionModel() || row < 0 || row >= model()->rowCount(rootIndex()))
        return;
    // The current column is kept, so keyboard navigation goes on where it was.
    const QModelIndex index = model()->index(row, qMax(0, currentIndex().column()), rootIndex());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VelmorTableView::scrollRowIntoView(int row)
{
    if (!model() || row < 0)
        return;
    // Stay in the current column so that only the vertical position changes.
    const int column = currentIndex().isValid() ? currentIndex().column() : qMax(0, columnAt(0));
    scrollTo(model()->index(row, column, rootIndex()));
}

QPixmap VelmorTableView::rowPicture(int row)
{
    if (_delegate) {
        // The delegate may supply its own picture; a null one falls back to grabbing the row from
        // the screen.
        const QPixmap picture = _delegate->imageForRow(this, row);
        if (!picture.isNull())
            return picture;
    }
    return imageForRow(row);
}

QRect VelmorTableView::rowRect(int row) const
{
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

// Constrained move. Positions are kept in content coordinates (viewport y plus the vertical
// offset), so they stay put while the table scrolls under the pointer.

void VelmorTableView::beginConstrainedMove()
{
    prepareRowForMove();
    _rowCache = rowPicture(_draggedRow);
    const QRect row = rowRect(_draggedRow);
    // The offset is where inside the row the press fell. For example, a press at viewport y 50
    // with offset 200 is content y 250; a row top at viewport 40 is content 240, so the offset y
    // is 10.
    _grabOffset = _pressContentPosition - QPoint(row.left(), row.top() + verticalOffset());
    _floatingSize = row.size();
    QGuiApplication::setOverrideCursor(rowMoveCursor());
    // `_cursorPushed` ensures exactly one restore, whether the move ends, is cancelled or the view
    // is destroyed.
    _cursorPushed = true;
    _gesture = Gesture::Tracking;
    // The picture is placed at the press point before any pointer motion arrives.
    trackPointer(*_press);
}

void VelmorTableView::trackPointer(const QMouseEvent& event)
{
    // The last event is kept for auto-scroll ticks and for painting.
    _lastTrackingEvent = periodicEventWithLocationSetToPoint(event, event.position());
    _floatingRect = floatingRectAt(event.position().toPoint());
    // The rect is clamped to the content, so it is outside the visible part only when the table
    // can scroll to show it.
    if (!visibleContent().contains(_floatingRect)) {
        scrollToReveal(_floatingRect);
        // Keeps scrolling while the pointer rests past the edge.
        if (!_autoScrollTimer.isActive())
            _autoScrollTimer.start();
    } else if (_autoScrollTimer.isActive()) {
        _autoScrollTimer.stop();
    }
    viewport()->update();
}

void VelmorTableView::autoScrollTick()
{
    // Stops itself once tracking has ended, including when the event is gone.
    if (_gesture != Gesture::Tracking || !_lastTrackingEvent) {
        _autoScrollTimer.stop();
        return;
    }
    // The same viewport point now lies at a new content position after scrolling, so the floating
    // row moves with the table.
    const auto event = periodicEventWithLocationSetToPoint(*_lastTrackingEvent, _lastTrackingEvent->position());
    trackPointer(*event);
}

void VelmorTableView::finishConstrainedMove(const QMouseEvent& release)
{
    const QPoint pointer = release.position().toPoint();
    _floatingRect = floatingRectAt(pointer);
    // The target is computed from the final pointer before endTracking clears the move's state.
    const int target = dropRowAt(pointer);
    endTracking();
    // With no row under the pointer or the picture, or with the same row, startRow refuses and
    // nothing moves.
    startRow(_draggedRow, target);
    viewport()->update();
}

void VelmorTableView::cancelConstrainedMove()
{
    endTracking();
    // AwaitingRelease swallows the rest of the held button's motion and its release.
    _gesture = Gesture::AwaitingRelease;
    viewport()->update();
}

void VelmorTableView::endTracking()
{
    _autoScrollTimer.stop();
    if (_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        _cursorPushed = false;
    }
    _gesture = Gesture::Idle;
    _lastTrackingEvent.reset();
    _press.reset();
}

QRect VelmorTableView::floatingRectAt(const QPoint& pointer) const
{
    const QPoint contentPointer(pointer.x(), pointer.y() + verticalOffset());
    QRect rect(contentPointer - _grabOffset, _floatingSize);
    const QRect bounds = contentBounds();
    // The rect is clamped inside the content. For example, with bounds 600 tall and a row 20 tall,
    // a top of 590 moves to 580.
    rect.moveLeft(qMax(bounds.left(), qMin(rect.left(), bounds.left() + bounds.width() - rect.width())));
    rect.moveTop(qMax(bounds.top(), qMin(rect.top(), bounds.top() + bounds.height() - rect.height())));
    return rect;
}

QRect VelmorTableView::contentBounds() const
{
    // The height is at least the viewport's, so the empty area below the last row also counts as
    // inside.
    return QRect(0, 0, viewport()->width(), qMax(viewport()->height(), verticalHeader()->length()));
}

QRect VelmorTableView::visibleContent() const
{
    return QRect(0, verticalOffset(), viewport()->width(), viewport()->height());
}

void VelmorTableView::scrollToReveal(const QRect& contentRect)
{
    // The edge chosen is the one beyond the visible part: the top when the rect rises above it,
    // otherwise the bottom.
    const int edge = contentRect.top() < visibleContent().top() ? contentRect.top() : contentRect.bottom();
    // An edge over no row gives -1, which scrollRowIntoView ignores.
    scrollRowIntoView(rowAt(edge - verticalOffset()));
}

// The row a release at pointer lands on: the row under it, else the row under the floating
// picture's top-left corner, which never leaves the table; -1 (nothing moves) when neither is
// over a row.
int VelmorTableView::dropRowAt(const QPoint& pointer) const
{
    // A pointer outside the viewport may still map to a row index, so it is not trusted there.
    const int row = viewport()->rect().contains(pointer) ? rowAt(pointer.y()) : -1;
    return row >= 0 ? row : rowAt(_floatingRect.top() - verticalOffset());
}

void VelmorTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (_gesture != Gesture::Tracking || !_lastTrackingEvent)
        return;
    // The slot shows where the row will land; when it would land nowhere, its own place.
    int slotRow = dropRowAt(_lastTrackingEvent->position().toPoint());
    // The slot is drawn at the dragged row's own place when the pointer is over no row.
    if (slotRow < 0)
        slotRow = _draggedRow;
    QPainter painter(viewport());
    drawSlot(painter, rowRect(slotRow));
    // `_floatingRect` is in content coordinates; painting needs viewport ones.
    drawRowCache(painter, _floatingRect.translated(0, -verticalOffset()));
}

void VelmorTableView::drawSlot(QPainter& painter, const QRect& row) const
{
    // The sunken panel starts one pixel above the row's top.
    const QRect bezel = row.adjusted(0, -1, 0, 0);
    qDrawShadePanel(&painter, bezel, palette(), true, 1);
    // The inner fill leaves a two-pixel border for the bevel.
    painter.fillRect(bezel.adjusted(2, 2, -2, -2), palette().color(QPalette::Dark));
}

void VelmorTableView::drawRowCache(QPainter& painter, const QRect& rect) const
{
    painter.save();
    painter.setOpacity(FloatingRowOpacity);
    painter.drawPixmap(rect, _rowCache);
    painter.restore();
}

// Unconstrained move: a drag carrying the row, which this table accepts back.

bool VelmorTableView::beginUnconstrainedMove()
{
    prepareRowForMove();
    _rowCache = rowPicture(_draggedRow);
    // Held in a unique_ptr so it is freed when copyRow fails; ownership passes to the drag only on
    // success.
    auto data = std::make_unique<QMimeData>();
    if (!copyRow(_draggedRow, data.get()))
        return false;
    const QRect row = rowRect(_draggedRow);
    auto* drag = new QDrag(this); // Qt deletes it when the drag is over
    drag->setMimeData(data.release());
    drag->setPixmap(_rowCache);
    // The same grab offset as the constrained move, so the picture stays where it was picked up.
    drag->setHotSpot(_pressContentPosition - QPoint(row.left(), row.top() + verticalOffset()));
    // Set before exec, since exec returns only after the drop, and the release that ends the drag
    // must then be swallowed.
    _gesture = Gesture::AwaitingRelease;
    _press.reset();
    // The move itself happens in dropEvent through startRow; the result of exec is not used.
    drag->exec(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::MoveAction);
    return true;
}

bool VelmorTableView::carriesOwnRow(const QDropEvent* event) const
{
    const QMimeData* data = event->mimeData();
    if (!data)
        return false;
    const QStringList formats = data->formats();
    if (!IncludesType(&formats, VelmorPrivateRowDragType))
        return false;
    // draggedRow belongs to this table: a row from another table of the program is not ours to move.
    return event->source() == nullptr || event->source() == this;
}

void VelmorTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!carriesOwnRow(event)) {
        event->ignore();
        return;
    }
    // A row of this table is always moved, never copied or linked.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void VelmorTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesOwnRow(event)) {
        event->ignore();
        return;
    }
    const int y = event->position().toPoint().y();
    const int row = rowAt(y);
    scrollWhileDragging(row, y);
    // The delegate judges each hover target; row is -1 over empty space, and a refusal shows the
    // drop as not allowed.
    if (_delegate && _delegate->draggingRow(this, _draggedRow, row)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void VelmorTableView::dropEvent(QDropEvent* event)
{
    // The target row comes from the drop point; -1 or the source row makes startRow refuse.
    if (carriesOwnRow(event) && startRow(_draggedRow, rowAt(event->position().toPoint().y()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The first and last rows show themselves; elsewhere a pointer within a quarter row of the top or
// bottom edge scrolls one row.
void VelmorTableView::scrollWhileDragging(int row, int y)
{
    // For example, with 24-pixel rows the quarter row is 6, so a pointer within 6 pixels of the
    // top or bottom edge scrolls one row.
    const int lastRow = model() ? model()->rowCount(rootIndex()) - 1 : -1;
    if (row >= 0 && (row == 0 || row == lastRow)) {
        scrollRowIntoView(row);
        return;
    }
    const int quarterRow = verticalHeader()->defaultSectionSize() / 4;
    if (y < quarterRow)
        scrollOneRow(-1);
    else if (y > viewport()->height() - quarterRow)
        scrollOneRow(1);
}

void VelmorTableView::scrollOneRow(int direction)
{
    QScrollBar* bar = verticalScrollBar();
    // In per-item mode the scroll bar counts rows; otherwise it counts pixels, so one row is the
    // default row height.
    const int step = verticalScrollMode() == ScrollPerItem ? 1 : verticalHeader()->defaultSectionSize();
    bar->setValue(bar->value() + direction * step);
}
