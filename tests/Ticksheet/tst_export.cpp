/*
 * Tests for the tab-separated export of work sessions and line items: each test builds documents
 * from the helpers below, exports them under a chosen set of columns and compares the exact text.
 * init gives every test fresh settings and pins the clock at noon on one fixed day, and cleanup
 * undoes both, so label or EuroDates changes made by one test do not reach the next. The
 * data-driven rows hold entry factories rather than entries, so each factory runs inside the test
 * function after init and may change the clock or settings first. The last pair of tests checks
 * parsing of a comma-separated column list.
 */
#include "Clock.h"
#include "Constants.h"
#include "ExportColumns.h"
#include "Exporter.h"
#include "MyDocument.h"
#include "PieceWork.h"
#include "SettingsStore.h"
#include "TestSettings.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using Entry = std::shared_ptr<PieceWork>;
using MakeEntry = std::function<Entry()>;
// The factory type must be a registered metatype before a QTest data column can hold it and QFETCH
// can read it back.
Q_DECLARE_METATYPE(MakeEntry)

namespace {

QDateTime at(int hour, int minute)
{
    // March 5 reads 03/05/2004 month first and 05.03.2004 with EuroDates, and because 3 and 5
    // differ, a swapped day and month shows up in the expected text.
    return QDateTime(QDate(2004, 3, 5), QTime(hour, minute));
}

// An invalid end leaves the session running, which the running and paused rows rely on; paid
// defaults to false, which exports as "No".
Entry session(const QDateTime& start, const QDateTime& end, float rate, const QString& description, bool paid = false)
{
    Entry work = PieceWork::init();
    work->setStartTime(start);
    if (end.isValid())
        work->setEndTime(end);
    work->setRate(rate);
    work->setWorkDescription(description);
    work->setPaid(paid);
    return work;
}

Entry lineItem(float price, const QString& description, const QDateTime& end = {})
{
    // Every item starts at 9:00 so its date and start fields are filled; the row without a start
    // clears it afterwards.
    Entry item = PieceWork::initLineItem();
    item->setStartTime(at(9, 0));
    if (end.isValid())
        item->setEndTime(end);
    item->setRate(price);
    item->setWorkDescription(description);
    return item;
}

// The caller keeps ownership, and Exporter::exportText is handed plain pointers taken with get().
std::unique_ptr<MyDocument> document(const QString& client, const QString& project, const WorkList& work)
{
    auto result = std::make_unique<MyDocument>();
    result->setClientName(client);
    result->setProjectName(project);
    result->setWorkList(work);
    return result;
}

// The order of the ticked list does not matter: the heading test ticks Paid before Date, yet the
// output has Date before Paid.
ExportColumns columns(std::initializer_list<ExportColumns::Column> ticked, bool headers)
{
    ExportColumns result;
    for (ExportColumns::Column column : ticked)
        result.setTicked(column, true);
    result.setSaveHeaders(headers);
    return result;
}

ExportColumns everyColumn()
{
    // All columns with no heading, so each row's expected text is exactly one record.
    ExportColumns result = ExportColumns::all();
    result.setSaveHeaders(false);
    return result;
}

// With headings ticked, first set to true adds the heading line and false leaves it out, as the
// two comparisons in the heading test show.
QString exportOf(const MyDocument& document, const ExportOptionsInterface& options, bool first = true)
{
    QString text;
    document.exportToString(text, options, first);
    return text;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headingLineUsesTheUsersLabels();
    void lineOfEveryColumn_data();
    void lineOfEveryColumn();
    void breaksInNamesBecomeSpaces();
    void decimalCommaTouchesOnlyNumbers();
    void severalDocumentsInClientThenProjectOrder();
    void everyBoxUntickedGivesEmptyLines();
    void columnsFromList_data();
    void columnsFromList();

private:
    // Built in init and destroyed in cleanup, so every test function starts from untouched
    // settings.
    std::optional<TestSettings> _settings;
};

void TestExport::init()
{
    _settings.emplace();
    // With the clock at noon, a session started at 9:00 and still running still exports a time of
    // 0.00, not three hours.
    Clock::setNow(at(12, 0));
}

void TestExport::cleanup()
{
    Clock::reset();
    _settings.reset();
}

void TestExport::headingLineUsesTheUsersLabels()
{
    const auto acme = document("Acme", "Web", {session(at(9, 0), at(10, 0), 50, "Design")});
    const ExportColumns datePaid = columns({ExportColumns::Paid, ExportColumns::Date}, true);

    QCOMPARE(exportOf(*acme, datePaid), QStringLiteral("Date\tPaid\n03/05/2004\tNo\n"));
    QCOMPARE(exportOf(*acme, datePaid, false), QStringLiteral("03/05/2004\tNo\n"));

    // The same keys relabel both the heading ("Paid", "Date") and the field values ("No").
    SettingsStore::shared().setValue("Paid", "Bezahlt");
    SettingsStore::shared().setValue("No", "Nein");
    SettingsStore::shared().setValue("Date", "Datum");
    QCOMPARE(exportOf(*acme, datePaid), QStringLiteral("Datum\tBezahlt\n03/05/2004\tNein\n"));
}

void TestExport::lineOfEveryColumn_data()
{
    QTest::addColumn<MakeEntry>("make");
    QTest::addColumn<QString>("expected");

    // Fields in column order: client, project, date, start, end, time, rate, amount, description,
    // paid; 9:00 to 10:30 is 1.50 hours, and at 50 that makes 75.00.
    QTest::newRow("finished session, paid")
        << MakeEntry([] { return session(at(9, 0), at(10, 30), 50, "Design", true); })
        << "Acme\tWeb\t03/05/2004\t09:00:00\t10:30:00\t1.50\t50.00\t75.00\tDesign\tYes";
    QTest::newRow("running session: no end, no amount")
        << MakeEntry([] { return session(at(9, 0), {}, 50, "Design"); })
        << "Acme\tWeb\t03/05/2004\t09:00:00\t\t0.00\t50.00\t\tDesign\tNo";
    QTest::newRow("paused session: the pause is not its end")
        << MakeEntry([] {
               Entry work = session(at(9, 0), {}, 50, "Design");
               // The clock moves to 9:45 before the pause, so 45 minutes are counted as 0.75 while
               // the end field stays empty.
               Clock::setNow(at(9, 45));
               work->pause();
               return work;
           })
        << "Acme\tWeb\t03/05/2004\t09:00:00\t\t0.75\t50.00\t\tDesign\tNo";
    QTest::newRow("line item without end: no end, no rate, price as amount")
        << MakeEntry([] { return lineItem(12.5f, "Stamps"); })
        << "Acme\tWeb\t03/05/2004\t09:00:00\t\tExp.\t\t12.50\tStamps\tNo";
    QTest::newRow("line item with an end")
        << MakeEntry([] { return lineItem(12.5f, "Stamps", at(9, 30)); })
        << "Acme\tWeb\t03/05/2004\t09:00:00\t09:30:00\tExp.\t\t12.50\tStamps\tNo";
    QTest::newRow("line item without start: no date, no start")
        << MakeEntry([] {
               Entry item = lineItem(3, "Fee");
               item->setStartTime(QDateTime());
               return item;
           })
        << "Acme\tWeb\t\t\t\tExp.\t\t3.00\tFee\tNo";
    QTest::newRow("day first with EuroDates")
        << MakeEntry([] {
               SettingsStore::shared().setValue(EuroDates, "YES");
               return session(at(9, 0), at(10, 0), 20, "Calls");
           })
        << "Acme\tWeb\t05.03.2004\t09:00:00\t10:00:00\t1.00\t20.00\t20.00\tCalls\tNo";
    QTest::newRow("tab, CR and LF in the description: one space each")
        << MakeEntry([] { return session(at(9, 0), at(10, 0), 20, "a\tb\r\nc\nd"); })
        << "Acme\tWeb\t03/05/2004\t09:00:00\t10:00:00\t1.00\t20.00\t20.00\ta b  c d\tNo";
}

void TestExport::lineOfEveryColumn()
{
    QFETCH(MakeEntry, make);
    QFETCH(QString, expected);

    const auto acme = document("Acme", "Web", {make()});

    // Every record, the last one included, ends with a newline.
    QCOMPARE(exportOf(*acme, everyColumn()), expected + QLatin1Char('\n'));
}

// Breaks in the names split no record either: one line, as many fields as the heading.
void TestExport::breaksInNamesBecomeSpaces()
{
    // The same rule as for descriptions: "Acme\r\nCorp" becomes "Acme  Corp" and "W\te\nb" becomes
    // "W e b".
    const auto acme = document("Acme\r\nCorp", "W\te\nb", {session(at(9, 0), at(10, 0), 20, "Calls")});
    ExportColumns withHeadings = ExportColumns::all();
    withHeadings.setSaveHeaders(true);

    const QStringList lines = exportOf(*acme, withHeadings).split(u'\n');

    // Splitting on the final newline leaves an empty string as the third element.
    QCOMPARE(lines.size(), 3); // heading, record, and the end of the last line
    QCOMPARE(lines.at(1).count(u'\t'), lines.at(0).count(u'\t'));
    QVERIFY(lines.at(1).startsWith("Acme  Corp\tW e b\t"));
}

void TestExport::decimalCommaTouchesOnlyNumbers()
{
    SettingsStore::shared().setValue(EuroDates, "YES");
    // The dots in "v1.2" and "Phase 1.2" must stay; only the numbers take the comma, as in 1.5
    // hours at 50.5 giving 75,75.
    const auto acme = document("Acme", "v1.2", {session(at(9, 0), at(10, 30), 50.5f, "Phase 1.2"), lineItem(1234.5f, "Server")});
    acme->setDecimalSeparator(",");

    const ExportColumns exported = columns({ExportColumns::Project, ExportColumns::Date, ExportColumns::Start,
                                            ExportColumns::Time, ExportColumns::Rate, ExportColumns::Amount,
                                            ExportColumns::Description},
                                           false);

    QCOMPARE(exportOf(*acme, exported), QStringLiteral("v1.2\t05.03.2004\t09:00:00\t1,50\t50,50\t75,75\tPhase 1.2\n"
                                                       "v1.2\t05.03.2004\t09:00:00\tExp.\t\t1234,50\tServer\n"));
}

void TestExport::severalDocumentsInClientThenProjectOrder()
{
    const auto zeta = document("Zeta", "A", {session(at(9, 0), at(10, 0), 10, "z")});
    const auto acmeWeb = document("Acme", "Web", {session(at(9, 0), at(10, 0), 10, "w1"), lineItem(5, "w2")});
    const auto acmeApp = document("Acme", "App", {session(at(11, 0), at(12, 0), 10, "a")});
    const auto empty = document("Beta", "", {});
    const ExportColumns exported =
        columns({ExportColumns::Client, ExportColumns::Project, ExportColumns::Description}, true);

    // The null pointer and the empty Beta document add nothing, and Acme App sorts before Acme
    // Web; entries inside one document keep their order, and the heading is written once.
    const QString text = Exporter::exportText({zeta.get(), acmeWeb.get(), nullptr, empty.get(), acmeApp.get()}, exported);

    QCOMPARE(text, QStringLiteral("Client\tProject\tDescription\n"
                                  "Acme\tApp\ta\n"
                                  "Acme\tWeb\tw1\n"
                                  "Acme\tWeb\tw2\n"
                                  "Zeta\tA\tz\n"));
    // An empty list gives no heading either.
    QCOMPARE(Exporter::exportText({}, exported), QString());
}

void TestExport::everyBoxUntickedGivesEmptyLines()
{
    const auto acme = document("Acme", "Web", {session(at(9, 0), at(10, 0), 10, "x"), lineItem(5, "y")});

    // A default ExportColumns ticks nothing, so each of the two entries still gives its own empty
    // line.
    QCOMPARE(exportOf(*acme, ExportColumns()), QStringLiteral("\n\n"));
}

void TestExport::columnsFromList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("ticked"); // in column order
    QTest::addColumn<QString>("error");      // a part of the error; empty when the list is good

