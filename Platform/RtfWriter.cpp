/*
 * Turns a StyledText into RTF bytes in one pass. rtf first writes a header whose font table comes
 * from the runs that hold visible characters, then writes each non-empty paragraph: its paragraph
 * formatting, then its characters. Character formatting is written only where it differs from the
 * last font index, size, bold or italic written, and that state carries across paragraphs. Output
 * goes through word, for control words, and through symbol and text, which record whether a space
 * must separate the next plain character from a control word. Attachments become embedded PNG or
 * JPEG pictures or, after setPackageFileNames, references to files stored beside the text.
 */
#include "RtfWriter.h"

#include "StyledText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>

namespace {

// RTF measures lengths in twentieths of a point: 12.5 pt gives 250 twips.
int twips(qreal points)
{
    return qRound(points * 20);
}

// RTF font sizes are in half points: 10.5 pt gives 21. A font without a point size, such as a
// pixel-sized one, counts as 12 pt, which gives 24.
int halfPoints(const QFont& font)
{
    return font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 2) : 24;
}

struct InstalledFamily
{
    QString name;
    bool fixedPitch;
};

// The family the font database gives for a requested one: a generic or missing name
// ("monospace") becomes the installed family that stands in for it, which other programs know.
// Without a font database the name stays as it is.
InstalledFamily installedFamily(const QFont& font)
{
    // Without a GUI application there is no font database; the name is kept, and only "monospace"
    // counts as fixed pitch.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {font.family(), font.family().compare(QLatin1String("monospace"), Qt::CaseInsensitive) == 0};
    // A fresh font with only the family and the style hint, so the lookup depends on nothing else
    // in the run's font.
    QFont request(font.family());
    request.setStyleHint(font.styleHint());
    const QFontInfo info(request);
    return {info.family(), info.fixedPitch()};
}

} // namespace

RtfWriter::RtfWriter(const StyledText& text)
    : _text(text)
{
}

// Switches attachments from embedded pictures to package file references; names[i] is used for the
// i-th attachment written.
void RtfWriter::setPackageFileNames(const QStringList& names)
{
    _packageFileNames = names;
    _inPackage = true;
}

QByteArray RtfWriter::rtf()
{
    writeHeader();
    for (const StyledText::Paragraph& paragraph : _text.paragraphs()) {
        if (paragraph.range.length == 0)
            continue; // the empty end of the text after a final separator
        writeParagraphStyle(paragraph.style);
        writeParagraph(paragraph);
    }
    // Closes the group that writeHeader opened.
    symbol("}");
    return _out;
}

void RtfWriter::writeHeader()
{
    const QFont defaultFont = StyledText::defaultFont();
    // Offset of the current run in the string, because runs carry only their lengths.
    qsizetype runStart = 0;
    QList<QFont> tableFonts;
    for (const StyledText::Run& run : _text.runs()) {
        const QFont font = run.attributes.font.value_or(defaultFont);
        // Only runs with characters other than attachment placeholders add a font. Families are
        // unique by name, and the first run that uses a family supplies its style hint.
        if (hasCharacters(run, runStart) && !_fontFamilies.contains(font.family())) {
            _fontFamilies.append(font.family());
            tableFonts.append(font);
        }
        runStart += run.length;
    }
    // Text without any such run still gets one font, so that \f0 and \deff0 refer to an entry.
    if (_fontFamilies.isEmpty()) {
        _fontFamilies.append(defaultFont.family());
        tableFonts.append(defaultFont);
    }

    symbol("{");
    word("\\rtf1");
    word("\\ansi");
    word("\\ansicpg1252");
    word("\\deff0");
    word("\\deftab", twips(ParagraphStyle::defaultTabInterval));
    symbol("\n{");
    word("\\fonttbl");
    for (qsizetype i = 0; i < _fontFamilies.size(); ++i) {
        const InstalledFamily installed = installedFamily(tableFonts.at(i));
        symbol("{");
        // The position in _fontFamilies is the font number, and writeCharacterFormat finds it
        // again by family name.
        word("\\f", int(i));
        // A reader that lacks the family substitutes one of the same kind: a fixed-pitch one
        // keeps the columns of an invoice aligned.
        word(installed.fixedPitch ? "\\fmodern" : "\\fnil");
        word("\\fcharset0");
        // Pitch 1 is fixed, 2 is variable; it matches the family kind chosen above.
        word(installed.fixedPitch ? "\\fprq1" : "\\fprq2");
        text(installed.name);
        symbol(";}");
    }
    symbol("}\n");
}

bool RtfWriter::hasCharacters(const StyledText::Run& run, qsizetype start) const
{
    // The run's slice of the whole string, starting at the offset that writeHeader keeps.
    const QStringView characters = QStringView(_text.string()).sliced(start, run.length);
    return std::any_of(characters.begin(), characters.end(),
                       [](QChar c) { return c != QChar::ObjectReplacementCharacter; });
}

void RtfWriter::writeParagraph(const StyledText::Paragraph& paragraph)
{
    const QString& characters = _text.string();
    const QFont defaultFont = StyledText::defaultFont();
    // The separator characters are not written as text; the \par below stands for them.
    const qsizetype contentEnd = paragraph.range.end() - paragraph.separatorLength;
    qsizetype position = paragraph.range.location;
    for (const StyledText::Run& run : paragraph.runs) {
        bool formatWritten = false;
        // A run may reach into the separator. The loop stops at contentEnd, but position still
        // advances by the full run length to stay aligned with the next run.
        for (qsizetype i = position; i < std::min(position + run.length, contentEnd); ++i) {
            // A placeholder writes its attachment only if the run carries one, and it never
            // triggers character formatting.
            if (characters.at(i) == QChar::ObjectReplacementCharacter) {
                if (run.attributes.attachment)
                    writeAttachment(*run.attributes.attachment);
                continue;
            }
            // Formatting is written once per run, before its first real character; a run of only
            // placeholders writes none.
            if (!formatWritten)
                writeCharacterFormat(run.attributes.font.value_or(defaultFont));
            formatWritten = true;
            writeCharacter(characters.at(i));
        }
        position += run.length;
    }
    if (paragraph.separatorLength > 0) {
        // The paragraph mark carries a font too; it sets the height of an empty line.
        writeCharacterFormat(paragraph.runs.back().attributes.font.value_or(defaultFont));
        word("\\par");
        symbol("\n");
    }
}

