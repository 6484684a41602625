/*
 * Represents one work entry, which is either a timed session or a line item, an expense whose rate
 * is its price. Times are kept in UTC as whole seconds and are handed out in local time. Each
 * setter that changes a value records its inverse with the owner's undo manager, refreshes the
 * owner's client windows and names the undo step. pause, resume and endAt count breaks as down
 * time, and a session's amount is its rate times its time on the job less its down time. Entries
 * are read from and written to a dictionary of strings, and keys the code does not know are kept
 * and written back. Entries are ordered by the owner's sort column through SortValue.
 */
#include "PieceWork.h"

#include "ArchiveDate.h"
#include "CalendarFormat.h"
#include "ClientWindow.h"
#include "Clock.h"
#include "Constants.h"
#include "Localized.h"
#include "MyDocument.h"
#include "SettingsStore.h"
#include "UndoManager.h"

#include <QtDebug>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A flag is written only when set, as this text; on reading, any other text reads as false.
const QString YES = QStringLiteral("YES");

// Dictionary keys of the document file.
const QString DescriptionKey = QStringLiteral("Description");
const QString PaidKey = QStringLiteral("Paid");
const QString RateSetAsZeroKey = QStringLiteral("RateSetAsZero");
const QString LineItemKey = QStringLiteral("LineItem");
const QString PausedKey = QStringLiteral("Paused");
const QString TaxableKey = QStringLiteral("Taxable");
const QString SupportKey = QStringLiteral("Support");
const QString StartTimeKey = QStringLiteral("StartTime");
const QString EndTimeKey = QStringLiteral("EndTime");
const QString TimeKey = QStringLiteral("Time");
const QString DownTimeKey = QStringLiteral("DownTime");
const QString WorkRateKey = QStringLiteral("WorkRate");

// No real session lasts this long; the bound keeps the hour arithmetic in range.
constexpr double MaximumHoursOnJob = 1e9;

using SortKey = PieceWork::SortKey;

} // namespace

// "DATE" is another name for the start time. Empty text means no sorting, and any other unknown
// text is Unsupported.
PieceWork::SortKey PieceWork::sortKeyFromText(const QString& key)
{
    if (key.isEmpty())
        return SortKey::None;
    if (key == QLatin1String("TIME"))
        return SortKey::Time;
    if (key == QLatin1String("STARTTIME") || key == QLatin1String("DATE"))
        return SortKey::StartTime;
    if (key == QLatin1String("STOPTIME"))
        return SortKey::StopTime;
    if (key == QLatin1String("DESCRIPTION"))
        return SortKey::Description;
    if (key == QLatin1String("LINK"))
        return SortKey::Link;
    if (key == QLatin1String("PAID"))
        return SortKey::Paid;
    if (key == QLatin1String("RATE"))
        return SortKey::Rate;
    if (key == QLatin1String("AMOUNT"))
        return SortKey::Amount;
    return SortKey::Unsupported;
}

