/*
 * Writes the document's entries as tab-delimited text, one line per entry, with an optional
 * heading line first. The Columns table fixes the column order; each row pairs an option that
 * ticks the column, its heading and the function that gives its value. The heading line and every
 * value line walk the same table with the same test, so their fields line up. Values are cleaned
 * of tabs and line breaks before they are joined.
 */
#include "MyDocument.h"

#include "CalendarFormat.h"
#include "PlugIns/ExportOptionsInterface.h"
#include "Preferences.h"

#include <array>

namespace {

// A session's end and amount are not known until it is finished; a paused session's end time
// only marks the pause.
bool isUnfinishedSession(const PieceWork& work)
{
    // Line items are never unfinished: their end and amount are written even when their end time
    // is invalid.
    return !work.isLineItem() && (!work.endTime().isValid() || work.isPaused());
}

QString endValue(const PieceWork& work)
{
    // An empty text still takes its place in the line, so the end column stays aligned.
    if (isUnfinishedSession(work))
        return {};
    return CalendarFormat::format(work.endTime(), MyDocument::hourFormat());
}

QString amountValue(const PieceWork& work)
{
    if (isUnfinishedSession(work))
        return {};
    return work.amountString();
}

// ticked is called on the export options to include the column, label gives its heading, and value
// gives the entry's text.
struct ExportColumn {
    bool (ExportOptionsInterface::*ticked)() const;
    QString (*label)();
    QString (*value)(const MyDocument& document, const PieceWork& work);
};

// The columns in the order they are written.
const std::array<ExportColumn, 10> Columns {{
    {&ExportOptionsInterface::saveName, &Preferences::clientString,
     [](const MyDocument& document, const PieceWork&) { return document.clientName(); }},
    {&ExportOptionsInterface::saveProject, &Preferences::projectString,
     [](const MyDocument& document, const PieceWork&) { return document.projectName(); }},
    {&ExportOptionsInterface::saveDate, &Preferences::dateString,
     [](const MyDocument&, const PieceWork& work) {
         return CalendarFormat::format(work.startTime(), MyDocument::dateFormat());
     }},
    {&ExportOptionsInterface::saveStart, &Preferences::startString,
     [](const MyDocument&, const PieceWork& work) {
         return CalendarFormat::format(work.startTime(), MyDocument::hourFormat());
     }},
    {&ExportOptionsInterface::saveEnd, &Preferences::endString,
     [](const MyDocument&, const PieceWork& work) { return endValue(work); }},
    {&ExportOptionsInterface::saveTime, &Preferences::timeString,
     [](const MyDocument&, const PieceWork& work) { return work.timeOnJobString(); }},
    {&ExportOptionsInterface::saveRate, &Preferences::rateString,
     [](const MyDocument&, const PieceWork& work) { return work.isLineItem() ? QString() : work.rateString(); }},
    {&ExportOptionsInterface::saveAmount, &Preferences::amountString,
     [](const MyDocument&, const PieceWork& work) { return amountValue(work); }},
    {&ExportOptionsInterface::saveDescription, &Preferences::descriptionString,
     [](const MyDocument&, const PieceWork& work) { return work.workDescription(); }},
    {&ExportOptionsInterface::savePaid, &Preferences::paidString,
     [](const MyDocument&, const PieceWork& work) {
         // The paid column holds the yes and no words from Preferences, not a boolean.
         return work.paid() ? Preferences::yesString() : Preferences::noString();
     }},
}};

// A tab or line break inside a value would split the record; each becomes one space.
QString cleaned(QString value)
{
    // The parameter is a copy, so the caller's text is left as it was.
    for (QChar& c : value) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return value;
}

// Every ticked column keeps its tab even when its value is empty, so the columns stay aligned.
void appendLine(QString& text, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\t');
        text += cleaned(fields.at(i));
    }
    text += QLatin1Char('\n');
}

QStringList headings(const ExportOptionsInterface& options)
{
    QStringList fields;
    // Same test, in the same order, as values() uses; changing one without the other shifts the
    // headings against the data.
    for (const ExportColumn& column : Columns) {
        if ((options.*column.ticked)())
            fields << column.label();
    }
    return fields;
}

QStringList values(const MyDocument& document, const PieceWork& work, const ExportOptionsInterface& options)
{
    QStringList fields;
    for (const ExportColumn& column : Columns) {
        if ((options.*column.ticked)())
            fields << column.value(document, work);
    }
    return fields;
}

} // namespace

void MyDocument::exportToString(QString& text, const ExportOptionsInterface& options, bool first) const
{
    // Headings are written only when first is true and saveHeaders is on, so a text built over
    // several calls carries one heading line.
    if (first && options.saveHeaders())
        appendLine(text, headings(options));
    // Every entry is written in stored order, with no filtering by payment or date.
    for (const auto& work : _workList)
        appendLine(text, values(*this, *work, options));
}

QString MyDocument::hourFormat()
{
    // The format used for the start and end columns.
    return QStringLiteral("%X");
}