void RtfWriter::writeParagraphStyle(const ParagraphStyle& style)
{
    // \pard resets the paragraph properties, so each paragraph states its own alignment, indent
    // and tabs.
    word("\\pard");
    switch (style.alignment) {
    case ParagraphStyle::Left: word("\\ql"); break;
    case ParagraphStyle::Right: word("\\qr"); break;
    case ParagraphStyle::Centered: word("\\qc"); break;
    }
    // A hanging indent: 36 pt gives \li720\fi-720, so the first line starts at the margin and the
    // following lines at 36 pt.
    if (style.headIndent > 0) {
        word("\\li", twips(style.headIndent));
        word("\\fi", -twips(style.headIndent));
    }
    for (qreal stop : style.tabStops)
        word("\\tx", twips(stop));
}

void RtfWriter::writeCharacterFormat(const QFont& font)
{
    // _font, _halfPoints, _bold and _italic hold what the output has set so far; comparing against
    // them keeps repeated runs free of repeated control words.
    const int fontIndex = int(_fontFamilies.indexOf(font.family()));
    if (fontIndex != _font)
        word("\\f", _font = fontIndex);
    if (halfPoints(font) != _halfPoints)
        word("\\fs", _halfPoints = halfPoints(font));
    if (font.bold() != _bold)
        word((_bold = font.bold()) ? "\\b" : "\\b0");
    if (font.italic() != _italic)
        word((_italic = font.italic()) ? "\\i" : "\\i0");
}

void RtfWriter::writeCharacter(QChar c)
{
    // Tabs and line separators have control words of their own.
    if (c == u'\t')
        word("\\tab");
    else if (c == QChar::LineSeparator)
        word("\\line");
    else if (c.unicode() >= 0x20)
        text(QStringView(&c, 1));
    // Other control characters have no meaning in a document and are left out.
}

void RtfWriter::writeAttachment(const TextAttachment& attachment)
{
    if (_inPackage)
        writePackageReference(attachment);
    else
        writePicture(attachment);
    // Pictures count as well, so the number indexes the package names in document order.
    ++_attachmentNumber;
}

void RtfWriter::writePicture(const TextAttachment& attachment)
{
    QByteArray data = attachment.fileData();
    QByteArray blip = "\\pngblip";
    // PNG and JPEG data go in unchanged.
    if (attachment.imageFormat() == "jpeg" || attachment.imageFormat() == "jpg") {
        blip = "\\jpegblip";
    } else if (attachment.imageFormat() != "png") {
        // Word processors read PNG and JPEG pictures only.
        data.clear();
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // Any other format is encoded again as PNG from the decoded image.
        attachment.image().save(&buffer, "PNG");
    }
    const QSizeF size = attachment.sizeInPoints();
    symbol("{");
    word("\\pict");
    word(blip);
    // \picw and \pich give the size in pixels, \picwgoal and \pichgoal the displayed size in
    // twips.
    word("\\picw", attachment.image().width());
    word("\\pich", attachment.image().height());
    word("\\picwgoal", twips(size.width()));
    word("\\pichgoal", twips(size.height()));
    const QByteArray hex = data.toHex();
    // The hex data goes in lines of 128 digits, that is 64 bytes each.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        symbol("\n" + hex.mid(i, 128));
    symbol("}");
}

void RtfWriter::writePackageReference(const TextAttachment& attachment)
{
    const QSizeF size = attachment.sizeInPoints();
    symbol("{{\\*");
    word("\\NeXTGraphic");
    // Falls back to the attachment's own file name when no package name exists for this number.
    text(_packageFileNames.value(_attachmentNumber, attachment.fileName()));
    symbol(" ");
    word("\\width", twips(size.width()));
    symbol(" ");
    word("\\height", twips(size.height()));
    symbol("}\\'ac}");
}

// Marks that a plain letter or digit now needs a separating space; otherwise \b followed by "old"
// would read as one control word.
void RtfWriter::word(const QByteArray& controlWord)
{
    _out += controlWord;
    _needsDelimiter = true;
}

void RtfWriter::word(const char* controlWord, int value)
{
    word(controlWord + QByteArray::number(value));
}

// Whatever a symbol ends with already ends a control word, so no space is needed after it.
void RtfWriter::symbol(const QByteArray& bytes)
{
    _out += bytes;
    _needsDelimiter = false;
}

void RtfWriter::text(QStringView characters)
{
    for (QChar c : characters) {
        const char16_t unit = c.unicode();
        // Backslash and braces are RTF syntax, so they are escaped with a backslash.
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            symbol(QByteArray("\\") + char(unit));
        } else if (unit >= 0x7F) {
            // Signed 16-bit, as readers expect; characters beyond the BMP go as their two
            // surrogates. The "?" is what readers without Unicode show.
            symbol("\\u" + QByteArray::number(qint16(unit)) + '?');
        } else {
            // Only plain ASCII needs the space; the escapes begin with a backslash and so end a
            // control word themselves.
            if (_needsDelimiter)
                _out += ' ';
            _out += char(unit);
            _needsDelimiter = false;
        }
    }
}
