/*
 * Builds a document's plain and rich invoice texts from its applicable work. coreString joins the
 * date, client address, optional project line, the title with an optional invoice number, the work
 * tables from workDescription and the totals from totalsString. invoiceString wraps that core with
 * the remit address and a closing note. richInvoiceString puts a logo in front and restyles the
 * title and date paragraphs, and without a logo it returns the plain invoice. Each coreString call
 * sets _invoiceNumber, which invoiceName reads later. The view and print actions hand the document
 * to the shared Invoicer plug-in.
 */
#include "MyDocument.h"

#include "Bundle.h"
#include "CalendarFormat.h"
#include "Clock.h"
#include "Constants.h"
#include "PlugIns/InvoicerInterface.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "TextAttachment.h"

#include <QFontDatabase>

#include <algorithm>

// Plain and rich invoices. The texts are laid out with tabs and space-padded columns so that they
// read the same in a text view, on paper and in a mail message; the report font is fixed-pitch.

namespace {

// Full has date, hours, rate and amount columns. HoursOnly has date, weekday and hours, with no
// rate or amount. Expense has date and rate only.
enum class TableLayout { Full, HoursOnly, Expense };

const QString BuiltInLogoName = QStringLiteral("velmorlogo_huge");
const QString BuiltInLogoExtension = QStringLiteral("gif");

// A missing setting comes back as a null string and is turned into an empty one, so callers only
// need to test isEmpty.
QString settingText(const QString& key)
{
    const QString value = SettingsStore::shared().stringForKey(key);
    return value.isNull() ? QStringLiteral("") : value;
}

// Each numeric column gets an 8-dash rule and the description column gets a 22-dash rule, so Full
// has four short rules, HoursOnly three and Expense two. Full breaks out of the switch to use the
// final return.
QString tableHeading(TableLayout layout)
{
    const QString eight = MyDocument::dashes(8);
    const QString rule = MyDocument::dashes(22);
    switch (layout) {
    case TableLayout::Expense:
        return Preferences::header3String() + eight + QStringLiteral("\t\t") + eight + QStringLiteral("\t\t") + rule + u'\n';
    case TableLayout::HoursOnly:
        return Preferences::header1String() + eight + u'\t' + eight + u'\t' + eight + QStringLiteral("\t\t") + rule + u'\n';
    case TableLayout::Full:
        break;
    }
    return Preferences::header2String() + eight + u'\t' + eight + u'\t' + eight + u'\t' + eight + u'\t' + rule
         + u'\n';
}

// The logo file of the rich invoice: the user's own when it holds an image, else the built-in
// one; empty when there is neither.
QString invoiceLogoPath()
{
    const QString chosen = settingText(CompanyLogoPath);
    if (!chosen.isEmpty() && TextAttachment::fromImageFile(chosen))
        return chosen;
    return Bundle::pathForResource(BuiltInLogoName, BuiltInLogoExtension);
}

InvoicerInterface* invoicer()
{
    // qobject_cast yields null when no shared Invoicer exists or it does not implement
    // InvoicerInterface, and the actions below then do nothing.
    return qobject_cast<InvoicerInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("Invoicer")));
}

} // namespace

// When money is not ignored, a grand total of zero or less ends the text with the credit note, and
// a positive total ends it with the remit note. For example, a total of 0 gives the credit note.
StyledText MyDocument::invoiceString()
{
    QString text = settingText(RemitAddress);
    text += coreString(false);
    if (!ignoreMoney()) {
        const bool nothingOwed = totalGrandTotalInWorkList(applicableWork()) <= 0;
        text += nothingOwed ? Preferences::creditString() : Preferences::remitString();
    }
    return StyledText(text, TextAttributes(Preferences::reportFont(), defaultParagraphStyle()));
}

QString MyDocument::coreString(bool rich)
{
    const WorkList invoiced = applicableWork();
    const MoneyFormatter formatter = numberFormatter();

    // The number is cleared first so that turning the preference off leaves no number from an
    // earlier build. With the preference on, every call takes a new value from nextInvoiceNumber.
    _invoiceNumber = QString();
    if (Preferences::wantsInvoiceNumber())
        _invoiceNumber = Preferences::nextInvoiceNumber();

    QString text = QStringLiteral("\n");
    // Only the plain text pushes the date right with tabs, because richInvoiceString right-aligns
    // the date paragraph instead.
    if (!rich)
        text += QStringLiteral("\t\t\t\t\t");
    text += dateString() + u'\n';
    text += _clientAddress;
    if (!_projectName.isEmpty())
        text += QStringLiteral("\n\n") + Preferences::reString() + u' ' + _projectName;
    text += QStringLiteral("\n\n");
    // Here too the tabs are for plain text only; the rich invoice centres the title paragraph.
    if (!rich)
        text += QStringLiteral("\t\t");
    text += Preferences::invoiceString();
    if (!_invoiceNumber.isEmpty())
        text += QStringLiteral("\t\t# ") + _invoiceNumber;
    text += workDescription(invoiced, formatter);
    text += totalsString(invoiced, formatter);
    return text;
}

