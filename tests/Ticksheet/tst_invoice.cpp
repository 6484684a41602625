/*
 * Checks the text, numbering and styling of the plain and rich invoices that MyDocument builds
 * from a fixed clock and a fixed list of work entries. Before each test, init sets up fresh
 * settings, sets the clock to the fixed noon, saves the resources variable and fills a new
 * document; cleanup undoes these steps in reverse order. The data-driven tests pass a DocumentEdit
 * that changes the document or settings before the invoice is built. They compare the result with
 * expected text assembled from the shared fragments in the anonymous namespace. Building an
 * invoice uses up an invoice number, so tests that build more than one expect consecutive numbers
 * starting at 1000.
 */
#include "Clock.h"
#include "Constants.h"
#include "MyDocument.h"
#include "NotificationCenter.h"
#include "PieceWork.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "TestSettings.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using DocumentEdit = std::function<void(MyDocument&)>;
// Lets a QTest data column hold a std::function, so each row can carry its own edit.
Q_DECLARE_METATYPE(DocumentEdit)

namespace {

// Today for every test: Friday, 5 March 2004.
const QDateTime Today(QDate(2004, 3, 5), QTime(12, 0));

// The title label; richInvoice finds it in the output to check the font of the title line.
const QString Label = QStringLiteral("**** I N V O I C E ****");
// The default remit address, which opens the plain invoice. The rich invoice moves it to the end,
// after DueNowSentence, and the no-remit-address row strips it out.
const QString RemitAddressDefault = QStringLiteral("\t\tCompany Name\n\t\tAddress\n\t\tCity, State, Zip\n");
// Closing line when an amount is due and the remit address heads the page.
const QString RemitSentence = QStringLiteral("TOTAL is due in full now - please remit to address at top.");
// Closing line when nothing is owed, as when every entry is paid.
const QString CreditSentence = QStringLiteral("You have a credit balance; nothing is due at this time.");
// Rich invoice closing, followed by the remit address itself.
const QString DueNowSentence = QStringLiteral("TOTAL is due in full now - please remit to:\n\n");

// Builds a work entry on the given day of March 2004. Hours come from end minus start: for
// example, 9:00 to 11:30 is 2.50 h, which is 100.00 at a rate of 40.
std::shared_ptr<PieceWork> session(int day, QTime start, QTime end, float rate, const QString& description,
                                   bool paid = false)
{
    auto work = PieceWork::init();
    work->setStartTime(QDateTime(QDate(2004, 3, day), start));
    work->setEndTime(QDateTime(QDate(2004, 3, day), end));
    work->setRate(rate);
    work->setWorkDescription(description);
    work->setPaid(paid);
    return work;
}

// A line item has no end time; its rate is the price shown in the expense table, and the taxable
// flag decides whether tax applies.
std::shared_ptr<PieceWork> expense(int day, float price, const QString& description, bool taxable)
{
    auto item = PieceWork::initLineItem();
    item->setStartTime(QDateTime(QDate(2004, 3, day), QTime(8, 0)));
    item->setRate(price);
    item->setWorkDescription(description);
    item->setTaxable(taxable);
    return item;
}

// Two unpaid sessions (2.50 h and 0.75 h at 40), one paid session that no invoice shows, and a
// taxable expense of 25.50, for Acme's "Website" project.
void fillDocument(MyDocument& document)
{
    document.setAddress(QStringLiteral("Acme Corp\n1 Main St"));
    document.setProjectName(QStringLiteral("Website"));
    document.setWorkList({session(1, QTime(9, 0), QTime(11, 30), 40, QStringLiteral("Design")),
                          session(2, QTime(13, 0), QTime(14, 0), 40, QStringLiteral("Kick-off"), true),
                          expense(3, 25.5f, QStringLiteral("Hosting"), true),
                          session(10, QTime(13, 0), QTime(13, 45), 40, QStringLiteral("Review"))});
}

// Copies the list, filters out every line item and sets it back, so only sessions remain and no
// expense table is printed.
void dropLineItems(MyDocument& document)
{
    WorkList sessions = document.workList();
    sessions.removeIf([](const std::shared_ptr<PieceWork>& work) { return work->isLineItem(); });
    document.setWorkList(sessions);
}

// The invoice reads this setting when it is built. It is not restored here because cleanup drops
// the whole settings store.
void setMoneyIgnored(bool ignored)
{
    SettingsStore::shared().setValue(IgnoreMoney, ignored);
}

// A rate of 10 gives a tax of 10% of the 155.50 subtotal, which is 15.55, and a total of 171.05.
void makeTaxable(MyDocument& document)
{
    document.setTaxable(true);
    document.setTaxRate(10);
}

// The plain invoice of fillDocument down to the title line, numbered 1000.
const QString PlainTop = QStringLiteral(
    "\t\tCompany Name\n"
    "\t\tAddress\n"
    "\t\tCity, State, Zip\n"
    "\n"
    "\t\t\t\t\tFriday, March 05 2004\n"
    "Acme Corp\n"
    "1 Main St\n"
    "\n"
    "RE: Website\n"
    "\n"
    "\t\t**** I N V O I C E ****\t\t# 1000\n");

// Both tables of fillDocument with money shown.
const QString FullTables = QStringLiteral(
    "\n"
    "Date:\tHours:\tRate:\tAmount:\tDescription:\n"
    "--------\t--------\t--------\t--------\t----------------------\n"
    "03/1/2004 \t   2.50     40.00\t  100.00\tDesign\n"
    "03/10/2004\t   0.75     40.00\t   30.00\tReview\n"
    "\n"
    "\n"
    "Date:\t\tExpense:\t\tDescription:\n"
    "--------\t\t--------\t\t----------------------\n"
    "03/3/2004 \t\t     25.50\t\tHosting\n"
    "\n");

// Session table when money is ignored: a weekday column replaces rate and amount. 1 March 2004 was
// a Monday and 10 March a Wednesday. The dates are padded to ten characters, so "03/1/2004" gets a
// trailing space.
const QString HoursOnlyTables = QStringLiteral(
    "\n"
    "Date:\tDay:  \tHours:\t\tDescription:\n"
    "--------\t--------\t--------\t\t----------------------\n"
    "03/1/2004 \tMon\t   2.50\tDesign\n"
    "03/10/2004\tWed\t   0.75\tReview\n");

// Expense table on its own, after two blank lines, as it appears after a shortened session table.
const QString ExpenseTable = QStringLiteral(
    "\n"
    "\n"
    "Date:\t\tExpense:\t\tDescription:\n"
    "--------\t\t--------\t\t----------------------\n"
    "03/3/2004 \t\t     25.50\t\tHosting\n");

// Untaxed totals: 2.50 + 0.75 = 3.25 hours and 100.00 + 30.00 = 130.00 earned. Adding 25.50 of
// expenses gives a subtotal and total of 155.50.
const QString FullTotals = QStringLiteral(
    "\t\t\tHours:\t         3.25\n"
    "\t\t\tEarned:\t$      130.00\n"
    "\t\t\tExpenses:\t$       25.50\n"
    "\n"
    "\t\t\tSubtotal:\t$      155.50\n"
    "\n"
    "\t\t\tTotal:\t$      155.50\n"
    "\n");

} // namespace

