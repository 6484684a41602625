/*
 * Checks CalendarFormat's strftime-style formatting and parsing with English names, and the Clock
 * that supplies the current time. Each data function fills a table of rows that its paired test
 * function fetches and checks, one run per row. Dates are built in local time, so every
 * expectation depends on the New York zone described below, most of all in the daylight-saving
 * rows. cleanup resets Clock after every test so a pinned time never leaks into the next one.
 */
#include "CalendarFormat.h"
#include "Clock.h"

#include <QtTest>

// The test environment runs in America/New_York: 2004-04-04 02:00 to 03:00 does not exist,
// 2004-10-31 01:00 to 02:00 happens twice.
namespace {
// Full weekday, zero-padded day, full month, four-digit year, 12-hour clock and AM/PM; both the
// format and the parse rows use it.
const QString Archive = QStringLiteral("%A, %d %B %Y, %I:%M %p");
// %e is the day without zero fill, so 5 March formats as 03/5/2004, while parsing also accepts 05.
const QString MonthFirst = QStringLiteral("%m/%e/%Y");
const QString DayFirst = QStringLiteral("%e.%m.%Y");
const QString TwelveHour = QStringLiteral("%I:%M %p");
const QString TwentyFourHour = QStringLiteral("%H:%M");

// The QDateTime constructor without a spec gives Qt::LocalTime, which the parse and Clock
// comparisons rely on.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}
}

class TestCalendarFormat : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void formatEnglish_data();
    void formatEnglish();
    void parseEnglish_data();
    void parseEnglish();
    void daylightSaving_data();
    void daylightSaving();
    void clockIsPinnedToWholeSeconds();
};

void TestCalendarFormat::formatEnglish_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    const QDateTime friday = local(2004, 3, 5, 14, 7);
    QTest::newRow("archive pattern") << friday << Archive << "Friday, 05 March 2004, 02:07 PM";
    QTest::newRow("month first, day without fill") << friday << MonthFirst << "03/5/2004";
    QTest::newRow("month first, two-digit day") << local(2004, 12, 25) << MonthFirst << "12/25/2004";
    QTest::newRow("day first") << friday << DayFirst << "5.03.2004";
    QTest::newRow("12-hour afternoon") << friday << TwelveHour << "02:07 PM";
    // Hour 0 must show as 12 AM, not 00 AM, and hour 12 as 12 PM in the next row.
    QTest::newRow("12-hour just after midnight") << local(2004, 3, 5, 0, 5) << TwelveHour << "12:05 AM";
    QTest::newRow("12-hour just after noon") << local(2004, 3, 5, 12, 30) << TwelveHour << "12:30 PM";
    QTest::newRow("12-hour last minute") << local(2004, 3, 5, 23, 59) << TwelveHour << "11:59 PM";
    QTest::newRow("24-hour") << friday << TwentyFourHour << "14:07";
    QTest::newRow("24-hour midnight") << local(2004, 3, 5, 0, 5) << TwentyFourHour << "00:05";
    QTest::newRow("time of day") << local(2004, 3, 5, 14, 7, 9) << QStringLiteral("%X") << "14:07:09";
    // %y keeps the last two digits of 2004, giving 04.
    QTest::newRow("short names, two-digit year, seconds")
        << local(2004, 3, 5, 14, 7, 9) << QStringLiteral("%a %b %y %S") << "Fri Mar 04 09";
    // %% yields one percent sign, and an unrecognised directive such as %Q passes through
    // unchanged.
    QTest::newRow("percent and unknown directive") << friday << QStringLiteral("100%% %Q") << "100% %Q";
    // 19:07 UTC in March is 14:07 in New York (UTC-5), so the value is converted to local time
    // before formatting.
    QTest::newRow("from another zone, shown in local time")
        << QDateTime(QDate(2004, 3, 5), QTime(19, 7), Qt::UTC) << TwentyFourHour << "14:07";
    // An invalid input yields an empty string rather than a partly filled pattern.
    QTest::newRow("invalid date-time") << QDateTime() << Archive << "";
}

void TestCalendarFormat::formatEnglish()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(CalendarFormat::format(dateTime, pattern, CalendarFormat::Names::English), expected);
}