namespace {

template <typename T>
int compareValues(const T& a, const T& b)
{
    // Needs only operator<. For example, compareValues(2, 5) gives -1 and compareValues(5, 5)
    // gives 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// NaN after every number, so the order stays total.
int compareFloats(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return compareValues(std::isnan(a), std::isnan(b));
    return compareValues(a, b);
}

// Entries hold their times in UTC, whole seconds: comparing and measuring them then needs no
// time-zone lookup, which made sorting large lists slow. They are handed out in local time.
QDateTime storedTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    // Going through whole seconds drops the milliseconds, so 10:00:00.700 is stored as 10:00:00
    // and equal times compare equal.
    return QDateTime::fromSecsSinceEpoch(dateTime.toSecsSinceEpoch(), Qt::UTC);
}

double roundToHundredths(double value)
{
    // Rounds to two decimal places, with halves going to even under the default rounding mode.
    return std::rint(value * 100) / 100;
}

double hoursFrom(const QDateTime& from, const QDateTime& to)
{
    // Counts whole seconds only. For example, 90 minutes give 1.5.
    return static_cast<double>(from.secsTo(to)) / 3600;
}

// The numbers of the file: blanks, an optional sign, digits with an optional "." and fraction, an
// optional exponent; whatever follows is ignored and text without digits reads 0. Read as the
// settings read their numbers, without going through a locale.
double readNumber(QStringView text)
{
    char buffer[64];
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n'))
        ++i;
    int length = 0;
    const auto isDigit = [&text](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    // Characters past the buffer are counted but not stored, so the length check below can see the
    // overflow.
    const auto take = [&](qsizetype at) {
        if (length < int(sizeof buffer))
            buffer[length] = static_cast<char>(text[at].unicode());
        ++length;
    };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        // The minus sign is kept and a plus sign is dropped, because from_chars does not accept a
        // leading "+".
        if (text[i] == u'-')
            take(i);
        ++i;
    }
    bool hasDigits = false;
    for (; isDigit(i); ++i, hasDigits = true)
        take(i);
    if (i < text.size() && text[i] == u'.') {
        take(i++);
        for (; isDigit(i); ++i, hasDigits = true)
            take(i);
    }
    if (!hasDigits)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        // An "e" counts as an exponent only when digits follow it, so "2e" reads 2 and "2e3" reads
        // 2000.
        if (isDigit(exponent)) {
            for (; i < exponent; ++i)
                take(i);
            for (; isDigit(i); ++i)
                take(i);
        }
    }
    if (length > int(sizeof buffer))
        return SettingsStore::toReal(text.toString()); // very long digits: the slow way
    double value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    // A value out of range, such as "1e400", reads 0, because from_chars reports an error or the
    // result is not finite.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

QString cFormat(const char* format, double value)
{
    return QString::asprintf(format, value);
}

} // namespace

PieceWork::PieceWork()
    : _startTime(storedTime(nowToNearestMinute(false)))
{
}

std::shared_ptr<PieceWork> PieceWork::init()
{
    return std::make_shared<PieceWork>();
}

std::shared_ptr<PieceWork> PieceWork::initLineItem()
{
    auto item = std::make_shared<PieceWork>();
    // A line item marks its zero rate as deliberate, so inheritOwnerRate never gives it the
    // owner's hourly rate.
    item->_rate = 0;
    item->_rateSetAsZero = true;
    item->_isLineItem = true;
    return item;
}

// Leaves the start invalid; loadPropertyListRepresentation then sets it, either from the file or
// to the moment of reading.
PieceWork::PieceWork(WithoutStartTime)
{
}

std::shared_ptr<PieceWork> PieceWork::workWithPropertyListRepresentation(const QVariantMap& dictionary)
{
    auto work = std::make_shared<PieceWork>(WithoutStartTime());
    // The entry has no owner yet, so the setters called while it loads leave no undo step and
    // refresh no window.
    work->loadPropertyListRepresentation(dictionary);
    return work;
}

std::shared_ptr<PieceWork> PieceWork::copy() const
{
    auto result = std::make_shared<PieceWork>(*this);
    // The copy is detached from the owner, so it takes no undo steps and refreshes no windows
    // until it is given an owner.
    result->_owner = nullptr;
    return result;
}

MyDocument* PieceWork::owner() const
{
    return _owner.data();
}

void PieceWork::setOwner(MyDocument* owner)
{
    _owner = owner;
    // The rate is inherited as soon as the entry joins a document, not only when rate() is first
    // read.
    inheritOwnerRate();
}

// A session without a rate of its own takes the owner's; once taken, the rate is its own.
// Line items are expenses and never take an hourly rate, even when a file lost their flag.
void PieceWork::inheritOwnerRate() const
{
    if (_rate == 0 && !_rateSetAsZero && !_isLineItem && _owner)
        _rate = _owner->rate();
}