QString MyDocument::workDescription(const WorkList& list, const MoneyFormatter& formatter) const
{
    // Sessions are listed first and line items follow after a blank line, and an empty group is
    // left out. An empty list yields just three newlines.
    const auto [sessions, expenses] = splitWorkLists(list);
    QString text = QStringLiteral("\n\n");
    if (!sessions.isEmpty())
        text += workDescription(sessions, formatter, false);
    if (!expenses.isEmpty())
        text += QStringLiteral("\n\n") + workDescription(expenses, formatter, true);
    text += u'\n';
    return text;
}

QString MyDocument::workDescription(const WorkList& list, const MoneyFormatter& formatter, bool isExpense) const
{
    // Line items always use the Expense layout, even when money is ignored.
    const TableLayout layout = isExpense ? TableLayout::Expense
                             : ignoreMoney() ? TableLayout::HoursOnly
                                             : TableLayout::Full;
    // Only this table's own rates decide whether its positive rates make room for a ")".
    const bool negatives = anyNegativesIn(list);
    // Each number is formatted with the document's formatter and then passed through fix before
    // padding.
    const auto number = [&](double value) { return fix(formatter.format(value)); };

    QString text = tableHeading(layout);
    for (const std::shared_ptr<PieceWork>& work : list) {
        // Hours are padded to 7 characters, rates to 10 and amounts to 8. Only the rate padding is
        // told about negatives.
        text += work->dateStringPadded() + u'\t';
        if (layout == TableLayout::Expense) {
            text += u'\t';
        } else {
            if (layout == TableLayout::HoursOnly)
                text += work->dayOfWeek() + u'\t';
            text += pad(number(work->actualTimeOnJob()), 7, false);
        }
        if (layout != TableLayout::HoursOnly)
            text += pad(number(work->rate()), 10, false, negatives) + u'\t';
        if (layout == TableLayout::Full)
            text += pad(number(work->amount()), 8, false) + u'\t';
        else
            text += u'\t';
        text += work->workDescription();
        // Paid items get the paid marker after their description, so they stay listed but are
        // flagged.
        if (work->paid())
            text += u' ' + Preferences::pdString();
        text += u'\n';
    }
    return text;
}

QString MyDocument::totalsString(const WorkList& list, const MoneyFormatter& formatter) const
{
    const bool moneyIgnored = ignoreMoney();
    // Unlike the tables, the totals share one column, so any negative rate shifts every line.
    const bool negatives = anyNegativesIn(list);
    const bool hasExpenses = !splitWorkLists(list).second.isEmpty();
    // Every totals line is three tabs, the label, a colon and a tab, then the value.
    const auto line = [&](const QString& label, double value, bool money) {
        return QStringLiteral("\t\t\t") + label + QStringLiteral(":\t") + formatTotal(value, formatter, money, negatives);
    };

    QString text = line(Preferences::totalHoursString(), hoursInWorkList(list), false) + u'\n';
    if (!moneyIgnored)
        text += line(Preferences::earnedString(), totalEarnedInWorkList(list), true);
    if (hasExpenses)
        text += u'\n' + line(Preferences::expensesString(), totalExpensesInWorkList(list), true) + QStringLiteral("\n\n");
    if (!moneyIgnored) {
        if (hasExpenses)
            text += line(Preferences::subtotalString(), totalExpensesAndEarnedInWorkList(list), true);
        text += QStringLiteral("\n\n");
        // The equity, shares and cash lines appear only when an equity percentage above zero is
        // set. Shares are printed as a plain number, not as money.
        if (_equityPercent > 0) {
            text += line(Preferences::equityString(), totalEquityInList(list), true) + u'\n';
            text += line(Preferences::sharesString(), totalSharesInWorkList(list), false) + QStringLiteral("\n\n");
            text += line(Preferences::cashString(), totalCashInList(list), true) + u'\n';
        }
    }
    // With money ignored, tax is still owed on taxable expenses.
    const bool showsTax = _taxable && (!moneyIgnored || totalExpensesTaxableInList(list) > 0);
    if (showsTax)
        text += line(Preferences::taxString(), totalTaxedInWorkList(list), true) + QStringLiteral("\n\n");
    // The final total line appears only when tax or expenses make it differ from the earned line.
    // For example, with no tax and no expenses the list ends after the earned line.
    if (showsTax || hasExpenses)
        text += line(Preferences::totalString(), totalUnpaidInWorkList(list), true);
    text += QStringLiteral("\n\n");
    return text;
}

