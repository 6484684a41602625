/*
 * Checks MyDocument's money, hour and date figures against numbers worked out by hand. Before each
 * test, init makes fresh settings with a Rate of 100, freezes Clock at noon and makes a document
 * that is taxable at 5 %, with 20 % equity and a share cost of 10. cleanup undoes these steps in
 * reverse order. The helpers build sessions, line items and named entries, and gather the per-list
 * figures and the eight window figures. Every figure is printed with 17 digits, so a failing
 * QCOMPARE shows the exact value that differs. Data-driven tests read their rows through QFETCH,
 * so the two figure structs and the function type are declared as metatypes.
 */
#include "Clock.h"
#include "Constants.h"
#include "MoneyFormatter.h"
#include "MyDocument.h"
#include "PieceWork.h"
#include "SettingsStore.h"
#include "StyledText.h"
#include "TestSettings.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using Entry = std::shared_ptr<PieceWork>;
using DocumentFigure = std::function<double(const MyDocument&)>;
// The data columns and QFETCH need this type registered with Qt's metatype system.
Q_DECLARE_METATYPE(DocumentFigure)

namespace {

// The figures of one list, named as in the formulas.
struct ListFigures {
    double E, X, XT, A, Q, C, S, T, G;
};

// The eight figures the client window shows.
struct WindowFigures {
    double total, tax, grandTotal, cashEarned, equityEarned, sharesEarned, cashOwed, cashPaid;
};

} // namespace

// The anonymous namespace is closed around these two lines because Q_DECLARE_METATYPE specializes
// a template at global scope.
Q_DECLARE_METATYPE(ListFigures)
Q_DECLARE_METATYPE(WindowFigures)

namespace {

// Builds a local date-time; seconds default to zero, so most callers give only the hour and
// minute.
QDateTime at(QDate date, int hour, int minute, int second = 0)
{
    return QDateTime(date, QTime(hour, minute, second));
}

// Seventeen significant digits tell every double apart, so equal texts mean equal values, not
// nearly equal.
QString exact(double value)
{
    return QString::number(value, 'g', 17);
}

// Prints every field through exact, so a failing comparison shows which field differs and its full
// value.
QString describe(const ListFigures& f)
{
    return QStringLiteral("E=%1 X=%2 XT=%3 A=%4 Q=%5 C=%6 S=%7 T=%8 G=%9")
        .arg(exact(f.E), exact(f.X), exact(f.XT), exact(f.A), exact(f.Q), exact(f.C), exact(f.S), exact(f.T),
             exact(f.G));
}

QString describe(const WindowFigures& f)
{
    return QStringLiteral("total=%1 tax=%2 grand=%3 cashEarned=%4 equity=%5 shares=%6 owed=%7 paid=%8")
        .arg(exact(f.total), exact(f.tax), exact(f.grandTotal), exact(f.cashEarned), exact(f.equityEarned),
             exact(f.sharesEarned), exact(f.cashOwed), exact(f.cashPaid));
}

// Brace initialization fills the fields by position in the order E, X, XT, A, Q, C, S, T, G, so
// reordering either this list or the struct silently swaps figures.
ListFigures listFigures(const MyDocument& d, const WorkList& list)
{
    return {d.totalEarnedInWorkList(list),      d.totalExpensesInWorkList(list),
            d.totalExpensesTaxableInList(list), d.totalExpensesAndEarnedInWorkList(list),
            d.totalEquityInList(list),          d.totalCashInList(list),
            d.totalSharesInWorkList(list),      d.totalTaxedInWorkList(list),
            d.totalGrandTotalInWorkList(list)};
}

// Each flag is true, so these figures cover paid and unpaid entries alike; amountPaid takes no
// flag.
WindowFigures windowFigures(const MyDocument& d)
{
    return {d.total(true),        d.taxableAmount(true), d.grandTotal(true), d.cashEarned(true),
            d.equityEarned(true), d.sharesEarned(true),  d.cashOwed(true),   d.amountPaid()};
}

// Makes a finished session whose end is start plus the given minutes, so 90 minutes at rate 100 is
// 1.5 hours earning 150.
Entry session(const QDateTime& start, int minutes, float rate, bool paid = false)
{
    auto work = PieceWork::init();
    work->setStartTime(start);
    work->setEndTime(start.addSecs(minutes * 60));
    work->setRate(rate);
    work->setPaid(paid);
    return work;
}

// A line item keeps its price in the rate field and gets only a start time.
Entry lineItem(const QDateTime& date, float price, bool taxable, bool paid = false)
{
    auto item = PieceWork::initLineItem();
    item->setStartTime(date);
    item->setRate(price);
    item->setTaxable(taxable);
    item->setPaid(paid);
    return item;
}

// Makes entries that carry only a start time and a name, so date-filter tests can check the result
// by name.
Entry named(const QDateTime& start, const QString& name)
{
    auto work = PieceWork::init();
    work->setStartTime(start);
    work->setWorkDescription(name);
    return work;
}

QStringList names(const WorkList& list)
{
    QStringList result;
    for (const auto& work : list)
        result << work->workDescription();
    return result;
}

// Stores the flag as the text YES or NO in the shared settings.
void setTaxGrossIncome(bool on)
{
    SettingsStore::shared().setValue(TaxGrossIncome, on ? "YES" : "NO");
}

} // namespace

