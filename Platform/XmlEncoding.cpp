/*
 * Turns XML bytes into UTF-8 text whose declaration names UTF-8. It first checks for UTF-16 or
 * UTF-32 by byte-order mark or by how the first "<" is laid out. Otherwise it checks for a UTF-8
 * mark, then reads the declared encoding name. ISO-8859-1 and windows-1252 are converted here;
 * other names go to a Qt decoder. Every decoded text is checked for decoder errors and lone
 * surrogates before its declaration is rewritten and it is encoded as UTF-8.
 */
#include "XmlEncoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace {

// The decoder to use and how many leading bytes to drop before decoding; the count is 0 when the
// width was inferred from "<".
struct WideForm
{
    QStringConverter::Encoding encoding;
    qsizetype byteOrderMarkLength;
};

// UTF-32 before UTF-16: the UTF-32 little-endian mark begins like the UTF-16 one. (Views with
// explicit lengths: the patterns hold NUL bytes.)
std::optional<WideForm> wideForm(QByteArrayView bytes)
{
    using Encoding = QStringConverter::Encoding;
    // The four-byte patterns must come before the two-byte ones because they share prefixes. For
    // example, "\xFF\xFE\x00\x00" also starts with "\xFF\xFE", and "<\x00\x00\x00" also starts
    // with "<\x00".
    if (bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return WideForm{Encoding::Utf32BE, 4};
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)))
        return WideForm{Encoding::Utf32LE, 4};
    if (bytes.startsWith("\xFE\xFF"))
        return WideForm{Encoding::Utf16BE, 2};
    if (bytes.startsWith("\xFF\xFE"))
        return WideForm{Encoding::Utf16LE, 2};
    // Without a mark, the first "<" tells the width and the byte order.
    if (bytes.startsWith(QByteArrayView("\x00\x00\x00<", 4)))
        return WideForm{Encoding::Utf32BE, 0};
    if (bytes.startsWith(QByteArrayView("<\x00\x00\x00", 4)))
        return WideForm{Encoding::Utf32LE, 0};
    if (bytes.startsWith(QByteArrayView("\x00<", 2)))
        return WideForm{Encoding::Utf16BE, 0};
    if (bytes.startsWith(QByteArrayView("<\x00", 2)))
        return WideForm{Encoding::Utf16LE, 0};
    return std::nullopt;
}

// The encoding named in the declaration at the start of ASCII-compatible bytes, lower case; ""
// when there is no declaration or it names none.
QByteArray declaredEncoding(QByteArrayView bytes)
{
    // Only whitespace may come before "<?xml"; any other leading byte means there is no
    // declaration.
    qsizetype start = 0;
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    const QByteArrayView text = bytes.sliced(start);
    if (!text.startsWith("<?xml"))
        return {};
    // The search for the encoding attribute stops at the first "?>", so an "encoding=" later in
    // the document is never taken.
    const qsizetype end = text.indexOf("?>");
    if (end < 0)
        return {};
    // Needs whitespace before "encoding" and accepts either quote style; group 1 holds a
    // double-quoted value, group 2 a single-quoted one. For encoding='ISO-8859-1' the result is
    // "iso-8859-1".
    static const QRegularExpression name(QStringLiteral("\\sencoding\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    const QRegularExpressionMatch match = name.match(QString::fromLatin1(text.first(end)));
    if (!match.hasMatch())
        return {};
    const QString found = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
    return found.trimmed().toLatin1().toLower();
}

// windows-1252 differs from ISO-8859-1 in 0x80-0x9F only; its five unused bytes keep their
// ISO-8859-1 control characters.
QString fromWindows1252(QByteArrayView bytes)
{
    static constexpr std::array<char16_t, 32> high = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Each byte becomes exactly one UTF-16 unit, so the text has the same length as the input.
    // Bytes outside 0x80–0x9F keep their own value as the code point.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto unit = static_cast<unsigned char>(byte);
        *out++ = QChar(unit >= 0x80 && unit < 0xA0 ? high[unit - 0x80] : char16_t(unit));
    }
    return text;
}

// A surrogate without its partner is no character; the decoders let it through.
bool hasLoneSurrogate(QStringView text)
{
    // A high surrogate directly followed by a low one is a valid pair, and both are skipped. Any
    // other surrogate, such as a high one at the end or a low one on its own, makes the result
    // true.
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text[index];
        if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
            ++index;
        else if (unit.isSurrogate())
            return true;
    }
    return false;
}

