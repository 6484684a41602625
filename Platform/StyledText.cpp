/*
 * Holds text as one string plus a list of runs, each a length with one TextAttributes, whose
 * lengths add up to the string's length. Appends and inserts merge a run into its neighbour when
 * the attributes are equal. Attribute changes split runs at the range edges, change the runs
 * between and merge equal neighbours back. Paragraphs end at \n, \r, CR LF or U+2029, and a
 * paragraph's style is the one on its first character. Export hands the text to converter and
 * writer classes, and files are written through CheckedFileWriter.
 */
#include "StyledText.h"

#include "CheckedFileWriter.h"
#include "RtfWriter.h"
#include "RtfdPackageWriter.h"
#include "TextDocumentConverter.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

bool isParagraphSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

bool fail(QString* errorString, const QString& message)
{
    if (errorString)
        *errorString = message;
    return false;
}

QPageSize pageSizeFor(const QLocale& locale)
{
    // Letter for the US measurement system and for Canada, A4 for every other locale.
    const bool letter = locale.measurementSystem() == QLocale::ImperialUSSystem
        || locale.territory() == QLocale::Canada;
    return QPageSize(letter ? QPageSize::Letter : QPageSize::A4);
}

} // namespace

StyledText::StyledText(const QString& text, const TextAttributes& attributes)
{
    append(text, attributes);
}

StyledText StyledText::attachmentForImagePath(const QString& path)
{
    const std::optional<TextAttachment> attachment = TextAttachment::fromImageFile(path);
    if (!attachment)
        return {};
    // An attachment is one object replacement character carrying it, centred; an image that cannot
    // be loaded gives empty text.
    return StyledText(QString(QChar::ObjectReplacementCharacter),
                      TextAttributes{std::nullopt, ParagraphStyle{ParagraphStyle::Centered}, attachment});
}

QFont StyledText::defaultFont()
{
    // The general font is often a generic alias ("Sans Serif"); files need the real family.
    QFont font(qGuiApp ? QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family()
                       : QStringLiteral("Helvetica"));
    font.setPointSizeF(12);
    return font;
}

qsizetype StyledText::length() const
{
    return _text.size();
}

bool StyledText::isEmpty() const
{
    return _text.isEmpty();
}

const QString& StyledText::string() const
{
    return _text;
}

const QList<StyledText::Run>& StyledText::runs() const
{
    return _runs;
}

TextAttributes StyledText::attributesAt(qsizetype index) const
{
    // A linear walk over the runs; an index outside the text gives default attributes.
    qsizetype start = 0;
    for (const Run& run : _runs) {
        if (index >= start && index < start + run.length)
            return run.attributes;
        start += run.length;
    }
    return {};
}

StyledText::Range StyledText::fullRange() const
{
    return {0, length()};
}

StyledText::Range StyledText::paragraphRange(qsizetype index) const
{
    // An index equal to the length is allowed and falls in the last, possibly empty, paragraph.
    index = std::clamp<qsizetype>(index, 0, length());
    const qsizetype start = paragraphStart(index);
    return {start, paragraphEnd(index) - start};
}

QList<StyledText::Paragraph> StyledText::paragraphs() const
{
    QList<Paragraph> result;
    qsizetype runIndex = 0;
    qsizetype runStart = 0;
    ParagraphStyle previousStyle;
    // Each paragraph takes the runs overlapping it, cut to its bounds; runIndex and runStart carry
    // over between calls, so the whole scan is linear.
    const auto addParagraph = [&](qsizetype start, qsizetype end) {
        Paragraph paragraph{{start, end - start}, 0, previousStyle, {}};
        paragraph.separatorLength = separatorLength(paragraph.range);
        // Runs that end inside this paragraph are done with after it; the last may go on.
        for (; runIndex < _runs.size() && runStart < end; runStart += _runs.at(runIndex++).length) {
            const Run& run = _runs.at(runIndex);
            const qsizetype runEnd = runStart + run.length;
            paragraph.runs.append({std::min(runEnd, end) - std::max(runStart, start), run.attributes});
            if (runEnd > end)
                break;
        }
        if (!paragraph.runs.isEmpty()) {
            // An empty paragraph has no runs and keeps previousStyle, the style of the last run
            // before it.
            paragraph.style = paragraph.runs.front().attributes.paragraphStyle.value_or(ParagraphStyle{});
            previousStyle = paragraph.runs.back().attributes.paragraphStyle.value_or(ParagraphStyle{});
        }
        result.append(paragraph);
    };
    qsizetype start = 0;
    while (start < length()) {
        const qsizetype end = paragraphEnd(start);
        addParagraph(start, end);
        start = end;
    }
    // Text that is empty or ends with a separator gets a final empty paragraph, so "a\n" yields
    // "a\n" and an empty one at index 2.
    if (isEmpty() || isParagraphSeparator(_text.back()))
        addParagraph(length(), length());
    return result;
}

