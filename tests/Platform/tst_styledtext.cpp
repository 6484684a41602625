/*
 * Unit tests for StyledText, a string paired with runs of text attributes (font, paragraph style,
 * image attachment) that can be edited, searched and written as RTF, RTF packages, plain text, PDF
 * or a QTextDocument. Most checks build a small StyledText, apply one operation and compare a
 * compact run description or the exact written bytes. The helpers in the anonymous namespace
 * supply fonts, paragraph styles, PNG files at a known resolution and an invoice-like sample that
 * several layout and output tests share. Each test writes its files into its own QTemporaryDir, so
 * nothing outlives the test.
 */
#include "StyledText.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <functional>

using Edit = std::function<void(StyledText&)>;
using Writer = std::function<bool(const StyledText&, const QString&, QString*)>;
using OptionalRange = std::optional<StyledText::Range>;
// These declarations let QTest::addColumn and QFETCH carry the edit and writer callables, ranges
// and optional ranges through QVariant in data-driven tests.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(StyledText::Range)
Q_DECLARE_METATYPE(OptionalRange)

namespace {

// Builds a font with a fractional point size, so the RTF and layout checks can derive half-points
// and twips from a known size.
QFont font(const QString& family, qreal points, bool bold = false, bool italic = false)
{
    QFont result(family);
    result.setPointSizeF(points);
    result.setBold(bold);
    result.setItalic(italic);
    return result;
}

const QFont courier = font(QStringLiteral("Courier"), 12);
const QFont times = font(QStringLiteral("Times"), 12);

ParagraphStyle aligned(ParagraphStyle::Alignment alignment)
{
    // No tab stops and a zero head indent, so only the alignment differs from a plain paragraph.
    return ParagraphStyle{alignment, {}, 0};
}

// The report layout: tab stops for the table columns, wrapped lines under the description.
ParagraphStyle reportStyle()
{
    // Values are in points: the four tabs of a table row put Hours at 82, Rate at 144, Amount at
    // 216 and Description at 288, and the head indent of 288 makes wrapped description lines start
    // under that same column.
    return ParagraphStyle{ParagraphStyle::Left, {82, 144, 216, 288, 360, 432, 504}, 288};
}

// "length family alignment" per run, "-" for an absent attribute, "+image" for an attachment.
QString describeRuns(const StyledText& text)
{
    QStringList runs;
    for (const StyledText::Run& run : text.runs()) {
        const TextAttributes& attributes = run.attributes;
        // Picks the letter at the alignment's numeric value from "LRC", so a centred paragraph
        // prints "C" and a right-aligned one "R", matching the expected strings below.
        const QString alignment = attributes.paragraphStyle ? QStringLiteral("LRC").mid(attributes.paragraphStyle->alignment, 1)
                                                            : QStringLiteral("-");
        runs << QStringLiteral("%1 %2 %3%4")
                    .arg(run.length)
                    .arg(attributes.font ? attributes.font->family() : QStringLiteral("-"), alignment,
                         attributes.attachment ? QStringLiteral(" +image") : QString());
    }
    return runs.join(QStringLiteral(", "));
}

// A small PNG at 72 dpi, so its size in points equals its size in pixels.
QString writeImage(const QString& path, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // 2835 dots per metre times 0.0254 metres per inch is about 72 dpi, which is why the 4 by 2
    // pixel logo later reports 4 by 2 points.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.save(path, "PNG");
    return path;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A missing file yields a marker rather than an empty array, so comparing two unreadable files
    // can never pass by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An invoice-like page: logo, right-aligned date, address, centred title, a table on the report
// tab stops with a description long enough to wrap, and the closing in the default style.
StyledText sampleInvoice(const QString& logoPath)
{
    const QFont body = font(QStringLiteral("DejaVu Sans"), 10);
    const TextAttributes report{body, reportStyle(), std::nullopt};
    // The leading line feed leaves an empty first paragraph; the logo inserted at position 0 below
    // turns it into the logo line.
    StyledText text(QStringLiteral("\nMonday, March 04 2024\nCafé Zoë Müller\n12 Rue de l'Église\n\n"), report);
    text.append(QStringLiteral("INVOICE\t\t# 1007\n\n"), report);
    text.append(QStringLiteral("Date\tHours\tRate\tAmount\tDescription\n"
                               "--------\t--------\t--------\t--------\t----------------------\n"
                               "03/01/2024\t   2.50\t    80.00\t  200.00\tMenu design {draft} with a long description "
                               "that wraps under itself at the head indent\n"
                               "03/02/2024\t   1.25\t    80.00\t  100.00\tC:\\prints\\menu 😀 café\n\n"
                               "\t\t\tTotal Hours:\t   3.75\n"
                               "\t\t\tTOTAL:\t$300.00\n\n"),
                report);
    // The closing carries no paragraph style, so it exercises the default style next to the report
    // paragraphs.
    text.append(QStringLiteral("TOTAL is due in full now - please remit to:\n\n\t\tCompany Name\n\t\tAddress\n"),
                TextAttributes{body, std::nullopt, std::nullopt});
    // Inserting at 0 shifts every later position by one, so the find calls below must run after
    // this insert to get the right ranges.
    text.insert(0, StyledText::attachmentForImagePath(logoPath));
    // Only the word INVOICE gets the larger bold font, while the next line centres its whole
    // paragraph, including the tabs and invoice number.
    text.setFont(font(QStringLiteral("DejaVu Sans"), 16, true), *text.find(QStringLiteral("INVOICE")));
    text.setParagraphStyle(aligned(ParagraphStyle::Centered), *text.find(QStringLiteral("INVOICE")));
    text.setParagraphStyle(aligned(ParagraphStyle::Right), *text.find(QStringLiteral("Monday")));
    return text;
}

} // namespace

class TestStyledText : public QObject
{
    Q_OBJECT

private slots:
    void editsKeepRunsExact_data();
    void editsKeepRunsExact();
    void paragraphStyleCoversWholeParagraphs_data();
    void paragraphStyleCoversWholeParagraphs();
    void paragraphTakesStyleOfItsFirstCharacter();
    void findsFirstExactOccurrence_data();
    void findsFirstExactOccurrence();
    void attachmentHoldsImageInCentredParagraph();
    void attachmentNeedsAnImage_data();
    void attachmentNeedsAnImage();
    void rtfOfFixture();
    void rtfNamesInstalledFamilies();
    void rtfEmbedsAttachedPictures();
    void rtfdPackageHoldsTextAndFiles();
    void rtfdReplacesExistingPackageWhole();
    void plainTextIsUtf8();
    void writersReportFailure_data();
    void writersReportFailure();
    void textDocumentKeepsLayout();
    void textDocumentRoundTrip();
    void pdfIsWritten();
    void sampleFilesForVisualCheck();
};

void TestStyledText::editsKeepRunsExact_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("runs");