// Fixture and tests for the plain and rich invoice output of MyDocument.
class TestInvoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plainInvoice_data();
    void plainInvoice();
    void plainInvoiceIsStyledAsAReport();
    void tableMarksPaidEntries();
    void dateString_data();
    void dateString();
    void paragraphStyles();
    void everyInvoiceTakesTheNextNumber();

    void richInvoice();
    void blankTitleLabelStylesNoOtherLine();
    void richInvoiceClosing_data();
    void richInvoiceClosing();
    void richInvoiceLogoChoice_data();
    void richInvoiceLogoChoice();
    void withoutAnyLogoTheRichInvoiceIsThePlainOne();

private:
    // Optional so that init can emplace a fresh store for each test and cleanup can reset it,
    // which puts every setting a test changed back.
    std::optional<TestSettings> _settings;
    std::unique_ptr<MyDocument> _document;
    // Shared by all tests of the object; richInvoiceLogoChoice rewrites its files for each row.
    QTemporaryDir _folder;
    // Value of the resources variable saved at init; cleanup puts it back because
    // withoutAnyLogoTheRichInvoiceIsThePlainOne points it at an empty folder.
    QByteArray _resources;
};

// Runs before every test and every data row, so each row starts from the same document, clock and
// settings.
void TestInvoice::init()
{
    // Settings come first, so that Preferences::initialize and the document work against the fresh
    // store.
    _settings.emplace();
    Preferences::initialize();
    Clock::setNow(Today);
    _resources = qgetenv("TALLYWICK_RESOURCES");
    _document = std::make_unique<MyDocument>();
    fillDocument(*_document);
}

