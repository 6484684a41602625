#pragma once

#include "PropertyList.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Writes the old-style ASCII property list as 7-bit text, indented four spaces a level. Used
// through PropertyList::writeAscii.
class AsciiPropertyListWriter
{
public:
    // Empty when the value cannot be written (a null value, nesting too deep). Dictionaries
    // write their keys sorted, except those order names.
    static QByteArray write(const QVariant& value, const PropertyList::KeyOrder* order = nullptr);

private:
    // order: the keys to write first when the value is a dictionary, or when it is an array, in
    // each of its dictionaries.
    bool writeValue(const QVariant& value, int level, const QStringList* order);
    bool writeDictionary(const QVariantMap& dictionary, int level, const QStringList* order);
    bool writeArray(const QVariantList& array, int level, const QStringList* order);
    void writeString(const QString& string);
    void writeQuoted(const QString& string);
    void writeUnitEscape(char16_t unit);
    void writeIndent(int level);

    QByteArray m_text;
    const PropertyList::KeyOrder* m_order = nullptr;
};