    // Wraps a string in a single run with the given font and no paragraph style or attachment.
    const auto styled = [](const QString& s, const QFont& f) { return StyledText(s, TextAttributes{f, {}, {}}); };

    QTest::newRow("append with same attributes merges")
        << Edit([](StyledText& t) { t.append(QStringLiteral("de"), TextAttributes{courier, {}, {}}); })
        << "abcde" << "5 Courier -";
    QTest::newRow("append with other attributes adds a run")
        << Edit([](StyledText& t) { t.append(QStringLiteral("de"), TextAttributes{times, {}, {}}); })
        << "abcde" << "3 Courier -, 2 Times -";
    QTest::newRow("append without attributes")
        << Edit([](StyledText& t) { t.append(QStringLiteral("\n\n")); })
        << "abc\n\n" << "3 Courier -, 2 - -";
    QTest::newRow("append styled text merges at the seam")
        << Edit([styled](StyledText& t) {
               StyledText tail = styled(QStringLiteral("de"), courier);
               tail.append(QStringLiteral("f"), TextAttributes{times, {}, {}});
               t.append(tail);
           })
        << "abcdef" << "5 Courier -, 1 Times -";
    // Inserting at 1 into the three-character Courier run leaves "a" and "bc" on either side of
    // the Times run, giving three runs.
    QTest::newRow("insert inside a run splits it")
        << Edit([styled](StyledText& t) { t.insert(1, styled(QStringLiteral("XY"), times)); })
        << "aXYbc" << "1 Courier -, 2 Times -, 2 Courier -";
    QTest::newRow("insert with same attributes merges")
        << Edit([styled](StyledText& t) { t.insert(2, styled(QStringLiteral("XY"), courier)); })
        << "abXYc" << "5 Courier -";
    QTest::newRow("insert at the start")
        << Edit([styled](StyledText& t) { t.insert(0, styled(QStringLiteral("X"), times)); })
        << "Xabc" << "1 Times -, 3 Courier -";
    QTest::newRow("insert at the end")
        << Edit([styled](StyledText& t) { t.insert(3, styled(QStringLiteral("X"), times)); })
        << "abcX" << "3 Courier -, 1 Times -";
    // Position 4 is one past the end of "abc"; out-of-range inserts are ignored rather than
    // clamped.
    QTest::newRow("insert past the end does nothing")
        << Edit([styled](StyledText& t) { t.insert(4, styled(QStringLiteral("X"), times)); })
        << "abc" << "3 Courier -";
    QTest::newRow("insert before the start does nothing")
        << Edit([styled](StyledText& t) { t.insert(-1, styled(QStringLiteral("X"), times)); })
        << "abc" << "3 Courier -";
    QTest::newRow("font over the middle")
        << Edit([](StyledText& t) { t.setFont(times, {1, 1}); })
        << "abc" << "1 Courier -, 1 Times -, 1 Courier -";
    QTest::newRow("font set back merges the runs again")
        << Edit([](StyledText& t) {
               t.setFont(times, {1, 1});
               t.setFont(courier, {0, 3});
           })
        << "abc" << "3 Courier -";
    // The range 2 plus 10 reaches far past the three characters, so only "c" changes.
    QTest::newRow("font over a range past the end is clamped")
        << Edit([](StyledText& t) { t.setFont(times, {2, 10}); })
        << "abc" << "2 Courier -, 1 Times -";
    QTest::newRow("font over an empty range changes nothing")
        << Edit([](StyledText& t) { t.setFont(times, {1, 0}); })
        << "abc" << "3 Courier -";
    // "abc\nde" with the last three characters right-aligned; the font range 2..4 covers "c", "\n"
    // and "d", so the Courier-Times boundary splits runs while each run keeps its own alignment,
    // giving 2, 1, 2 and 1.
    QTest::newRow("font across runs keeps their paragraph styles")
        << Edit([](StyledText& t) {
               t.append(QStringLiteral("\nde"), TextAttributes{courier, aligned(ParagraphStyle::Right), {}});
               t.setFont(times, {2, 3});
           })
        << "abc\nde" << "2 Courier -, 1 Times -, 2 Times R, 1 Courier R";
    QTest::newRow("mid cuts runs")
        << Edit([](StyledText& t) {
               t.append(QStringLiteral("de"), TextAttributes{times, {}, {}});
               // mid(2, 2) takes "c" from the Courier run and "d" from the Times run, so both runs
               // survive cut to one character each.
               t = t.mid(2, 2);
           })
        << "cd" << "1 Courier -, 1 Times -";
    QTest::newRow("replacing line feeds keeps the runs")
        << Edit([](StyledText& t) {
               t.append(QStringLiteral("\nd\n"), TextAttributes{times, {}, {}});
               // Each line feed becomes a carriage return in place, so lengths and therefore run
               // boundaries stay the same.
               t.replaceCharacter(u'\n', u'\r');
           })
        << "abc\rd\r" << "3 Courier -, 3 Times -";
}