void TestInvoice::cleanup()
{
    // The document goes before the settings and clock it was built against.
    _document.reset();
    qputenv("TALLYWICK_RESOURCES", _resources);
    Clock::reset();
    _settings.reset();
}

void TestInvoice::plainInvoice_data()
{
    QTest::addColumn<DocumentEdit>("edit");
    QTest::addColumn<QString>("expected");

    // No edit: the baseline output with tables, untaxed totals and the remit sentence.
    QTest::newRow("full layout with expenses, untaxed")
        << DocumentEdit([](MyDocument&) {}) << PlainTop + FullTables + FullTotals + RemitSentence;

    // Tax applies to the whole subtotal: 155.50 × 10% = 15.55, so the total is 171.05.
    QTest::newRow("taxed, with a taxable expense")
        << DocumentEdit(makeTaxable)
        << PlainTop + FullTables
               + QStringLiteral("\t\t\tHours:\t         3.25\n"
                                "\t\t\tEarned:\t$      130.00\n"
                                "\t\t\tExpenses:\t$       25.50\n"
                                "\n"
                                "\t\t\tSubtotal:\t$      155.50\n"
                                "\n"
                                "\t\t\tTax:\t$       15.55\n"
                                "\n"
                                "\t\t\tTotal:\t$      171.05\n"
                                "\n")
               + RemitSentence;

    // Without expenses, the totals block stops after Earned and three blank lines follow; no
    // Subtotal or Total line appears.
    QTest::newRow("untaxed without expenses: the earned amount is the total")
        << DocumentEdit(dropLineItems)
        << PlainTop
               + QStringLiteral("\n"
                                "Date:\tHours:\tRate:\tAmount:\tDescription:\n"
                                "--------\t--------\t--------\t--------\t----------------------\n"
                                "03/1/2004 \t   2.50     40.00\t  100.00\tDesign\n"
                                "03/10/2004\t   0.75     40.00\t   30.00\tReview\n"
                                "\n"
                                "\t\t\tHours:\t         3.25\n"
                                "\t\t\tEarned:\t$      130.00\n"
                                "\n"
                                "\n"
                                "\n")
               + RemitSentence;

    // Equity is 20% of 130.00 earned, which is 26.00. At a share cost of 10 that is 2.60 shares.
    // Cash is 130.00 − 26.00 = 104.00, and the total adds the 25.50 of expenses to make 129.50.
    QTest::newRow("equity: equity, shares and cash lines")
        << DocumentEdit([](MyDocument& d) {
               d.setEquityPercent(20);
               d.setShareCost(10);
           })
        << PlainTop + FullTables
               + QStringLiteral("\t\t\tHours:\t         3.25\n"
                                "\t\t\tEarned:\t$      130.00\n"
                                "\t\t\tExpenses:\t$       25.50\n"
                                "\n"
                                "\t\t\tSubtotal:\t$      155.50\n"
                                "\n"
                                "\t\t\tEquity:\t$       26.00\n"
                                "\t\t\tShares:\t         2.60\n"
                                "\n"
                                "\t\t\tCash:\t$      104.00\n"
                                "\t\t\tTotal:\t$      129.50\n"
                                "\n")
               + RemitSentence;

    // Only the session table has a negative rate; the totals check the whole list.
    QTest::newRow("negative rate shifts the session table and every total")
        << DocumentEdit([](MyDocument& d) { d.workList().last()->setRate(-10); })
        << PlainTop
               + QStringLiteral("\n"
                                "Date:\tHours:\tRate:\tAmount:\tDescription:\n"
                                "--------\t--------\t--------\t--------\t----------------------\n"
                                "03/1/2004 \t   2.50    40.00\t  100.00\tDesign\n"
                                "03/10/2004\t   0.75   (10.00)\t  (7.50)\tReview\n")
               + ExpenseTable
               + QStringLiteral("\n"
                                "\t\t\tHours:\t        3.25\n"
                                "\t\t\tEarned:\t$      92.50\n"
                                "\t\t\tExpenses:\t$      25.50\n"
                                "\n"
                                "\t\t\tSubtotal:\t$     118.00\n"
                                "\n"
                                "\t\t\tTotal:\t$     118.00\n"
                                "\n")
               + RemitSentence;

    // With money ignored, the totals drop Earned and Subtotal but keep Expenses and Total, and no
    // closing sentence follows.
    QTest::newRow("money ignored, untaxed: hours only, expenses and total kept, no closing")
        << DocumentEdit([](MyDocument&) { setMoneyIgnored(true); })
        << PlainTop + HoursOnlyTables + ExpenseTable
               + QStringLiteral("\n"
                                "\t\t\tHours:\t         3.25\n"
                                "\n"
                                "\t\t\tExpenses:\t$       25.50\n"
                                "\n"
                                "\t\t\tTotal:\t$      155.50\n"
                                "\n");

    // Tax is still computed on 155.50 even though the session amounts are hidden.
    QTest::newRow("money ignored, taxed with a taxable expense: tax shown")
        << DocumentEdit([](MyDocument& d) {
               setMoneyIgnored(true);
               makeTaxable(d);
           })
        << PlainTop + HoursOnlyTables + ExpenseTable
               + QStringLiteral("\n"
                                "\t\t\tHours:\t         3.25\n"
                                "\n"
                                "\t\t\tExpenses:\t$       25.50\n"
                                "\n"
                                "\t\t\tTax:\t$       15.55\n"
                                "\n"
                                "\t\t\tTotal:\t$      171.05\n"
                                "\n");

    // With no expenses and money ignored, only the hours line is left.
    QTest::newRow("money ignored, taxed without a taxable expense: neither tax nor total")
        << DocumentEdit([](MyDocument& d) {
               setMoneyIgnored(true);
               makeTaxable(d);
               dropLineItems(d);
           })
        << PlainTop + HoursOnlyTables
               + QStringLiteral("\n"
                                "\t\t\tHours:\t         3.25\n"
                                "\n"
                                "\n");

    // A next invoice number of 0 turns numbering off, so the title line ends at the label.
    QTest::newRow("numbering off: the title ends after the label")
        << DocumentEdit([](MyDocument&) { Preferences::setNextInvoiceNumber(0); })
        << QString(PlainTop).replace(QStringLiteral("\t\t# 1000"), QString()) + FullTables + FullTotals
               + RemitSentence;

    // An empty project name drops the RE: line together with the blank line after it.
    QTest::newRow("no project: no RE: line")
        << DocumentEdit([](MyDocument& d) { d.setProjectName(QString()); })
        << QString(PlainTop).replace(QStringLiteral("RE: Website\n\n"), QString()) + FullTables + FullTotals
               + RemitSentence;

    // Paid entries are left out of the invoice, so both tables vanish, the totals come to zero and
    // the credit sentence replaces the remit sentence.
    QTest::newRow("all paid: no tables, credit sentence")
        << DocumentEdit([](MyDocument& d) {
               for (const auto& work : d.workList())
                   work->setPaid(true);
           })
        << PlainTop
               + QStringLiteral("\n"
                                "\n"
                                "\t\t\tHours:\t         0.00\n"
                                "\t\t\tEarned:\t$        0.00\n"
                                "\n"
                                "\n"
                                "\n")
               + CreditSentence;

    // Shows that the remit block, the RE: label and the dash character of the table rules are all
    // read from settings.
    QTest::newRow("no remit address, other labels")
        << DocumentEdit([](MyDocument&) {
               SettingsStore::shared().setValue(RemitAddress, QString());
               SettingsStore::shared().setValue(Preferences::defaultReString(), QStringLiteral("Project:"));
               SettingsStore::shared().setValue(Preferences::defaultDashString(), QStringLiteral("="));
           })
        << QString(PlainTop).remove(RemitAddressDefault).replace(QStringLiteral("RE:"), QStringLiteral("Project:"))
               + QString(FullTables).replace(u'-', u'=') + FullTotals + RemitSentence;

    // With "," as both separators the repair cuts every number after two digits past its first
    // comma, and the padding measures the repaired text.
    QTest::newRow("european dates, comma separators repaired before padding")
        << DocumentEdit([](MyDocument& d) {
               // The rate of 1000 gives 2.50 × 1000 = 2500 for Design. Earned is then 2530 and the
               // subtotal 2555.50, which the expected text shows as "2,50,", "2,53," and "2,55,",
               // padded to their shortened width.
               SettingsStore::shared().setValue(EuroDates, true);
               d.setDecimalSeparator(QStringLiteral(","));
               d.setThousandsSeparator(QStringLiteral(","));
               d.workList().first()->setRate(1000);
           })
        << QString(PlainTop).replace(QStringLiteral("Friday, March 05 2004"), QStringLiteral("05.03.2004"))
               + QStringLiteral("\n"
                                "Date:\tHours:\tRate:\tAmount:\tDescription:\n"
                                "--------\t--------\t--------\t--------\t----------------------\n"
                                "1.03.2004 \t   2,50     1,00,\t   2,50,\tDesign\n"
                                "10.03.2004\t   0,75     40,00\t   30,00\tReview\n"
                                "\n"
                                "\n"
                                "Date:\t\tExpense:\t\tDescription:\n"
                                "--------\t\t--------\t\t----------------------\n"
                                "3.03.2004 \t\t     25,50\t\tHosting\n"
                                "\n"
                                "\t\t\tHours:\t         3,25\n"
                                "\t\t\tEarned:\t$       2,53,\n"
                                "\t\t\tExpenses:\t$       25,50\n"
                                "\n"
                                "\t\t\tSubtotal:\t$       2,55,\n"
                                "\n"
                                "\t\t\tTotal:\t$       2,55,\n"
                                "\n")
               + RemitSentence;
}