qsizetype StyledText::separatorLength(const Range& paragraph) const
{
    if (paragraph.length == 0 || !isParagraphSeparator(_text.at(paragraph.end() - 1)))
        return 0;
    // Example: "x\r\n" has separator length 2, "x\n" and "x\r" have 1, and "x" has 0.
    const bool crlf = paragraph.length >= 2 && _text.at(paragraph.end() - 1) == u'\n'
        && _text.at(paragraph.end() - 2) == u'\r';
    return crlf ? 2 : 1;
}

ParagraphStyle StyledText::paragraphStyleAt(qsizetype index) const
{
    const Range paragraph = paragraphRange(index);
    // Only the final paragraph can be empty; it takes its style from the character before it, the
    // previous separator, and an empty text gives the default.
    const qsizetype governing = paragraph.length > 0 ? paragraph.location : paragraph.location - 1;
    if (governing < 0)
        return {};
    return attributesAt(governing).paragraphStyle.value_or(ParagraphStyle{});
}

void StyledText::append(const QString& text, const TextAttributes& attributes)
{
    if (text.isEmpty())
        return;
    _text += text;
    // Equal attributes extend the last run instead of adding one, so adjacent runs stay distinct.
    if (!_runs.isEmpty() && _runs.back().attributes == attributes)
        _runs.back().length += text.size();
    else
        _runs.append({text.size(), attributes});
}

void StyledText::append(const StyledText& other)
{
    for (const Run& run : other._runs) {
        if (!_runs.isEmpty() && _runs.back().attributes == run.attributes)
            _runs.back().length += run.length;
        else
            _runs.append(run);
    }
    _text += other._text;
}

void StyledText::insert(qsizetype index, const StyledText& other)
{
    // An index out of range or an empty insertion changes nothing.
    if (index < 0 || index > length() || other.isEmpty())
        return;
    // Splitting puts a run boundary at the index so the other's runs slot in between;
    // normalizeRuns then merges equal neighbours at both joins.
    const qsizetype at = splitRunAt(index);
    QList<Run> runs = _runs.first(at);
    runs += other._runs;
    runs += _runs.sliced(at);
    _runs = std::move(runs);
    _text.insert(index, other._text);
    normalizeRuns();
}

void StyledText::setFont(const QFont& font, Range range)
{
    changeAttributes(clamped(range), [&font](TextAttributes& attributes) { attributes.font = font; });
}

void StyledText::setParagraphStyle(const ParagraphStyle& style, Range range)
{
    range = clamped(range);
    // The range widens to whole paragraphs, from the start of the first one touched to the end,
    // separator included, of the last; an empty range still covers the paragraph holding its
    // location.
    const qsizetype last = range.length > 0 ? range.end() - 1 : range.location;
    const qsizetype start = paragraphStart(range.location);
    const qsizetype end = last < length() ? paragraphEnd(last) : length();
    changeAttributes({start, end - start}, [&style](TextAttributes& attributes) { attributes.paragraphStyle = style; });
}

void StyledText::replaceCharacter(QChar before, QChar after)
{
    // Only the string changes; runs stay valid because each replacement keeps the length.
    _text.replace(before, after);
}

StyledText StyledText::mid(qsizetype position, qsizetype count) const
{
    // A negative count means to the end, and clamped keeps the range inside the text: on "hello",
    // mid(3, -1) gives "lo" with its attributes.
    const Range range = clamped({position, count < 0 ? length() - position : count});
    StyledText result;
    qsizetype start = 0;
    for (const Run& run : _runs) {
        const qsizetype from = std::max(start, range.location);
        const qsizetype to = std::min(start + run.length, range.end());
        if (from < to)
            result.append(_text.mid(from, to - from), run.attributes);
        start += run.length;
    }
    return result;
}

std::optional<StyledText::Range> StyledText::find(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype index = _text.indexOf(text);
    if (index < 0)
        return std::nullopt;
    return Range{index, text.size()};
}

bool StyledText::containsAttachment() const
{
    return !attachments().isEmpty();
}

QList<TextAttachment> StyledText::attachments() const
{
    QList<TextAttachment> result;
    qsizetype start = 0;
    for (const Run& run : _runs) {
        if (run.attributes.attachment) {
            // Each object replacement character in an attachment run counts once, so two such
            // characters give the attachment twice; other characters in the run give none.
            for (qsizetype i = start; i < start + run.length; ++i) {
                if (_text.at(i) == QChar::ObjectReplacementCharacter)
                    result.append(*run.attributes.attachment);
            }
        }
        start += run.length;
    }
    return result;
}

std::unique_ptr<QTextDocument> StyledText::toTextDocument() const
{
    return TextDocumentConverter::toDocument(*this);
}