QDateTime PieceWork::startTime() const { return _startTime.toLocalTime(); }
QDateTime PieceWork::endTime() const { return _endTime.toLocalTime(); }
QString PieceWork::workDescription() const { return _description; }
double PieceWork::timeOnJob() const { return _timeOnJob; }
double PieceWork::downTime() const { return _downTime; }
QString PieceWork::supportingFile() const { return _supportingFile; }
bool PieceWork::rateSetAsZero() const { return _rateSetAsZero; }
bool PieceWork::paid() const { return _paid; }
bool PieceWork::isLineItem() const { return _isLineItem; }
bool PieceWork::isPaused() const { return _isPaused; }
bool PieceWork::taxable() const { return _taxable; }

float PieceWork::rate() const
{
    // This is the only reader that inherits. amount() and sortValue go through it, while
    // propertyListRepresentation writes the stored _rate as it is.
    inheritOwnerRate();
    return _rate;
}

// Undo support --------------------------------------------------------------------------------

UndoManager* PieceWork::undoManager() const
{
    return _owner ? _owner->undoManager() : nullptr;
}

// The inverse keeps the entry alive while the step exists.
void PieceWork::recordUndo(std::function<void(PieceWork&)> inverse)
{
    UndoManager* undo = undoManager();
    if (!undo)
        return;
    if (std::shared_ptr<PieceWork> self = weak_from_this().lock())
        undo->registerUndo([self, inverse] { inverse(*self); });
    else
        undo->registerUndo([this, inverse] { inverse(*this); });
}

void PieceWork::refreshWindows() const
{
    // An entry without an owner has no windows to refresh.
    if (!_owner)
        return;
    for (ClientWindow* window : _owner->windowControllers())
        window->updateTotalsAndReload();
}

// A change made while recording is suspended (a pause) must not rename the step before it.
void PieceWork::nameAction(const char* name) const
{
    UndoManager* undo = undoManager();
    if (undo && undo->isUndoRegistrationEnabled())
        undo->setActionName(localized(name));
}

// Setters -------------------------------------------------------------------------------------

void PieceWork::setStartTime(const QDateTime& startTime)
{
    const QDateTime value = storedTime(startTime);
    // An invalid stored time always takes the new value, even when that value is also invalid.
    if (_startTime.isValid() && _startTime == value)
        return;
    recordUndo([old = _startTime](PieceWork& work) { work.setStartTime(old); });
    _startTime = value;
    // With both times set, the time on the job is measured again and any hours typed in earlier
    // are replaced.
    if (_endTime.isValid())
        recomputeTimeOnJob();
    refreshWindows();
    nameAction("Start Time Change");
}

void PieceWork::setEndTime(const QDateTime& endTime)
{
    const QDateTime value = storedTime(endTime);
    if (_endTime.isValid() && _endTime == value)
        return;
    recordUndo([old = _endTime](PieceWork& work) { work.setEndTime(old); });
    _endTime = value;
    if (_startTime.isValid())
        recomputeTimeOnJob();
    refreshWindows();
    nameAction("End Time Change");
}

// Hours from start to end to the hundredth, halves to even. Without an end nothing is measured
// yet, so undoing the end of a running session gives its time back as 0.
void PieceWork::recomputeTimeOnJob()
{
    _timeOnJob = hoursBetween(_startTime, _endTime);
}

double PieceWork::hoursBetween(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    const double seconds = static_cast<double>(start.secsTo(end));
    // seconds / 36 is the time in hundredths of an hour. For example, 5400 s gives 150 and so 1.5
    // hours, and 90 s gives 2.5, which rounds to 2 and so 0.02 hours.
    return std::rint(seconds / 36) / 100;
}

void PieceWork::setTimeOnJob(double hours)
{
    // The new value is compared before rounding, so for example 1.504 against a stored 1.5 still
    // records a step.
    if (hours == _timeOnJob)
        return;
    recordUndo([old = _timeOnJob](PieceWork& work) { work.setTimeOnJob(old); });
    // Only the stored value is rounded; the undo step restores the old value exactly.
    _timeOnJob = roundToHundredths(hours);
    refreshWindows();
    nameAction("Session Time Change");
}

