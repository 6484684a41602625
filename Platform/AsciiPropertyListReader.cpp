/*
 * Parses old-style ASCII property list text into a QVariant tree: braces give a QVariantMap,
 * parentheses a QVariantList, angle brackets hex data as a QByteArray, and every other value a
 * QString. read() insists on a dictionary or array at the top and on nothing but space and
 * comments after it. The recursive readValue, readDictionary and readArray share one cursor,
 * m_position, and pass the nesting depth down so that nesting past PropertyList::MaximumDepth
 * fails. Each failure goes through fail(), which records a message with the line of the cursor in
 * m_error and answers false; read() then answers a null QVariant.
 */
#include "AsciiPropertyListReader.h"

#include "PropertyList.h"
#include "Utf8Text.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// The characters a string may hold without quotes; a string stops at the first character outside
// this set, so in "a=b" the key is "a".
bool isUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The character a one-letter escape stands for, or 0 when the letter is no escape of its own.
char16_t simpleEscape(char letter)
{
    switch (letter) {
    case 'n': return u'\n';
    case 't': return u'\t';
    case 'r': return u'\r';
    case 'b': return u'\b';
    case 'f': return u'\f';
    case 'a': return u'\a';
    case 'v': return u'\v';
    case '"': return u'"';
    case '\\': return u'\\';
    default: return 0;
    }
}

const char* const InvalidEscape = "invalid \\U escape";
const char* const TooDeep = "nesting deeper than 512 levels";
static_assert(PropertyList::MaximumDepth == 512, "TooDeep names the limit");

} // namespace

AsciiPropertyListReader::AsciiPropertyListReader(QByteArrayView text)
    : m_begin(text.data())
    , m_position(text.data())
    , m_end(text.data() + text.size())
{
}

QVariant AsciiPropertyListReader::read()
{
    if (!skipSpace())
        return {};
    // Text of nothing but whitespace and comments counts as empty.
    if (atEnd()) {
        m_error = QStringLiteral("empty file");
        return {};
    }
    // A bare string at the top is refused here, although readValue could read one.
    if (*m_position != '{' && *m_position != '(') {
        m_error = QStringLiteral("not a property list");
        return {};
    }
    QVariant value;
    // Depth starts at 0, so the outermost dictionary or array is checked at depth 1.
    if (!readValue(value, 0) || !skipSpace())
        return {};
    if (!atEnd()) {
        fail("unexpected text after the end");
        return {};
    }
    return value;
}

// Reads one value of any kind at the cursor. depth is that of the enclosing container; only a new
// dictionary or array adds one to it.
bool AsciiPropertyListReader::readValue(QVariant& value, int depth)
{
    if (!skipSpace())
        return false;
    if (atEnd())
        return failAtEnd();
    switch (*m_position) {
    case '{':
        return readDictionary(value, depth + 1);
    case '(':
        return readArray(value, depth + 1);
    case '<': {
        QByteArray data;
        if (!readData(data))
            return false;
        value = QVariant(std::move(data));
        return true;
    }
    // Anything else must be a string, quoted or not; readString fails at a character that can
    // start neither.
    default: {
        QString string;
        if (!readString(string))
            return false;
        value = QVariant(std::move(string));
        return true;
    }
    }
}

bool AsciiPropertyListReader::readDictionary(QVariant& value, int depth)
{
    // With a limit of 512, the 512th nested container still reads and the 513th fails.
    if (depth > PropertyList::MaximumDepth)
        return fail(TooDeep);
    ++m_position;
    QVariantMap dictionary;
    for (;;) {
        if (!skipSpace())
            return false;
        if (atEnd())
            return failAtEnd();
        if (*m_position == '}') {
            ++m_position;
            break;
        }
        if (*m_position == '{' || *m_position == '(' || *m_position == '<')
            return fail("dictionary key is not a string");
        QString key;
        QVariant item;
        // Every entry needs its own ';', the last one included, as in "{a = 1; b = (x);}".
        if (!readString(key) || !skipSpace() || !expect('=', "expected '='") || !readValue(item, depth)
            || !skipSpace() || !expect(';', "expected ';'"))
            return false;
        // A repeated key keeps the value it was given last, since insert replaces.
        dictionary.insert(key, item);
    }
    value = QVariant(std::move(dictionary));
    return true;
}

