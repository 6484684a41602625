/*
 * Builds the styled text reports and the tab-separated summaries of a client's work, and passes
 * the report commands on to the reporter plug-in. A report takes the entries whose start falls on
 * the given days and appends, in the report font, the date, a client and span heading, the work
 * description and the totals. Summaries are built from summaryHeader and summaryRow, which share
 * summaryLine, so the heading, the rule row and the figures always keep the same columns. Figures
 * over several documents come from sumOver, which filters each document's own entries by the span
 * and then asks that document for one total. The report commands find the reporter through a
 * shared instance and do nothing when there is none.
 */
#include "MyDocument.h"

#include "Alert.h"
#include "CalendarFormat.h"
#include "Constants.h"
#include "Localized.h"
#include "PlugIns/ReporterInterface.h"
#include "Preferences.h"
#include "SettingsStore.h"

#include <algorithm>

namespace {

using Documents = QList<MyDocument*>;
using DocumentTotal = double (MyDocument::*)(const WorkList&) const;

// The setting is read on every call, so a change to it shows in the next summary built.
bool moneyIgnored()
{
    return SettingsStore::shared().boolForKey(IgnoreMoney);
}

TextAttributes reportAttributes(ParagraphStyle::Alignment alignment)
{
    // Every report and summary line uses the font from the preferences, and only the paragraph
    // alignment differs.
    return TextAttributes(Preferences::reportFont(), MyDocument::alignedStyle(alignment));
}

QDateTime startOf(const QDate& date)
{
    // Midnight in local time. workInDates widens both ends to whole days, so an end date includes
    // its own day.
    return date.startOfDay();
}

QString formattedDate(const QDate& date)
{
    // Euro dates come out as day.month.year, for example "31.01.2024"; the others come out as
    // month/day/year.
    return CalendarFormat::format(startOf(date), MyDocument::dateFormat());
}

// "<start> through <end>", as the headings of reports and summaries name a span.
QString spanText(const QDate& start, const QDate& end)
{
    return QStringLiteral("%1 %2 %3").arg(formattedDate(start), Preferences::throughString(), formattedDate(end));
}

// Eight columns when equity is needed, six otherwise; the third stays empty (tabs kept) when
// money is ignored.
QString summaryLine(QStringList columns, bool equity)
{
    // The columns arrive by value, so clearing one here leaves the caller's list as it was.
    if (moneyIgnored())
        columns[2].clear();
    // Dropping the last two columns (shares and cash) leaves six; for example, a document with 0
    // equity percent shows no share figures.
    if (!equity)
        columns.resize(6);
    return columns.join(u'\t') + u'\n';
}

QString summaryHeader(bool equity)
{
    const QStringList headings {Preferences::expensesString(), Preferences::totalHoursString(),
                                Preferences::rawHoursString(), Preferences::taxString(),
                                Preferences::totalString(),    Preferences::stillUnpaidString(),
                                Preferences::sharesString(),   Preferences::cashString()};
    // One rule is repeated for each heading, and summaryLine trims the rule row exactly as it
    // trims the headings, so the two rows stay aligned.
    const QString rule = MyDocument::dashes(6);
    const QStringList rules(headings.size(), rule);
    return summaryLine(headings, equity) + summaryLine(rules, equity);
}

// The row ends without a line break; the caller adds the blank line.
QString summaryRow(const QStringList& values, bool equity)
{
    QString row = summaryLine(values, equity);
    // The trailing newline added by summaryLine is dropped here.
    row.chop(1);
    return row;
}

// Each document adds its own total of its entries in the span, last document first.
double sumOver(const Documents& documents, const QDate& start, const QDate& end, DocumentTotal total)
{
    double sum = 0;
    for (auto document = documents.crbegin(); document != documents.crend(); ++document) {
        // A null document is skipped and adds nothing to the sum.
        if (!*document)
            continue;
        const WorkList inSpan = (*document)->workInDates(startOf(start), startOf(end));
        // total is a member pointer, so each document applies its own rates, equity and tax to its
        // own entries.
        sum += ((*document)->*total)(inSpan);
    }
    return sum;
}

ReporterInterface* reporter()
{
    // qobject_cast answers null when no instance exists or when the instance does not implement
    // the interface. In either case the report actions do nothing.
    return qobject_cast<ReporterInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("Reporter")));
}

} // namespace

// Reports ------------------------------------------------------------------------------------