void PieceWork::setDownTime(double hours)
{
    if (hours == _downTime)
        return;
    recordUndo([old = _downTime](PieceWork& work) { work.setDownTime(old); });
    _downTime = hours;
    nameAction("Down Time Change");
}

// An explicit 0 is a change of its own even when the stored rate is already 0.
void PieceWork::setRate(float rate)
{
    if (rate == _rate && !_rateSetAsZero)
        return;
    recordUndo([old = _rate](PieceWork& work) { work.setRate(old); });
    _rate = rate;
    refreshWindows();
    nameAction("Rate Change");
}

void PieceWork::setRate(float rate, const QString& description)
{
    // The rate and the description change together, and a single undo step restores both.
    if (rate == _rate && description == _description)
        return;
    recordUndo([oldRate = _rate, oldDescription = _description](PieceWork& work) {
        work.setRate(oldRate, oldDescription);
    });
    _rate = rate;
    _description = description;
    refreshWindows();
    nameAction("Description Change");
}

void PieceWork::setWorkDescription(const QString& description)
{
    if (description == _description)
        return;
    recordUndo([old = _description](PieceWork& work) { work.setWorkDescription(old); });
    _description = description;
    refreshWindows();
    nameAction("Description Change");
}

void PieceWork::setSupportingFile(const QString& path)
{
    if (path == _supportingFile)
        return;
    recordUndo([old = _supportingFile](PieceWork& work) { work.setSupportingFile(old); });
    _supportingFile = path;
    refreshWindows();
    nameAction("Supporting File");
}

void PieceWork::setPaid(bool paid)
{
    if (paid == _paid)
        return;
    recordUndo([old = _paid](PieceWork& work) { work.setPaid(old); });
    _paid = paid;
    refreshWindows();
    nameAction("Paid Change");
}

void PieceWork::setTaxable(bool taxable)
{
    if (taxable == _taxable)
        return;
    recordUndo([old = _taxable](PieceWork& work) { work.setTaxable(old); });
    _taxable = taxable;
    nameAction("Is Taxable Change");
}

void PieceWork::setIsLineItem(bool isLineItem)
{
    if (isLineItem == _isLineItem)
        return;
    recordUndo([old = _isLineItem](PieceWork& work) { work.setIsLineItem(old); });
    _isLineItem = isLineItem;
    refreshWindows();
    nameAction("Line Item");
}

void PieceWork::setIsPaused(bool isPaused)
{
    // Sets the flag only, with no undo step, no window refresh and no edit noted.
    _isPaused = isPaused;
}

void PieceWork::setRateSetAsZero(bool rateSetAsZero)
{
    _rateSetAsZero = rateSetAsZero;
}

// Timing -------------------------------------------------------------------------------------

bool PieceWork::canBePaused() const
{
    // Only a running session can be paused: it must have a start and no end, and line items never
    // can.
    return !_isLineItem && _startTime.isValid() && !_endTime.isValid();
}

// Pausing is bookkeeping, not an edit: it leaves no undo step. It still changes the document,
// which must count as edited, or quitting would drop the pause without asking and the session
// would run on in the file.
void PieceWork::pause()
{
    if (!canBePaused())
        return;
    UndoManager* undo = undoManager();
    if (undo)
        undo->disableUndoRegistration();
    // Paused before the end arrives, so the windows it refreshes never see a finished session.
    _isPaused = true;
    // setEndTime measures the time on the job up to now, so a paused session shows the hours
    // worked before the break.
    setEndTime(nowToNearestMinute(false));
    if (undo) {
        undo->enableUndoRegistration();
        undo->noteChangeWithoutUndo();
    }
}

void PieceWork::resume()
{
    if (!_isPaused)
        return;
    if (_endTime.isValid())
        _downTime = storedHours(_downTime + hoursFrom(_endTime, storedTime(nowToNearestMinute(false))));
    _isPaused = false;
    // Clearing the end makes the session run again, and it keeps the time on the job measured at
    // the pause.
    _endTime = QDateTime();
    if (UndoManager* undo = undoManager())
        undo->noteChangeWithoutUndo();
}

