/*
 * Reads and writes XML property lists through libplist, converting to and from QVariant trees of
 * maps, lists, strings, numbers, dates and bytes. Reading rejects NUL bytes, runs the scanner over
 * the text, may use the scanner's rewritten text, and parses it in the C locale. It then checks
 * that the top level is a dictionary or array and converts the tree with TreeReader. Writing
 * builds a plist tree with toPlist and serialises it, also in the C locale. Both directions
 * enforce the same nesting limit and reject text that libplist would cut short at a NUL.
 */
#include "XmlPropertyListCodec.h"

#include "InternedStrings.h"
#include "PropertyList.h"
#include "PropertyListKind.h"
#include "Utf8Text.h"
#include "XmlPropertyListScanner.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>
#include <string_view>

namespace {

// Added to libplist's date seconds to get seconds from the Unix epoch, and taken off again when
// writing.
constexpr qint64 SecondsFrom1970To2001 = 978307200;

// Lets unique_ptr release a plist node, together with its children, through plist_free.
struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// For memory that libplist hands out to be released with free: iterators and dictionary keys.
struct FreeDeleter
{
    void operator()(void* memory) const { std::free(memory); }
};

// libplist reads and writes reals with the C library, which follows the process locale (Qt sets it
// from the environment, so a decimal comma is possible); this thread uses the C locale meanwhile.
class CLocaleScope
{
public:
    // uselocale affects only the calling thread, so other threads keep the process locale during
    // the parse or write.
    CLocaleScope()
        : m_previous(uselocale(cLocale()))
    {
    }
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    // Created once and kept for the life of the process; every scope switches to this same C
    // locale.
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return locale;
    }
    locale_t m_previous;
};

// UTF-8 is checked first, so a malformed string fails the read rather than being converted with
// replacement characters.
bool decodeText(const char* text, qsizetype length, QString& string)
{
    const QByteArrayView bytes(text, length);
    if (!bytes.isValidUtf8()) // a character reference to a surrogate, say
        return false;
    string = textFromUtf8(bytes);
    return true;
}

// plist_t -> QVariant. Depth is bounded by the scanner; the check here only keeps it that way.
class TreeReader
{
public:
    // Returns false and sets error on the first failure; value is only valid when true is
    // returned. Depth rises by one for each dictionary or array entered, so the root container is
    // at depth 1.
    bool read(plist_t node, int depth, QVariant& value)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            QString string;
            if (!decodeText(text, qsizetype(length), string))
                return fail("invalid UTF-8");
            value = QVariant(std::move(string));
            return true;
        }
        case PLIST_DICT:
            return readDictionary(node, depth + 1, value);
        case PLIST_ARRAY:
            return readArray(node, depth + 1, value);
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            value = QVariant(flag != 0);
            return true;
        }
        // Written values go through the same cast, so -1 is stored as 0xFFFFFFFFFFFFFFFF and comes
        // back as -1.
        case PLIST_UINT: {
            // Negative integers come back in two's complement; the scanner kept them within qint64.
            uint64_t integer = 0;
            plist_get_uint_val(node, &integer);
            value = QVariant(qint64(integer));
            return true;
        }
        case PLIST_UID: {
            uint64_t identifier = 0;
            plist_get_uid_val(node, &identifier);
            value = QVariant(qint64(identifier));
            return true;
        }
        case PLIST_REAL: {
            double real = 0;
            plist_get_real_val(node, &real);
            value = QVariant(real);
            return true;
        }
        // The microseconds are read but not used: the value becomes a UTC QDateTime in whole
        // seconds.
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            value = QVariant(QDateTime::fromSecsSinceEpoch(qint64(seconds) + SecondsFrom1970To2001, Qt::UTC));
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            value = QVariant(QByteArray(bytes, qsizetype(length)));
            return true;
        }
        default:
            return fail("malformed XML property list");
        }
    }

    QString error;

