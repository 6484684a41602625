/*
 * Serves the rows of a document's work list to a table whose columns are named by identifier
 * strings, and turns values typed into cells back into changes to the entries. Each call reads the
 * current list from the document again, so rows are checked against that list, and a row out of
 * range gives no value and no edit. Typed start and stop times go through readTypedDate, which
 * tries "now" first, then a time on the entry's own day, and only then the controller's date
 * prompt. After an edit the controller re-sorts when the table is sorted on that column and
 * recomputes the totals. The description combo box is filled from the line-item list or the
 * session list, depending on the selected row.
 */
#include "WorkTableDataSource.h"

#include "DescriptionList.h"
#include "MyDocument.h"
#include "Timing/SessionCommands.h"
#include "TypedTimeReader.h"
#include "UndoManager.h"
#include "WorkTableController.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// columnIdentifiers returns these in table order, and the same strings choose the branch in each
// cell method.
const QString Date = QStringLiteral("DATE");
const QString Start = QStringLiteral("STARTTIME");
const QString Stop = QStringLiteral("STOPTIME");
const QString Time = QStringLiteral("TIME");
const QString Description = QStringLiteral("DESCRIPTION");
const QString Rate = QStringLiteral("RATE");
const QString Amount = QStringLiteral("AMOUNT");
const QString Paid = QStringLiteral("PAID");
const QString Link = QStringLiteral("LINK");

// The arrow of a description editor: this far from its right edge.
constexpr int ArrowWidth = 18;

QColor lightBlue() { return QColor::fromRgbF(0.85f, 0.85f, 1.0f); }
QColor lightRed() { return QColor::fromRgbF(1.0f, 0.85f, 0.85f); }
QColor lightGreen() { return QColor::fromRgbF(0.85f, 1.0f, 0.85f); }
QColor lightYellow() { return QColor::fromRgbF(1.0f, 1.0f, 0.85f); }

float toFloat(double value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0.0f;
}

} // namespace

WorkTableDataSource::WorkTableDataSource(MyDocument* document, WorkTableController* controller)
    : _document(document)
    , _controller(controller)
{
}

const QStringList& WorkTableDataSource::columnIdentifiers()
{
    static const QStringList identifiers {Date, Start, Stop, Time, Description, Rate, Amount, Paid, Link};
    return identifiers;
}

WorkList WorkTableDataSource::workList() const
{
    // With no document the list is empty, so numberOfRows is 0.
    return _document ? _document->workList() : WorkList();
}

int WorkTableDataSource::numberOfRows() const
{
    return static_cast<int>(workList().size());
}

std::shared_ptr<PieceWork> WorkTableDataSource::workAt(int row) const
{
    const WorkList list = workList();
    // The list is copied, so the shared entry stays alive for the caller; a negative or too-large
    // row gives null.
    return row >= 0 && row < list.size() ? list.at(row) : nullptr;
}

// Display ------------------------------------------------------------------------------------

QVariant WorkTableDataSource::objectValueForTableColumn(const QString& identifier, int row) const
{
    const auto work = workAt(row);
    if (!work)
        return {};
    if (identifier == Date)
        return work->dateString();
    if (identifier == Start)
        return work->startTimeString();
    // Line items have no stop time or rate, so those cells show empty.
    if (identifier == Stop)
        return work->isLineItem() ? QString() : work->endTimeString();
    // An entry that can still be paused shows its hours so far; any other shows its recorded time
    // on the job.
    if (identifier == Time)
        return work->canBePaused() ? SessionCommands::hoursSoFarString(*work) : work->timeOnJobString();
    if (identifier == Description)
        return work->workDescription();
    if (identifier == Rate)
        return work->isLineItem() ? QString() : work->rateString();
    if (identifier == Amount)
        return work->amountString();
    if (identifier == Paid)
        return work->paid();
    if (identifier == Link)
        return !work->supportingFile().isEmpty();
    return {};
}

bool WorkTableDataSource::shouldEditTableColumn(const QString& identifier, int row) const
{
    const auto work = workAt(row);
    if (!work)
        return false;
    // Line items edit only the amount, while sessions edit stop, rate and time instead; start,
    // description and paid are editable for both.
    if (identifier == Amount)
        return work->isLineItem();
    if (identifier == Stop || identifier == Rate || identifier == Time)
        return !work->isLineItem();
    // The date and the file link only show; their values are never edited.
    return identifier == Start || identifier == Description || identifier == Paid;
}

