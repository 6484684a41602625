#pragma once

#include "PropertyList.h"
#include "TicksheetExport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>

// Writes a client document as an XML property list straight into bytes, the elements of one array
// (the work list) asked for one at a time, so that a large document is never held as a whole tree
// beside its text. Knows the kinds a document holds (strings, data, dictionaries and arrays) and
// those a later version's keys may hold (booleans, integers, reals, dates).
class TICKSHEET_EXPORT DocumentXmlWriter
{
public:
    using ElementSource = std::function<QVariant(qsizetype index)>;

    // The dictionary with an array of count elements under order.arrayKey, keys in the order
    // given. Empty when a value cannot be written as XML: another kind, or text with characters
    // XML cannot hold (NUL and most other control characters, a lone surrogate).
    static QByteArray write(const QVariantMap& dictionary, const PropertyList::KeyOrder& order, qsizetype count,
                            const ElementSource& element);
};
