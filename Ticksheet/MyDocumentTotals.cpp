#include "MyDocument.h"

#include "Constants.h"
#include "Rounding.h"
#include "SettingsStore.h"

// Every sum runs from the last entry to the first. The entries' own rates and amounts are floats;
// sums and the figures made from them are doubles (see Rounding.h).

namespace {

enum class Selection { All, Paid, Unpaid };

// The entries of list(all): the whole work list, or its unpaid entries.
Selection listSelection(bool all)
{
    return all ? Selection::All : Selection::Unpaid;
}

// Visits the selected entries from the last to the first; selecting as it goes gives the
// figures of a sub-list without building it.
template <typename Visit>
void forEachFromLast(const WorkList& list, Selection selection, Visit visit)
{
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        const PieceWork* work = it->get();
        if (!work)
            continue;
        if (selection != Selection::All && work->paid() != (selection == Selection::Paid))
            continue;
        visit(*work);
    }
}

// The money sums of a list, all taken in one walk. Each sum sees the same additions in the
// same order as a walk of its own would.
struct ListSums {
    double sessionAmounts = 0; // sessions' amounts, before cents
    double expenses = 0;       // line items' prices
    double taxableExpenses = 0;
    double untaxedExpenses = 0;
    double amounts = 0;        // every entry's amount or price, before cents
};

ListSums sumsOf(const WorkList& list, Selection selection = Selection::All)
{
    ListSums sums;
    forEachFromLast(list, selection, [&sums](const PieceWork& work) {
        if (work.isLineItem()) {
            const double price = termOf(work.rate());
            sums.expenses += price;
            if (work.taxable())
                sums.taxableExpenses += price;
            else
                sums.untaxedExpenses += price;
            sums.amounts += price;
        } else {
            const double amount = termOf(work.amount()); // 0 while the session runs
            sums.sessionAmounts += amount;
            sums.amounts += amount;
        }
    });
    return sums;
}

// A running session counts the hours it holds so far.
double hoursOf(const WorkList& list, Selection selection = Selection::All)
{
    double hours = 0;
    forEachFromLast(list, selection, [&hours](const PieceWork& work) {
        if (!work.isLineItem())
            hours += work.actualTimeOnJob();
    });
    return hours;
}

double earnedOf(const ListSums& sums)
{
    return centsOf(sums.sessionAmounts);
}

WorkList workWithPaidFlag(const WorkList& list, bool paid)
{
    WorkList selected;
    for (const auto& work : list) {
        if (work && work->paid() == paid)
            selected.append(work);
    }
    return selected;
}

QDateTime atTimeOfDay(const QDateTime& dateTime, QTime time)
{
    QDateTime moment = dateTime; // keeps its time zone
    moment.setTime(time);
    return moment;
}

} // namespace

// Selections ----------------------------------------------------------------------------------

WorkList MyDocument::paidWork(const WorkList& list) const
{
    return workWithPaidFlag(list, true);
}

WorkList MyDocument::unpaidWork(const WorkList& list) const
{
    return workWithPaidFlag(list, false);
}

WorkList MyDocument::applicableWork() const
{
    return unpaidWork(_workList);
}

WorkList MyDocument::list(bool all) const
{
    return all ? _workList : applicableWork();
}

WorkList MyDocument::workInDates(const QDateTime& from, const QDateTime& to) const
{
    WorkList selected;
    const QDateTime start = startOfDayOn(from);
    const QDateTime end = endOfDayOn(to);
    if (!start.isValid() || !end.isValid())
        return selected;
    const qint64 first = start.toMSecsSinceEpoch();
    const qint64 last = end.toMSecsSinceEpoch();
    for (const auto& work : _workList) {
        if (!work)
            continue;
        const QDateTime started = work->startTime();
        if (!started.isValid())
            continue;
        const qint64 moment = started.toMSecsSinceEpoch();
        if (moment >= first && moment <= last)
            selected.append(work);
    }
    return selected;
}