QColor WorkTableDataSource::colorOfCell(const QString& identifier, const PieceWork& work) const
{
    // A yellow time cell takes precedence over the row colour; other cells follow blue for a line
    // item, red when paused, green when it can be paused, else white.
    if (identifier == Time && work.downTime() > 0)
        return lightYellow(); // the session has been paused: its time is net of the breaks
    if (work.isLineItem())
        return lightBlue();
    if (work.isPaused())
        return lightRed();
    if (work.canBePaused())
        return lightGreen();
    return QColor(Qt::white);
}

// Edits --------------------------------------------------------------------------------------

void WorkTableDataSource::setObjectValue(const QVariant& value, const QString& identifier, int row)
{
    const auto work = workAt(row);
    // The edit rule is checked again here, so a value sent to a read-only cell is dropped.
    if (!work || !shouldEditTableColumn(identifier, row))
        return;
    if (identifier == Description) {
        setDescription(value.toString(), *work);
        // The entry's own change notice refreshes the window; only a sort may be due.
        if (_controller)
            _controller->sortIfSortedOn(identifier, work);
        return;
    }
    if (identifier == Stop) {
        // A rejected or cancelled time returns early, which also skips the re-sort and the totals
        // update.
        if (!setStopTime(value, *work))
            return;
    } else if (identifier == Start) {
        if (!setStartTime(value, *work))
            return;
    } else if (identifier == Paid) {
        work->setPaid(value.toBool());
    } else if (identifier == Time) {
        work->setHoursOnJob(numberFromText(value));
    } else if (identifier == Rate) {
        const float rate = toFloat(numberFromText(value));
        // An explicit 0 sets the zero-rate flag, and any other value clears it.
        work->setRateSetAsZero(rate == 0);
        work->setRate(rate);
    } else if (identifier == Amount) {
        // The number typed into the amount cell is stored through setRate.
        work->setRate(toFloat(numberFromText(value)));
    }
    afterEdit(identifier, work);
}

void WorkTableDataSource::setDescription(const QString& description, PieceWork& work) const
{
    // When the description list holds a nonempty rate for the text, rate and description are set
    // together; otherwise only the description changes.
    const std::optional<QString> rate = DescriptionList(work.isLineItem()).rateFor(description);
    if (rate && !rate->isEmpty())
        work.setRate(PieceWork::floatFromText(*rate), description);
    else
        work.setWorkDescription(description);
}

bool WorkTableDataSource::setStopTime(const QVariant& value, PieceWork& work) const
{
    // Emptying the stop cell leaves the entry unchanged.
    if (value.toString().isEmpty())
        return false;
    // An entry with no end yet reads the typed time relative to its start.
    const QDateTime base = work.endTime().isValid() ? work.endTime() : work.startTime();
    const TypedDate typed = readTypedDate(value, base, work, true);
    if (leavesEntryAlone(typed))
        return false;
    QDateTime end = typed.date;
    // 1:30 AM typed for a session that started at 10 PM ends it after midnight.
    if (typed.timeOfDay && end < work.startTime())
        end = end.addDays(1);
    work.endAt(end);
    return true;
}

bool WorkTableDataSource::setStartTime(const QVariant& value, PieceWork& work) const
{
    const QDateTime base = work.startTime();
    const TypedDate typed = readTypedDate(value, base, work, false);
    if (leavesEntryAlone(typed))
        return false;
    // A new start makes the old breaks meaningless, even when the time itself stays.
    asOneUndoStep([&work, &typed] {
        work.setDownTime(0);
        work.setStartTime(typed.date);
    });
    return true;
}

void WorkTableDataSource::asOneUndoStep(const std::function<void()>& change) const
{
    // Without a document or undo manager the change still runs, only without grouping.
    UndoManager* undo = _document ? _document->undoManager() : nullptr;
    if (undo)
        undo->beginUndoGrouping();
    change();
    if (undo)
        undo->endUndoGrouping();
}

void WorkTableDataSource::afterEdit(const QString& identifier, const std::shared_ptr<PieceWork>& work) const
{
    if (!_controller)
        return;
    _controller->sortIfSortedOn(identifier, work);
    _controller->updateTotals();
}