StyledText MyDocument::reportStringForDates(const QDate& start, const QDate& end) const
{
    // start and end name whole days. An entry is selected when it starts anywhere from midnight of
    // start up to the end of end's day.
    const WorkList inSpan = workInDates(startOf(start), startOf(end));
    const MoneyFormatter formatter = numberFormatter();
    const TextAttributes body = reportAttributes(ParagraphStyle::Left);

    // The document's date string comes first and is aligned right; everything after it is aligned
    // left.
    StyledText report(QStringLiteral("\n%1\n").arg(dateString()), reportAttributes(ParagraphStyle::Right));
    report.append(QStringLiteral("\n%1: %2\n").arg(clientAndProject(), spanText(start, end)), body);
    report.append(workDescription(inSpan, formatter), body);
    report.append(totalsString(inSpan, formatter), body);
    report.append(QStringLiteral("\n\n"));
    return report;
}

// A logo file that is missing or holds no image adds nothing.
StyledText MyDocument::richReportOfMonthsInDates(const QDate& start, const QDate& end) const
{
    // The logo is inserted at position 0, so it comes before the right-aligned date.
    StyledText report = reportStringForDates(start, end);
    const QString logoPath = SettingsStore::shared().stringForKey(CompanyLogoPath);
    if (!logoPath.isEmpty())
        report.insert(0, attStringForImagePath(logoPath));
    return report;
}

// Entries without a readable start time are passed over; an empty list answers an invalid
// date-time.
QDateTime MyDocument::firstDate() const
{
    QDateTime first;
    for (const auto& work : _workList) {
        const QDateTime start = work->startTime();
        // Keeps the earliest valid start.
        if (start.isValid() && (!first.isValid() || start < first))
            first = start;
    }
    return first;
}

// An empty list answers an invalid date-time, not the current time: there is nothing to end.
QDateTime MyDocument::lastDate() const
{
    if (_workList.isEmpty())
        return {};
    QDateTime last;
    for (const auto& work : _workList) {
        const QDateTime end = endTime(*work);
        if (end.isValid() && (!last.isValid() || end > last))
            last = end;
    }
    // When entries exist but none has a valid time, the answer is the current time rounded up to
    // the next minute.
    return last.isValid() ? last : PieceWork::nowToNearestMinute(true);
}

QDateTime MyDocument::endTime(const PieceWork& work)
{
    // Line items and running sessions have no end of their own, so they count as ending at their
    // start. For example, a session started at 9:00 with no end yet ends at 9:00 here.
    if (work.isLineItem() || !work.endTime().isValid())
        return work.startTime();
    return work.endTime();
}

QString MyDocument::dateFormat()
{
    // The two formats differ in both the separator and the order of day and month.
    return SettingsStore::shared().boolForKey(EuroDates) ? QStringLiteral("%d.%m.%Y") : QStringLiteral("%m/%d/%Y");
}

QString MyDocument::clientAndProject() const
{
    if (_clientName.isEmpty() && _projectName.isEmpty())
        return QStringLiteral("??");
    if (_projectName.isEmpty())
        return _clientName;
    if (_clientName.isEmpty())
        return _projectName;
    return QStringLiteral("%1 - %2").arg(_clientName, _projectName);
}

// Summaries ----------------------------------------------------------------------------------

QString MyDocument::summaryHeaderFor(const QList<MyDocument*>& documents)
{
    // The header gets eight columns when any listed document has an equity percent above zero.
    return summaryHeader(equityNeeded(documents));
}

double MyDocument::hoursSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    // Each summary below walks every document once; a summary over several documents therefore
    // filters each document's entries eight times.
    return sumOver(documents, start, end, &MyDocument::hoursInWorkList);
}

double MyDocument::expensesSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    return sumOver(documents, start, end, &MyDocument::totalExpensesInWorkList);
}

double MyDocument::earnedSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    return sumOver(documents, start, end, &MyDocument::totalEarnedInWorkList);
}

double MyDocument::taxSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    return sumOver(documents, start, end, &MyDocument::totalTaxedInWorkList);
}

double MyDocument::totalSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    return sumOver(documents, start, end, &MyDocument::totalGrandTotalInWorkList);
}

double MyDocument::unpaidSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    return sumOver(documents, start, end, &MyDocument::totalUnpaidInWorkList);
}

double MyDocument::sharesSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    return sumOver(documents, start, end, &MyDocument::totalSharesInWorkList);
}

double MyDocument::cashSummary(const QList<MyDocument*>& documents, const QDate& start, const QDate& end)
{
    return sumOver(documents, start, end, &MyDocument::totalCashInList);
}