class TestTotals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workedExample_data();
    void workedExample();
    void documentOperations_data();
    void documentOperations();
    void moneyTexts();
    void runningSessionCountsHoursOnly();
    void shareCostZeroGivesNoShares();
    void centsHalvesToEven_data();
    void centsHalvesToEven();
    void figuresRoundWithTheSameRule();
    void totalsKeepEveryCentAtAnySize();
    void negativeRatesKeepTheirSign();
    void emptyListGivesZeros();
    void dayBounds_data();
    void dayBounds();
    void workInDatesCoversWholeDays();
    void workInDatesFromAfterTo();
    void workIsInThisMonth_data();
    void workIsInThisMonth();

private:
    // Taxable at 5 %, equity 20 %, share cost 10, rate 100: an unpaid session of 2 hours, a paid one
    // of 1.5 hours, an unpaid taxable expense of 30 and a paid untaxed one of 20.
    void fillWorkedExample();

    // Held in an optional so that init can make a fresh one per test and cleanup can drop it after
    // the document is gone.
    std::optional<TestSettings> _settings;
    std::unique_ptr<MyDocument> _document;
};

// Settings exist before the rate is written and before the document is made, and the clock is
// frozen before any entry is created.
void TestTotals::init()
{
    _settings.emplace();
    SettingsStore::shared().setValue(Rate, "100");
    Clock::setNow(at(QDate(2004, 3, 15), 12, 0));
    _document = std::make_unique<MyDocument>();
    _document->setTaxable(true);
    _document->setTaxRate(5);
    _document->setEquityPercent(20);
    _document->setShareCost(10);
}

// Tears down in the reverse order of init, so the document never outlives the settings or the
// frozen clock.
void TestTotals::cleanup()
{
    _document.reset();
    Clock::reset();
    _settings.reset();
}

void TestTotals::fillWorkedExample()
{
    const QDate march(2004, 3, 1);
    // Sessions of 2 h and 1.5 h at rate 100 give E = 350; expenses of 30 and 20 give X = 50, of
    // which XT = 30 is taxable; A = E + X = 400.
    _document->setWorkList({session(at(march, 9, 0), 120, 100),
                            session(at(march.addDays(1), 9, 0), 90, 100, true),
                            lineItem(at(march.addDays(2), 10, 0), 30, true),
                            lineItem(at(march.addDays(3), 10, 0), 20, false, true)});
}