void TestStyledText::editsKeepRunsExact()
{
    QFETCH(Edit, edit);
    QFETCH(QString, string);
    QFETCH(QString, runs);

    // Every row starts from "abc" in Courier with no paragraph style, the state the expected run
    // lists assume.
    StyledText text(QStringLiteral("abc"), TextAttributes{courier, {}, {}});
    edit(text);

    QCOMPARE(text.string(), string);
    QCOMPARE(describeRuns(text), runs);
}

void TestStyledText::paragraphStyleCoversWholeParagraphs_data()
{
    QTest::addColumn<StyledText::Range>("range");
    QTest::addColumn<QString>("runs");

    // Paragraphs: "one\n" 0-3, "two\r\n" 4-8, "three\n" 9-14, then the empty end.
    QTest::newRow("inside one paragraph") << StyledText::Range{5, 1} << "4 - -, 5 - C, 6 - -";
    // Range 2..4 starts in "one\n" and ends on the "t" of the second paragraph, so both
    // paragraphs, 4 plus 5 characters, become centred.
    QTest::newRow("across a separator") << StyledText::Range{2, 3} << "9 - C, 6 - -";
    // Positions 7 and 8 both belong to the paragraph they end, so a CR LF pair is treated as a
    // single separator of the second paragraph.
    QTest::newRow("on the carriage return of CR LF") << StyledText::Range{7, 1} << "4 - -, 5 - C, 6 - -";
    QTest::newRow("on the line feed of CR LF") << StyledText::Range{8, 1} << "4 - -, 5 - C, 6 - -";
    // An empty range still selects the paragraph holding its location, here "three\n" from 9 to
    // 14.
    QTest::newRow("empty range at a paragraph start") << StyledText::Range{9, 0} << "9 - -, 6 - C";
    // Location 15 is the empty paragraph after the final line feed; it has no characters, so no
    // run changes.
    QTest::newRow("empty range at the end") << StyledText::Range{15, 0} << "15 - -";
    // The range is clamped to the text, so only the paragraph holding location 12 is centred.
    QTest::newRow("range past the end") << StyledText::Range{12, 40} << "9 - -, 6 - C";
}