// The figures are written with this document's separators. An empty list has no first client to
// name, so its title is empty.
void MyDocument::summarize(const QList<MyDocument*>& documents, const QDate& start, const QDate& end,
                           StyledText& target, bool isGrandTotal) const
{
    const MyDocument* first = documents.isEmpty() ? nullptr : documents.first();
    // A grand total is titled with the grand-total string; otherwise the summary is titled with
    // the first document's client. A null first document leaves the title empty.
    const QString title = isGrandTotal ? Preferences::grandTotalString() : first ? first->clientName() : QString();
    // A single document with equity gives every document in the list the share and cash columns.
    const bool equity = equityNeeded(documents);

    QString text = QStringLiteral("\n\n%1\t%2\n\n").arg(title, spanText(start, end));
    text += summaryHeader(equity);
    // The order of the values must match the headings in summaryHeader: expenses, hours, earned,
    // tax, total, unpaid, shares, cash.
    text += summaryRow({formatFloat(expensesSummary(documents, start, end)),
                        formatFloat(hoursSummary(documents, start, end)),
                        formatFloat(earnedSummary(documents, start, end)),
                        formatFloat(taxSummary(documents, start, end)),
                        formatFloat(totalSummary(documents, start, end)),
                        formatFloat(unpaidSummary(documents, start, end)),
                        formatFloat(sharesSummary(documents, start, end)),
                        formatFloat(cashSummary(documents, start, end))},
                       equity);
    text += QStringLiteral("\n\n");
    appendString(text, target);
}

void MyDocument::summarizeDates(const QDate& start, const QDate& end, StyledText& target) const
{
    const WorkList inSpan = workInDates(startOf(start), startOf(end));
    // The list holding only this document needs equity exactly when this document has some.
    const bool equity = _equityPercent > 0;

    // The project name and the span are separated by two tabs.
    QString text = QStringLiteral("\n%1\t%2\t\t%3\n").arg(_clientName, _projectName, spanText(start, end));
    text += summaryHeader(equity);
    // The shares figure is text that sharesInWorkList has already formatted, so it does not pass
    // through formatFloat as the other figures do.
    text += summaryRow({formatFloat(totalExpensesInWorkList(inSpan)), formatFloat(hoursInWorkList(inSpan)),
                        formatFloat(totalEarnedInWorkList(inSpan)), formatFloat(totalTaxedInWorkList(inSpan)),
                        formatFloat(totalGrandTotalInWorkList(inSpan)),
                        formatFloat(totalUnpaidInWorkList(inSpan)), sharesInWorkList(inSpan),
                        formatFloat(totalCashInList(inSpan))},
                       equity);
    text += QStringLiteral("\n\n");
    appendString(text, target);
}

bool MyDocument::equityNeeded(const QList<MyDocument*>& documents)
{
    return std::any_of(documents.cbegin(), documents.cend(),
                       [](const MyDocument* document) { return document && document->equityPercent() > 0; });
}

void MyDocument::appendString(const QString& text, StyledText& target)
{
    target.append(text, reportAttributes(ParagraphStyle::Left));
}

// Empty when the file is missing or holds no image we can read.
StyledText MyDocument::attStringForImagePath(const QString& path)
{
    StyledText attachment = StyledText::attachmentForImagePath(path);
    // The picture is centered regardless of the report's alignment.
    attachment.setParagraphStyle(alignedStyle(ParagraphStyle::Centered), attachment.fullRange());
    return attachment;
}

// Report commands ----------------------------------------------------------------------------

void MyDocument::thisMonthReportAction()
{
    // Unlike anyReportAction, this action and allReportAction open a report even for a client with
    // no entries.
    if (ReporterInterface* shown = reporter())
        shown->loadThisMonthsReportForDocument(this);
}

void MyDocument::allReportAction()
{
    if (ReporterInterface* shown = reporter())
        shown->loadAllReport(this);
}

void MyDocument::anyReportAction()
{
    // A client without entries gets an alert instead of a report, and the reporter is never asked.
    if (_workList.isEmpty()) {
        Alert::run(localized("No Work Sessions!"),
                   localized("You have not recorded any works sessions with this client. Click 'New' to make a "
                             "new session, then create a report."),
                   localized("OK", "VelmorStrings"));
        return;
    }
    if (ReporterInterface* shown = reporter())
        shown->loadAnyReport(this);
}