// Each row applies its edit to a freshly filled document and builds the plain invoice once.
void TestInvoice::plainInvoice()
{
    QFETCH(DocumentEdit, edit);
    QFETCH(QString, expected);

    edit(*_document);
    QCOMPARE(_document->invoiceString().string(), expected);
}

// The plain invoice is a single run: the report font with the default paragraph style over all of
// its text.
void TestInvoice::plainInvoiceIsStyledAsAReport()
{
    const StyledText invoice = _document->invoiceString();

    QCOMPARE(invoice.runs().size(), 1);
    QCOMPARE(invoice.runs().first().attributes,
             TextAttributes(Preferences::reportFont(), MyDocument::defaultParagraphStyle()));
}

// Reports show paid entries too; the mark follows the description after a space.
void TestInvoice::tableMarksPaidEntries()
{
    // The first list from splitWorkLists holds the sessions, including the paid Kick-off entry
    // that invoices leave out.
    const auto sessions = MyDocument::splitWorkLists(_document->workList()).first;
    const QString table = _document->workDescription(sessions, _document->numberFormatter(), false);

    // Kick-off runs 13:00 to 14:00, which is 1.00 h × 40 = 40.00.
    QVERIFY2(table.contains(QStringLiteral("03/2/2004 \t   1.00     40.00\t   40.00\tKick-off (pd)\n")),
             qPrintable(table));
}