void TestStyledText::paragraphStyleCoversWholeParagraphs()
{
    QFETCH(StyledText::Range, range);
    QFETCH(QString, runs);

    StyledText text(QStringLiteral("one\ntwo\r\nthree\n"));
    text.setParagraphStyle(aligned(ParagraphStyle::Centered), range);

    QCOMPARE(describeRuns(text), runs);
}

void TestStyledText::paragraphTakesStyleOfItsFirstCharacter()
{
    // A logo line: the attachment is centred, the line feed after it carries the report style.
    StyledText text(QStringLiteral("Title"), TextAttributes{courier, aligned(ParagraphStyle::Centered), {}});
    // "Title" occupies 0 to 4, " and more" 5 to 13 with its line feed at 14, and "next\n" 15 to
    // 19, so the text is 20 characters long.
    text.append(QStringLiteral(" and more\nnext\n"), TextAttributes{courier, reportStyle(), {}});

    // Position 9 lies in a report-styled run, yet the paragraph reports the centred style of its
    // first character "T".
    QCOMPARE(text.paragraphStyleAt(9), aligned(ParagraphStyle::Centered));
    QCOMPARE(text.paragraphStyleAt(16), reportStyle());
    // The empty paragraph at the very end still yields the report style rather than no style.
    QCOMPARE(text.paragraphStyleAt(text.length()), reportStyle());

    const std::unique_ptr<QTextDocument> document = text.toTextDocument();
    QCOMPARE(document->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    // The RTF paragraph is also written as centred, with the report-styled tail inside the same
    // paragraph.
    QVERIFY(text.toRtf().contains("\\pard\\qc\\f0\\fs24 Title and more\\par"));
}

void TestStyledText::findsFirstExactOccurrence_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<OptionalRange>("found");

    QTest::newRow("at the start") << "INVOICE" << OptionalRange(StyledText::Range{0, 7});
    // "# 1" occurs at 8 and again at 23 on the second line; only the first is returned, with its
    // length 3.
    QTest::newRow("first of two") << "# 1" << OptionalRange(StyledText::Range{8, 3});
    QTest::newRow("case must match") << "invoice" << OptionalRange();
    QTest::newRow("absent") << "RECEIPT" << OptionalRange();
    // An empty needle yields no match instead of a match at position 0.
    QTest::newRow("empty string") << "" << OptionalRange();
}

void TestStyledText::findsFirstExactOccurrence()
{
    QFETCH(QString, needle);
    QFETCH(OptionalRange, found);

    const StyledText text(QStringLiteral("INVOICE # 1007\nINVOICE # 1008"));
    QCOMPARE(text.find(needle), found);
}

