#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>

// Property lists in memory are QVariants: QString (string), QVariantMap (dictionary), QVariantList
// (array) and QByteArray (data); the XML form adds bool, qint64 (integer), double (real) and a UTC
// QDateTime (date). The old-style ASCII form only knows strings, dictionaries, arrays and data.
class PLATFORM_EXPORT PropertyList
{
public:
    enum class Format { Xml, Ascii, Binary };

    // Deepest nesting of dictionaries and arrays that reading accepts and writing produces.
    static constexpr int MaximumDepth = 512;

    // By the first bytes: XML after an optional byte order mark and white space (or UTF-16 and
    // UTF-32 text), the binary magic, otherwise the ASCII form.
    static Format detectFormat(const QByteArray& bytes);

    // Reads the XML or the ASCII form, which must hold a dictionary or an array at the top level.
    // XML is read in the encoding its byte order mark or declaration names, the ASCII form as
    // UTF-8; bytes that do not decode are an error, never replaced. On failure answers a
    // null QVariant and, when asked, a short reason such as "unexpected end of file at line 12".
    // The binary form is refused.
    static QVariant read(const QByteArray& bytes, QString* errorMessage = nullptr);

    // The standard XML document. Empty when the value cannot be written: a null value, a string
    // holding a NUL character, a date outside 1932-2069, nesting deeper than MaximumDepth.
    static QByteArray writeXml(const QVariant& value);

    // The ASCII form as 7-bit text: characters outside ASCII become \U escapes, data <hex>. Values
    // the form lacks are written as strings: booleans "YES"/"NO", numbers as decimal text, dates as
    // "yyyy-MM-ddTHH:mm:ssZ". Empty when the value cannot be written (null, too deep).
    static QByteArray writeAscii(const QVariant& value);

    // The keys a dictionary writes first, in this order; its other keys follow in sorted order. For
    // the dictionary at the top, and for the dictionaries in the array under one of its keys.
    struct KeyOrder
    {
        QStringList topLevel;
        QString arrayKey;
        QStringList arrayElements;
    };
    static QByteArray writeAscii(const QVariant& value, const KeyOrder& order);

    // Calls visit(key, value) for every entry, first the keys of first, in its order, then the
    // others sorted; stops when visit answers false, and answers whether it never did.
    template <typename Visit>
    static bool forEachInOrder(const QVariantMap& dictionary, const QStringList& first, Visit visit)
    {
        qsizetype visited = 0;
        for (const QString& key : first) {
            const auto found = dictionary.constFind(key);
            if (found == dictionary.cend())
                continue;
            ++visited;
            if (!visit(found.key(), found.value()))
                return false;
        }
        if (visited == dictionary.size())
            return true;
        for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
            if (!first.contains(entry.key()) && !visit(entry.key(), entry.value()))
                return false;
        }
        return true;
    }
};
