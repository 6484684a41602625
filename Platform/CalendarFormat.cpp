/*
 * Formats and parses date-times in local time with strftime-like % patterns. format copies the
 * pattern's ordinary characters and replaces each directive from the local date and time. parse
 * walks the same pattern with a Reader cursor over the text and fills a Fields record whose
 * defaults stand for whatever the pattern leaves out; assemble then checks the fields and makes a
 * local QDateTime. Names picks fixed English names or the system locale's names for weekdays,
 * months and AM/PM, in both directions. Any mismatch, unknown directive or invalid date makes
 * parse answer an invalid QDateTime.
 */
#include "CalendarFormat.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

const QStringList& englishWeekdays()
{
    static const QStringList names {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return names;
}

const QStringList& englishMonths()
{
    static const QStringList names {"January", "February", "March", "April", "May", "June", "July",
                                    "August", "September", "October", "November", "December"};
    return names;
}

// day runs from 1 for Monday to 7 for Sunday, as QDate::dayOfWeek gives it; an English
// abbreviation is the first three letters, as in "Wed".
QString weekdayName(int day, bool abbreviated, CalendarFormat::Names names)
{
    if (names == CalendarFormat::Names::English) {
        const QString& full = englishWeekdays().at(day - 1);
        return abbreviated ? full.left(3) : full;
    }
    return QLocale::system().dayName(day, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString monthName(int month, bool abbreviated, CalendarFormat::Names names)
{
    if (names == CalendarFormat::Names::English) {
        const QString& full = englishMonths().at(month - 1);
        return abbreviated ? full.left(3) : full;
    }
    // The standalone form, so a month name is never given a grammatical case for use inside a
    // date.
    return QLocale::system().standaloneMonthName(month, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
}

QString meridiem(bool pm, CalendarFormat::Names names)
{
    if (names == CalendarFormat::Names::English)
        return pm ? QStringLiteral("PM") : QStringLiteral("AM");
    const QLocale locale = QLocale::system();
    const QString text = pm ? locale.pmText() : locale.amText();
    // Falls back to English when the locale has no text, so %p always has something to write and
    // to match.
    if (!text.isEmpty())
        return text;
    return pm ? QStringLiteral("PM") : QStringLiteral("AM");
}

// The short form: the long one adds a time-zone name that spreadsheets do not read.
QString timeOfDay(const QTime& time, CalendarFormat::Names names)
{
    // English names use the C locale, so the time reads the same on every system.
    const QLocale locale = names == CalendarFormat::Names::English ? QLocale::c() : QLocale::system();
    return locale.toString(time, QLocale::ShortFormat);
}

QString twoDigits(int value)
{
    // Pads with zeros to two places: 7 gives "07".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Reads text one directive at a time.
class Reader
{
public:
    // Holds a reference to the text, so the text must live as long as the Reader.
    explicit Reader(const QString& text) : _text(text) {}

    bool atEnd() const { return _pos >= _text.size(); }
    void skipSpaces()
    {
        while (!atEnd() && _text.at(_pos).isSpace())
            ++_pos;
    }

    bool literal(QChar expected)
    {
        // A space in the pattern matches any run of whitespace in the text, or none; any other
        // character must match exactly.
        if (expected.isSpace()) {
            skipSpaces();
            return true;
        }
        if (atEnd() || _text.at(_pos) != expected)
            return false;
        ++_pos;
        return true;
    }

    bool number(int minDigits, int maxDigits, int& value)
    {
        // Takes at most maxDigits digits, so "%H%M" reads "0930" as 09 and 30; fewer than
        // minDigits fails.
        skipSpaces();
        int digits = 0;
        value = 0;
        while (!atEnd() && digits < maxDigits && _text.at(_pos).isDigit()) {
            value = value * 10 + _text.at(_pos).digitValue();
            ++_pos;
            ++digits;
        }
        return digits >= minDigits;
    }

    // Matches the longest of the candidates; answers its index or -1.
    int oneOf(const QStringList& candidates)
    {
        skipSpaces();
        int best = -1;
        qsizetype bestLength = 0;
        for (int i = 0; i < candidates.size(); ++i) {
            const QString& candidate = candidates.at(i);
            // Case-insensitive, and where one name begins another the longer one wins. With no
            // match bestLength stays 0 and the cursor does not move.
            if (candidate.size() > bestLength
                && QStringView(_text).mid(_pos).startsWith(candidate, Qt::CaseInsensitive)) {
                best = i;
                bestLength = candidate.size();
            }
        }
        _pos += bestLength;
        return best;
    }

private:
    const QString& _text;
    qsizetype _pos = 0;
};

struct Fields {
    // A pattern that names no date or time reads 1 January 2001, midnight.
    int year = 2001;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int meridiem = -1; // -1 none, 0 AM, 1 PM
    bool twelveHour = false;
};

bool readDirective(QChar directive, Reader& reader, Fields& fields, CalendarFormat::Names names)
{
    switch (directive.unicode()) {
    case 'a':
    case 'A': {
        QStringList candidates;
        for (int day = 1; day <= 7; ++day)
            candidates << weekdayName(day, directive == QLatin1Char('a'), names);
        return reader.oneOf(candidates) >= 0; // the weekday is not checked against the date
    }
    case 'b':
    case 'B': {
        QStringList candidates;
        for (int month = 1; month <= 12; ++month)
            candidates << monthName(month, directive == QLatin1Char('b'), names);
        const int index = reader.oneOf(candidates);
        // When nothing matches the month becomes 0, but the false return stops parse before the
        // field is used.
        fields.month = index + 1;
        return index >= 0;
    }
    case 'd':
    case 'e':
        return reader.number(1, 2, fields.day);
    case 'm':
        return reader.number(1, 2, fields.month);
    case 'y':
        if (!reader.number(2, 2, fields.year))
            return false;
        // Two-digit years pivot at 70: "69" gives 2069 and "70" gives 1970.
        fields.year += fields.year < 70 ? 2000 : 1900;
        return true;
    case 'Y':
        return reader.number(4, 4, fields.year);
    case 'H':
        return reader.number(1, 2, fields.hour);
    case 'I':
        // Marks a 12-hour clock, so assemble requires the hour to be 1 to 12.
        fields.twelveHour = true;
        return reader.number(1, 2, fields.hour);
    case 'M':
        return reader.number(1, 2, fields.minute);
    case 'S':
        return reader.number(1, 2, fields.second);
    case 'p': {
        const int index = reader.oneOf({meridiem(false, names), meridiem(true, names)});
        fields.meridiem = index;
        return index >= 0;
    }
    case '%':
        return reader.literal(QLatin1Char('%'));
    default:
        return false;
    }
}

// The local date-time showing this wall-clock time. Where the clocks skip an hour, a time inside
// the gap is taken with the offset from before it, which lands as far past the gap as it was into
// it (02:30 becomes 03:30); where they repeat an hour, the first occurrence is taken. A written
// time is thus never lost, and the answer does not depend on how the C library guesses.
QDateTime localDateTime(const QDate& date, const QTime& time)
{
    constexpr qint64 Day = 86400;
    const qint64 wall = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    const auto offsetAt = [](qint64 instant) { return QDateTime::fromSecsSinceEpoch(instant).offsetFromUtc(); };
    // Offsets change at most once within a day on either side.
    const qint64 before = wall - offsetAt(wall - Day);
    const qint64 after = wall - offsetAt(wall + Day);
    // The earlier instant comes first, so in a repeated hour the first occurrence wins. In a gap
    // neither candidate shows the wanted time, and the fallback applies the offset from before the
    // gap.
    for (const qint64 candidate : {std::min(before, after), std::max(before, after)}) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(candidate);
        if (local.date() == date && local.time() == time)
            return local;
    }
    return QDateTime::fromSecsSinceEpoch(before);
}

QDateTime assemble(const Fields& fields)
{
    int hour = fields.hour;
    if (fields.twelveHour) {
        // With AM, 12 becomes 0; with PM, 12 stays 12 and 1 becomes 13; without %p the hour is
        // taken as written.
        if (hour < 1 || hour > 12)
            return {};
        if (fields.meridiem >= 0)
            hour = hour % 12 + (fields.meridiem == 1 ? 12 : 0);
    } else if (fields.meridiem == 1 && hour < 12) {
        hour += 12;
    }
    const QDate date(fields.year, fields.month, fields.day);
    const QTime time(hour, fields.minute, fields.second);
    // Rejects dates such as 31 February and times such as 24:00 or minute 60.
    if (!date.isValid() || !time.isValid())
        return {};
    return localDateTime(date, time);
}

} // namespace

QString CalendarFormat::format(const QDateTime& dateTime, const QString& pattern, Names names)
{
    if (!dateTime.isValid())
        return {};
    // A UTC input is first turned into local time, so the output shows the local clock.
    const QDateTime local = dateTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    QString result;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A '%' at the very end of the pattern is copied as it is.
        if (c != QLatin1Char('%') || i + 1 == pattern.size()) {
            result += c;
            continue;
        }
        const QChar directive = pattern.at(++i);
        switch (directive.unicode()) {
        case 'a': result += weekdayName(date.dayOfWeek(), true, names); break;
        case 'A': result += weekdayName(date.dayOfWeek(), false, names); break;
        case 'b': result += monthName(date.month(), true, names); break;
        case 'B': result += monthName(date.month(), false, names); break;
        case 'd': result += twoDigits(date.day()); break;
        case 'e': result += QString::number(date.day()); break;
        case 'm': result += twoDigits(date.month()); break;
        case 'y': result += twoDigits(date.year() % 100); break;
        case 'Y': result += QString::number(date.year()); break;
        case 'H': result += twoDigits(time.hour()); break;
        // Midnight and noon both show as 12: 00:15 gives "12", 13:00 gives "01".
        case 'I': result += twoDigits(time.hour() % 12 == 0 ? 12 : time.hour() % 12); break;
        case 'M': result += twoDigits(time.minute()); break;
        case 'S': result += twoDigits(time.second()); break;
        case 'p': result += meridiem(time.hour() >= 12, names); break;
        case 'X': result += timeOfDay(time, names); break;
        case '%': result += QLatin1Char('%'); break;
        // An unknown directive is copied unchanged: "%q" stays "%q".
        default: result += QLatin1Char('%'); result += directive; break;
        }
    }
    return result;
}

QDateTime CalendarFormat::parse(const QString& text, const QString& pattern, Names names)
{
    Reader reader(text);
    Fields fields;
    // Whitespace before and after the text is ignored, since literal and number skip it as well.
    reader.skipSpaces();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A '%' at the end of the pattern is read as a literal '%', which the text must then hold.
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            if (!readDirective(pattern.at(++i), reader, fields, names))
                return {};
        } else if (!reader.literal(c)) {
            return {};
        }
    }
    reader.skipSpaces();
    if (!reader.atEnd())
        return {};
    return assemble(fields);
}