PieceWork::Timing PieceWork::timing() const
{
    return {_startTime, _endTime, _timeOnJob, _downTime, _isPaused};
}

void PieceWork::setTiming(const Timing& timing)
{
    // The step restores all five timing values at once, so one undo puts back a whole endAt or
    // setHoursOnJob.
    recordUndo([old = this->timing()](PieceWork& work) { work.setTiming(old); });
    _startTime = timing.start;
    _endTime = timing.end;
    _timeOnJob = timing.timeOnJob;
    _downTime = timing.downTime;
    _isPaused = timing.paused;
    refreshWindows();
    nameAction("End Time Change");
}

void PieceWork::endAt(const QDateTime& end)
{
    Timing next = timing();
    next.end = storedTime(end);
    if (_isPaused && _endTime.isValid())
        next.downTime += std::max(0.0, hoursFrom(_endTime, next.end)); // the break lasted until the end
    next.paused = false;
    next.timeOnJob = hoursBetween(next.start, next.end);
    // The down time is kept between 0 and the session's length. For example, 3 hours of down time
    // on a 2-hour session becomes 2.
    next.downTime = storedHours(std::clamp(next.downTime, 0.0, std::max(0.0, next.timeOnJob)));
    // Ending a session at the moment it already ends leaves no undo step.
    if (next != timing())
        setTiming(next);
}

void PieceWork::setHoursOnJob(double hours)
{
    // NaN, infinities and absurd values are ignored, so the cast to qint64 below stays in range.
    if (!std::isfinite(hours) || std::fabs(hours) > MaximumHoursOnJob)
        return;
    const double wholeHours = std::floor(hours);
    qint64 h = static_cast<qint64>(wholeHours);
    const double minutes = (hours - wholeHours) * 60;
    // Only the leftover seconds decide the rounding. For example, 1.75 hours give 1 h 45 min with
    // 0 s, while 0.9999 hours give 59 min 59 s, which rounds up to 60 min and so to 1 h 0 min.
    const int seconds = static_cast<int>(std::trunc((minutes - std::floor(minutes)) * 60));
    int m = static_cast<int>(std::floor(minutes));
    if (seconds > 30)
        ++m;
    if (m == 60) {
        ++h;
        m = 0;
    }
    Timing next = timing();
    // Typing the hours replaces the whole timing: any break is dropped and the session is no
    // longer paused.
    next.downTime = 0;
    next.paused = false;
    if (!next.start.isValid())
        next.start = storedTime(nowToNearestMinute(false));
    // The end is the start plus the typed length. A negative length, such as -0.5 hours, puts the
    // end 30 minutes before the start.
    next.end = next.start.addSecs(h * 3600 + m * 60);
    next.timeOnJob = hoursBetween(next.start, next.end);
    if (next != timing())
        setTiming(next);
}

double PieceWork::actualTimeOnJob() const
{
    // Unlike amount(), this is neither rounded nor zero for a running session, so a running entry
    // counts the hours it holds so far.
    return _timeOnJob - _downTime;
}

float PieceWork::amount() const
{
    // For a line item the rate is the price itself, regardless of the times.
    if (_isLineItem)
        return rate();
    if (!_endTime.isValid())
        return 0;
    // The hours are rounded to hundredths before the rate is applied. For example, a 1.5-hour
    // session with 0.25 hours of down time at a rate of 40 gives 1.25 × 40 = 50.
    return static_cast<float>(static_cast<double>(rate()) * roundToHundredths(_timeOnJob - _downTime));
}

// Display ------------------------------------------------------------------------------------

QString PieceWork::toComma(const QString& text) const
{
    // Without an owner the number keeps its decimal point.
    return _owner ? _owner->toComma(text) : text;
}