std::optional<QString> decodeStrictly(QStringDecoder& decoder, QByteArrayView bytes)
{
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || hasLoneSurrogate(text))
        return std::nullopt;
    return text;
}

// The declaration, if any, made to name UTF-8, since the text is handed on as UTF-8.
QByteArray asUtf8Document(QString text)
{
    // Only the quoted value (group 2) is replaced, so the spacing around "=" stays as it was.
    static const QRegularExpression encoding(QStringLiteral("(\\sencoding\\s*=\\s*)(\"[^\"]*\"|'[^']*')"));
    const qsizetype start = text.indexOf(QLatin1String("<?xml"));
    const qsizetype end = start < 0 ? -1 : text.indexOf(QLatin1String("?>"), start);
    // Rewrites the declaration only when it is the first non-whitespace in the text. The match
    // starts at "<?xml" and stops at "?>", so the rewrite stays inside the declaration.
    if (end >= 0 && text.first(start).trimmed().isEmpty()) {
        const QRegularExpressionMatch match = encoding.match(text.first(end), start);
        if (match.hasMatch())
            text.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("\"UTF-8\""));
    }
    return text.toUtf8();
}

// Exact, case-sensitive comparison, so callers pass names already in lower case.
bool isOneOf(const QByteArray& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

} // namespace

bool XmlEncoding::startsAsWideText(const QByteArray& bytes)
{
    return wideForm(bytes).has_value();
}

std::optional<QByteArray> XmlEncoding::toUtf8(const QByteArray& bytes, QString& error)
{
    if (const std::optional<WideForm> wide = wideForm(bytes)) {
        QStringDecoder decoder(wide->encoding);
        // The number of bytes in one code unit; the byte count after the mark must be a multiple
        // of it. For example, 7 bytes of UTF-16 fail as "invalid UTF-16" without being decoded.
        const qsizetype unit = wide->encoding == QStringConverter::Utf32BE || wide->encoding == QStringConverter::Utf32LE ? 4 : 2;
        const QByteArrayView text = QByteArrayView(bytes).sliced(wide->byteOrderMarkLength);
        std::optional<QString> decoded;
        if (text.size() % unit == 0)
            decoded = decodeStrictly(decoder, text);
        if (!decoded) {
            error = QStringLiteral("invalid UTF-%1").arg(unit * 8);
            return std::nullopt;
        }
        return asUtf8Document(std::move(*decoded));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.sliced(3); // the mark outranks whatever the declaration says
    const QByteArray name = declaredEncoding(bytes);
    // With no declaration the bytes are taken as UTF-8, and they come back unchanged and
    // unvalidated.
    if (name.isEmpty() || isOneOf(name, {"utf-8", "utf8", "us-ascii", "ascii"}))
        return bytes;
    if (isOneOf(name, {"iso-8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "iso-ir-100", "cp819", "ibm819"}))
        return asUtf8Document(QString::fromLatin1(bytes));
    if (isOneOf(name, {"windows-1252", "cp1252", "x-cp1252"}))
        return asUtf8Document(fromWindows1252(bytes));
    // Drops "-" and "_" so that spellings such as "utf-16le", "UTF_16" or "ucs-2" all match a
    // single prefix test.
    const QByteArray bare = QByteArray(name).replace('-', "").replace('_', "");
    // The bytes did not begin in a wide form, which was tested first, so a declaration naming a
    // wide encoding cannot describe them.
    if (bare.startsWith("utf16") || bare.startsWith("utf32") || bare.startsWith("ucs")) {
        error = QStringLiteral("it declares %1 but is not written in it").arg(QString::fromLatin1(name.toUpper()));
        return std::nullopt;
    }
    // Any other name is looked up by Qt; an unknown name gives an invalid decoder rather than a
    // guessed one.
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) {
        error = QStringLiteral("the encoding \"%1\" is not supported").arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    std::optional<QString> decoded = decodeStrictly(decoder, bytes);
    if (!decoded) {
        error = QStringLiteral("invalid %1").arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    return asUtf8Document(std::move(*decoded));
}