void TestInvoice::dateString_data()
{
    QTest::addColumn<bool>("euro");
    QTest::addColumn<QString>("expected");

    QTest::newRow("long") << false << QStringLiteral("Friday, March 05 2004");
    QTest::newRow("euro") << true << QStringLiteral("05.03.2004");
}

void TestInvoice::dateString()
{
    QFETCH(bool, euro);
    QFETCH(QString, expected);

    // dateString reads this setting each time it is called; the euro form is day first with dots.
    SettingsStore::shared().setValue(EuroDates, euro);
    QCOMPARE(MyDocument::dateString(), expected);
}

void TestInvoice::paragraphStyles()
{
    const ParagraphStyle reportStyle(ParagraphStyle::Left, {82, 144, 216, 288, 360, 432, 504}, 288);

    // alignedStyle(0) is the default report style; 1 gives right alignment and 2 gives centered.
    QCOMPARE(MyDocument::defaultParagraphStyle(), reportStyle);
    QCOMPARE(MyDocument::alignedStyle(0), reportStyle);
    QCOMPARE(MyDocument::alignedStyle(1), ParagraphStyle(ParagraphStyle::Right));
    QCOMPARE(MyDocument::alignedStyle(2), ParagraphStyle(ParagraphStyle::Centered));

    // Italic, at 12 points.
    const QFont italic = MyDocument::italicFont();
    QVERIFY(italic.italic());
    QCOMPARE(italic.pointSizeF(), 12.0);
}