private:
    bool readDictionary(plist_t node, int depth, QVariant& value)
    {
        if (depth > PropertyList::MaximumDepth)
            return fail("nesting deeper than 512 levels");
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // The iterator and each key, including the null one that ends the loop, are released with
        // free whether the loop finishes or returns early.
        const std::unique_ptr<void, FreeDeleter> iteratorOwner(iterator);
        QVariantMap dictionary;
        for (;;) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &rawKey, &item);
            const std::unique_ptr<char, FreeDeleter> keyOwner(rawKey);
            if (!rawKey || !item)
                break;
            QString key;
            QVariant itemValue;
            // A key that is invalid UTF-8 fails the whole read, in the same way as an invalid
            // string value.
            if (!internedKey(rawKey, key))
                return fail("invalid UTF-8");
            if (!read(item, depth, itemValue))
                return false;
            dictionary.insert(key, itemValue);
        }
        value = QVariant(std::move(dictionary));
        return true;
    }

    bool readArray(plist_t node, int depth, QVariant& value)
    {
        if (depth > PropertyList::MaximumDepth)
            return fail("nesting deeper than 512 levels");
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        const std::unique_ptr<void, FreeDeleter> iteratorOwner(iterator);
        QVariantList array;
        // The size is known in advance, so the list is allocated only once.
        array.reserve(plist_array_get_size(node));
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iterator, &item);
            if (!item)
                break;
            QVariant itemValue;
            if (!read(item, depth, itemValue))
                return false;
            array.append(std::move(itemValue));
        }
        value = QVariant(std::move(array));
        return true;
    }

    // A key seen before is returned from m_keys without being decoded again; only a new key is
    // decoded and then remembered.
    bool internedKey(const char* rawKey, QString& key)
    {
        const std::string_view text(rawKey);
        if (const QString* known = m_keys.find(text)) {
            key = *known;
            return true;
        }
        if (!decodeText(text.data(), qsizetype(text.size()), key))
            return false;
        m_keys.remember(text, key);
        return true;
    }

    bool fail(const char* message)
    {
        error = QString::fromLatin1(message);
        return false;
    }

    // Shared by every dictionary in one read, so the same key in many dictionaries is decoded only
    // once.
    InternedStrings m_keys;
};

bool utf8WithoutNul(const QString& string, QByteArray& utf8)
{
    utf8 = string.toUtf8();
    return !utf8.contains('\0'); // libplist takes C strings; a NUL would silently cut the text
}

// QVariant -> plist_t; null when the value cannot be written.
plist_t toPlist(const QVariant& value, int level)
{
    // Returns null as soon as any nested value cannot be written. The unique_ptr owning the partly
    // built container then frees it, so a failure leaks nothing.
    const PropertyListKind kind = propertyListKind(value);
    switch (kind) {
    case PropertyListKind::String: {
        QByteArray utf8;
        return utf8WithoutNul(value.toString(), utf8) ? plist_new_string(utf8.constData()) : nullptr;
    }
    case PropertyListKind::Dictionary: {
        // level starts at 0 at the root, so the writer allows one container fewer than the reader,
        // whose check starts counting at 1.
        if (level >= PropertyList::MaximumDepth)
            return nullptr;
        const QVariantMap dictionary = value.toMap();
        PlistPointer node(plist_new_dict());
        for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
            QByteArray key;
            // The key is checked for NUL before the value is converted, so a bad key stops the
            // work before any recursion.
            plist_t item = utf8WithoutNul(entry.key(), key) ? toPlist(entry.value(), level + 1) : nullptr;
            if (!item)
                return nullptr;
            plist_dict_set_item(node.get(), key.constData(), item);
        }
        return node.release();
    }
    case PropertyListKind::Array: {
        if (level >= PropertyList::MaximumDepth)
            return nullptr;
        const QVariantList array = value.toList();
        PlistPointer node(plist_new_array());
        for (const QVariant& element : array) {
            plist_t item = toPlist(element, level + 1);
            if (!item)
                return nullptr;
            plist_array_append_item(node.get(), item);
        }
        return node.release();
    }
    case PropertyListKind::Data: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    case PropertyListKind::Boolean:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case PropertyListKind::Integer:
        // Unsigned values above qint64's maximum are refused, because reading them back would
        // produce a negative number.
        if (value.typeId() == QMetaType::ULongLong
            && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return nullptr;
        return plist_new_uint(uint64_t(value.toLongLong()));
    case PropertyListKind::Real:
        return plist_new_real(value.toDouble());
    case PropertyListKind::Date: {
        // Whole seconds, as the XML form holds them; libplist keeps 32-bit seconds from 2001.
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return nullptr;
        const qint64 milliseconds = date.toMSecsSinceEpoch() - SecondsFrom1970To2001 * 1000;
        // Rounds toward earlier time instead of toward zero. For milliseconds = -1500, -1500/1000
        // is -1 and the remainder -500 is negative, giving -2.
        const qint64 seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return plist_new_date(int32_t(seconds), 0);
    }
    case PropertyListKind::Unsupported:
        break;
    }
    return nullptr;
}