void TestCalendarFormat::parseEnglish_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("expected"); // invalid: the text must be refused

    const QDateTime none;
    QTest::newRow("archive pattern") << "Friday, 05 March 2004, 02:07 PM" << Archive << local(2004, 3, 5, 14, 7);
    QTest::newRow("archive pattern, any case") << "friday, 05 MARCH 2004, 02:07 pm" << Archive << local(2004, 3, 5, 14, 7);
    QTest::newRow("month first") << "03/5/2004" << MonthFirst << local(2004, 3, 5);
    QTest::newRow("month first, padded day") << "3/05/2004" << MonthFirst << local(2004, 3, 5);
    QTest::newRow("day first") << "5.03.2004" << DayFirst << local(2004, 3, 5);
    // With no date directives in the pattern the result falls on 2001-01-01, so every time-only
    // row expects that day.
    QTest::newRow("12-hour midnight") << "12:05 AM" << TwelveHour << local(2001, 1, 1, 0, 5);
    QTest::newRow("12-hour noon") << "12:30 PM" << TwelveHour << local(2001, 1, 1, 12, 30);
    QTest::newRow("12-hour morning") << "9:15 AM" << TwelveHour << local(2001, 1, 1, 9, 15);
    QTest::newRow("12-hour evening") << "11:59 PM" << TwelveHour << local(2001, 1, 1, 23, 59);
    QTest::newRow("24-hour") << "14:07" << TwentyFourHour << local(2001, 1, 1, 14, 7);
    // Leading and trailing blanks are ignored, unlike trailing text, which is refused below.
    QTest::newRow("surrounding blanks") << "  14:07 " << TwentyFourHour << local(2001, 1, 1, 14, 7);

    QTest::newRow("garbage") << "next Tuesday" << MonthFirst << none;
    QTest::newRow("empty") << "" << TwentyFourHour << none;
    QTest::newRow("trailing text") << "03/5/2004 and more" << MonthFirst << none;
    // Each field is in range, yet 30 February does not exist, so the whole date is refused.
    QTest::newRow("no such day") << "02/30/2004" << MonthFirst << none;
    QTest::newRow("month 13") << "13/5/2004" << MonthFirst << none;
    QTest::newRow("13 o'clock in 12-hour style") << "13:00 PM" << TwelveHour << none;
    QTest::newRow("0 o'clock in 12-hour style") << "0:30 AM" << TwelveHour << none;
    QTest::newRow("25 o'clock") << "25:00" << TwentyFourHour << none;
    QTest::newRow("minute 60") << "10:60" << TwentyFourHour << none;
    // A 12-hour pattern requires its AM/PM marker; without it 02:07 is ambiguous.
    QTest::newRow("missing meridiem") << "02:07" << TwelveHour << none;
    QTest::newRow("unknown month name") << "Friday, 05 Marchember 2004, 02:07 PM" << Archive << none;
    // %Y needs the full year, so 04 is not read as 2004.
    QTest::newRow("two-digit year for %Y") << "03/5/04" << MonthFirst << none;
}

void TestCalendarFormat::parseEnglish()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = CalendarFormat::parse(text, pattern, CalendarFormat::Names::English);
    // Validity is compared first, so a refused row passes without comparing two invalid values.
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(parsed, expected);
}

void TestCalendarFormat::daylightSaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("utc");

    // New York: clocks went from 02:00 to 03:00 on 4 April 2004 and 10 March 2024, and from 02:00
    // back to 01:00 on 31 October 2004.
    const auto utc = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    };
    // 02:30 does not exist; it is read as 03:30 EDT, which is 07:30 UTC (UTC-4).
    QTest::newRow("in the gap: shifted forward by the gap") << "04/4/2004 02:30" << utc(2004, 4, 4, 7, 30);
    // 02:00 and 03:00 on the change day name the same instant, 07:00 UTC.
    QTest::newRow("start of the gap") << "03/10/2024 02:00" << utc(2024, 3, 10, 7, 0);
    QTest::newRow("end of the gap") << "03/10/2024 03:00" << utc(2024, 3, 10, 7, 0);
    // 01:30 occurs twice; the earlier one, in EDT, is 05:30 UTC, while the later would be 06:30.
    QTest::newRow("repeated hour: its first occurrence") << "10/31/2004 01:30" << utc(2004, 10, 31, 5, 30);
    // 02:00 comes after the clocks fell back, so EST (UTC-5) applies: 07:00 UTC.
    QTest::newRow("after the repeated hour") << "10/31/2004 02:00" << utc(2004, 10, 31, 7, 0);
    QTest::newRow("an ordinary summer time") << "07/4/2004 12:00" << utc(2004, 7, 4, 16, 0);
}

void TestCalendarFormat::daylightSaving()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, utc);
    const QString pattern = QStringLiteral("%m/%e/%Y %H:%M");

    const QDateTime parsed = CalendarFormat::parse(text, pattern, CalendarFormat::Names::English);

    QVERIFY(parsed.isValid());
    // Comparing epoch seconds checks only the instant, whatever time spec parse returns.
    QCOMPARE(parsed.toSecsSinceEpoch(), utc.toSecsSinceEpoch());
}

void TestCalendarFormat::clockIsPinnedToWholeSeconds()
{
    // The 750 ms are dropped, because now() keeps whole seconds.
    Clock::setNow(local(2004, 4, 4, 1, 30, 15, 750));
    QCOMPARE(Clock::now(), local(2004, 4, 4, 1, 30, 15));

    // Counts elapsed time, so an hour later across the spring change reads 03:30.
    Clock::advance(3600);
    QCOMPARE(Clock::now(), local(2004, 4, 4, 3, 30, 15));
    // Advancing keeps the value in local time rather than turning it into UTC.
    QCOMPARE(Clock::now().timeSpec(), Qt::LocalTime);

    // A UTC time is reported in local time: 19:07 UTC on 5 March is 14:07.
    Clock::setNow(QDateTime(QDate(2004, 3, 5), QTime(19, 7), Qt::UTC));
    QCOMPARE(Clock::now().time(), QTime(14, 7));

    Clock::reset();
    // After reset, now() follows the real clock, still with milliseconds cut to zero.
    QCOMPARE(Clock::now().time().msec(), 0);
}

QTEST_GUILESS_MAIN(TestCalendarFormat)
#include "tst_calendarformat.moc"