std::pair<WorkList, WorkList> MyDocument::splitWorkLists(const WorkList& list)
{
    std::pair<WorkList, WorkList> split;
    for (const std::shared_ptr<PieceWork>& work : list)
        (work->isLineItem() ? split.second : split.first).append(work);
    return split;
}

bool MyDocument::anyNegativesIn(const WorkList& list)
{
    // Only a rate below zero counts, so a zero rate does not shift columns.
    return std::any_of(list.cbegin(), list.cend(),
                       [](const std::shared_ptr<PieceWork>& work) { return work->rate() < 0; });
}

QString MyDocument::dashes(int count)
{
    // A count of zero or less gives an empty string. Otherwise dashString is repeated count times,
    // so dashes(8) with a one-character dash gives eight characters.
    return count > 0 ? Preferences::dashString().repeated(count) : QString();
}

QString MyDocument::dateString()
{
    // EuroDates gives day.month.year; otherwise the weekday and month are spelled out using the
    // locale's names.
    const bool euro = SettingsStore::shared().boolForKey(EuroDates);
    return CalendarFormat::format(Clock::now(), euro ? QStringLiteral("%d.%m.%Y") : QStringLiteral("%A, %B %d %Y"),
                                  CalendarFormat::Names::Locale);
}

ParagraphStyle MyDocument::defaultParagraphStyle()
{
    ParagraphStyle style;
    addTabStops(style);
    return style;
}

void MyDocument::addTabStops(ParagraphStyle& style)
{
    // The description column starts at 288; long descriptions wrap under it.
    style.tabStops = {82, 144, 216, 288, 360, 432, 504};
    style.headIndent = 288;
}

ParagraphStyle MyDocument::alignedStyle(int alignment)
{
    // Right and Centered give a bare style with that alignment and no tab stops. Left gives the
    // tabbed default style, and any other value gives an empty ParagraphStyle.
    if (alignment == ParagraphStyle::Right || alignment == ParagraphStyle::Centered)
        return ParagraphStyle(static_cast<ParagraphStyle::Alignment>(alignment));
    if (alignment == ParagraphStyle::Left)
        return defaultParagraphStyle();
    return ParagraphStyle();
}

StyledText MyDocument::richInvoiceString()
{
    const QString remitAddress = settingText(RemitAddress);
    const QString logoPath = invoiceLogoPath();
    // With no usable logo the plain invoice is returned, with its remit address at the top and its
    // plain closing notes.
    if (logoPath.isEmpty())
        return invoiceString();

    const QFont font = Preferences::reportFont();
    StyledText text(coreString(true), TextAttributes(font, alignedStyle(ParagraphStyle::Left)));
    // The logo is inserted before any label is searched for, so the positions found already
    // include it.
    text.insert(0, attStringForImagePath(logoPath));

    // A label of blanks only would be found in some other line and style that one instead.
    const auto findLabel = [&text](const QString& label) {
        return label.trimmed().isEmpty() ? std::nullopt : text.find(label);
    };
    // find returns the first match, so the title is restyled wherever the invoice label first
    // appears in the text.
    if (const auto title = findLabel(Preferences::invoiceString())) {
        text.setFont(font, *title);
        text.setParagraphStyle(alignedStyle(ParagraphStyle::Centered), *title);
    }
    if (const auto date = findLabel(dateString()))
        text.setParagraphStyle(alignedStyle(ParagraphStyle::Right), *date);

    if (ignoreMoney())
        return text;

    // The closing lines use an untabbed default style. The remit address, read at the start,
    // follows the due-now line only when money is owed.
    const TextAttributes closing(font, ParagraphStyle());
    if (totalGrandTotalInWorkList(applicableWork()) <= 0) {
        text.append(Preferences::creditString(), closing);
    } else {
        text.append(Preferences::dueNowString(), closing);
        text.append(remitAddress, closing);
    }
    return text;
}

QFont MyDocument::italicFont()
{
    // The system's general font at 12 points, italic.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    font.setItalic(true);
    return font;
}

void MyDocument::viewInvoiceAction()
{
    if (InvoicerInterface* shown = invoicer())
        shown->loadInvoiceForDocument(this);
}

void MyDocument::viewRichInvoiceAction()
{
    if (InvoicerInterface* shown = invoicer())
        shown->loadRichInvoiceForDocument(this);
}

void MyDocument::printDocument()
{
    // The rich invoice is loaded into the Invoicer before printing, so the rich version is what
    // gets printed.
    viewRichInvoiceAction();
    if (InvoicerInterface* shown = invoicer())
        shown->printInvoiceAction(this);
}

QString MyDocument::invoiceName() const
{
    // The bare title is used when numbering is off or no invoice has been built yet; otherwise the
    // result is the title, " # ", then the number.
    if (!Preferences::wantsInvoiceNumber() || _invoiceNumber.isEmpty())
        return Preferences::invoiceString();
    return QStringLiteral("%1 # %2").arg(Preferences::invoiceString(), _invoiceNumber);
}