void TestStyledText::attachmentHoldsImageInCentredParagraph()
{
    QTemporaryDir folder;
    const QString path = writeImage(folder.filePath(QStringLiteral("logo.png")), QSize(4, 2), Qt::red);

    const StyledText logo = StyledText::attachmentForImagePath(path);
    QCOMPARE(logo.string(), QString(QChar::ObjectReplacementCharacter));
    QCOMPARE(logo.paragraphStyleAt(0), aligned(ParagraphStyle::Centered));
    QVERIFY(logo.containsAttachment());
    QCOMPARE(logo.attachments().size(), 1);
    QCOMPARE(logo.attachments().first().filePath(), path);
    QCOMPARE(logo.attachments().first().image().size(), QSize(4, 2));
    // Possible only because writeImage stores 72 dpi, where one pixel equals one point.
    QCOMPARE(logo.attachments().first().sizeInPoints().toSize(), QSize(4, 2));

    // A plain U+FFFC typed into the text is not an attachment.
    StyledText text(QStringLiteral("a") + QChar(QChar::ObjectReplacementCharacter));
    QVERIFY(!text.containsAttachment());
    // The text becomes logo, "a", plain U+FFFC, logo; the plain character merges with "a" into one
    // unstyled run of 2, and each attachment is a one-character centred run.
    text.insert(0, logo);
    text.append(logo);
    QCOMPARE(text.attachments().size(), 2);
    QCOMPARE(describeRuns(text), QStringLiteral("1 - C +image, 2 - -, 1 - C +image"));
}

void TestStyledText::attachmentNeedsAnImage_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("missing file") << "missing.png" << QByteArray();
    QTest::newRow("not an image") << "notes.png" << QByteArray("just some text");
    QTest::newRow("no path") << "" << QByteArray();
}

void TestStyledText::attachmentNeedsAnImage()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);

    QTemporaryDir folder;
    // An empty file name gives an empty path, the "no path" row.
    const QString path = fileName.isEmpty() ? QString() : folder.filePath(fileName);
    // Rows without contents write no file, so the path stays missing.
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    const StyledText logo = StyledText::attachmentForImagePath(path);
    // Any failure to read an image gives an empty StyledText rather than a placeholder character.
    QVERIFY(logo.isEmpty());
    QVERIFY(!logo.containsAttachment());
}

void TestStyledText::rtfOfFixture()
{
    const QFont mono = font(QStringLiteral("DejaVu Sans Mono"), 12);
    StyledText text(QStringLiteral("Title {x}\n"),
                    TextAttributes{font(QStringLiteral("DejaVu Sans"), 14, true), aligned(ParagraphStyle::Centered), {}});
    text.append(QStringLiteral("2 March\n"), TextAttributes{mono, aligned(ParagraphStyle::Right), {}});
    // The 144.5-point stop checks that fractional points survive: times 20 twips per point it
    // becomes \tx2890, as 82 becomes \tx1640 and the 288 head indent \li5760 with a matching
    // negative \fi.
    const ParagraphStyle table{ParagraphStyle::Left, {82, 144.5}, 288};
    text.append(QStringLiteral("Café\t1.50\tC:\\dir 😀\r\n"), TextAttributes{mono, table, {}});
    // U+2028 is a line separator inside the paragraph and comes out as \line, not \par.
    text.append(QStringLiteral("italic\u2028line"), TextAttributes{font(QStringLiteral("DejaVu Sans Mono"), 12, false, true), table, {}});

    // A fixed-pitch family is marked so, so that a reader lacking it takes another fixed-pitch one.
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab560\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset0\\fprq2 DejaVu Sans;}{\\f1\\fmodern\\fcharset0\\fprq1 DejaVu Sans Mono;}}\n"
        "\\pard\\qc\\f0\\fs28\\b Title \\{x\\}\\par\n"
        "\\pard\\qr\\f1\\fs24\\b0 2 March\\par\n"
        "\\pard\\ql\\li5760\\fi-5760\\tx1640\\tx2890 Caf\\u233?\\tab 1.50\\tab C:\\\\dir \\u-10179?\\u-8704?\\par\n"
        "\\pard\\ql\\li5760\\fi-5760\\tx1640\\tx2890\\i italic\\line line}";
    QCOMPARE(text.toRtf(), expected);
}