// Where the clocks skip midnight the day begins at the end of the skipped hour; the plain time
// would be invalid and select nothing.
QDateTime MyDocument::startOfDayOn(const QDateTime& dateTime)
{
    const QDateTime start = atTimeOfDay(dateTime, QTime(0, 0, 0));
    if (start.isValid() || !dateTime.isValid())
        return start;
    return dateTime.date().startOfDay(dateTime.timeZone());
}

QDateTime MyDocument::endOfDayOn(const QDateTime& dateTime)
{
    const QDateTime end = atTimeOfDay(dateTime, QTime(23, 59, 59));
    if (end.isValid() || !dateTime.isValid())
        return end;
    const QDateTime last = dateTime.date().endOfDay(dateTime.timeZone());
    return last.addMSecs(-last.time().msec());
}

// Totals over a list ----------------------------------------------------------------------------

double MyDocument::equityOn(double earned) const
{
    return centsOf(earned * (termOf(_equityPercent) / 100));
}

// Tax on the cash, or on the gross earnings when the setting says so, plus taxable expenses.
double MyDocument::taxOn(double earned, double taxableExpenses) const
{
    if (!_taxable)
        return 0;
    const bool taxGross = SettingsStore::shared().boolForKey(TaxGrossIncome);
    const double base = taxGross ? earned : earned - equityOn(earned);
    return centsOf((base + taxableExpenses) * termOf(_taxRate) / 100);
}

double MyDocument::hoursInWorkList(const WorkList& list) const
{
    return hoursOf(list);
}

double MyDocument::totalEarnedInWorkList(const WorkList& list) const
{
    return earnedOf(sumsOf(list));
}

double MyDocument::totalExpensesInWorkList(const WorkList& list) const
{
    return sumsOf(list).expenses;
}

double MyDocument::totalExpensesTaxableInList(const WorkList& list) const
{
    return sumsOf(list).taxableExpenses;
}

double MyDocument::totalExpensesAndEarnedInWorkList(const WorkList& list) const
{
    return centsOf(sumsOf(list).amounts);
}

double MyDocument::totalEquityInList(const WorkList& list) const
{
    return equityOn(totalEarnedInWorkList(list));
}

double MyDocument::totalCashInList(const WorkList& list) const
{
    const double earned = totalEarnedInWorkList(list);
    return earned - equityOn(earned);
}

double MyDocument::totalSharesInWorkList(const WorkList& list) const
{
    if (_shareCost == 0)
        return 0;
    return totalEarnedInWorkList(list) * termOf(_equityPercent) / 100 / termOf(_shareCost);
}

double MyDocument::totalTaxedInWorkList(const WorkList& list) const
{
    const ListSums sums = sumsOf(list);
    return taxOn(earnedOf(sums), sums.taxableExpenses);
}

// Cash plus expenses plus tax on both; always taxes the cash and leaves the equity out.
double MyDocument::totalGrandTotalInWorkList(const WorkList& list) const
{
    const ListSums sums = sumsOf(list);
    const double earned = earnedOf(sums);
    const double cash = earned - equityOn(earned);
    const double rate = _taxable ? termOf(_taxRate) : 0;
    return cash * (1 + rate / 100) + sums.expenses + sums.taxableExpenses * rate / 100;
}

// Cash, expenses and tax of the unpaid entries.
double MyDocument::unpaidOn(double earned, double expenses, double taxableExpenses) const
{
    const double cash = earned - equityOn(earned);
    return cash + expenses + taxOn(earned, taxableExpenses);
}

// The paid earnings are not rounded to cents before the equity is taken from them.
double MyDocument::paidOn(double expenses, double earnings, double tax) const
{
    const double equity = centsOf(earnings * termOf(_equityPercent) / 100);
    double amount = (expenses + earnings) - equity;
    if (_taxable)
        amount += tax;
    return centsOf(amount);
}

double MyDocument::totalUnpaidInWorkList(const WorkList& list) const
{
    const ListSums unpaid = sumsOf(list, Selection::Unpaid);
    return unpaidOn(earnedOf(unpaid), unpaid.expenses, unpaid.taxableExpenses);
}

// The tax added is the tax of the whole list given, paid or not.
double MyDocument::amountPaidInWorkList(const WorkList& list) const
{
    const ListSums paid = sumsOf(list, Selection::Paid);
    return paidOn(paid.expenses, paid.sessionAmounts, totalTaxedInWorkList(list));
}

