/*
 * Turns a QVariant tree into old-style ASCII property list text that AsciiPropertyListReader can
 * read back. write() runs one writer per call; writeValue picks a form from propertyListKind and
 * recurses through writeDictionary and writeArray, carrying the nesting level, which sets the
 * indent and the depth limit, and the keys to write first. Any value that cannot be written fails
 * the whole call, which then answers an empty array rather than partial text.
 */
#include "AsciiPropertyListWriter.h"

#include "PropertyList.h"
#include "PropertyListKind.h"

#include <QDateTime>
#include <QLocale>
#include <QVariantList>
#include <QVariantMap>

namespace {

bool isUnquotedCharacter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// Unquoted text must not be empty and must not open a comment when read back.
bool needsQuotes(const QString& string)
{
    // Unquoted "a//b" would read back as "a" followed by a comment.
    if (string.isEmpty() || string.contains(QLatin1String("//")) || string.contains(QLatin1String("/*")))
        return true;
    for (const QChar c : string) {
        if (!isUnquotedCharacter(c.unicode()))
            return true;
    }
    return false;
}

// Booleans, numbers and dates are written as strings and read back as strings: true gives YES, a
// real the fewest digits that give the same double (0.1 gives "0.1"), a date its ISO text in UTC.
QString textOf(const QVariant& value, PropertyListKind kind)
{
    switch (kind) {
    case PropertyListKind::Boolean:
        return value.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    case PropertyListKind::Real:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case PropertyListKind::Date:
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

} // namespace

QByteArray AsciiPropertyListWriter::write(const QVariant& value, const PropertyList::KeyOrder* order)
{
    AsciiPropertyListWriter writer;
    writer.m_order = order;
    if (!writer.writeValue(value, 0, order ? &order->topLevel : nullptr))
        return {};
    // The text ends with a newline after the top-level value.
    writer.m_text.append('\n');
    return writer.m_text;
}

bool AsciiPropertyListWriter::writeValue(const QVariant& value, int level, const QStringList* order)
{
    const PropertyListKind kind = propertyListKind(value);
    switch (kind) {
    case PropertyListKind::Dictionary:
        return writeDictionary(value.toMap(), level, order);
    case PropertyListKind::Array:
        return writeArray(value.toList(), level, order);
    case PropertyListKind::Data:
        m_text.append('<').append(value.toByteArray().toHex()).append('>');
        return true;
    // The false travels up through every level, so write answers empty.
    case PropertyListKind::Unsupported:
        return false;
    default:
        writeString(textOf(value, kind));
        return true;
    }
}

bool AsciiPropertyListWriter::writeDictionary(const QVariantMap& dictionary, int level, const QStringList* order)
{
    // level 0 is the outermost container, so the 513th nested container fails, the same limit at
    // which the reader stops.
    if (level >= PropertyList::MaximumDepth)
        return false;
    if (dictionary.isEmpty()) {
        m_text.append("{}");
        return true;
    }
    m_text.append("{\n");
    const auto writeEntry = [this, level](const QString& key, const QVariant& value) {
        writeIndent(level + 1);
        writeString(key);
        m_text.append(" = ");
        // Only the top-level dictionary's entry named arrayKey passes arrayElements down; every
        // other nested value gets no order.
        const bool ordered = m_order && level == 0 && key == m_order->arrayKey;
        if (!writeValue(value, level + 1, ordered ? &m_order->arrayElements : nullptr))
            return false;
        m_text.append(";\n");
        return true;
    };
    // Without an order an empty list is passed, so every key is written in the sorted part.
    if (!PropertyList::forEachInOrder(dictionary, order ? *order : QStringList(), writeEntry))
        return false;
    writeIndent(level);
    m_text.append('}');
    return true;
}

bool AsciiPropertyListWriter::writeArray(const QVariantList& array, int level, const QStringList* order)
{
    if (level >= PropertyList::MaximumDepth)
        return false;
    if (array.isEmpty()) {
        m_text.append("()");
        return true;
    }
    m_text.append("(\n");
    for (qsizetype index = 0; index < array.size(); ++index) {
        writeIndent(level + 1);
        if (!writeValue(array.at(index), level + 1, order))
            return false;
        // Commas go between items, none after the last.
        m_text.append(index + 1 < array.size() ? ",\n" : "\n");
    }
    writeIndent(level);
    m_text.append(')');
    return true;
}

void AsciiPropertyListWriter::writeString(const QString& string)
{
    if (needsQuotes(string)) {
        writeQuoted(string);
        return;
    }
    // A string that needs no quotes holds only ASCII from the unquoted set, so narrowing each unit
    // to a char loses nothing.
    for (const QChar c : string)
        m_text.append(char(c.unicode()));
}

// Everything outside printable ASCII becomes an escape, so the output stays 7-bit. A surrogate
// without its partner cannot be read back and is written as U+FFFD.
void AsciiPropertyListWriter::writeQuoted(const QString& string)
{
    m_text.append('"');
    const qsizetype length = string.size();
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t unit = string.at(index).unicode();
        switch (unit) {
        case u'"': m_text.append("\\\""); continue;
        case u'\\': m_text.append("\\\\"); continue;
        case u'\n': m_text.append("\\n"); continue;
        case u'\t': m_text.append("\\t"); continue;
        case u'\r': m_text.append("\\r"); continue;
        default: break;
        }
        // Printable ASCII stays as it is; "é" becomes "\U00e9", and control characters other than
        // newline, tab and return also become \U escapes.
        if (unit >= 0x20 && unit < 0x7F) {
            m_text.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && index + 1 < length && string.at(index + 1).isLowSurrogate()) {
            writeUnitEscape(unit);
            writeUnitEscape(string.at(++index).unicode());
        } else if (QChar::isSurrogate(unit)) {
            writeUnitEscape(QChar::ReplacementCharacter);
        } else {
            writeUnitEscape(unit);
        }
    }
    m_text.append('"');
}

void AsciiPropertyListWriter::writeUnitEscape(char16_t unit)
{
    // Four lowercase hex digits, most significant first: 0x00E9 gives "\U00e9".
    static const char digits[] = "0123456789abcdef";
    const char escape[] = {'\\', 'U', digits[unit >> 12], digits[(unit >> 8) & 0xF], digits[(unit >> 4) & 0xF],
                           digits[unit & 0xF]};
    m_text.append(escape, sizeof escape);
}

void AsciiPropertyListWriter::writeIndent(int level)
{
    // Four spaces for each level.
    m_text.append(qsizetype(level) * 4, ' ');
}