QString PieceWork::dateString() const
{
    const bool euro = SettingsStore::shared().boolForKey(EuroDates);
    return CalendarFormat::format(_startTime, euro ? DATE_FORMAT_EURO : DATE_FORMAT);
}

QString PieceWork::dateStringPadded() const
{
    const QString date = dateString();
    // Dates of nine characters or fewer get one trailing space, which helps them line up with
    // longer dates in plain text.
    return date.size() <= 9 ? date + QLatin1Char(' ') : date;
}

QString PieceWork::startTimeString() const
{
    const bool twentyFour = SettingsStore::shared().boolForKey(TwentyFourHour);
    return CalendarFormat::format(_startTime, twentyFour ? HOUR_FORMAT_EURO : HOUR_FORMAT);
}

QString PieceWork::endTimeString() const
{
    // A running session has no end time to show.
    if (!_endTime.isValid())
        return QStringLiteral("");
    const bool twentyFour = SettingsStore::shared().boolForKey(TwentyFourHour);
    return CalendarFormat::format(_endTime, twentyFour ? HOUR_FORMAT_EURO : HOUR_FORMAT);
}

QString PieceWork::timeOnJobString() const
{
    if (_isLineItem)
        return localized("Exp.");
    // Shows the same rounded hours that amount() multiplies by the rate.
    return toComma(cFormat("%2.2f", roundToHundredths(_timeOnJob - _downTime)));
}

QString PieceWork::rateString() const
{
    return toComma(cFormat("%.2f", rate()));
}

QString PieceWork::amountString() const
{
    if (_isLineItem)
        return rateString();
    // A running session shows no amount, which matches the 0 that amount() returns.
    if (!_endTime.isValid())
        return QStringLiteral("");
    return toComma(cFormat("%.2f", amount()));
}

QString PieceWork::dayOfWeek() const
{
    if (!_startTime.isValid())
        return QStringLiteral("???");
    // Day names are always in English, whatever the locale.
    return CalendarFormat::format(_startTime, QStringLiteral("%a"), CalendarFormat::Names::English);
}

bool PieceWork::occursAfter(const QDateTime& after, const QDateTime& notAfter) const
{
    // The interval is half-open: a start equal to after is excluded, and a start equal to notAfter
    // is included.
    return _startTime.isValid() && _startTime > after && _startTime <= notAfter;
}

// Ordering -----------------------------------------------------------------------------------

bool PieceWork::isSupportedSortKey(const QString& key)
{
    const SortKey sortKey = sortKeyFromText(key);
    return sortKey != SortKey::None && sortKey != SortKey::Unsupported;
}

int PieceWork::compare(const PieceWork& other) const
{
    // Without an owner there is no sort column, so all entries compare equal.
    if (!_owner)
        return 0;
    const QString key = _owner->sortColumn();
    const SortKey sortKey = sortKeyFromText(key);
    if (sortKey == SortKey::Unsupported) {
        qWarning("unsupported sort key:%s", qPrintable(key));
        return 0;
    }
    return compare(other, sortKey, _owner->sortIsDescending());
}

int PieceWork::compare(const PieceWork& other, SortKey sortKey, bool increasingOrder) const
{
    const int increasing = compare(sortValue(sortKey), other.sortValue(sortKey), sortKey);
    // The document's "descending" flag set means increasing order.
    return increasingOrder ? increasing : -increasing;
}

