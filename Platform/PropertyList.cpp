/*
 * Reads property lists in XML or ASCII form, detecting the format from the leading bytes, and
 * writes either form through the codecs. Binary data is refused. The error text reaches
 * errorMessage only when no value results.
 */
#include "PropertyList.h"

#include "AsciiPropertyListReader.h"
#include "AsciiPropertyListWriter.h"
#include "XmlEncoding.h"
#include "XmlPropertyListCodec.h"

namespace {

QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    // Drops a UTF-8 byte order mark so the format test and the ASCII reader see the text itself.
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

bool startsAsXml(QByteArrayView text)
{
    // Leading whitespace is skipped; a comment at the start also marks XML.
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text = text.sliced(1);
    return text.startsWith("<?xml") || text.startsWith("<!DOCTYPE plist") || text.startsWith("<plist")
        || text.startsWith("<!--");
}

} // namespace

PropertyList::Format PropertyList::detectFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("bplist"))
        return Format::Binary;
    // Text that XmlEncoding judges wide counts as XML, so it goes through the encoding conversion.
    return startsAsXml(withoutByteOrderMark(bytes)) || XmlEncoding::startsAsWideText(bytes) ? Format::Xml
                                                                                          : Format::Ascii;
}

QVariant PropertyList::read(const QByteArray& bytes, QString* errorMessage)
{
    const Format format = detectFormat(bytes);
    QVariant value;
    QString error;
    std::optional<QByteArray> xml;
    const QByteArrayView text = withoutByteOrderMark(bytes);
    if (format == Format::Binary) {
        // libplist's binary reader copies shared objects anew at every reference, so a small file can
        // ask for unbounded memory; documents are never binary.
        error = QStringLiteral("binary property lists are not supported");
    } else if (format == Format::Xml) {
        // Converted to UTF-8 first; when toUtf8 fails it sets error, and the value stays invalid.
        xml = XmlEncoding::toUtf8(bytes, error);
        if (xml && !xml->isValidUtf8())
            error = QStringLiteral("invalid UTF-8");
        else if (xml)
            value = XmlPropertyListCodec::read(*xml, error);
    } else if (!text.isValidUtf8()) {
        error = QStringLiteral("invalid UTF-8");
    } else {
        AsciiPropertyListReader reader(text);
        value = reader.read();
        error = reader.error();
    }
    // A valid value is returned even if the reader set an error, and errorMessage is then left
    // untouched.
    if (!value.isValid() && errorMessage)
        *errorMessage = error;
    return value;
}

QByteArray PropertyList::writeXml(const QVariant& value)
{
    return XmlPropertyListCodec::write(value);
}

QByteArray PropertyList::writeAscii(const QVariant& value)
{
    return AsciiPropertyListWriter::write(value);
}

QByteArray PropertyList::writeAscii(const QVariant& value, const KeyOrder& order)
{
    return AsciiPropertyListWriter::write(value, &order);
}