    // columnNames is in column order, which is also the order in which the test collects ticked
    // names.
    const QStringList all = ExportColumns::columnNames();
    QTest::newRow("every column, out of order")
        << "paid,description,amount,rate,time,end,start,date,project,client" << all << "";
    QTest::newRow("blanks and capitals") << " Date , PAID" << QStringList {"date", "paid"} << "";
    // A repeated name is accepted and ticks its column once.
    QTest::newRow("a name twice") << "date,date" << QStringList {"date"} << "";
    QTest::newRow("unknown name") << "date,hours" << QStringList() << "unknown column \"hours\"";
    QTest::newRow("empty name between commas") << "date,,paid" << QStringList() << "missing column name";
    QTest::newRow("empty list") << "" << QStringList() << "missing column name";
}

void TestExport::columnsFromList()
{
    QFETCH(QString, list);
    QFETCH(QStringList, ticked);
    QFETCH(QString, error);

    // Starting from "stale" shows that fromList clears the reason on success and replaces it on
    // failure.
    QString reason = QStringLiteral("stale");
    const std::optional<ExportColumns> parsed = ExportColumns::fromList(list, &reason);

    if (!error.isEmpty()) {
        QVERIFY(!parsed);
        QVERIFY2(reason.contains(error), qPrintable(reason));
        // Every error message also lists the valid names, beginning with "client, project, date".
        QVERIFY2(reason.contains(QStringLiteral("client, project, date")), qPrintable(reason));
        return;
    }
    QVERIFY2(parsed, qPrintable(reason));
    QVERIFY(reason.isEmpty());
    QStringList found;
    for (int column = 0; column < ExportColumns::ColumnCount; ++column) {
        if (parsed->isTicked(static_cast<ExportColumns::Column>(column)))
            found << ExportColumns::columnNames().at(column);
    }
    QCOMPARE(found, ticked);
    // A parsed list only ticks columns; the heading, open and export-all options all stay off.
    QVERIFY(!parsed->saveHeaders() && !parsed->openAfterSave() && !parsed->exportAllOpen());
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