double WorkTableDataSource::numberFromText(const QVariant& text) const
{
    // Only a leading number is read: "12.5 hrs" gives 12.5, ".5" gives 0.5 and "abc" gives 0. With
    // a document separator of ",", "3,75" first becomes "3.75".
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"));
    QString normalized = text.toString();
    const QString separator = _document ? _document->decimalSeparator() : QString();
    if (!separator.isEmpty() && separator != QLatin1String("."))
        normalized.replace(separator, QStringLiteral("."));
    const QRegularExpressionMatch match = leadingNumber.match(normalized);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    // A non-finite result is returned as 0.
    return std::isfinite(value) ? value : 0;
}

// Typed times --------------------------------------------------------------------------------

QDateTime WorkTableDataSource::getDateForObject(const QVariant& text, const QDateTime& base, const PieceWork& work,
                                                bool isEnd) const
{
    return readTypedDate(text, base, work, isEnd).date;
}

WorkTableDataSource::TypedDate WorkTableDataSource::readTypedDate(const QVariant& text, const QDateTime& base,
                                                                  const PieceWork& work, bool isEnd) const
{
    QDateTime from = base;
    // With no valid base, an end is read from the entry's start and a start from now, rounded to
    // the minute.
    if (!from.isValid())
        from = isEnd ? work.startTime() : PieceWork::nowToNearestMinute(false);
    // Only the prompt's answers are marked fromPrompt, so "now" and parsed text always apply, even
    // when they equal the base.
    if (TypedTimeReader::meansNow(text))
        return {PieceWork::nowToNearestMinute(isEnd), from, false};
    if (const auto typed = parseDateString(text.toString(), from, work))
        return {*typed, from, false, true};
    // With no controller nothing can be asked, so the base comes back marked as from the prompt,
    // and leavesEntryAlone treats it as no change.
    if (!_controller)
        return {from, from, true};
    // A prompt that gives no value yields an invalid date, which also counts as no change.
    return {_controller->askForDate(from).value_or(QDateTime()), from, true};
}

// The prompt answers the date it opened on when it is cancelled: that, or a confirmation that
// forms no date, must not end a running session at its start or wipe its breaks.
bool WorkTableDataSource::leavesEntryAlone(const TypedDate& typed)
{
    // Example: base 9:00 and a prompt confirmed at 9:00 leave the entry alone, while 9:15 is
    // applied.
    return typed.fromPrompt && (!typed.date.isValid() || typed.date == typed.base);
}

std::optional<QDateTime> WorkTableDataSource::parseDateString(const QString& text, const QDateTime& base,
                                                              const PieceWork& work) const
{
    Q_UNUSED(base) // the typed time always lands on the entry's own start day
    return TypedTimeReader::timeOnDay(work.dateString(), text);
}

// Description list ---------------------------------------------------------------------------

bool WorkTableDataSource::selectionIsLineItem() const
{
    // With no controller or no selection, the session description list is used.
    const auto selected = _controller ? _controller->selectedWork() : nullptr;
    return selected && selected->isLineItem();
}

QVariantList WorkTableDataSource::itemsForSelection() const
{
    return DescriptionList(selectionIsLineItem()).items();
}

int WorkTableDataSource::numberOfItemsInComboBoxCell() const
{
    return DescriptionList(selectionIsLineItem()).count();
}

QString WorkTableDataSource::comboBoxCellObjectValueForItemAtIndex(int index) const
{
    return DescriptionList(selectionIsLineItem()).descriptionAt(index);
}

int WorkTableDataSource::comboBoxCellIndexOfItemWithStringValue(const QString& text) const
{
    return DescriptionList(selectionIsLineItem()).indexOf(text);
}

std::optional<QString> WorkTableDataSource::rateValueForString(const QString& text) const
{
    return DescriptionList(selectionIsLineItem()).rateFor(text);
}

void WorkTableDataSource::comboBoxMousedDown(const QPoint& location, const QRect& frame) const
{
    const bool lineItem = selectionIsLineItem();
    // A click matters only while the description list is empty.
    if (!_controller || DescriptionList(lineItem).count() > 0)
        return;
    // Example: a frame at x 100 and 200 wide counts clicks right of x 282 as on the arrow, which
    // opens the list settings.
    if (location.x() > frame.x() + frame.width() - ArrowWidth)
        _controller->showDescriptionListSettings(lineItem);
}