void TestTotals::workedExample_data()
{
    QTest::addColumn<bool>("taxable");
    QTest::addColumn<bool>("taxGrossIncome");
    QTest::addColumn<ListFigures>("list");
    QTest::addColumn<WindowFigures>("window");
    // Tax on gross income also taxes the equity, which G and so paid plus owed leave out.
    QTest::addColumn<bool>("paidPlusOwedIsG");

    // With tax on cash, Q = 20 % of 350 = 70, C = 280, S = 70 / 10 = 7, T = 5 % of (C + XT) = 15.5
    // and G = 1.05 × 280 + 50 + 1.5 = 345.5. Owed is the unpaid 160 cash plus the 30 expense plus
    // 9.5 tax, which is 199.5; paid is 120 + 20 + 6 = 146.
    QTest::newRow("taxable, tax on cash")
        << true << false
        << ListFigures {.E = 350, .X = 50, .XT = 30, .A = 400, .Q = 70, .C = 280, .S = 7, .T = 15.5f, .G = 345.5f}
        << WindowFigures {.total = 400, .tax = 15.5f, .grandTotal = 415.5f, .cashEarned = 330, .equityEarned = 70,
                          .sharesEarned = 7, .cashOwed = 199.5f, .cashPaid = 146}
        << true;
    // Tax on gross income taxes E + XT instead: 5 % of 380 = 19. G stays 345.5, while paid 147.5
    // plus owed 201.5 makes 349.
    QTest::newRow("taxable, tax on gross income")
        << true << true
        << ListFigures {.E = 350, .X = 50, .XT = 30, .A = 400, .Q = 70, .C = 280, .S = 7, .T = 19, .G = 345.5f}
        << WindowFigures {.total = 400, .tax = 19, .grandTotal = 419, .cashEarned = 330, .equityEarned = 70,
                          .sharesEarned = 7, .cashOwed = 201.5f, .cashPaid = 147.5f}
        << false;
    // Not taxable: T is zero even with the gross-income flag on, and G falls to C + X = 330.
    QTest::newRow("not taxable")
        << false << true
        << ListFigures {.E = 350, .X = 50, .XT = 30, .A = 400, .Q = 70, .C = 280, .S = 7, .T = 0, .G = 330}
        << WindowFigures {.total = 400, .tax = 0, .grandTotal = 400, .cashEarned = 330, .equityEarned = 70,
                          .sharesEarned = 7, .cashOwed = 190, .cashPaid = 140}
        << true;
}

void TestTotals::workedExample()
{
    QFETCH(bool, taxable);
    QFETCH(bool, taxGrossIncome);
    QFETCH(ListFigures, list);
    QFETCH(WindowFigures, window);
    QFETCH(bool, paidPlusOwedIsG);
    fillWorkedExample();
    // Overrides the taxable flag that init turned on.
    _document->setTaxable(taxable);
    // After the document was made: the setting is read by each computation.
    setTaxGrossIncome(taxGrossIncome);

    const WorkList all = _document->workList();
    QCOMPARE(describe(listFigures(*_document, all)), describe(list));
    QCOMPARE(describe(windowFigures(*_document)), describe(window));
    QCOMPARE(exact(_document->hoursInWorkList(all)), exact(3.5f));
    // The shares text has two decimals: equity 70 at share cost 10 gives 7.00.
    QCOMPARE(_document->sharesInWorkList(all), QStringLiteral("7.00"));
    // Paid plus owed equals G only when the tax leaves the equity out.
    if (paidPlusOwedIsG)
        QCOMPARE(exact(window.cashPaid + window.cashOwed), exact(list.G));
}