// A family that is only a generic name or not installed is named as the family that stands in for
// it here, which the reader of the file will know.
void TestStyledText::rtfNamesInstalledFamilies()
{
    StyledText text(QStringLiteral("a\n"), TextAttributes{font(QStringLiteral("monospace"), 12), {}, {}});
    text.append(QStringLiteral("b"), TextAttributes{font(QStringLiteral("No Such Family 4711"), 12), {}, {}});
    const QString rtf = QString::fromLatin1(text.toRtf());
    // Captures the font index, the family class, the pitch digit and the family name of each font
    // table entry.
    const QRegularExpression entry(QStringLiteral("\\{\\\\f(\\d)\\\\(\\w+)\\\\fcharset0\\\\fprq(\\d) ([^;]*);\\}"));
    QStringList families;
    for (auto match = entry.globalMatch(rtf); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString family = found.captured(4);
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
        // The entry's class must be fmodern exactly when the named family is fixed pitch on this
        // system.
        QCOMPARE(found.captured(2) == QLatin1String("fmodern"), QFontInfo(QFont(family)).fixedPitch());
        families << family;
    }
    QCOMPARE(families.size(), 2);
    // The generic name monospace is replaced by the family that Qt resolves it to here.
    QCOMPARE(families.first(), QFontInfo(QFont(QStringLiteral("monospace"))).family());
    QVERIFY2(rtf.contains(QLatin1String("\\fmodern\\fcharset0\\fprq1 ") + families.first()), qPrintable(rtf));
}

void TestStyledText::rtfEmbedsAttachedPictures()
{
    QTemporaryDir folder;
    const QString path = writeImage(folder.filePath(QStringLiteral("logo.png")), QSize(4, 2), Qt::red);
    StyledText text = StyledText::attachmentForImagePath(path);
    text.append(QStringLiteral("\nabc"), TextAttributes{courier, {}, {}});

    // Line breaks only wrap the picture's hex digits; readers skip them.
    const QByteArray rtf = text.toRtf().replace('\n', "");
    const QByteArray picture = "\\pard\\qc{\\pict\\pngblip\\picw4\\pich2\\picwgoal80\\pichgoal40"
        + contentsOf(path).toHex() + "}\\f0\\fs24\\par\\pard\\ql abc}";
    QVERIFY2(rtf.endsWith(picture), rtf.constData());
}

void TestStyledText::rtfdPackageHoldsTextAndFiles()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("other"));
    const QString logo = writeImage(folder.filePath(QStringLiteral("logo.png")), QSize(4, 2), Qt::red);
    // A second file with the same base name but different pixels, to force a renamed copy inside
    // the package.
    const QString sameName = writeImage(folder.filePath(QStringLiteral("other/logo.png")), QSize(2, 2), Qt::blue);

    StyledText text = StyledText::attachmentForImagePath(logo);
    text.append(QStringLiteral("\nmiddle\n"), TextAttributes{courier, {}, {}});
    text.append(StyledText::attachmentForImagePath(sameName));
    // The first logo appears again, so its file must be copied once and referenced twice.
    text.append(StyledText::attachmentForImagePath(logo));

    const QString package = folder.filePath(QStringLiteral("Invoice.rtfd"));
    QString error;
    QVERIFY2(text.writeRtfd(package, &error), qPrintable(error));

    QCOMPARE(QDir(package).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("TXT.rtf"), QStringLiteral("logo 2.png"), QStringLiteral("logo.png")}));
    QCOMPARE(contentsOf(package + QStringLiteral("/logo.png")), contentsOf(logo));
    QCOMPARE(contentsOf(package + QStringLiteral("/logo 2.png")), contentsOf(sameName));
    const QByteArray rtf = contentsOf(package + QStringLiteral("/TXT.rtf"));
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"), rtf.constData());
    // Inside a package, pictures are referenced by file name with sizes in twips (4 by 2 points
    // gives 80 by 40, 2 by 2 gives 40 by 40) instead of being embedded, as the next check
    // confirms.
    QVERIFY2(rtf.contains("\\pard\\qc{{\\*\\NeXTGraphic logo.png \\width80 \\height40}\\'ac}\\f0\\fs24\\par\n"
                          "\\pard\\ql middle\\par\n"
                          "\\pard\\qc{{\\*\\NeXTGraphic logo 2.png \\width40 \\height40}\\'ac}"
                          "{{\\*\\NeXTGraphic logo.png \\width80 \\height40}\\'ac}}"),
             rtf.constData());
    QVERIFY(!rtf.contains("\\pict"));
}