PieceWork::SortValue PieceWork::sortValue(SortKey sortKey) const
{
    SortValue value;
    switch (sortKey) {
    case SortKey::None:
    case SortKey::Unsupported:
        break;
    case SortKey::Time:
        value.special = _isLineItem;
        value.number = static_cast<float>(_timeOnJob);
        break;
    case SortKey::StartTime:
    case SortKey::StopTime: {
        const QDateTime& time = sortKey == SortKey::StartTime ? _startTime : _endTime;
        value.special = !time.isValid();
        value.seconds = value.special ? 0 : time.toSecsSinceEpoch();
        break;
    }
    case SortKey::Description:
    case SortKey::Link: {
        const QString& text = sortKey == SortKey::Description ? _description : _supportingFile;
        value.special = text.isEmpty();
        // Case folding both texts lets the case-sensitive comparison below order them without
        // regard to case.
        value.text = text.toCaseFolded();
        break;
    }
    case SortKey::Paid:
        value.special = _paid;
        break;
    case SortKey::Rate:
        value.special = _isLineItem;
        // A line item's rate is a price, so it is left out of the rate order.
        value.number = _isLineItem ? 0 : rate();
        break;
    case SortKey::Amount:
        // Running sessions have an amount of 0 and sort with the entries worth nothing.
        value.number = amount();
        break;
    }
    return value;
}

int PieceWork::compare(const SortValue& a, const SortValue& b, SortKey sortKey)
{
    switch (sortKey) {
    case SortKey::None:
    case SortKey::Unsupported:
        return 0;
    case SortKey::Time:
    case SortKey::Rate:
        // Line items before sessions; the values only when neither is one.
        if (a.special || b.special)
            return compareValues(!a.special, !b.special);
        return compareFloats(a.number, b.number);
    case SortKey::StartTime:
    case SortKey::StopTime:
        // Absent dates after present ones.
        if (a.special || b.special)
            return compareValues(a.special, b.special);
        return compareValues(a.seconds, b.seconds);
    case SortKey::Description:
    case SortKey::Link:
        // Empty texts after all others; the rest without regard to case.
        if (a.special || b.special)
            return compareValues(a.special, b.special);
        return compareValues(QString::compare(a.text, b.text, Qt::CaseSensitive), 0);
    case SortKey::Paid:
        // Unpaid before paid.
        return compareValues(a.special, b.special);
    case SortKey::Amount:
        return compareFloats(a.number, b.number);
    }
    return 0;
}

// Dictionary form ----------------------------------------------------------------------------

QVariantMap PieceWork::propertyListRepresentation() const
{
    QVariantMap dictionary;
    dictionary.insert(DescriptionKey, _description);
    // false flags, zero numbers, empty paths and invalid times are left out, and reading a
    // dictionary without them keeps the defaults.
    if (_paid)
        dictionary.insert(PaidKey, YES);
    if (_rateSetAsZero)
        dictionary.insert(RateSetAsZeroKey, YES);
    if (_isLineItem)
        dictionary.insert(LineItemKey, YES);
    if (_isPaused)
        dictionary.insert(PausedKey, YES);
    if (_taxable)
        dictionary.insert(TaxableKey, YES);
    if (!_supportingFile.isEmpty())
        dictionary.insert(SupportKey, _supportingFile);
    if (_startTime.isValid())
        dictionary.insert(StartTimeKey, archiveDateString(_startTime));
    if (_endTime.isValid())
        dictionary.insert(EndTimeKey, archiveDateString(_endTime));
    if (_timeOnJob != 0)
        dictionary.insert(TimeKey, cFormat("%f", _timeOnJob));
    if (_downTime != 0)
        dictionary.insert(DownTimeKey, cFormat("%f", _downTime));
    if (_rate != 0 || _rateSetAsZero)
        dictionary.insert(WorkRateKey, cFormat("%.2f", _rate));
    for (auto unknown = _unknownKeys.cbegin(); unknown != _unknownKeys.cend(); ++unknown)
        dictionary.insert(unknown.key(), unknown.value());
    return dictionary;
}

const QStringList& PieceWork::propertyListKeys()
{
    static const QStringList keys = {DescriptionKey, PaidKey,   RateSetAsZeroKey, LineItemKey,
                                     PausedKey,      TaxableKey, SupportKey,      StartTimeKey,
                                     EndTimeKey,     TimeKey,    DownTimeKey,     WorkRateKey};
    return keys;
}