void TestTotals::documentOperations_data()
{
    QTest::addColumn<DocumentFigure>("figure");
    QTest::addColumn<double>("expected");

    // Each row stores a lambda that calls one document method, so the table lists each method
    // beside its expected value.
    auto row = [](const char* name, DocumentFigure figure, double expected) {
        QTest::newRow(name) << figure << expected;
    };
    // Without the flag the document totals cover the unpaid entries: the 2-hour session and the
    // taxable expense of 30.
    row("total(false)", [](const MyDocument& d) { return d.total(false); }, 230);
    // Tax on the unpaid cash of 160 plus the taxable expense of 30: 5 % of 190 = 9.5.
    row("taxableAmount(false)", [](const MyDocument& d) { return d.taxableAmount(false); }, 9.5f);
    row("equityEarned(false)", [](const MyDocument& d) { return d.equityEarned(false); }, 40);
    row("cashEarned(false)", [](const MyDocument& d) { return d.cashEarned(false); }, 190);
    // The unpaid session earned 200, so its equity is 40, and 40 / 10 = 4 shares.
    row("sharesEarned(false)", [](const MyDocument& d) { return d.sharesEarned(false); }, 4);
    row("grandTotal ignores its flag", [](const MyDocument& d) { return d.grandTotal(false); }, 415.5f);
    row("cashOwed ignores its flag", [](const MyDocument& d) { return d.cashOwed(false); }, 199.5f);
    row("total()", [](const MyDocument& d) { return d.total(); }, 400);
    row("totalOwed(false)", [](const MyDocument& d) { return d.totalOwed(false); }, 230);
    // Work-only totals leave the expenses out: 350 for both sessions, 200 for the unpaid one.
    row("workOnlyTotal(true)", [](const MyDocument& d) { return d.workOnlyTotal(true); }, 350);
    row("workOnlyTotal(false)", [](const MyDocument& d) { return d.workOnlyTotal(false); }, 200);
    row("totalHours(true)", [](const MyDocument& d) { return d.totalHours(true); }, 3.5f);
    row("totalHours(false)", [](const MyDocument& d) { return d.totalHours(false); }, 2);
    row("totalExpenses(true)", [](const MyDocument& d) { return d.totalExpenses(true); }, 50);
    row("totalExpenses(false)", [](const MyDocument& d) { return d.totalExpenses(false); }, 30);
    // The only untaxed expense is the paid 20, so the unpaid side has none.
    row("untaxableSubtotal(true)", [](const MyDocument& d) { return d.untaxableSubtotal(true); }, 20);
    row("untaxableSubtotal(false)", [](const MyDocument& d) { return d.untaxableSubtotal(false); }, 0);
    // Cash earned of 330 (280 from work plus 50 of expenses) plus 15.5 tax.
    row("cashEarnedPlusTax(true)", [](const MyDocument& d) { return d.cashEarnedPlusTax(true); }, 345.5f);
    // P of a list adds the tax of the whole list it is given, paid or not.
    row("amountPaidInWorkList of the whole list",
        [](const MyDocument& d) { return d.amountPaidInWorkList(d.workList()); }, 155.5f);
    // Over the whole list, unpaid matches the window's cashOwed: 190 plus 9.5 tax. Paid above is
    // 140 plus the whole list's 15.5 tax, which is 155.5.
    row("totalUnpaidInWorkList of the whole list",
        [](const MyDocument& d) { return d.totalUnpaidInWorkList(d.workList()); }, 199.5f);
}

void TestTotals::documentOperations()
{
    QFETCH(DocumentFigure, figure);
    QFETCH(double, expected);
    fillWorkedExample();
    // Every expected value in the table assumes tax on cash.
    setTaxGrossIncome(false);

    QCOMPARE(exact(figure(*_document)), exact(expected));
}

void TestTotals::moneyTexts()
{
    fillWorkedExample();
    setTaxGrossIncome(false);
    const MyDocument& d = *_document;
    const WorkList all = d.workList();

    // Each text method must give the same text as formatMoney does for the matching figure.
    QCOMPARE(d.expensesInWorkList(all), d.formatMoney(50));
    QCOMPARE(d.earnedInWorkList(all), d.formatMoney(350));
    QCOMPARE(d.cashInWorkList(all), d.formatMoney(280));
    QCOMPARE(d.taxedInWorkList(all), d.formatMoney(15.5f));
    QCOMPARE(d.grandTotalInWorkList(all), d.formatMoney(345.5f));
    QCOMPARE(d.unpaidInWorkList(all), d.formatMoney(199.5f));
}