bool AsciiPropertyListReader::readArray(QVariant& value, int depth)
{
    if (depth > PropertyList::MaximumDepth)
        return fail(TooDeep);
    ++m_position;
    QVariantList array;
    for (;;) {
        if (!skipSpace())
            return false;
        if (atEnd())
            return failAtEnd();
        // The loop looks for ')' before each item, so a comma before the close is accepted: "(a,
        // b,)" reads as two items.
        if (*m_position == ')') {
            ++m_position;
            break;
        }
        QVariant item;
        if (!readValue(item, depth) || !skipSpace())
            return false;
        array.append(std::move(item));
        if (atEnd())
            return failAtEnd();
        if (*m_position == ',') {
            ++m_position;
        } else if (*m_position != ')') {
            return fail("expected ',' or ')'");
        }
    }
    value = QVariant(std::move(array));
    return true;
}

// Callers have checked that the cursor is not at the end, so the first character can be read.
bool AsciiPropertyListReader::readString(QString& string)
{
    if (*m_position == '"')
        return readQuotedString(string);
    const char* start = m_position;
    while (m_position != m_end && isUnquotedCharacter(*m_position))
        ++m_position;
    if (m_position == start)
        return fail("unexpected character");
    string = shortString(std::string_view(start, m_position - start));
    return true;
}

// A text that m_interned already holds is answered from there; otherwise it is decoded as UTF-8
// and remembered, so a later equal text can be found.
QString AsciiPropertyListReader::shortString(std::string_view text)
{
    if (const QString* known = m_interned.find(text))
        return *known;
    QString string = textFromUtf8(QByteArrayView(text.data(), qsizetype(text.size())));
    m_interned.remember(text, string);
    return string;
}

// Scans from the opening quote to each quote or backslash, taking the plain run before it as UTF-8
// in one piece.
bool AsciiPropertyListReader::readQuotedString(QString& string)
{
    ++m_position;
    QString text;
    char16_t pendingHighSurrogate = 0;
    for (;;) {
        const char* stop = m_position;
        while (stop != m_end && *stop != '"' && *stop != '\\')
            ++stop;
        if (stop == m_end) {
            m_position = stop;
            return failAtEnd();
        }
        const std::string_view part(m_position, stop - m_position);
        m_position = stop;
        // A string without escapes ends at its first stop and comes straight from its bytes; only
        // strings with escapes are built up in text.
        if (*stop == '"' && text.isEmpty() && !pendingHighSurrogate) {
            ++m_position;
            string = shortString(part); // no escapes: the common case
            return true;
        }
        if (!part.empty()) {
            // A high-surrogate escape must be followed at once by another escape; plain text
            // between the two fails.
            if (pendingHighSurrogate)
                return fail(InvalidEscape);
            text += textFromUtf8(QByteArrayView(part.data(), qsizetype(part.size())));
        }
        if (*m_position == '"') {
            if (pendingHighSurrogate)
                return fail(InvalidEscape);
            ++m_position;
            string = std::move(text);
            return true;
        }
        if (!readEscape(text, pendingHighSurrogate))
            return false;
    }
}