// The order matters: the times come last, so an entry with both times takes its time on job from
// them rather than from "Time". An entry without a readable start starts at the moment of reading.
void PieceWork::loadPropertyListRepresentation(const QVariantMap& dictionary)
{
    qsizetype knownKeysFound = 0;
    // Counts each known key that is found, for the check on unknown keys at the end.
    const auto text = [&dictionary, &knownKeysFound](const QString& key) -> std::optional<QString> {
        const auto found = dictionary.constFind(key);
        if (found == dictionary.cend())
            return std::nullopt;
        ++knownKeysFound;
        return found->toString();
    };
    const auto flag = [&text](const QString& key, bool& field) {
        if (const auto value = text(key))
            field = *value == YES;
    };
    const auto number = [&text](const QString& key, auto& field) {
        // Each number goes through a float, so the time on the job and the down time keep a
        // float's precision after loading.
        if (const auto value = text(key))
            field = floatFromText(*value);
    };
    const auto date = [&text, this](const QString& key, void (PieceWork::*setter)(const QDateTime&)) {
        const auto value = text(key);
        if (!value)
            return;
        if (const auto seconds = ArchiveDate::parse(*value))
            (this->*setter)(QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC));
        else
            qWarning("Work entry: the date \"%s\" under %s cannot be read and is ignored", qPrintable(*value),
                     qPrintable(key));
    };

    flag(LineItemKey, _isLineItem);
    flag(PausedKey, _isPaused);
    flag(TaxableKey, _taxable);
    if (const auto description = text(DescriptionKey))
        setWorkDescription(*description);
    if (const auto support = text(SupportKey))
        setSupportingFile(*support);
    number(TimeKey, _timeOnJob);
    number(DownTimeKey, _downTime);
    number(WorkRateKey, _rate);
    flag(PaidKey, _paid);
    flag(RateSetAsZeroKey, _rateSetAsZero);
    // The start is set before the end, so setEndTime finds a valid start and measures the time on
    // the job.
    date(StartTimeKey, &PieceWork::setStartTime);
    if (!_startTime.isValid())
        _startTime = storedTime(nowToNearestMinute(false));
    date(EndTimeKey, &PieceWork::setEndTime);
    // Every known key is looked up once above, so only a dictionary with more keys holds others.
    _unknownKeys.clear();
    if (dictionary.size() > knownKeysFound) {
        for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
            if (!propertyListKeys().contains(entry.key()))
                _unknownKeys.insert(entry.key(), entry.value());
        }
    }
}

QString PieceWork::archiveDateString(const QDateTime& dateTime)
{
    return dateTime.isValid() ? ArchiveDate::format(dateTime.toSecsSinceEpoch()) : QString();
}

QDateTime PieceWork::dateFromString(const QString& text)
{
    const auto seconds = ArchiveDate::parse(text);
    // Unlike the entry's stored times, this result is in local time.
    return seconds ? QDateTime::fromSecsSinceEpoch(*seconds) : QDateTime();
}

// A double beyond a float's range has no float value (the conversion would be undefined).
float PieceWork::floatFromText(const QString& text)
{
    const double value = readNumber(text);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(value);
}

double PieceWork::storedHours(double hours)
{
    // Round-trips through "%f" and a float. For example, 0.123456789 becomes "0.123457" and then
    // that number at float precision, the same as a save and reload would give.
    return floatFromText(cFormat("%f", hours));
}

// Minutes ------------------------------------------------------------------------------------

QDateTime PieceWork::dateToNearestMinute(const QDateTime& dateTime, bool roundUp)
{
    if (!dateTime.isValid())
        return {};
    // The value is rebuilt from whole seconds in local time, so milliseconds are dropped before
    // the rounding.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(dateTime.toSecsSinceEpoch());
    const int seconds = local.time().second();
    if (seconds == 0)
        return local;
    // For example, 10:15:20 rounds up to 10:16:00 and down to 10:15:00.
    return local.addSecs(roundUp ? 60 - seconds : -seconds);
}

QDateTime PieceWork::nowToNearestMinute(bool roundUp)
{
    return dateToNearestMinute(Clock::now(), roundUp);
}