void TestTotals::runningSessionCountsHoursOnly()
{
    fillWorkedExample();
    setTaxGrossIncome(false);
    // Taken before the new session, to show that a running session leaves every money figure
    // unchanged.
    const WindowFigures before = windowFigures(*_document);
    // addWork starts a session at the frozen time, with its rate taken from the Rate setting of
    // 100.
    Entry running = _document->addWork();
    QCOMPARE(exact(running->rate()), exact(100));

    // Never paused: no hours yet.
    QCOMPARE(exact(_document->totalHours(true)), exact(3.5f));

    // Paused after an hour and resumed half an hour later: timeOnJob 1.00 minus downTime 0.50.
    Clock::advance(3600);
    running->pause();
    Clock::advance(1800);
    running->resume();
    QVERIFY(running->canBePaused());
    // The 3.5 finished hours plus the half hour worked so far on the running session.
    QCOMPARE(exact(_document->totalHours(true)), exact(4));
    QCOMPARE(exact(_document->totalEarnedInWorkList(_document->workList())), exact(350));
    // Hours grow, but earned and every window figure stay as they were.
    QCOMPARE(describe(windowFigures(*_document)), describe(before));
}

void TestTotals::shareCostZeroGivesNoShares()
{
    fillWorkedExample();
    // A share cost of zero must give zero shares rather than a division by zero, while the equity
    // of 70 is still counted.
    _document->setShareCost(0);

    QCOMPARE(exact(_document->totalSharesInWorkList(_document->workList())), exact(0));
    QCOMPARE(exact(_document->sharesEarned(true)), exact(0));
    QCOMPARE(_document->sharesInWorkList(_document->workList()), QStringLiteral("0.00"));
    QCOMPARE(exact(_document->equityEarned(true)), exact(70));
}

void TestTotals::centsHalvesToEven_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("cents");

    // Halves go to the even cent: 0.125 drops to 0.12 and 0.375 rises to 0.38; negative values
    // mirror this.
    QTest::newRow("0.125 down to the even cent") << 0.125f << 0.12f;
    QTest::newRow("0.375 up to the even cent") << 0.375f << 0.38f;
    QTest::newRow("-0.125 towards zero") << -0.125f << -0.12f;
    QTest::newRow("-0.375 away from zero") << -0.375f << -0.38f;
    // The float nearest 1.005 lies below the half.
    QTest::newRow("1.005 as a float") << 1.005f << 1.0f;
    // Values already in whole cents pass through unchanged.
    QTest::newRow("whole cents unchanged") << 345.5f << 345.5f;
}

void TestTotals::centsHalvesToEven()
{
    QFETCH(float, value);
    QFETCH(float, cents);

    // Compared as 17-digit texts, so the rounded float must equal the float literal exactly.
    QCOMPARE(exact(MyDocument::twoPlaceRoundedFloat(value)), exact(cents));
}

void TestTotals::figuresRoundWithTheSameRule()
{
    const QDate day(2004, 3, 2);
    // One hour at 0.125 earns an exact half cent, and the untaxed expense adds 0.25.
    _document->setWorkList({session(at(day, 9, 0), 60, 0.125f), lineItem(at(day, 12, 0), 0.25f, false)});
    const WorkList all = _document->workList();

    // 0.125 rounds to the even 0.12, and the sum 0.375 rounds once to 0.38, not to 0.12 + 0.25 =
    // 0.37.
    QCOMPARE(exact(_document->totalEarnedInWorkList(all)), exact(0.12));
    QCOMPARE(exact(_document->totalExpensesAndEarnedInWorkList(all)), exact(0.38));
    // Expenses are never rounded.
    _document->setWorkList({lineItem(at(day, 12, 0), 0.125f, true)});
    QCOMPARE(exact(_document->totalExpensesInWorkList(_document->workList())), exact(0.125f));
    // The total rounds by the same rule, so the unrounded expense of 0.125 shows as 0.12.
    QCOMPARE(exact(_document->total(true)), exact(0.12));
}