StyledText StyledText::fromTextDocument(const QTextDocument& document)
{
    return TextDocumentConverter::fromDocument(document);
}

QByteArray StyledText::toRtf() const
{
    return RtfWriter(*this).rtf();
}

bool StyledText::writeRtf(const QString& path, QString* errorString) const
{
    return CheckedFileWriter::write(path, toRtf(), errorString);
}

bool StyledText::writeRtfd(const QString& folderPath, QString* errorString) const
{
    RtfdPackageWriter writer(*this);
    if (writer.write(folderPath))
        return true;
    return fail(errorString, writer.errorString());
}

bool StyledText::writePlainText(const QString& path, QString* errorString) const
{
    return CheckedFileWriter::write(path, _text.toUtf8(), errorString);
}

bool StyledText::writePdf(const QString& path, QString* errorString) const
{
    // Drawn in memory first: the file is only replaced by a complete PDF.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own block so its destructor finishes the PDF into the buffer
        // before the data is checked.
        QPdfWriter writer(&pdf);
        writer.setPageSize(pageSizeFor(QLocale()));
        // 54 points is three quarters of an inch on each side.
        writer.setPageMargins(QMarginsF(54, 54, 54, 54), QPageLayout::Point);
        // The page is laid out as on screen, one page the size of the printable area, and
        // scaled to the writer: a layout made for the writer itself would leave paragraph
        // margins unscaled and so lose the hanging indent.
        const std::unique_ptr<QTextDocument> document = toTextDocument();
        document->setDocumentMargin(0);
        document->setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size()
                              * TextDocumentConverter::pixelsPerPoint());
        document->print(&writer);
    }
    // An empty buffer means nothing was drawn, and the target file is then left untouched.
    if (pdf.data().isEmpty())
        return fail(errorString, QStringLiteral("the PDF could not be drawn"));
    return CheckedFileWriter::write(path, pdf.data(), errorString);
}

StyledText::Range StyledText::clamped(Range range) const
{
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length());
    // Negative lengths count as zero and the end never precedes the start: {-3, 5} on a
    // 10-character text becomes {0, 2}.
    const qsizetype end = std::clamp<qsizetype>(range.location + std::max<qsizetype>(range.length, 0), start, length());
    return {start, end - start};
}

bool StyledText::isParagraphBoundary(qsizetype index) const
{
    if (index <= 0)
        return true;
    // The spot between \r and \n is no boundary, so a CR LF pair is never split into two
    // paragraphs.
    const bool insideCrLf = _text.at(index - 1) == u'\r' && index < length() && _text.at(index) == u'\n';
    return isParagraphSeparator(_text.at(index - 1)) && !insideCrLf;
}

qsizetype StyledText::paragraphStart(qsizetype index) const
{
    // Walks back to a boundary; index 0 always is one, so the loop ends.
    while (!isParagraphBoundary(index))
        --index;
    return index;
}

qsizetype StyledText::paragraphEnd(qsizetype index) const
{
    for (qsizetype i = index; i < length(); ++i) {
        if (isParagraphSeparator(_text.at(i)))
            return (_text.at(i) == u'\r' && i + 1 < length() && _text.at(i + 1) == u'\n') ? i + 2 : i + 1;
    }
    return length();
}

qsizetype StyledText::splitRunAt(qsizetype index)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < _runs.size(); ++i) {
        // An index already on a run boundary needs no split and answers that run's position.
        if (start == index)
            return i;
        const qsizetype runLength = _runs.at(i).length;
        if (index < start + runLength) {
            Run tail = _runs.at(i);
            // Example: a run of 5 starting at 10, split at 12, becomes runs of 2 and 3, and the
            // answer is the index of the second.
            tail.length = start + runLength - index;
            _runs[i].length = index - start;
            _runs.insert(i + 1, tail);
            return i + 1;
        }
        start += runLength;
    }
    // An index at or past the end answers the run count, so inserting there appends.
    return _runs.size();
}

template<typename Change>
void StyledText::changeAttributes(Range range, Change change)
{
    if (range.length <= 0)
        return;
    const qsizetype first = splitRunAt(range.location);
    // The end is split second; splitRunAt searches afresh, so the run added by the first split is
    // counted and last stays correct.
    const qsizetype last = splitRunAt(range.end());
    for (qsizetype i = first; i < last; ++i)
        change(_runs[i].attributes);
    normalizeRuns();
}

void StyledText::normalizeRuns()
{
    QList<Run> runs;
    runs.reserve(_runs.size());
    for (const Run& run : std::as_const(_runs)) {
        // Zero-length runs are dropped and equal neighbours merged, restoring the rule that
        // adjacent runs differ.
        if (run.length <= 0)
            continue;
        if (!runs.isEmpty() && runs.back().attributes == run.attributes)
            runs.back().length += run.length;
        else
            runs.append(run);
    }
    _runs = std::move(runs);
}
