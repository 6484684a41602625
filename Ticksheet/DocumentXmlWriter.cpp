/*
 * Builds the text of an XML property list in one growing byte buffer by walking QVariant values
 * recursively. The top-level dictionary's keys are written in the order given, and the streamed
 * array is placed among them with its elements fetched from a callback one at a time. writeValue
 * picks a writer by exact type (string, data, dictionary, array or scalar), and every key and
 * string passes through writeText for escaping. A value that cannot be written makes each caller
 * return false at once, and write then answers an empty array. Indentation is one tab per depth,
 * and a value's caller writes the indent of its line.
 */
#include "DocumentXmlWriter.h"

#include <QDateTime>
#include <QLocale>
#include <QVariantList>

#include <cmath>

namespace {

// Nesting limit for dictionaries and arrays. A value nested deeper makes the whole write fail
// instead of recursing further. Top-level values are at depth 1.
constexpr int MaximumDepth = 512;
// Base64 characters per line inside a data element: 100 bytes encode to 136 characters, which are
// written as two lines of 68.
constexpr qsizetype DataLineLength = 68;

// Writer holds the output in text; one instance writes one document, and write then moves the text
// out.
class Writer
{
public:
    bool writeDocument(const QVariantMap& dictionary, const PropertyList::KeyOrder& order, qsizetype count,
                       const DocumentXmlWriter::ElementSource& element);
    // Left partly written when a write fails, so only a true result from writeDocument means the
    // bytes are usable.
    QByteArray text;

private:
    // order: the keys written first when the value is a dictionary.
    bool writeValue(const QVariant& value, int depth, const QStringList& order = {});
    bool writeDictionaryEntries(const QVariantMap& dictionary, int depth, const QStringList& order);
    bool writeScalar(const QVariant& value);
    bool writeKey(const QString& key, int depth);
    bool writeString(const QString& string);
    bool writeText(const QString& string);
    void writeData(const QByteArray& data, int depth);
    // Appends depth tabs: depth 2 gives two tabs.
    void indent(int depth) { text.append(depth, '\t'); }
};

// Characters XML 1.0 can hold; a carriage return is written as a reference, since readers turn a
// plain one into a line feed.
bool Writer::writeText(const QString& string)
{
    // Plain characters are not copied one by one: flush appends the run from plainFrom up to upTo
    // as UTF-8 whenever an escape is due. For example, "a<b" flushes "a", appends "&lt;", moves
    // plainFrom to 2, and the final flush adds "b".
    const qsizetype length = string.size();
    qsizetype plainFrom = 0;
    const auto flush = [&](qsizetype upTo) {
        if (upTo > plainFrom)
            text.append(QStringView(string).sliced(plainFrom, upTo - plainFrom).toUtf8());
    };
    for (qsizetype index = 0; index < length; ++index) {
        const char16_t unit = string.at(index).unicode();
        const char* replacement = nullptr;
        switch (unit) {
        case u'&': replacement = "&amp;"; break;
        case u'<': replacement = "&lt;"; break;
        case u'>': replacement = "&gt;"; break;
        case u'\r': replacement = "&#13;"; break;
        case u'\t':
        case u'\n':
            continue;
        default:
            // Other C0 controls and the noncharacters U+FFFE and U+FFFF are not allowed in XML
            // 1.0, so the whole value fails; the caller discards what was already appended.
            if (unit < 0x20 || unit == 0xFFFE || unit == 0xFFFF)
                return false;
            // A well-formed surrogate pair stays in the plain run and both units are stepped over;
            // toUtf8 then encodes it as one four-byte character.
            if (QChar::isHighSurrogate(unit) && index + 1 < length && string.at(index + 1).isLowSurrogate()) {
                ++index;
                continue;
            }
            // A surrogate still here is unpaired: a high one with no low one after it, or a lone
            // low one.
            if (QChar::isSurrogate(unit))
                return false;
            continue;
        }
        flush(index);
        text.append(replacement);
        plainFrom = index + 1;
    }
    // Writes the plain run left after the last escape, or the whole string when nothing needed
    // escaping.
    flush(length);
    return true;
}

// Writes no indent of its own, since writeValue's caller has already written it; the element ends
// its line.
bool Writer::writeString(const QString& string)
{
    text.append("<string>");
    if (!writeText(string))
        return false;
    text.append("</string>\n");
    return true;
}

// Indents both the key's line and the next one, so the value that follows starts already at the
// same depth.
bool Writer::writeKey(const QString& key, int depth)
{
    indent(depth);
    text.append("<key>");
    if (!writeText(key))
        return false;
    text.append("</key>\n");
    indent(depth);
    return true;
}

// The Base64 lines and the closing tag sit at the value's own depth. Empty data gives only the
// opening and closing tags.
void Writer::writeData(const QByteArray& data, int depth)
{
    text.append("<data>\n");
    const QByteArray encoded = data.toBase64();
    for (qsizetype from = 0; from < encoded.size(); from += DataLineLength) {
        indent(depth);
        text.append(encoded.mid(from, DataLineLength));
        text.append('\n');
    }
    indent(depth);
    text.append("</data>\n");
}

bool Writer::writeDictionaryEntries(const QVariantMap& dictionary, int depth, const QStringList& order)
{
    return PropertyList::forEachInOrder(dictionary, order, [this, depth](const QString& key, const QVariant& value) {
        return writeKey(key, depth) && writeValue(value, depth);
    });
}

// Kinds only a later version's keys hold, written as the reader reads them back.
bool Writer::writeScalar(const QVariant& value)
{
    // Int and LongLong both go through toLongLong, so either prints in decimal without losing
    // range.
    switch (value.typeId()) {
    case QMetaType::Bool:
        text.append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
        text.append("<integer>").append(QByteArray::number(value.toLongLong())).append("</integer>\n");
        return true;
    case QMetaType::Double: {
        const double real = value.toDouble();
        // NaN and the infinities have no form in the real element, so the write fails.
        if (!std::isfinite(real))
            return false;
        // The shortest digits that read back to the same double: 0.1 is written as "0.1" rather
        // than with seventeen digits.
        text.append("<real>").append(QByteArray::number(real, 'g', QLocale::FloatingPointShortest)).append("</real>\n");
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return false;
        // Converted to UTC before formatting, so the ISO text ends in Z rather than carrying a
        // local offset.
        text.append("<date>").append(date.toUTC().toString(Qt::ISODate).toLatin1()).append("</date>\n");
        return true;
    }
    // Any other type, including a null QVariant, fails the whole write.
    default:
        return false;
    }
}

// Written after the indent of its line.
bool Writer::writeValue(const QVariant& value, int depth, const QStringList& order)
{
    // The type is matched exactly. A QStringList, or any other type that merely converts to one of
    // these, falls through to writeScalar and fails.
    switch (value.typeId()) {
    case QMetaType::QString:
        return writeString(value.toString());
    case QMetaType::QByteArray:
        writeData(value.toByteArray(), depth);
        return true;
    case QMetaType::QVariantMap: {
        // The depth is checked before the opening tag, so that nothing is opened for a value that
        // is refused.
        if (depth >= MaximumDepth)
            return false;
        text.append("<dict>\n");
        // Reading through constData avoids copying the map, and it is valid only because typeId is
        // exactly QVariantMap. The key order applies to this dictionary alone: nested values are
        // written with no order.
        if (!writeDictionaryEntries(*static_cast<const QVariantMap*>(value.constData()), depth + 1, order))
            return false;
        indent(depth);
        text.append("</dict>\n");
        return true;
    }
    case QMetaType::QVariantList: {
        if (depth >= MaximumDepth)
            return false;
        text.append("<array>\n");
        // Each element goes on its own line, one level deeper; no key order is passed down to the
        // elements.
        for (const QVariant& element : *static_cast<const QVariantList*>(value.constData())) {
            indent(depth + 1);
            if (!writeValue(element, depth + 1))
                return false;
        }
        indent(depth);
        text.append("</array>\n");
        return true;
    }
    default:
        return writeScalar(value);
    }
}

// The declaration, the document type and the opening plist and dict come first; top-level entries
// are written at depth 1.
bool Writer::writeDocument(const QVariantMap& dictionary, const PropertyList::KeyOrder& order, qsizetype count,
                           const DocumentXmlWriter::ElementSource& element)
{
    text.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                "<plist version=\"1.0\">\n<dict>\n");
    // Asks the source for each element in turn, so only one element built by the source exists at
    // a time besides the text. Elements use order.arrayElements as their key order. A count of 0
    // writes an empty array.
    const auto writeStreamed = [&] {
        if (!writeKey(order.arrayKey, 1))
            return false;
        text.append("<array>\n");
        for (qsizetype index = 0; index < count; ++index) {
            indent(2);
            if (!writeValue(element(index), 2, order.arrayElements))
                return false;
        }
        indent(1);
        text.append("</array>\n");
        return true;
    };
    // The streamed array in its place in the order: before the first key that comes after it.
    const qsizetype arrayPlace = order.topLevel.indexOf(order.arrayKey);
    // Makes sure the streamed array is written once, whether it goes between keys or at the end.
    bool streamed = false;
    const auto writeEntry = [&](const QString& key, const QVariant& value) {
        // A value the dictionary holds under the array's key is never written; the array comes
        // from the source instead.
        if (key == order.arrayKey)
            return true;
        if (!streamed && arrayPlace >= 0) {
            const qsizetype place = order.topLevel.indexOf(key);
            // Example: topLevel is [A, Work, B] and arrayKey is Work, so arrayPlace is 1. A is at
            // place 0 and is written first; B is at place 2, which is past 1, so the array goes in
            // before B. A key missing from topLevel (place -1) also sets the array off, so the
            // array comes before unlisted keys.
            if (place < 0 || place > arrayPlace) {
                streamed = true;
                if (!writeStreamed())
                    return false;
            }
        }
        return writeKey(key, 1) && writeValue(value, 1);
    };
    if (!PropertyList::forEachInOrder(dictionary, order.topLevel, writeEntry))
        return false;
    // When no key came after the array's place, or when arrayKey is not in topLevel, the array
    // goes last.
    if (!streamed && !writeStreamed())
        return false;
    text.append("</dict>\n</plist>\n");
    return true;
}

} // namespace

// Answers an empty array on any failure. On success the buffer is moved out rather than copied.
QByteArray DocumentXmlWriter::write(const QVariantMap& dictionary, const PropertyList::KeyOrder& order, qsizetype count,
                                    const ElementSource& element)
{
    Writer writer;
    if (!writer.writeDocument(dictionary, order, count, element))
        return {};
    return std::move(writer.text);
}