// Three years of sessions at whole-dollar rates plus expenses: every amount is whole cents, so the
// exact figures are integer sums of what the entries show. A float total of this size cannot even
// hold the cents.
void TestTotals::totalsKeepEveryCentAtAnySize()
{
    setTaxGrossIncome(false);
    // With equity off, C equals E; at 8.25 %, tax amounts come out in ten-thousandths of a cent.
    _document->setEquityPercent(0);
    _document->setTaxRate(8.25f);
    const int rates[] = {88, 95, 110, 125, 137};
    const QDate first(2021, 1, 4);
    WorkList entries;
    qint64 earned = 0, expenses = 0, taxableExpenses = 0; // cents
    for (int i = 0; i < 1000; ++i) {
        // Adding i / 10 days skips a day after every ten entries, spreading the thousand entries
        // over about three years; start hours cycle from 8 to 12.
        const QDateTime start = at(first.addDays(i + i / 10), 8 + i % 5, 0);
        // Every tenth entry is an expense, 100 in all, and half of them (i % 20 == 9) are taxable;
        // prices run from 5.00 to 304.99.
        if (i % 10 == 9) {
            const qint64 price = 500 + (i * 1237) % 30000;
            const bool taxable = i % 20 == 9;
            entries << lineItem(start, static_cast<float>(price) / 100, taxable);
            expenses += price;
            taxableExpenses += taxable ? price : 0;
            continue;
        }
        const int rate = rates[i % 5];
        // Sessions last 30 to 429 minutes, at one of the five rates in turn.
        Entry work = session(start, 30 + (i * 37) % 400, static_cast<float>(rate));
        // Earned is built from the hours each entry's own text shows to two decimals, so the
        // expected sum is what a reader could add up from the entries.
        const qint64 shownHundredths = qRound64(work->timeOnJobString().toDouble() * 100);
        earned += rate * shownHundredths;
        entries << work;
    }
    _document->setWorkList(entries);
    const WorkList all = _document->workList();

    // Tax and grand total in ten-thousandths of a cent; no half cent anywhere, so rounding is plain.
    const qint64 taxTimes10000 = (earned + taxableExpenses) * 825;
    const qint64 grandTimes10000 = earned * 10825 + expenses * 10000 + taxableExpenses * 825;
    // An exact half cent would make the expected value depend on the rounding rule, so the data
    // must not produce one.
    QVERIFY(taxTimes10000 % 10000 != 5000 && grandTimes10000 % 10000 != 5000);
    // Adding 5000 before the integer division rounds to the nearest cent, which holds because
    // every sum here is positive.
    const qint64 tax = (taxTimes10000 + 5000) / 10000;
    // A float near 200,000 has steps of about 0.016, wider than a cent, so these totals need a
    // wider type to stay exact.
    QVERIFY(earned + expenses > 20000000); // beyond what a float holds to the cent

    // Converts a figure to whole cents, so each figure can be compared as an integer.
    const auto cents = [](double value) { return qRound64(value * 100); };
    QCOMPARE(cents(_document->totalEarnedInWorkList(all)), earned);
    QCOMPARE(cents(_document->totalExpensesInWorkList(all)), expenses);
    QCOMPARE(cents(_document->totalExpensesTaxableInList(all)), taxableExpenses);
    QCOMPARE(cents(_document->totalExpensesAndEarnedInWorkList(all)), earned + expenses);
    QCOMPARE(cents(_document->totalTaxedInWorkList(all)), tax);
    QCOMPARE(cents(_document->totalGrandTotalInWorkList(all)), (grandTimes10000 + 5000) / 10000);
    // With nothing paid and no equity, owed, grand total and unpaid all equal earned plus expenses
    // plus tax.
    QCOMPARE(cents(_document->totalUnpaidInWorkList(all)), earned + expenses + tax);
    QCOMPARE(cents(_document->cashEarned(true)), earned + expenses);
    QCOMPARE(cents(_document->grandTotal(true)), earned + expenses + tax);
    QCOMPARE(cents(_document->cashOwed(true)), earned + expenses + tax);

    // The invoice prints the same figures.
    const QString invoice = _document->invoiceString().string();
    const MoneyFormatter money = _document->numberFormatter();
    // Only that the text is present is checked; on failure the message shows the last 600
    // characters of the invoice.
    QVERIFY2(invoice.contains(money.format(static_cast<double>(earned) / 100)), qPrintable(invoice.right(600)));
    QVERIFY(invoice.contains(money.format(static_cast<double>(earned + expenses + tax) / 100)));
}

