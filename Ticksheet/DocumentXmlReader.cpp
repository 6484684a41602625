/*
 * Reads a property-list XML document into its top-level dictionary, except that the elements of
 * one named array go to a sink one at a time instead of into the dictionary. The bytes are first
 * turned into UTF-8 and checked. A fast reader then works straight on the bytes and accepts only
 * the exact plain form; on anything else it answers NotPlain, and a reader built on
 * QXmlStreamReader reads the whole input again from the start and reports errors with line
 * numbers. Both readers convert element text through the same helper functions and refuse a
 * repeated streamed key alike. When the fast reader gives way after some elements were streamed,
 * the sink is called again from index zero.
 */
#include "DocumentXmlReader.h"

#include "XmlEncoding.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>
#include <QVariantList>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// As deep as the property-list reader goes and the writers write, counting the top-level
// dictionary as the first level; deeper input is refused rather than overflowing the stack or
// opening a document that could not be saved.
constexpr int MaximumDepth = 512;
// Values of the top-level dictionary's keys sit at this depth, and elements of the streamed array
// one level deeper, at 3.
constexpr int TopLevelValueDepth = 2;

// Values from the text of their elements, shared by both readers so that they read alike.
bool dataValue(QString text, QVariant& value, QString& error)
{
    // Base 64 in property lists may be wrapped over lines, so white space is dropped first;
    // AbortOnBase64DecodingErrors then refuses any other stray character. For example "SGVs\nbG8="
    // becomes "SGVsbG8=", which decodes to the bytes "Hello".
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The decoding result converts to true only when decoding succeeded; its dereference yields
    // the decoded bytes.
    if (!decoded) {
        error = QStringLiteral("<data> that is not base 64");
        return false;
    }
    value = QVariant(std::move(*decoded));
    return true;
}

// The C locale makes parsing independent of the user's locale and refuses group separators. An
// integer is read as a 64-bit value, so "12 " gives 12 while "1.5", or a value past the 64-bit
// range, fails.
bool numberValue(const QString& text, bool integer, QVariant& value, QString& error)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    value = integer ? QVariant(QLocale::c().toLongLong(trimmed, &ok)) : QVariant(QLocale::c().toDouble(trimmed, &ok));
    if (!ok)
        error = QStringLiteral("a malformed number \"%1\"").arg(trimmed);
    return ok;
}

bool dateValue(const QString& text, QVariant& value, QString& error)
{
    // Only ISO 8601 text is accepted; times with an offset are normalised to UTC, so equal
    // instants give equal values.
    const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid()) {
        error = QStringLiteral("a malformed date \"%1\"").arg(text);
        return false;
    }
    value = QVariant(date.toUTC());
    return true;
}

// <true/> and <false/> hold no text; white space alone is allowed inside them.
bool flagValue(const QString& text, bool flag, QVariant& value, QString& error)
{
    if (!text.trimmed().isEmpty()) {
        error = QStringLiteral("text inside <%1/>").arg(flag ? QLatin1String("true") : QLatin1String("false"));
        return false;
    }
    value = QVariant(flag);
    return true;
}

// The general reader: it walks the token stream of QXmlStreamReader, reporting the first error it
// meets together with its line.
class StreamReader
{
public:
    // The device is read in pieces as tokens are needed, not all at once.
    explicit StreamReader(QIODevice* device)
        : _xml(device)
    {
    }

    // Gives the contents, or nothing with reason set to why the document was refused.
    std::optional<DocumentXmlReader::Contents> readDocument(const QString& streamedKey,
                                                            const DocumentXmlReader::ElementSink& sink, QString& reason);

private:
    bool nextElement();
    bool readValue(QVariant& value, int depth);
    bool readText(QString& text);
    bool readDictionary(QVariant& value, int depth);
    bool readArray(QVariant& value, int depth);
    bool readData(QVariant& value);
    bool readNumber(QVariant& value, bool integer);
    bool readDate(QVariant& value);
    bool readFlag(QVariant& value, bool flag);
    bool streamArray(const DocumentXmlReader::ElementSink& sink, QString& reason);
    bool atStart(QLatin1String name) const;
    bool fail(const QString& message);
    QString syntaxError() const;

    QXmlStreamReader _xml;
};