QString MyDocument::sharesInWorkList(const WorkList& list) const
{
    return QString::asprintf("%2.2f", totalSharesInWorkList(list));
}

// Document totals -------------------------------------------------------------------------------

// The client window asks for these after every change, so each walks the work list once and
// selects entries as it goes; the results equal the formulas over list(all).

double MyDocument::total(bool all) const
{
    return centsOf(sumsOf(_workList, listSelection(all)).amounts);
}

double MyDocument::taxableAmount(bool all) const
{
    const ListSums sums = sumsOf(_workList, listSelection(all));
    return taxOn(earnedOf(sums), sums.taxableExpenses);
}

double MyDocument::equityEarned(bool all) const
{
    return equityOn(earnedOf(sumsOf(_workList, listSelection(all))));
}

// Unlike the cash of a list, this includes the expenses.
double MyDocument::cashEarned(bool all) const
{
    const ListSums sums = sumsOf(_workList, listSelection(all));
    return centsOf(sums.amounts) - equityOn(earnedOf(sums));
}

double MyDocument::grandTotal(bool /*all*/) const
{
    const ListSums sums = sumsOf(_workList);
    const double total = centsOf(sums.amounts);
    const double tax = taxOn(earnedOf(sums), sums.taxableExpenses);
    return centsOf(total + tax);
}

// U of the unpaid entries, whose unpaid part is themselves.
double MyDocument::cashOwed(bool /*all*/) const
{
    const ListSums unpaid = sumsOf(_workList, Selection::Unpaid);
    return unpaidOn(earnedOf(unpaid), unpaid.expenses, unpaid.taxableExpenses);
}

double MyDocument::sharesEarned(bool all) const
{
    if (_shareCost == 0)
        return 0;
    return equityEarned(all) / termOf(_shareCost);
}

// P of the paid entries: their paid part is themselves, so the tax is theirs too.
double MyDocument::amountPaid() const
{
    const ListSums paid = sumsOf(_workList, Selection::Paid);
    return paidOn(paid.expenses, paid.sessionAmounts, taxOn(earnedOf(paid), paid.taxableExpenses));
}

double MyDocument::total() const
{
    return total(true);
}

double MyDocument::totalOwed(bool all) const
{
    return total(all);
}

double MyDocument::workOnlyTotal(bool all) const
{
    return earnedOf(sumsOf(_workList, listSelection(all)));
}

double MyDocument::totalHours(bool all) const
{
    return hoursOf(_workList, listSelection(all));
}

double MyDocument::totalExpenses(bool all) const
{
    return sumsOf(_workList, listSelection(all)).expenses;
}

double MyDocument::untaxableSubtotal(bool all) const
{
    return sumsOf(_workList, listSelection(all)).untaxedExpenses;
}

double MyDocument::cashEarnedPlusTax(bool all) const
{
    return cashEarned(all) + taxableAmount(all);
}

float MyDocument::twoPlaceRoundedFloat(float value)
{
    return static_cast<float>(centsOf(value));
}

bool MyDocument::workIsInThisMonth(const PieceWork& work) const
{
    const QDate today = PieceWork::nowToNearestMinute(true).date();
    const QDate started = work.startTime().date();
    return started.isValid() && started.year() == today.year() && started.month() == today.month();
}

QString MyDocument::expensesInWorkList(const WorkList& list) const
{
    return formatMoney(totalExpensesInWorkList(list));
}

QString MyDocument::earnedInWorkList(const WorkList& list) const
{
    return formatMoney(totalEarnedInWorkList(list));
}

QString MyDocument::cashInWorkList(const WorkList& list) const
{
    return formatMoney(totalCashInList(list));
}

QString MyDocument::taxedInWorkList(const WorkList& list) const
{
    return formatMoney(totalTaxedInWorkList(list));
}

QString MyDocument::grandTotalInWorkList(const WorkList& list) const
{
    return formatMoney(totalGrandTotalInWorkList(list));
}

QString MyDocument::unpaidInWorkList(const WorkList& list) const
{
    return formatMoney(totalUnpaidInWorkList(list));
}