// At a backslash inside quotes. \U takes four hex digits giving one UTF-16 unit; a high surrogate
// must be followed at once by an escaped low one. An unknown escape stands for the character itself.
bool AsciiPropertyListReader::readEscape(QString& text, char16_t& pendingHighSurrogate)
{
    // Steps past the backslash to the escape's letter.
    ++m_position;
    if (atEnd())
        return failAtEnd();
    const char letter = *m_position;
    // "\U00e9" gives one UTF-16 unit; a high and a low surrogate escape in a row are joined into
    // one character outside the Basic Multilingual Plane.
    if (letter == 'U' || letter == 'u') {
        ++m_position;
        char16_t unit = 0;
        for (int digit = 0; digit < 4; ++digit, ++m_position) {
            const int value = atEnd() ? -1 : hexValue(*m_position);
            if (value < 0)
                return fail(InvalidEscape);
            // Each hex digit shifts in four bits: "00e9" builds 0x00E9.
            unit = char16_t(unit << 4 | value);
        }
        if (pendingHighSurrogate) {
            if (!isLowSurrogate(unit))
                return fail(InvalidEscape);
            text += QChar(pendingHighSurrogate);
            text += QChar(unit);
            pendingHighSurrogate = 0;
        } else if (isHighSurrogate(unit)) {
            pendingHighSurrogate = unit;
        } else if (isLowSurrogate(unit)) {
            return fail(InvalidEscape);
        } else {
            text += QChar(unit);
        }
        return true;
    }
    if (pendingHighSurrogate)
        return fail(InvalidEscape);
    // The letter is the first octal digit, so the cursor stays on it: "\101" gives 65, and in
    // "\1019" the final 9 is ordinary text.
    if (letter >= '0' && letter <= '7') {
        // Up to three octal digits: the character with that code (Latin-1 above 127).
        char16_t code = 0;
        for (int digit = 0; digit < 3 && !atEnd() && *m_position >= '0' && *m_position <= '7'; ++digit, ++m_position)
            code = char16_t(code * 8 + (*m_position - '0'));
        text += QChar(code);
        return true;
    }
    // An unknown letter is not consumed, so the next pass copies it as plain text: "\q" gives "q".
    if (const char16_t character = simpleEscape(letter)) {
        text += QChar(character);
        ++m_position;
    }
    return true;
}

// Hex digits between '<' and the first '>', with whitespace anywhere ignored: "<0a 1B>" gives the
// two bytes 0x0A and 0x1B. A non-hex character or an odd count of digits fails.
bool AsciiPropertyListReader::readData(QByteArray& data)
{
    ++m_position;
    const auto* close = static_cast<const char*>(std::memchr(m_position, '>', m_end - m_position));
    if (!close) {
        m_position = m_end;
        return failAtEnd();
    }
    // Two digits make one byte, so half the span is the most the data can need.
    data.reserve((close - m_position) / 2);
    int high = -1;
    for (; m_position != close; ++m_position) {
        if (isSpace(*m_position))
            continue;
        const int nibble = hexValue(*m_position);
        if (nibble < 0)
            return fail("invalid data");
        if (high < 0) {
            high = nibble;
        } else {
            data.append(char(high << 4 | nibble));
            high = -1;
        }
    }
    if (high >= 0)
        return fail("invalid data");
    ++m_position;
    return true;
}

bool AsciiPropertyListReader::skipSpace()
{
    while (m_position != m_end) {
        const char c = *m_position;
        if (isSpace(c)) {
            ++m_position;
        } else if (c == '/' && m_end - m_position >= 2 && m_position[1] == '/') {
            const auto* newline = static_cast<const char*>(std::memchr(m_position, '\n', m_end - m_position));
            m_position = newline ? newline + 1 : m_end;
        } else if (c == '/' && m_end - m_position >= 2 && m_position[1] == '*') {
            const std::string_view rest(m_position + 2, m_end - m_position - 2);
            const auto close = rest.find("*/");
            if (close == std::string_view::npos) {
                m_position = m_end;
                return failAtEnd();
            }
            m_position += 2 + close + 2;
        } else {
            break;
        }
    }
    return true;
}

bool AsciiPropertyListReader::expect(char wanted, const char* message)
{
    if (atEnd())
        return failAtEnd();
    if (*m_position != wanted)
        return fail(message);
    ++m_position;
    return true;
}

bool AsciiPropertyListReader::fail(const char* message)
{
    const auto line = 1 + std::count(m_begin, m_position, '\n');
    m_error = QStringLiteral("%1 at line %2").arg(QLatin1String(message)).arg(line);
    return false;
}

bool AsciiPropertyListReader::failAtEnd()
{
    // The cursor moves to the end first, so the error names the text's last line.
    m_position = m_end;
    return fail("unexpected end of file");
}