void TestInvoice::everyInvoiceTakesTheNextNumber()
{
    QVariantList posted;
    QObject observer;
    // The observer is local, so the subscription lasts only for this test; each posted object is
    // collected in order.
    NotificationCenter::shared().addObserver(InvoiceNumberUpdatedNotification, &observer,
                                             [&posted](const QVariant& object) { posted << object; });

    // The plain invoice takes 1000 and the rich one then takes 1001.
    QVERIFY(_document->invoiceString().string().contains(QStringLiteral("\t\t# 1000\n")));
    QVERIFY(_document->richInvoiceString().string().contains(QStringLiteral("\t\t# 1001\n")));

    // The document keeps the last number it used, while each notification carries the next number
    // to hand out.
    QCOMPARE(_document->invoiceNumber(), QStringLiteral("1001"));
    QCOMPARE(posted, (QVariantList {qint64(1001), qint64(1002)}));

    // With numbering off, the next build leaves the document without a number.
    Preferences::setNextInvoiceNumber(0);
    _document->invoiceString();
    QVERIFY(_document->invoiceNumber().isEmpty());
}

void TestInvoice::richInvoice()
{
    // Fails early if Qt cannot read GIF, since the default logo tested below is a .gif file.
    QVERIFY(QImageReader::supportedImageFormats().contains("gif"));

    const StyledText invoice = _document->richInvoiceString();
    // The logo is an object replacement character at position 0, and the rich invoice does not
    // open with the remit address: that address is moved to the end, after DueNowSentence.
    const QString expected = QChar(QChar::ObjectReplacementCharacter)
                           + QStringLiteral("\n"
                                            "Friday, March 05 2004\n"
                                            "Acme Corp\n"
                                            "1 Main St\n"
                                            "\n"
                                            "RE: Website\n"
                                            "\n"
                                            "**** I N V O I C E ****\t\t# 1000\n")
                           + FullTables + FullTotals + DueNowSentence + RemitAddressDefault;
    QCOMPARE(invoice.string(), expected);

    QCOMPARE(invoice.attachments().size(), 1);
    QCOMPARE(invoice.attachments().first().fileName(), QStringLiteral("velmorlogo_huge.gif"));
    // Paragraph 0 holds the logo and is centered.
    QCOMPARE(invoice.paragraphStyleAt(0), MyDocument::alignedStyle(ParagraphStyle::Centered));

    // Returns a default-constructed ParagraphStyle when the text is not found.
    const auto styleOf = [&](const QString& text) {
        const auto found = invoice.find(text);
        return found ? invoice.paragraphStyleAt(found->location) : ParagraphStyle();
    };
    QCOMPARE(styleOf(QStringLiteral("Friday, March 05 2004")).alignment, ParagraphStyle::Right);
    QCOMPARE(styleOf(QStringLiteral("Acme Corp")), MyDocument::defaultParagraphStyle());
    QCOMPARE(styleOf(QStringLiteral("# 1000")), MyDocument::alignedStyle(ParagraphStyle::Centered));
    QCOMPARE(styleOf(QStringLiteral("Review")), MyDocument::defaultParagraphStyle());
    QCOMPARE(styleOf(QStringLiteral("City, State, Zip")), ParagraphStyle());

    // The closing is set in the report font with a plain paragraph style, not the report tab
    // stops.
    const qsizetype closing = invoice.find(DueNowSentence)->location;
    QCOMPARE(invoice.attributesAt(closing), TextAttributes(Preferences::reportFont(), ParagraphStyle()));
    QCOMPARE(invoice.attributesAt(invoice.find(Label)->location).font, Preferences::reportFont());
}

// A title label of blanks is no title: no line of the client's gets its place in the middle.
void TestInvoice::blankTitleLabelStylesNoOtherLine()
{
    SettingsStore::shared().setValue(EuroDates, true);
    // A title label made of a single blank.
    SettingsStore::shared().setValue(Preferences::defaultInvoiceString(), QStringLiteral(" "));

    const StyledText invoice = _document->richInvoiceString();

    const QList<StyledText::Paragraph> paragraphs = invoice.paragraphs();
    // More than the logo paragraph must exist, or the loop below would prove nothing.
    QVERIFY(paragraphs.size() > 3);
    for (const StyledText::Paragraph& paragraph : paragraphs.mid(1)) // after the logo's
        QVERIFY2(paragraph.style.alignment != ParagraphStyle::Centered,
                 qPrintable(invoice.string().mid(paragraph.range.location, paragraph.range.length)));
    // The client's first address line keeps the report style.
    QCOMPARE(invoice.paragraphStyleAt(invoice.find(QStringLiteral("Acme Corp"))->location),
             MyDocument::defaultParagraphStyle());
}