void TestStyledText::rtfdReplacesExistingPackageWhole()
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Report.rtfd"));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Report.rtfd")));
    QFile stale(package + QStringLiteral("/stale.gif"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    QString error;
    // The path ends in a slash, which must still name the same package folder.
    QVERIFY2(StyledText(QStringLiteral("new text")).writeRtfd(package + u'/', &error), qPrintable(error));

    // Only the new text file remains; the stale file of the old package is gone.
    QCOMPARE(QDir(package).entryList(QDir::Files), QStringList(QStringLiteral("TXT.rtf")));
    QVERIFY(contentsOf(package + QStringLiteral("/TXT.rtf")).contains("new text"));
    // No temporary folder is left beside the package.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList(QStringLiteral("Report.rtfd")));
}

void TestStyledText::plainTextIsUtf8()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("invoice.txt"));
    StyledText text(QStringLiteral("Café\t😀\n"), TextAttributes{courier, reportStyle(), {}});
    text.append(QStringLiteral("end"), TextAttributes{times, {}, {}});

    QVERIFY(text.writePlainText(path));
    // é becomes the two bytes C3 A9 and the emoji the four bytes F0 9F 98 80, with tab and line
    // feed kept and no attributes written.
    QCOMPARE(contentsOf(path), QByteArray("Caf\xc3\xa9\t\xf0\x9f\x98\x80\nend"));
}

void TestStyledText::writersReportFailure_data()
{
    QTest::addColumn<Writer>("write");

    // Each member function is wrapped as a callable taking the text as its first argument, so one
    // test body drives all four writers.
    QTest::newRow("rtf") << Writer(&StyledText::writeRtf);
    QTest::newRow("rtfd") << Writer(&StyledText::writeRtfd);
    QTest::newRow("plain text") << Writer(&StyledText::writePlainText);
    QTest::newRow("pdf") << Writer(&StyledText::writePdf);
}

void TestStyledText::writersReportFailure()
{
    QFETCH(Writer, write);

    QTemporaryDir folder;
    // The parent folder does not exist, which every writer must detect before creating anything.
    const QString path = folder.filePath(QStringLiteral("no such folder/invoice"));
    QString error;
    QVERIFY(!write(StyledText(QStringLiteral("text")), path, &error));
    // The message names only the cause, so callers can prefix the file name themselves.
    QCOMPARE(error, QStringLiteral("the folder does not exist")); // the cause; callers name the file
    QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestStyledText::textDocumentKeepsLayout()
{
    QTemporaryDir folder;
    const QString logo = writeImage(folder.filePath(QStringLiteral("logo.png")), QSize(30, 12), Qt::red);
    const StyledText text = sampleInvoice(logo);
    const std::unique_ptr<QTextDocument> document = text.toTextDocument();
    document->setTextWidth(800);
    // Asking for the size forces layout, which the line and cursor positions read below depend on.
    document->size(); // lays the document out
    // Qt lays documents out in pixels at the screen's logical resolution.
    const qreal pixelsPerPoint = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) / 72.0;

    // One block per paragraph and equal plain-text lengths show that no characters or separators
    // were added or dropped.
    QCOMPARE(document->blockCount(), text.paragraphs().size());
    QCOMPARE(document->toPlainText().size(), text.length());

    const QTextBlock logoBlock = document->firstBlock();
    QCOMPARE(logoBlock.blockFormat().alignment(), Qt::AlignHCenter);
    const QTextImageFormat image = logoBlock.begin().fragment().charFormat().toImageFormat();
    QVERIFY(image.isValid());
    // The image is 30 pixels at 72 dpi, 30 points, so its width in the document is 30 points
    // converted to pixels.
    QCOMPARE(image.width(), 30 * pixelsPerPoint);
    QCOMPARE(document->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>().size(), QSize(30, 12));

    QCOMPARE(logoBlock.next().blockFormat().alignment(), Qt::AlignRight);
    // Block lookup by the StyledText position works because the lengths were shown equal above.
    const QTextBlock title = document->findBlock(int(text.find(QStringLiteral("INVOICE"))->location));
    QCOMPARE(title.blockFormat().alignment(), Qt::AlignHCenter);

    // Columns start on the tab stops, measured in points, and long descriptions wrap under
    // themselves at the head indent.
    const QTextBlock row = document->findBlock(int(text.find(QStringLiteral("03/01/2024"))->location));
    QCOMPARE(row.blockFormat().tabPositions().size(), 7);
    QCOMPARE(row.blockFormat().tabPositions().at(0).position, 82 * pixelsPerPoint);
    const QTextLine firstLine = row.layout()->lineAt(0);
    const int hours = row.text().indexOf(QStringLiteral("   2.50"));
    // "   2.50" follows the first tab, so its x position must fall on the first stop; positions
    // are rounded because layout works in fractional pixels.
    QCOMPARE(qRound(firstLine.cursorToX(hours)), qRound(82 * pixelsPerPoint));
    const int description = row.text().indexOf(QStringLiteral("Menu"));
    QCOMPARE(qRound(firstLine.cursorToX(description)), qRound(288 * pixelsPerPoint));
    // The 800-pixel width is too narrow for the long description from the 288-point column onward,
    // so the row must wrap.
    QVERIFY(row.layout()->lineCount() > 1);
    // The second line starts at the head indent, under the description column rather than at the
    // left margin.
    QCOMPARE(qRound(row.layout()->lineAt(1).x()), qRound(288 * pixelsPerPoint));
}