void TestTotals::negativeRatesKeepTheirSign()
{
    setTaxGrossIncome(false);
    const QDate day(2004, 3, 2);
    // A negative rate subtracts: 200 earned less 50 gives E = 150, Q = 30, C = 120 and S = 3, and
    // the −20 expense lowers X, XT and A.
    _document->setWorkList({session(at(day, 9, 0), 120, 100), session(at(day, 13, 0), 60, -50),
                            lineItem(at(day, 15, 0), -20, true)});

    // Tax (120 - 20) x 5 % = 5; G = 120 x 1.05 - 20 - 20 x 5 % = 105.
    const ListFigures expected {.E = 150, .X = -20, .XT = -20, .A = 130, .Q = 30, .C = 120, .S = 3, .T = 5, .G = 105};
    QCOMPARE(describe(listFigures(*_document, _document->workList())), describe(expected));

    // A lone credit session makes every figure negative: T = 5 % of −80 = −4 and G = 1.05 × −80 =
    // −84.
    _document->setWorkList({session(at(day, 9, 0), 60, -100)});
    const ListFigures credit {.E = -100, .X = 0, .XT = 0, .A = -100, .Q = -20, .C = -80, .S = -2, .T = -4, .G = -84};
    QCOMPARE(describe(listFigures(*_document, _document->workList())), describe(credit));
}

void TestTotals::emptyListGivesZeros()
{
    setTaxGrossIncome(false);
    const WorkList none;

    // The structs' default values are all zero, so an empty list must give exact zeros.
    QCOMPARE(describe(listFigures(*_document, none)), describe(ListFigures {}));
    // The document has no entries at this point, so the window figures are zero as well.
    QCOMPARE(describe(windowFigures(*_document)), describe(WindowFigures {}));
    QCOMPARE(exact(_document->hoursInWorkList(none)), exact(0));
    QCOMPARE(exact(_document->totalUnpaidInWorkList(none)), exact(0));
    QCOMPARE(exact(_document->amountPaidInWorkList(none)), exact(0));
    QCOMPARE(_document->sharesInWorkList(none), QStringLiteral("0.00"));
}

void TestTotals::dayBounds_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");

    const QDate day(2004, 3, 31);
    // Start is midnight and end is the day's last whole second.
    QTest::newRow("local time") << at(day, 14, 25, 17) << at(day, 0, 0) << at(day, 23, 59, 59);
    // 02:00 UTC is still 30 March in New York; the day is the date's own.
    QTest::newRow("UTC") << QDateTime(day, QTime(2, 0), Qt::UTC) << QDateTime(day, QTime(0, 0), Qt::UTC)
                         << QDateTime(day, QTime(23, 59, 59), Qt::UTC);
    QTest::newRow("other zone") << QDateTime(day, QTime(23, 30), QTimeZone("Asia/Tokyo"))
                                << QDateTime(day, QTime(0, 0), QTimeZone("Asia/Tokyo"))
                                << QDateTime(day, QTime(23, 59, 59), QTimeZone("Asia/Tokyo"));
    // Clocks there went from 23:59:59 on 3 November to 01:00 on 4 November.
    const QTimeZone saoPaulo("America/Sao_Paulo");
    const QDate clockChange(2018, 11, 4);
    // Where midnight does not exist, the day starts at its first valid time, 01:00.
    QTest::newRow("midnight skipped") << QDateTime(clockChange, QTime(12, 0), saoPaulo)
                                      << QDateTime(clockChange, QTime(1, 0), saoPaulo)
                                      << QDateTime(clockChange, QTime(23, 59, 59), saoPaulo);
    // Half a second past the hour still gives an end on a whole second.
    QTest::newRow("milliseconds dropped") << at(day, 8, 0).addMSecs(500) << at(day, 0, 0) << at(day, 23, 59, 59);
}

void TestTotals::dayBounds()
{
    QFETCH(QDateTime, moment);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);

    const QDateTime first = MyDocument::startOfDayOn(moment);
    const QDateTime last = MyDocument::endOfDayOn(moment);
    // A day whose midnight is skipped must still give a valid start.
    QVERIFY(first.isValid());
    // Compared as milliseconds since the epoch, so a match means the same instant whatever zone
    // each side is in.
    QCOMPARE(first.toMSecsSinceEpoch(), start.toMSecsSinceEpoch());
    QCOMPARE(last.toMSecsSinceEpoch(), end.toMSecsSinceEpoch());
}

