#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// XML text in the encoding its byte-order mark or declaration names (UTF-8, UTF-16, UTF-32,
// ISO-8859-1, windows-1252, US-ASCII; other names as far as Qt knows them), turned into UTF-8
// so that one reader serves them all.
class PLATFORM_EXPORT XmlEncoding
{
public:
    // The document as UTF-8 without a byte-order mark, its declaration (if any) naming UTF-8.
    // Nothing, with a reason, when the encoding is unknown or a byte does not decode: a document
    // must not change on reading. UTF-8 input comes back shared, not copied; it is not validated.
    static std::optional<QByteArray> toUtf8(const QByteArray& bytes, QString& error);

    // Whether the bytes start as UTF-16 or UTF-32 text (a byte-order mark or "<" in two or four
    // bytes), which no ASCII-compatible test would see as XML.
    static bool startsAsWideText(const QByteArray& bytes);
};