void TestInvoice::richInvoiceClosing_data()
{
    QTest::addColumn<DocumentEdit>("edit");
    QTest::addColumn<QString>("expectedEnd");

    // With everything paid the grand total is 0, so the rich invoice ends with the credit
    // sentence.
    QTest::newRow("grand total 0: credit sentence")
        << DocumentEdit([](MyDocument& d) {
               for (const auto& work : d.workList())
                   work->setPaid(true);
           })
        << QStringLiteral("\t\t\tEarned:\t$        0.00\n\n\n\n") + CreditSentence;
    // With money ignored, the rich invoice ends right after the Total line.
    QTest::newRow("money ignored: no closing")
        << DocumentEdit([](MyDocument&) { setMoneyIgnored(true); })
        << QStringLiteral("\t\t\tTotal:\t$      155.50\n\n");
}

void TestInvoice::richInvoiceClosing()
{
    QFETCH(DocumentEdit, edit);
    QFETCH(QString, expectedEnd);

    edit(*_document);
    const QString invoice = _document->richInvoiceString().string();
    QVERIFY2(invoice.endsWith(expectedEnd), qPrintable(invoice));
}

void TestInvoice::richInvoiceLogoChoice_data()
{
    QTest::addColumn<QString>("logoFile");
    QTest::addColumn<QString>("expectedLogo");

    // An empty logo path leaves the setting unset, and the default logo is attached.
    QTest::newRow("no logo chosen") << QString() << QStringLiteral("velmorlogo_huge.gif");
    QTest::newRow("own logo") << QStringLiteral("mine.png") << QStringLiteral("mine.png");
    // notes.gif carries a GIF-like header but is not an image, so the default logo is used
    // instead.
    QTest::newRow("chosen file is no image") << QStringLiteral("notes.gif") << QStringLiteral("velmorlogo_huge.gif");
    // gone.png is never written, so the path points at nothing.
    QTest::newRow("chosen file is missing") << QStringLiteral("gone.png") << QStringLiteral("velmorlogo_huge.gif");
}

void TestInvoice::richInvoiceLogoChoice()
{
    QFETCH(QString, logoFile);
    QFETCH(QString, expectedLogo);

    // Writes a real 16×8 PNG and a fake GIF into the folder for every row; only the row's chosen
    // name is set as the logo.
    QImage mine(16, 8, QImage::Format_RGB32);
    mine.fill(Qt::darkGreen);
    QVERIFY(mine.save(_folder.filePath(QStringLiteral("mine.png"))));
    QFile notes(_folder.filePath(QStringLiteral("notes.gif")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("GIF89a, or so it says\n");
    notes.close();
    // An empty logoFile leaves the logo setting unset.
    if (!logoFile.isEmpty())
        SettingsStore::shared().setValue(CompanyLogoPath, _folder.filePath(logoFile));

    const StyledText invoice = _document->richInvoiceString();

    QCOMPARE(invoice.attachments().size(), 1);
    QCOMPARE(invoice.attachments().first().fileName(), expectedLogo);
    // Whichever logo is chosen, it sits at the first character.
    QCOMPARE(invoice.string().at(0), QChar(QChar::ObjectReplacementCharacter));
}

void TestInvoice::withoutAnyLogoTheRichInvoiceIsThePlainOne()
{
    // An empty resources folder means no default logo can be found.
    QTemporaryDir emptyResources;
    qputenv("TALLYWICK_RESOURCES", emptyResources.path().toUtf8());

    const StyledText rich = _document->richInvoiceString();

    // Without a logo, the rich build falls back to exactly the plain text, and it takes number
    // 1000.
    QCOMPARE(rich.string(), PlainTop + FullTables + FullTotals + RemitSentence);
    QVERIFY(!rich.containsAttachment());
    QCOMPARE(Preferences::currentInvoiceNumber(), QStringLiteral("1001"));

    // Nor is there an invoice plug-in: the commands do nothing, and take no number.
    _document->viewInvoiceAction();
    // These commands must not consume invoice numbers, which the check below confirms by the
    // unchanged current number.
    _document->viewRichInvoiceAction();
    _document->printDocument();
    QCOMPARE(Preferences::currentInvoiceNumber(), QStringLiteral("1001"));
}

// Generates main, which creates the application object and runs every private slot of TestInvoice.
QTEST_MAIN(TestInvoice)
#include "tst_invoice.moc"