void TestStyledText::textDocumentRoundTrip()
{
    QTemporaryDir folder;
    const QString logo = writeImage(folder.filePath(QStringLiteral("logo.png")), QSize(30, 12), Qt::red);
    const StyledText text = sampleInvoice(logo);

    // Converting to a QTextDocument and back must keep the string, the style of every paragraph,
    // the attachments and the title font.
    const StyledText back = StyledText::fromTextDocument(*text.toTextDocument());

    QCOMPARE(back.string(), text.string());
    for (const StyledText::Paragraph& paragraph : text.paragraphs())
        QCOMPARE(back.paragraphStyleAt(paragraph.range.location), paragraph.style);
    QCOMPARE(back.attachments(), text.attachments());
    const QFont title = back.attributesAt(text.find(QStringLiteral("INVOICE"))->location).font.value();
    QCOMPARE(title.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(title.pointSizeF(), 16.0);
    QVERIFY(title.bold());
}

void TestStyledText::pdfIsWritten()
{
    QTemporaryDir folder;
    const QString logo = writeImage(folder.filePath(QStringLiteral("logo.png")), QSize(30, 12), Qt::red);
    const QString path = folder.filePath(QStringLiteral("invoice.pdf"));
    QString error;
    QVERIFY2(sampleInvoice(logo).writePdf(path, &error), qPrintable(error));

    const QByteArray pdf = contentsOf(path);
    // Only the PDF header, a page object and the end-of-file trailer are checked, not the rendered
    // content.
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.contains("/Type /Page"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
}

void TestStyledText::sampleFilesForVisualCheck()
{
    const QString target = qEnvironmentVariable("TALLYWICK_STYLED_SAMPLES");
    // Without the environment variable this test writes nothing; with it, the four output formats
    // land in that folder for manual inspection.
    if (target.isEmpty())
        QSKIP("set TALLYWICK_STYLED_SAMPLES to a folder to write sample files for a visual check");
    QVERIFY(QDir().mkpath(target));
    QImage logo(240, 60, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    painter.fillRect(QRect(0, 0, 60, 60), QColor(0x2a, 0x6f, 0xb0));
    painter.setFont(font(QStringLiteral("DejaVu Sans"), 28, true));
    painter.drawText(QRect(70, 0, 170, 60), Qt::AlignVCenter, QStringLiteral("Logo"));
    // The painter must stop drawing on the image before it is saved.
    painter.end();
    const QString logoPath = QDir(target).filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoPath));

    const StyledText text = sampleInvoice(logoPath);
    QString error;
    QVERIFY2(text.writeRtf(QDir(target).filePath(QStringLiteral("sample.rtf")), &error), qPrintable(error));
    QVERIFY2(text.writeRtfd(QDir(target).filePath(QStringLiteral("sample.rtfd")), &error), qPrintable(error));
    QVERIFY2(text.writePdf(QDir(target).filePath(QStringLiteral("sample.pdf")), &error), qPrintable(error));
    QVERIFY2(text.writePlainText(QDir(target).filePath(QStringLiteral("sample.txt")), &error), qPrintable(error));
}

// QTEST_MAIN creates the GUI application object that screens, fonts and images in these tests
// need.
QTEST_MAIN(TestStyledText)
#include "tst_styledtext.moc"