// Moves to the next start or end tag; white space, comments and processing instructions between
// them are skipped, any other text is an error.
bool StreamReader::nextElement()
{
    while (!_xml.atEnd()) {
        switch (_xml.readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Characters:
            if (!_xml.isWhitespace())
                return fail(QStringLiteral("unexpected text"));
            break;
        // QXmlStreamReader has already raised its own error for this token, so nothing more is
        // reported.
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    // Reached when input ends before the tag the caller is waiting for.
    return fail(QStringLiteral("unexpected end of file"));
}

bool StreamReader::atStart(QLatin1String name) const
{
    return _xml.isStartElement() && _xml.name() == name;
}

// Keeps the first error only, so the message reported is the one nearest its cause; returning
// false lets callers write "return fail(...)".
bool StreamReader::fail(const QString& message)
{
    if (!_xml.hasError())
        _xml.raiseError(message);
    return false;
}

QString StreamReader::syntaxError() const
{
    return QStringLiteral("it is not a property list (%1 at line %2)").arg(_xml.errorString()).arg(_xml.lineNumber());
}

// The text up to the end tag. Most elements hold one piece of text, taken as it is; pieces split
// by references or comments are joined.
bool StreamReader::readText(QString& text)
{
    // Characters tokens include CDATA sections. A reader error ends the loop through the default
    // branch, where fail keeps the error the reader already raised.
    text.clear();
    for (;;) {
        switch (_xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (text.isEmpty())
                text = _xml.text().toString();
            else
                text += _xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::StartElement:
            return fail(QStringLiteral("<%1> inside a text").arg(_xml.name()));
        default:
            return fail(QStringLiteral("unexpected end of file"));
        }
    }
}

// The current token is the start tag of the value.
bool StreamReader::readValue(QVariant& value, int depth)
{
    // Example: a dictionary at depth 512 is still read, but a value inside it, at depth 513, is
    // refused.
    if (depth > MaximumDepth)
        return fail(QStringLiteral("nesting deeper than %1 levels").arg(MaximumDepth));
    // The name is taken before any reading, since readText and the nested readers move the reader
    // past this start tag.
    const QStringView name = _xml.name();
    if (name == QLatin1String("string")) {
        QString text;
        if (!readText(text))
            return false;
        value = QVariant(std::move(text));
        return true;
    }
    if (name == QLatin1String("dict"))
        return readDictionary(value, depth);
    if (name == QLatin1String("array"))
        return readArray(value, depth);
    if (name == QLatin1String("data"))
        return readData(value);
    if (name == QLatin1String("integer"))
        return readNumber(value, true);
    if (name == QLatin1String("real"))
        return readNumber(value, false);
    if (name == QLatin1String("date"))
        return readDate(value);
    if (name == QLatin1String("true"))
        return readFlag(value, true);
    if (name == QLatin1String("false"))
        return readFlag(value, false);
    return fail(QStringLiteral("unexpected <%1>").arg(name));
}

// Entered on the <dict> start tag; returns once its end tag is read. A repeated key replaces the
// earlier value, so the last one wins.
bool StreamReader::readDictionary(QVariant& value, int depth)
{
    QVariantMap dictionary;
    while (nextElement()) {
        if (_xml.isEndElement()) {
            value = QVariant(std::move(dictionary));
            return true;
        }
        QString key;
        if (!atStart(QLatin1String("key")))
            return fail(QStringLiteral("a dictionary holds <%1> where a <key> is expected").arg(_xml.name()));
        // After the key's text, nextElement moves onto the start tag of its value.
        if (!readText(key) || !nextElement())
            return false;
        if (!_xml.isStartElement())
            return fail(QStringLiteral("the key \"%1\" has no value").arg(key));
        QVariant item;
        if (!readValue(item, depth + 1))
            return false;
        dictionary.insert(key, item);
    }
    // The loop ends only when nextElement fails, and it has raised the error already.
    return false;
}

// Entered on the <array> start tag; elements keep their document order.
bool StreamReader::readArray(QVariant& value, int depth)
{
    QVariantList array;
    while (nextElement()) {
        if (_xml.isEndElement()) {
            value = QVariant(std::move(array));
            return true;
        }
        QVariant item;
        if (!readValue(item, depth + 1))
            return false;
        array.append(std::move(item));
    }
    return false;
}

bool StreamReader::readData(QVariant& value)
{
    QString text;
    if (!readText(text))
        return false;
    QString error;
    // A helper's message becomes the reader's error, so it is reported with the line number of the
    // element.
    return dataValue(text, value, error) || fail(error);
}

bool StreamReader::readNumber(QVariant& value, bool integer)
{
    QString text;
    if (!readText(text))
        return false;
    QString error;
    return numberValue(text, integer, value, error) || fail(error);
}

bool StreamReader::readDate(QVariant& value)
{
    QString text;
    if (!readText(text))
        return false;
    QString error;
    return dateValue(text, value, error) || fail(error);
}

bool StreamReader::readFlag(QVariant& value, bool flag)
{
    QString text;
    if (!readText(text))
        return false;
    QString error;
    return flagValue(text, flag, value, error) || fail(error);
}

// The current token is the array's start tag.
bool StreamReader::streamArray(const DocumentXmlReader::ElementSink& sink, QString& reason)
{
    // Each element is read whole, then handed to the sink with its position from zero; a sink
    // returning false stops the reading.
    qsizetype index = 0;
    while (nextElement()) {
        if (_xml.isEndElement())
            return true;
        QVariant element;
        if (!readValue(element, TopLevelValueDepth + 1))
            return false;
        if (!sink(index++, element, reason))
            return false;
    }
    return false;
}

std::optional<DocumentXmlReader::Contents> StreamReader::readDocument(const QString& streamedKey,
                                                                      const DocumentXmlReader::ElementSink& sink,
                                                                      QString& reason)
{
    // Turns the reader's current error into the reason and refuses the document.
    const auto syntax = [this, &reason] {
        reason = syntaxError();
        return std::nullopt;
    };
    if (!nextElement())
        return syntax();
    // The <plist> wrapper is optional: a bare top-level <dict> is read as well.
    const bool wrapped = atStart(QLatin1String("plist"));
    if (wrapped && !nextElement())
        return syntax();
    // A different start tag is reported plainly; an unreadable start, or a second <plist>, is a
    // syntax error.
    if (!atStart(QLatin1String("dict"))) {
        if (_xml.isStartElement() && _xml.name() != QLatin1String("plist"))
            reason = QStringLiteral("its top level is not a dictionary");
        else
            reason = syntaxError();
        return std::nullopt;
    }

    DocumentXmlReader::Contents contents;
    QVariantMap& dictionary = contents.dictionary;
    bool& streamed = contents.streamed;
    for (;;) {
        if (!nextElement())
            return syntax();
        if (_xml.isEndElement())
            break;
        QString key;
        if (!atStart(QLatin1String("key"))) {
            fail(QStringLiteral("a dictionary holds <%1> where a <key> is expected").arg(_xml.name()));
            return syntax();
        }
        if (!readText(key) || !nextElement())
            return syntax();
        if (!_xml.isStartElement()) {
            fail(QStringLiteral("the key \"%1\" has no value").arg(key));
            return syntax();
        }
        // The streamed key is only streamed when its value is an array; with any other value it is
        // stored in the dictionary like every other key.
        if (key == streamedKey && atStart(QLatin1String("array"))) {
            // One array's elements already went to the sink; a second would mix two lists.
            if (streamed || dictionary.contains(key)) {
                reason = QStringLiteral("\"%1\" appears twice").arg(key);
                return std::nullopt;
            }
            streamed = true;
            // Cleared so that, after a failure, an empty reason means an XML error, while a reason
            // set by the sink is its refusal and is kept as it is.
            reason.clear();
            if (!streamArray(sink, reason))
                return reason.isEmpty() ? syntax() : std::nullopt;
            continue;
        }
        // The streamed key seen again with a value that is not an array still counts as a repeat
        // once its array was streamed.
        if (key == streamedKey && streamed) {
            reason = QStringLiteral("\"%1\" appears twice").arg(key);
            return std::nullopt;
        }
        QVariant value;
        // Ordinary top-level values are read at depth two, the streamed array's elements one
        // deeper.
        if (!readValue(value, TopLevelValueDepth))
            return syntax();
        dictionary.insert(key, value);
    }
    // With the wrapper, the next tag after the dictionary must be the </plist> end tag.
    if (wrapped && (!nextElement() || !_xml.isEndElement()))
        return syntax();
    // After the root only white space, comments and processing instructions may follow; an error
    // token is covered too, with fail keeping the reader's own message.
    while (!_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = _xml.readNext();
        if (token == QXmlStreamReader::Invalid
            || token == QXmlStreamReader::StartElement
            || (token == QXmlStreamReader::Characters && !_xml.isWhitespace())) {
            fail(QStringLiteral("text after the property list"));
            return syntax();
        }
    }
    return contents;
}

// Reads the plain XML that writers of these documents produce (no comments, sections, processing
// instructions, attributes, carriage returns or unusual references) straight from the bytes, many
// times faster than the general reader. Anything else, and any error, gives way to the general
// reader, which then reads the whole document again and reports what it finds.
class PlainReader
{
public:
    // Read: the whole document was read. Refused: it is definitely refused, with a reason, and is
    // not read again. NotPlain: the general reader must try.
    enum class Outcome { Read, Refused, NotPlain };

    // Only pointers into the bytes are kept; the bytes must stay alive while reading.
    explicit PlainReader(QByteArrayView xml)
        : _position(xml.data())
        , _end(xml.data() + xml.size())
    {
    }

    Outcome readDocument(const QString& streamedKey, const DocumentXmlReader::ElementSink& sink,
                         DocumentXmlReader::Contents& contents, QString& reason);

private:
    // Deeper values are left to the general reader, which goes as far as MaximumDepth.
    static constexpr int MaximumPlainDepth = 64;

    // The order must match the names in tagName; Other comes last and doubles as the count of
    // known names.
    enum class Tag { Dictionary, Array, Key, String, Data, Integer, Real, Date, True, False, Other };

    void skipSpace();
    bool skip(QByteArrayView text);
    bool skipDoctype();
    bool openTag(Tag& tag, bool& empty);
    bool atClosingTag() const;
    bool closeTag(Tag tag);
    bool readText(Tag tag, bool empty, QString& text);
    bool appendReference(const char*& at, const char* end, QString& text);
    bool readValue(Tag tag, bool empty, QVariant& value, int depth);
    bool readDictionary(QVariant& value, int depth);
    bool readArray(QVariant& value, int depth);
    bool readKey(QString& key);
    static QByteArrayView tagName(Tag tag);

    const char* _position;
    const char* _end;
};

// Other has no name and gives an empty view.
QByteArrayView PlainReader::tagName(Tag tag)
{
    static const QByteArrayView names[] = {"dict", "array", "key", "string", "data", "integer", "real", "date",
                                           "true", "false"};
    return tag == Tag::Other ? QByteArrayView() : names[static_cast<int>(tag)];
}

void PlainReader::skipSpace()
{
    // Carriage returns are not skipped on purpose: a document holding one is not plain and goes to
    // the general reader.
    while (_position != _end && (*_position == ' ' || *_position == '\t' || *_position == '\n'))
        ++_position;
}

// Moves past the text only when it is there next, so a failed skip leaves the position unchanged.
bool PlainReader::skip(QByteArrayView text)
{
    if (!QByteArrayView(_position, _end).startsWith(text))
        return false;
    _position += text.size();
    return true;
}

// <!DOCTYPE name PUBLIC "id" "system"> without an internal subset; the characters of a public id.
bool PlainReader::skipDoctype()
{
    // Only a plist doctype with a public and a system id, separated by exactly one space, is
    // plain.
    if (!skip("<!DOCTYPE plist PUBLIC \""))
        return false;
    // Allows the characters of a public id; for the system id the same set without '%'. Stops at
    // the closing quote and consumes it.
    const auto quoted = [this](bool publicId) {
        while (_position != _end && *_position != '"') {
            const char c = *_position;
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || std::strchr(" -'()+,./:=?;!*#@$_%", c) != nullptr;
            if (!allowed || (!publicId && c == '%'))
                return false;
            ++_position;
        }
        return _position != _end && *_position++ == '"';
    };
    return quoted(true) && skip(" \"") && quoted(false) && skip(">");
}

bool PlainReader::openTag(Tag& tag, bool& empty)
{
    // The name runs from after '<' to the next '>', and must equal a known name exactly, so
    // attributes or spaces give Other and the tag is refused. For example "<true/>" gives True and
    // empty, while "<dict >" gives Other.
    if (_position == _end || *_position != '<')
        return false;
    const char* nameStart = _position + 1;
    const char* close = static_cast<const char*>(std::memchr(nameStart, '>', _end - nameStart));
    if (!close)
        return false;
    // A '/' just before '>' marks an empty element and is not part of the name.
    empty = close > nameStart && close[-1] == '/';
    const QByteArrayView name(nameStart, close - (empty ? 1 : 0));
    tag = Tag::Other;
    for (int index = 0; index < static_cast<int>(Tag::Other); ++index) {
        if (tagName(static_cast<Tag>(index)) == name)
            tag = static_cast<Tag>(index);
    }
    _position = close + 1;
    return tag != Tag::Other;
}

bool PlainReader::atClosingTag() const
{
    // Only looks for "</"; closeTag then checks the name.
    return _end - _position >= 2 && _position[0] == '<' && _position[1] == '/';
}

bool PlainReader::closeTag(Tag tag)
{
    // Needs exactly "</name>", with no space before '>'.
    return skip("</") && skip(tagName(tag)) && skip(">");
}

// A character, predefined entity or decimal or hexadecimal character reference, as long as it
// names a character XML allows other than control characters.
bool PlainReader::appendReference(const char*& at, const char* end, QString& text)
{
    // Called on '&'; the ';' must lie within 12 bytes, which holds the longest plain reference,
    // "&#x10FFFF;". For example "&#x41;" appends 'A' and moves past the semicolon.
    const char* semicolon = static_cast<const char*>(std::memchr(at, ';', std::min<qsizetype>(end - at, 12)));
    if (!semicolon)
        return false;
    const QByteArrayView name(at + 1, semicolon);
    static const struct {
        QByteArrayView name;
        char16_t character;
    } entities[] = {{"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}};
    bool found = false;
    for (const auto& entity : entities) {
        if (entity.name == name) {
            text.append(QChar(entity.character));
            found = true;
        }
    }
    if (!found) {
        if (name.size() < 2 || name[0] != '#')
            return false;
        // Only a lowercase 'x' marks hexadecimal, as in XML.
        const bool hex = name[1] == 'x';
        const QByteArrayView digits = name.sliced(hex ? 2 : 1);
        std::uint32_t code = 0;
        // The whole of the digits must parse: a sign, a trailing character or a value past 32 bits
        // fails, and the reference is left to the general reader.
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (digits.isEmpty() || result.ptr != digits.data() + digits.size() || result.ec != std::errc())
            return false;
        // Tab and newline references fall below 0x20 too, so they are left to the general reader;
        // surrogates and U+FFFE and U+FFFF are excluded as well.
        const bool allowed = (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD)
            || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed)
            return false;
        // Characters above U+FFFF are appended as two UTF-16 units.
        text.append(QStringView(QChar::fromUcs4(static_cast<char32_t>(code))));
    }
    at = semicolon + 1;
    return true;
}

// Appends UTF-8 text; marks at its start are text too (a plain conversion would drop one).
void appendUtf8(QString& text, const char* begin, const char* end)
{
    // ConvertInitialBom keeps a U+FEFF at the start of a piece, which a piece after a reference
    // can begin with.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    text.append(decoder.decode(QByteArrayView(begin, end)));
}

// The text up to the element's closing tag; false for anything the general reader would read
// differently or refuse.
bool PlainReader::readText(Tag tag, bool empty, QString& text)
{
    text.clear();
    if (empty)
        return true;
    const char* start = _position;
    // The text ends at the first '<'; a nested element there then fails the closing-tag check.
    const char* open = static_cast<const char*>(std::memchr(start, '<', _end - start));
    if (!open)
        return false;
    bool references = false;
    for (const char* at = start; at != open; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        // Any byte that might need care sends the text the slow way: control characters,
        // references, ']' of a possible "]]>", and the lead bytes 0xED (surrogates) and 0xEF
        // (U+FFFE, U+FFFF, and a byte-order mark that fromUtf8 would drop at the start).
        if ((c < 0x20 && c != '\t' && c != '\n') || c == '&' || c == ']' || c == 0xED || c == 0xEF)
            references = true;
    }
    if (!references) {
        text = QString::fromUtf8(start, open - start);
    } else {
        text.reserve(open - start);
        const char* piece = start;
        for (const char* at = start; at != open;) {
            const auto c = static_cast<unsigned char>(*at);
            // Other control characters, carriage returns among them, could be read differently or
            // refused by the general reader.
            if (c < 0x20 && c != '\t' && c != '\n')
                return false;
            // "]]>" may not appear in character data.
            if (c == ']' && QByteArrayView(at, open).startsWith("]]>"))
                return false;
            // U+FFFE and U+FFFF are no characters of XML, nor are surrogates.
            if (c == 0xEF && open - at >= 3 && static_cast<unsigned char>(at[1]) == 0xBF
                && static_cast<unsigned char>(at[2]) >= 0xBE)
                return false;
            if (c == 0xED && open - at >= 2 && static_cast<unsigned char>(at[1]) >= 0xA0)
                return false;
            if (c != '&') {
                ++at;
                continue;
            }
            appendUtf8(text, piece, at);
            if (!appendReference(at, open, text))
                return false;
            piece = at;
        }
        appendUtf8(text, piece, open);
    }
    // The text must be followed by the closing tag of this same element.
    _position = open;
    return closeTag(tag);
}

// A value is refused here without a message; the general reader reads it again and reports the
// error with its line.
bool PlainReader::readValue(Tag tag, bool empty, QVariant& value, int depth)
{
    if (depth > MaximumPlainDepth)
        return false;
    if (tag == Tag::Dictionary) {
        if (empty)
            value = QVariant(QVariantMap());
        return empty || readDictionary(value, depth);
    }
    if (tag == Tag::Array) {
        if (empty)
            value = QVariant(QVariantList());
        return empty || readArray(value, depth);
    }
    QString text;
    // A <key> where a value belongs is not plain.
    if (tag == Tag::Key || !readText(tag, empty, text))
        return false;
    QString error;
    switch (tag) {
    case Tag::String:
        value = QVariant(std::move(text));
        return true;
    case Tag::Data:
        return dataValue(text, value, error);
    case Tag::Integer:
    case Tag::Real:
        return numberValue(text, tag == Tag::Integer, value, error);
    case Tag::Date:
        return dateValue(text, value, error);
    case Tag::True:
    case Tag::False:
        return flagValue(text, tag == Tag::True, value, error);
    default:
        return false;
    }
}

// The next tag must be <key>; an empty <key/> gives an empty key.
bool PlainReader::readKey(QString& key)
{
    Tag tag;
    bool empty = false;
    return openTag(tag, empty) && tag == Tag::Key && readText(tag, empty, key);
}

// Like the general reader, a repeated key replaces the earlier value.
bool PlainReader::readDictionary(QVariant& value, int depth)
{
    QVariantMap dictionary;
    for (;;) {
        skipSpace();
        if (atClosingTag()) {
            value = QVariant(std::move(dictionary));
            return closeTag(Tag::Dictionary);
        }
        QString key;
        Tag tag;
        bool empty = false;
        QVariant item;
        if (!readKey(key))
            return false;
        skipSpace();
        if (!openTag(tag, empty) || !readValue(tag, empty, item, depth + 1))
            return false;
        dictionary.insert(key, item);
    }
}

bool PlainReader::readArray(QVariant& value, int depth)
{
    QVariantList array;
    for (;;) {
        skipSpace();
        if (atClosingTag()) {
            value = QVariant(std::move(array));
            return closeTag(Tag::Array);
        }
        Tag tag;
        bool empty = false;
        QVariant item;
        if (!openTag(tag, empty) || !readValue(tag, empty, item, depth + 1))
            return false;
        array.append(std::move(item));
    }
}

PlainReader::Outcome PlainReader::readDocument(const QString& streamedKey, const DocumentXmlReader::ElementSink& sink,
                                               DocumentXmlReader::Contents& contents, QString& reason)
{
    // Each part of the prolog is optional, but present it must be in exactly this form; the root
    // must then be a plain "<dict>".
    skipSpace();
    if (skip("<?xml") && !skip(" version=\"1.0\" encoding=\"UTF-8\"?>"))
        return Outcome::NotPlain;
    skipSpace();
    if (QByteArrayView(_position, _end).startsWith("<!") && !skipDoctype())
        return Outcome::NotPlain;
    skipSpace();
    const bool wrapped = skip("<plist version=\"1.0\">") || skip("<plist>");
    skipSpace();
    if (!skip("<dict>"))
        return Outcome::NotPlain;

    for (;;) {
        skipSpace();
        if (atClosingTag())
            break;
        QString key;
        Tag tag;
        bool empty = false;
        if (!readKey(key))
            return Outcome::NotPlain;
        skipSpace();
        if (!openTag(tag, empty))
            return Outcome::NotPlain;
        // An empty "<array/>" streams nothing but still marks the key as streamed.
        if (key == streamedKey && tag == Tag::Array) {
            // A value already stored under the key, or an array already streamed, makes this a
            // repeat.
            if (contents.streamed || contents.dictionary.contains(key)) {
                reason = QStringLiteral("\"%1\" appears twice").arg(key);
                return Outcome::Refused;
            }
            contents.streamed = true;
            qsizetype index = 0;
            while (!empty) {
                skipSpace();
                if (atClosingTag()) {
                    if (!closeTag(Tag::Array))
                        return Outcome::NotPlain;
                    break;
                }
                Tag elementTag;
                bool elementEmpty = false;
                QVariant element;
                if (!openTag(elementTag, elementEmpty)
                    || !readValue(elementTag, elementEmpty, element, TopLevelValueDepth + 1))
                    return Outcome::NotPlain;
                // A sink that refuses with a reason ends reading for good; refusing without one
                // sends the document to the general reader.
                reason.clear();
                if (!sink(index++, element, reason))
                    return reason.isEmpty() ? Outcome::NotPlain : Outcome::Refused;
            }
            continue;
        }
        if (key == streamedKey && contents.streamed) {
            reason = QStringLiteral("\"%1\" appears twice").arg(key);
            return Outcome::Refused;
        }
        QVariant value;
        // Ordinary top-level values start at depth two, as in the general reader.
        if (!readValue(tag, empty, value, TopLevelValueDepth))
            return Outcome::NotPlain;
        contents.dictionary.insert(key, value);
    }
    if (!closeTag(Tag::Dictionary))
        return Outcome::NotPlain;
    skipSpace();
    if (wrapped && !skip("</plist>"))
        return Outcome::NotPlain;
    skipSpace();
    // Anything but white space after the root makes the document not plain.
    return _position == _end ? Outcome::Read : Outcome::NotPlain;
}

} // namespace

std::optional<DocumentXmlReader::Contents> DocumentXmlReader::read(QByteArrayView xml, const QString& streamedKey,
                                                   const ElementSink& sink, QString& reason)
{
    // Other encodings become UTF-8 first: the XML reader would quietly replace bad bytes, and a
    // document must not change on reading.
    QString error;
    // fromRawData wraps the caller's bytes without copying them.
    std::optional<QByteArray> bytes = XmlEncoding::toUtf8(QByteArray::fromRawData(xml.data(), xml.size()), error);
    if (bytes && !bytes->isValidUtf8())
        error = QStringLiteral("invalid UTF-8");
    if (!error.isEmpty()) {
        reason = QStringLiteral("it is not a property list (%1)").arg(error);
        return std::nullopt;
    }
    // The fast reader fills its own contents, so a document it gives up on leaves nothing behind
    // for the general reader.
    DocumentXmlReader::Contents plain;
    switch (PlainReader(*bytes).readDocument(streamedKey, sink, plain, reason)) {
    case PlainReader::Outcome::Read:
        return plain;
    case PlainReader::Outcome::Refused:
        return std::nullopt;
    case PlainReader::Outcome::NotPlain:
        break;
    }
    // Cleared so that nothing the fast reader wrote shows in the general reader's reason.
    reason.clear();
    // Read through a device in small pieces: given the bytes whole, the reader would first decode
    // all of them at once.
    QBuffer device(&*bytes);
    // The buffer reads the converted bytes, which live until the general reader has finished.
    device.open(QIODevice::ReadOnly);
    StreamReader reader(&device);
    return reader.readDocument(streamedKey, sink, reason);
}