void TestTotals::workInDatesCoversWholeDays()
{
    const QDate march(2004, 3, 1);
    const QDate lastOfMarch(2004, 3, 31);
    // Out of date order, so the result shows it keeps the list's order.
    _document->setWorkList({named(at(lastOfMarch, 23, 59), "31 Mar 23:59"),
                            named(at(march.addDays(-1), 23, 59, 59), "29 Feb 23:59:59"),
                            named(at(march, 0, 0), "1 Mar 00:00"),
                            named(at(QDate(2004, 4, 1), 0, 0), "1 Apr 00:00"),
                            named(at(lastOfMarch, 23, 59, 59), "31 Mar 23:59:59"),
                            named(at(QDate(2004, 3, 15), 12, 0), "15 Mar 12:00")});
    Entry expense = lineItem(at(QDate(2004, 3, 10), 9, 0), 12, false);
    expense->setWorkDescription("expense 10 Mar");
    // The filter keeps line items as well as sessions.
    _document->insertInWorkList(expense);

    // The times of the two bounds do not matter, only their days.
    const WorkList march31 = _document->workInDates(at(march, 18, 0), at(lastOfMarch, 6, 0));
    // Both edges of the month are kept, and the last second of the month before and the first
    // moment of the next are left out; the result keeps the list's order.
    QCOMPARE(names(march31), QStringList({"31 Mar 23:59", "1 Mar 00:00", "31 Mar 23:59:59", "15 Mar 12:00",
                                          "expense 10 Mar"}));

    // A single-day range keeps both entries late on that day, up to its last second.
    const WorkList oneDay = _document->workInDates(at(lastOfMarch, 12, 0), at(lastOfMarch, 12, 0));
    QCOMPARE(names(oneDay), QStringList({"31 Mar 23:59", "31 Mar 23:59:59"}));
}

void TestTotals::workInDatesFromAfterTo()
{
    _document->setWorkList({named(at(QDate(2004, 4, 1), 12, 0), "1 Apr"), named(at(QDate(2004, 4, 2), 12, 0), "2 Apr")});

    // A start day after the end day gives nothing; the bounds are not swapped.
    QVERIFY(_document->workInDates(at(QDate(2004, 4, 2), 0, 0), at(QDate(2004, 4, 1), 23, 0)).isEmpty());
}

void TestTotals::workIsInThisMonth_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("inThisMonth");

    const QDate lastOfMarch(2004, 3, 31);
    const QDate firstOfApril(2004, 4, 1);
    // An entry from the first of the month counts while now is still within the month.
    QTest::newRow("last minute of the month") << at(lastOfMarch, 23, 59) << at(QDate(2004, 3, 1), 0, 0) << true;
    QTest::newRow("first minute of the next month") << at(firstOfApril, 0, 0) << at(lastOfMarch, 23, 59) << false;
    // Now is rounded up to the minute, so half a minute before midnight is already April.
    QTest::newRow("half a minute before, March entry") << at(lastOfMarch, 23, 59, 30) << at(lastOfMarch, 10, 0)
                                                       << false;
    QTest::newRow("half a minute before, April entry") << at(lastOfMarch, 23, 59, 30) << at(firstOfApril, 0, 0)
                                                       << true;
    // The year must match as well as the month.
    QTest::newRow("same month, other year") << at(lastOfMarch, 12, 0) << at(QDate(2003, 3, 31), 12, 0) << false;
}

void TestTotals::workIsInThisMonth()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, start);
    QFETCH(bool, inThisMonth);
    // Replaces the time that init froze with this row's time.
    Clock::setNow(now);
    auto work = PieceWork::init();
    work->setStartTime(start);

    QCOMPARE(_document->workIsInThisMonth(*work), inThisMonth);
}

QTEST_GUILESS_MAIN(TestTotals)
#include "tst_totals.moc"