QString messageAtLine(const char* message, QByteArrayView text, const char* position)
{
    const auto line = 1 + std::count(text.data(), position, '\n');
    return QStringLiteral("%1 at line %2").arg(QLatin1String(message)).arg(line);
}

} // namespace

QVariant XmlPropertyListCodec::read(QByteArrayView xml, QString& error)
{
    // The NUL test runs on the raw bytes before the scanner, so it never sees a NUL.
    if (const auto* nul = static_cast<const char*>(std::memchr(xml.data(), 0, xml.size()))) {
        error = messageAtLine("invalid character", xml, nul); // XML has no NUL; libplist would cut texts there
        return {};
    }
    XmlPropertyListScanner scanner(xml);
    if (!scanner.scan()) {
        error = scanner.error();
        return {};
    }
    // Declared outside the if so that its buffer outlives xml, which may then view it.
    QByteArray textWithSplits;
    if (scanner.needsSplits()) {
        textWithSplits = scanner.textWithSplits();
        xml = textWithSplits;
    }
    // plist_from_xml takes a 32-bit length, so a larger input is refused rather than truncated by
    // the cast.
    if (xml.size() > qsizetype(std::numeric_limits<uint32_t>::max())) {
        error = QStringLiteral("file too large");
        return {};
    }

    PlistPointer root;
    {
        // The scope ends straight after parsing, so the TreeReader conversion below runs in the
        // thread's usual locale.
        const CLocaleScope cLocale;
        plist_t node = nullptr;
        plist_from_xml(xml.data(), uint32_t(xml.size()), &node);
        root.reset(node);
    }
    if (!root) {
        error = QStringLiteral("malformed XML property list");
        return {};
    }
    // Only dictionaries and arrays are accepted at the root; a single string or number fails even
    // if it parses.
    const plist_type type = plist_get_node_type(root.get());
    if (type != PLIST_DICT && type != PLIST_ARRAY) {
        error = QStringLiteral("not a dictionary or an array at the top level");
        return {};
    }
    TreeReader reader;
    QVariant value;
    if (!reader.read(root.get(), 0, value)) {
        error = reader.error;
        return {};
    }
    return value;
}

QByteArray XmlPropertyListCodec::write(const QVariant& value)
{
    // An empty QByteArray is returned both when the value cannot be expressed and when
    // serialisation fails.
    const PlistPointer root(toPlist(value, 0));
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    {
        const CLocaleScope cLocale;
        plist_to_xml(root.get(), &xml, &length);
    }
    if (!xml)
        return {};
    // Copied into Qt-owned memory so that libplist's buffer can be freed with its own function
    // straight away.
    QByteArray result(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return result;
}
