/*
 * Exercises the PropertyList reader, its two writers and its format detector as Qt Test slots.
 * Most slots write a QVariant tree with writeXml or writeAscii, read it back with read and compare
 * the result with the original. Data-driven slots pair raw bytes with the value, or the exact
 * error text, that read must give. read reports failure as an invalid QVariant plus a message in
 * the optional error string, and the writers report failure as an empty QByteArray; the refusal
 * slots depend on both. Helpers in the anonymous namespace build a shared sample document, deeply
 * nested inputs and a minimal XML wrapper.
 */
#include "PropertyList.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <limits>

namespace {

// Builds a map holding the kinds of value both text formats must carry: characters that matter to
// markup, non-Latin-1 text including one character outside the BMP, tabs and newlines, an empty
// string, an empty list and map, and binary data with zero and high bytes. Scalars are kept as
// strings because ASCII text reads unquoted words back as strings (see the "last duplicate key
// wins" row), so the ASCII round trip can compare equal.
QVariantMap sampleDocument()
{
    QVariantList work;
    for (int index = 0; index < 3; ++index) {
        // The index % 2 test gives "NO", "YES", "NO" for indexes 0, 1 and 2, so the list holds
        // both answers.
        work.append(QVariantMap{{"Description", QString("Design <review> & \"notes\" %1").arg(index)},
                                {"StartTime", "Monday, 05 January 2015, 09:00 AM"},
                                {"Paid", index % 2 ? "YES" : "NO"}});
    }
    return {{"ClientName", QString::fromUtf8("Café Noir 😀")},
            {"Address", "1 Main St\nTown\twest"},
            {"Rate", "80.000000"},
            {"Empty", ""},
            {"Work", work},
            {"NoWork", QVariantList()},
            {"NoSettings", QVariantMap()},
            {"PrintInfo", QByteArray("\x00\x01\xfe\xff page setup", 15)}};
}

// Repeats the opening text depth times, then the inner text, then the closing text depth times;
// depth 2 with "(" and ")" gives "(())".
QByteArray nestedArrays(int depth, const QByteArray& open, const QByteArray& close, const QByteArray& inner = {})
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

QByteArray xmlPlist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Depth counts containers: depth 0 is the bare string "bottom", and depth 2 is a list holding a
// list that holds it.
QVariant nestedValue(int depth)
{
    QVariant value = QString("bottom");
    for (int level = 0; level < depth; ++level)
        value = QVariantList{value};
    return value;
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the table of rows, and Qt Test runs
// the slot of the same name without the suffix once per row.
class tst_PropertyList : public QObject
{
    Q_OBJECT

private slots:
    void xmlRoundTripKeepsEveryType();
    void asciiRoundTripIsSevenBitAndLossless();
    void asciiWriterLayout();
    void readsAscii_data();
    void readsAscii();
    void readsXmlWrittenElsewhere();
    void readsXmlInTheEncodingItNames_data();
    void readsXmlInTheEncodingItNames();
    void textsStartingWithAByteOrderMarkSurvive_data();
    void textsStartingWithAByteOrderMarkSurvive();
    void longRunsOfCharacterReferences();
    void realsIgnoreADecimalCommaLocale();
    void detectsFormat_data();
    void detectsFormat();
    void nestingLimitIsInclusive();
    void refusesBadInput_data();
    void refusesBadInput();
    void refusesUnwritableValues();
};

// Adds booleans, integers, reals and a date so that the XML path has to keep each type, not just
// its text.
void tst_PropertyList::xmlRoundTripKeepsEveryType()
{
    QVariantMap document = sampleDocument();
    document.insert("Flags", QVariantList{true, false});
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so equality shows that the
    // integer never passed through a double. -2.5e-300 checks that very small reals keep their
    // precision.
    document.insert("Numbers", QVariantList{qint64(-42), qint64(9007199254740993), 0.1, -2.5e-300});
    // 29 February is valid in 2020, and the seconds are non-zero, so the date must come back exact
    // to the second.
    document.insert("When", QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58), Qt::UTC));

    const QByteArray xml = PropertyList::writeXml(document);
    // The header is compared byte for byte, DOCTYPE included, so any change to the writer's
    // preamble shows up here.
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n"));

    QString error;
    const QVariant read = PropertyList::read(xml, &error);
    QVERIFY2(read.isValid(), qPrintable(error));
    // Comparing the whole map needs every nested value to match in type as well as content.
    QCOMPARE(read, QVariant(document));
    // The second number must come back as LongLong and not as a double that happens to compare
    // equal.
    QCOMPARE(read.toMap().value("Numbers").toList().at(1).typeId(), QMetaType::LongLong);
}

void tst_PropertyList::asciiRoundTripIsSevenBitAndLossless()
{
    QVariantMap document = sampleDocument();
    // These entries look like comments, hold a space, or carry NUL, BEL, DEL, a backslash, a quote
    // and a carriage return. The round trip below shows that the writer quotes or escapes each one
    // so the reader gets the same text back.
    document.insert("Tricky", QVariantList{"//not a comment", "/*nor this*/", "a//b", "$x+y/z:1.5-_", "x y",
                                           QString(QChar(0)) + "\a\x7f", "back\\slash \"quoted\"\r"});

    const QByteArray ascii = PropertyList::writeAscii(document);
    // Every byte of the output must be below 0x80, so every non-ASCII character has to be written
    // as an escape.
    QVERIFY(std::all_of(ascii.cbegin(), ascii.cend(), [](char c) { return uchar(c) < 0x80; }));
    // é is written as \U00e9 in lowercase hex, and the emoji, which lies outside the BMP, is
    // written as two \U escapes forming a surrogate pair.
    QVERIFY(ascii.contains("ClientName = \"Caf\\U00e9 Noir \\Ud83d\\Ude00\";"));

    QString error;
    const QVariant read = PropertyList::read(ascii, &error);
    QVERIFY2(read.isValid(), qPrintable(error));
    QCOMPARE(read, QVariant(document));
}

void tst_PropertyList::asciiWriterLayout()
{
    const QVariantMap document{{"Rate", "80.000000"},
                               {"Taxable", true},
                               {"Name", QString::fromUtf8("Café")},
                               {"Work", QVariantList{QVariantMap{{"Paid", "YES"}}, "x y"}},
                               {"Logo", QByteArray("\x0f\xbd\x7a")}};
    // Expected layout: keys in sorted order, four spaces per level, true written as YES, words
    // that need no quotes written bare, "x y" quoted because of its space, data as lowercase hex
    // in angle brackets, ';' after each dictionary entry, ',' between array items but not after
    // the last, and a final newline.
    QCOMPARE(PropertyList::writeAscii(document), QByteArray("{\n"
                                                            "    Logo = <0fbd7a>;\n"
                                                            "    Name = \"Caf\\U00e9\";\n"
                                                            "    Rate = 80.000000;\n"
                                                            "    Taxable = YES;\n"
                                                            "    Work = (\n"
                                                            "        {\n"
                                                            "            Paid = YES;\n"
                                                            "        },\n"
                                                            "        \"x y\"\n"
                                                            "    );\n"
                                                            "}\n"));
}

void tst_PropertyList::readsAscii_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("\\U escape") << QByteArray("{ Name = \"Caf\\U00e9\"; }")
                                << QVariant(QVariantMap{{"Name", QString::fromUtf8("Café")}});
    // A \U escape may use either case of hex, and a high surrogate followed by a low one joins
    // into a single character.
    QTest::newRow("surrogate pair") << QByteArray("( \"\\Ud83d\\uDE00!\" )")
                                    << QVariant(QVariantList{QString::fromUtf8("😀!")});
    // Octal escapes take at most three digits. \101 is 'A'; in \1012 the fourth digit '2' stays
    // plain text; \0 ends at the next non-octal character and gives NUL; \351 gives 0xE9.
    QTest::newRow("octal escapes") << QByteArray("( \"\\101\\1012\\0\\351\" )")
                                   << QVariant(QVariantList{QString("AA2") + QChar(0) + QChar(0xE9)});
    // Besides the usual escapes, an unknown one such as \q yields the character itself.
    QTest::newRow("simple escapes") << QByteArray("( \"q\\\"b\\\\s\\n\\t\\r\\b\\f\\a\\v\\q\" )")
                                    << QVariant(QVariantList{"q\"b\\s\n\t\r\b\f\a\vq"});
    QTest::newRow("raw UTF-8") << QByteArray("( \"Café\", \"über\" )")
                               << QVariant(QVariantList{QString::fromUtf8("Café"), "über"});
    // Whitespace, newlines included, may separate hex digits, and uppercase digits are accepted.
    // <> is empty data, and the explicit length 4 keeps the trailing zero byte.
    QTest::newRow("hex data with spaces") << QByteArray("( <0f bd\n7A 00>, <> )")
                                          << QVariant(QVariantList{QByteArray("\x0f\xbd\x7a\x00", 4), QByteArray()});
    // Line comments run to the newline, block comments may contain braces, and both may sit
    // between any two tokens; "// c = d;" hides a whole entry.
    QTest::newRow("comments") << QByteArray("// head\n{ /* a } */ a = b; // c = d;\n e /*x*/=/**/f; }// tail")
                              << QVariant(QVariantMap{{"a", "b"}, {"e", "f"}});
    // A trailing comma is accepted at the end of any array, nested ones included.
    QTest::newRow("trailing comma") << QByteArray("( a, (b,), )") << QVariant(QVariantList{"a", QVariantList{"b"}});
    // Unquoted words may contain $ + / : . - and _; in "a//b" the two slashes inside a word do not
    // start a comment.
    QTest::newRow("unquoted characters") << QByteArray("( $x+y/z:1.5-_, a//b )")
                                         << QVariant(QVariantList{"$x+y/z:1.5-_", "a//b"});
    // A leading UTF-8 byte-order mark is skipped, and the empty string is a valid key and value.
    QTest::newRow("empty containers") << QByteArray("\xEF\xBB\xBF{ a = {}; b = (); \"\" = \"\"; }")
                                      << QVariant(QVariantMap{{"a", QVariantMap()}, {"b", QVariantList()}, {"", ""}});
    // When a key repeats, the later value replaces the earlier one, and numbers come back as
    // strings.
    QTest::newRow("last duplicate key wins") << QByteArray("{ a = 1; a = 2; }") << QVariant(QVariantMap{{"a", "2"}});
}

void tst_PropertyList::readsAscii()
{
    QFETCH(QByteArray, text);
    QFETCH(QVariant, expected);
    QString error;
    const QVariant read = PropertyList::read(text, &error);
    QVERIFY2(read.isValid(), qPrintable(error));
    QCOMPARE(read, expected);
}

void tst_PropertyList::readsXmlWrittenElsewhere()
{
    // The input has a byte-order mark and a newline before the declaration, comments outside the
    // root, and a DOCTYPE with a different system identifier; all must be accepted.
    const QByteArray xml = "\xEF\xBB\xBF\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x\">\n"
                           "<!-- comment --><plist version=\"1.0\"><dict>\n"
                           "<key>Text</key><string>a &amp; &lt;b&gt; &#233;&#x1F600;<![CDATA[<c>]]><!-- x -->d</string>\n"
                           "<key>Numbers</key><array><integer> -0x10 </integer><integer>0</integer><real>1e999</real>"
                           "<real>+.5</real><real>-infinity</real><integer>-9223372036854775808</integer></array>\n"
                           "<key>Data</key><data>\n aGVs\n bG8=\n</data>\n"
                           "<key>Date</key><date>1933-01-01T00:00:00Z</date>\n"
                           "<key>Empty</key><string/>\n"
                           "</dict></plist>";
    QString error;
    const QVariantMap read = PropertyList::read(xml, &error).toMap();
    // isEmpty is checked instead of isValid because toMap turns a failed read into an empty map.
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    QCOMPARE(read.value("Text").toString(), QString::fromUtf8("a & <b> é😀<c>d"));
    const QVariantList numbers = read.value("Numbers").toList();
    QCOMPARE(numbers, (QVariantList{qint64(-16), qint64(0), qInf(), 0.5, -qInf(), std::numeric_limits<qint64>::min()}));
    QCOMPARE(read.value("Data").toByteArray(), QByteArray("hello"));
    QCOMPARE(read.value("Date").toDateTime(), QDateTime(QDate(1933, 1, 1), QTime(0, 0), Qt::UTC));
    QCOMPARE(read.value("Empty"), QVariant(QString()));
}

void tst_PropertyList::readsXmlInTheEncodingItNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The %1 placeholder receives the encoding name that goes into the declaration.
    const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<plist version=\"1.0\">"
                                            "<array><string>Zoë € 😀</string></array></plist>");
    // Encodes the whole document, declaration included, in the given encoding, optionally starting
    // with a byte-order mark.
    const auto encoded = [&document](QStringConverter::Encoding encoding, const char* name, bool mark) {
        const auto flags = mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default;
        return QByteArray(QStringEncoder(encoding, flags).encode(document.arg(QLatin1String(name))));
    };
    // With no mark, the UTF-16 big-endian bytes must be recognised from the opening "<?" alone.
    QTest::newRow("UTF-16 big-endian without a mark") << encoded(QStringConverter::Utf16BE, "UTF-16", false)
                                                      << "Zoë € 😀";
    QTest::newRow("UTF-16 little-endian with a mark") << encoded(QStringConverter::Utf16LE, "UTF-16", true)
                                                      << "Zoë € 😀";
    QTest::newRow("UTF-32 little-endian with a mark") << encoded(QStringConverter::Utf32LE, "UTF-32", true)
                                                      << "Zoë € 😀";
    // ISO-8859-1 maps byte 0x80 to U+0080, while windows-1252 in the next row maps the same byte
    // to the euro sign. The pair shows that the named encoding is used, not one fixed guess. This
    // row also uses a lowercase name in single quotes.
    QTest::newRow("ISO-8859-1, name in single quotes")
        << QByteArray("<?xml version='1.0' encoding='iso-8859-1'?><plist><array><string>Zo\xeb \x80</string></array></plist>")
        << "Zoë \u0080";
    // replace swaps the encoding name in the declaration that xmlPlist writes, leaving the raw
    // Latin-1 bytes in the body.
    QTest::newRow("windows-1252") << xmlPlist("<array><string>Zo\xeb \x80</string></array>").replace("UTF-8", "windows-1252")
                                  << "Zoë €";
}

void tst_PropertyList::readsXmlInTheEncodingItNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Detection must answer Xml for every encoding before read decodes the text.
    QCOMPARE(PropertyList::detectFormat(bytes), PropertyList::Format::Xml);
    QString error;
    const QVariant read = PropertyList::read(bytes, &error);
    QVERIFY2(read.isValid(), qPrintable(error));
    QCOMPARE(read, QVariant(QVariantList {text}));
}

void tst_PropertyList::textsStartingWithAByteOrderMarkSurvive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("value");
    // Found by the fuzzer: each reading dropped one leading U+FEFF of a key.
    QTest::newRow("fuzzer input")
        << QByteArray("<?xml?><dict><key></key><array><dict><key>\xEF\xBB\xBF\xEF\xBB\xBF</key><string></string></dict>"
                      "</array></dict>")
        << QVariant(QVariantMap {{"", QVariantList {QVariantMap {{QStringLiteral("\uFEFF\uFEFF"), ""}}}}});
    // One mark forms a whole key and another starts a value. The literal is split before "a"
    // because 'a' is a hex digit and would otherwise extend the \xBF escape.
    QTest::newRow("XML texts") << xmlPlist("<dict><key>\xEF\xBB\xBF</key><string>\xEF\xBB\xBF" "a</string></dict>")
                               << QVariant(QVariantMap {{QStringLiteral("\uFEFF"), QStringLiteral("\uFEFFa")}});
    // In ASCII text the mark must survive as a key, as an array item and right after an escape.
    QTest::newRow("ASCII texts, raw and after an escape")
        << QByteArray("{ \"\xEF\xBB\xBF\" = (\"\xEF\xBB\xBF\", \"\\n\xEF\xBB\xBF\"); }")
        << QVariant(QVariantMap {{QStringLiteral("\uFEFF"), QVariantList {QStringLiteral("\uFEFF"), QStringLiteral("\n\uFEFF")}}});
}

// U+FEFF is a byte-order mark only at the very start of a file; inside, it is text like any other.
void tst_PropertyList::textsStartingWithAByteOrderMarkSurvive()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, value);
    QString error;
    // The first check reads the table bytes. The next ones pass the value through writeXml and
    // writeAscii, and writing a re-read XML text must give identical bytes, so no pass may drop or
    // add a mark.
    QCOMPARE(PropertyList::read(bytes, &error), value);
    const QByteArray xml = PropertyList::writeXml(value);
    QCOMPARE(PropertyList::read(xml, &error), value);
    QCOMPARE(PropertyList::writeXml(PropertyList::read(xml)), xml);
    QCOMPARE(PropertyList::read(PropertyList::writeAscii(value), &error), value);
}

// libplist decodes references in quadratic time; the reader splits long runs, which must not change
// the text.
void tst_PropertyList::longRunsOfCharacterReferences()
{
    // A named entity and a decimal reference, then 1000 &lt; in a row, then CDATA whose &amp; must
    // stay literal, then &gt;. The expected text is "&xé", 1000 '<' and "&amp;>".
    const QByteArray body = "&amp;x&#233;" + QByteArray("&lt;").repeated(1000) + "<![CDATA[&amp;]]>" + "&gt;";
    // The key is &quot; followed by 100 &amp;, which reads as a quote followed by 100 ampersands.
    const QByteArray xml = xmlPlist("<dict><key>&quot;" + QByteArray("&amp;").repeated(100) + "</key><string>"
                                    + body + "</string></dict>");
    QString error;
    const QVariantMap read = PropertyList::read(xml, &error).toMap();
    QVERIFY2(!read.isEmpty(), qPrintable(error));
    const QString key = "\"" + QString("&").repeated(100);
    // Exactly one key means that splitting a long run neither cut the key nor produced extra
    // entries.
    QCOMPARE(read.keys(), QStringList{key});
    QCOMPARE(read.value(key).toString(), QString::fromUtf8("&xé") + QString("<").repeated(1000) + "&amp;>");
}

// Qt takes the C library's locale from the environment, and libplist reads and writes reals with it.
void tst_PropertyList::realsIgnoreADecimalCommaLocale()
{
    // The locale name is copied into a QByteArray because the C library may overwrite the string
    // that setlocale returns on the next call.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    // The guard restores the saved locale on every exit, including QSKIP and failed checks, so
    // later tests run under the original setting.
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, previous.constData()); });
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");

    // Under a decimal-comma locale, "0.5" must still read as 0.5 and 0.25 must still be written
    // with a '.'.
    QCOMPARE(PropertyList::read(xmlPlist("<array><real>0.5</real></array>")), QVariant(QVariantList{0.5}));
    QVERIFY(PropertyList::writeXml(QVariantList{0.25}).contains("<real>0.25</real>"));
}

void tst_PropertyList::detectsFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PropertyList::Format>("format");

    QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\"?><plist/>") << PropertyList::Format::Xml;
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE plist PUBLIC>") << PropertyList::Format::Xml;
    // A byte-order mark and any whitespace before <plist> still count as XML.
    QTest::newRow("plist element after BOM and space") << QByteArray("\xEF\xBB\xBF \r\n\t<plist>")
                                                       << PropertyList::Format::Xml;
    // The "bplist00" prefix is enough to detect binary; read still refuses such input (see
    // refusesBadInput).
    QTest::newRow("binary") << QByteArray("bplist00\xd1\x01\x02") << PropertyList::Format::Binary;
    QTest::newRow("dictionary") << QByteArray("{ a = b; }") << PropertyList::Format::Ascii;
    // '<' followed by hex digits is ASCII data, so a leading '<' alone does not mean XML.
    QTest::newRow("data is not xml") << QByteArray("<0fbd>") << PropertyList::Format::Ascii;
    // A DOCTYPE that does not name plist is not taken as XML.
    QTest::newRow("other doctype") << QByteArray("<!DOCTYPE html>") << PropertyList::Format::Ascii;
    // The explicit length 6 keeps the embedded zero bytes: a little-endian mark followed by "<?"
    // in UTF-16LE.
    QTest::newRow("UTF-16 with a mark") << QByteArray("\xFF\xFE<\0?\0", 6) << PropertyList::Format::Xml;
}

void tst_PropertyList::detectsFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PropertyList::Format, format);
    QCOMPARE(PropertyList::detectFormat(bytes), format);
}

void tst_PropertyList::nestingLimitIsInclusive()
{
    // A value exactly MaximumDepth containers deep must round trip through both formats; one level
    // more makes each writer return empty bytes.
    const QVariant deepest = nestedValue(PropertyList::MaximumDepth);
    QCOMPARE(PropertyList::read(PropertyList::writeAscii(deepest)), deepest);
    QCOMPARE(PropertyList::read(PropertyList::writeXml(deepest)), deepest);
    QVERIFY(PropertyList::writeAscii(nestedValue(PropertyList::MaximumDepth + 1)).isEmpty());
    QVERIFY(PropertyList::writeXml(nestedValue(PropertyList::MaximumDepth + 1)).isEmpty());
}

void tst_PropertyList::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QByteArray document = PropertyList::writeXml(sampleDocument());
    // The pair repeats 65537 times, one more than the 65536 keys the error allows. Every key is
    // the same "k", so repeated keys count toward the limit even though a map would keep only one.
    const QByteArray manyKeys = QByteArray("<key>k</key><true/>").repeated(65537);

    QTest::newRow("empty") << QByteArray() << "empty file";
    // Input holding only whitespace and a comment is reported the same way as no bytes at all.
    QTest::newRow("only a comment") << QByteArray(" // nothing\n") << "empty file";
    QTest::newRow("plain text") << QByteArray("Dear client,\n") << "not a property list";
    // A bare top-level string is "not a property list" in ASCII, but in XML it gets its own
    // message.
    QTest::newRow("top level only a string, ascii") << QByteArray("\"just text\"") << "not a property list";
    QTest::newRow("top level only a string, xml") << xmlPlist("<string>x</string>")
                                                  << "not a dictionary or an array at the top level";
    // The line number is that of <html>, the first element that is not a plist.
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?>\n<html></html>") << "malformed XML at line 2";
    QTest::newRow("binary") << QByteArray("bplist00\xa0\x08\0\0\0\0\0\0\x01\x01", 16)
                            << "binary property lists are not supported";
    QTest::newRow("truncated xml") << document.left(document.size() / 2)
                                   << QString("unexpected end of file at line %1").arg(document.left(document.size() / 2).count('\n') + 1);
    QTest::newRow("truncated ascii") << QByteArray("{\n a = (b,\n \"c") << "unexpected end of file at line 3";
    QTest::newRow("truncated escape") << QByteArray("( \"\\") << "unexpected end of file at line 1";
    QTest::newRow("unterminated comment") << QByteArray("{ a = b; /* }") << "unexpected end of file at line 1";
    QTest::newRow("extra closing brace") << QByteArray("{ a = b; }\n}") << "unexpected text after the end at line 2";
    QTest::newRow("array closed by brace") << QByteArray("{ a = (b; }") << "expected ',' or ')' at line 1";
    QTest::newRow("missing semicolon") << QByteArray("{ a = b }") << "expected ';' at line 1";
    QTest::newRow("missing equals") << QByteArray("{\n a b; }") << "expected '=' at line 2";
    QTest::newRow("missing value") << QByteArray("{\n a = b;\n c = ;\n}") << "unexpected character at line 3";
    QTest::newRow("key not a string") << QByteArray("{ (a) = b; }") << "dictionary key is not a string at line 1";
    QTest::newRow("unbalanced xml") << xmlPlist("<dict>\n</array>") << "malformed XML at line 4";
    QTest::newRow("odd hex digits") << QByteArray("( <0fb> )") << "invalid data at line 1";
    QTest::newRow("not hex") << QByteArray("( <0g> )") << "invalid data at line 1";
    // A lone 0xE9 byte is not valid UTF-8; this error carries no line number.
    QTest::newRow("invalid UTF-8, ascii") << QByteArray("( \"caf\xe9\" )") << "invalid UTF-8";
    QTest::newRow("invalid UTF-8, xml") << xmlPlist("<array><string>caf\xe9</string></array>") << "invalid UTF-8";
    // An encoded surrogate is refused both as raw UTF-8 and, in the next row, as a character
    // reference.
    QTest::newRow("UTF-8 surrogate") << QByteArray("( \"\xed\xa0\xbd\" )") << "invalid UTF-8";
    QTest::newRow("reference to a surrogate") << xmlPlist("<array><string>&#xD800;</string></array>")
                                              << "invalid UTF-8";
    // A high surrogate with no low one, a low one alone, and fewer than four hex digits are each
    // refused.
    QTest::newRow("lone high surrogate") << QByteArray("( \"\\Ud83d\" )") << "invalid \\U escape at line 1";
    QTest::newRow("lone low surrogate") << QByteArray("( \"\\Ude00\" )") << "invalid \\U escape at line 1";
    QTest::newRow("short \\U escape") << QByteArray("( \"\\U0e\" )") << "invalid \\U escape at line 1";
    QTest::newRow("NUL in xml") << xmlPlist(QByteArray("<array><string>a") + '\0' + "b</string></array>")
                                << "invalid character at line 3";
    // 513 levels is one more than the 512 the message allows.
    QTest::newRow("very deep ascii") << nestedArrays(513, "(", ")") << "nesting deeper than 512 levels at line 1";
    QTest::newRow("very deep xml") << xmlPlist(nestedArrays(513, "<array>", "</array>"))
                                   << "nesting deeper than 512 levels at line 3";
    // At 200000 levels the reader must give the same message as at 513, on the same line.
    QTest::newRow("absurdly deep xml") << xmlPlist(nestedArrays(200000, "<dict><key>k</key>", "</dict>"))
                                       << "nesting deeper than 512 levels at line 3";
    QTest::newRow("too many keys") << xmlPlist("<dict>" + manyKeys + "</dict>")
                                   << "dictionary with more than 65536 keys at line 3";
    // Keys are still counted when the dictionary is wrapped in a nested plist element.
    QTest::newRow("too many keys behind a nested plist") << xmlPlist("<dict><plist>" + manyKeys + "</plist></dict>")
                                                         << "dictionary with more than 65536 keys at line 3";
    QTest::newRow("absurd integer") << xmlPlist("<array><integer>99999999999999999999999</integer></array>")
                                    << "integer out of range at line 3";
    // 9223372036854775808 is one more than the largest int64.
    QTest::newRow("integer one past the limit") << xmlPlist("<array><integer>9223372036854775808</integer></array>")
                                                << "integer out of range at line 3";
    QTest::newRow("integer with junk") << xmlPlist("<array><integer>12abc</integer></array>")
                                       << "invalid integer at line 3";
    // A leading zero is refused instead of being read as octal or as decimal ten.
    QTest::newRow("octal-looking integer") << xmlPlist("<array><integer>010</integer></array>")
                                           << "invalid integer at line 3";
    QTest::newRow("empty integer") << xmlPlist("<array><integer/></array>") << "invalid integer at line 3";
    QTest::newRow("absurd real") << xmlPlist("<array><real>1.2.3e--5</real></array>") << "invalid real at line 3";
    // Hex-float text is refused although strtod would accept it.
    QTest::newRow("hexadecimal real") << xmlPlist("<array><real>0x1p3</real></array>") << "invalid real at line 3";
    QTest::newRow("date beyond 32-bit seconds") << xmlPlist("<array><date>9999-12-31T23:59:59Z</date></array>")
                                                << "date out of range at line 3";
    // 2021 is not a leap year, so 29 February does not exist.
    QTest::newRow("impossible date") << xmlPlist("<array><date>2021-02-29T00:00:00Z</date></array>")
                                     << "invalid date at line 3";
    // An undefined entity is reported with a general message that has no line number.
    QTest::newRow("undefined entity") << xmlPlist("<array><string>&bogus;</string></array>")
                                      << "malformed XML property list";
}

void tst_PropertyList::refusesBadInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // Starting the message as "untouched" catches a failed read that never sets the error text.
    QString message = "untouched";
    QCOMPARE(PropertyList::read(bytes, &message), QVariant());
    QCOMPARE(message, error);
}

void tst_PropertyList::refusesUnwritableValues()
{
    // An invalid QVariant, at the top or nested, makes both writers return empty bytes.
    QCOMPARE(PropertyList::writeXml(QVariant()), QByteArray());
    QCOMPARE(PropertyList::writeAscii(QVariant()), QByteArray());
    QCOMPARE(PropertyList::writeXml(QVariantMap{{"a", QVariant()}}), QByteArray());
    QCOMPARE(PropertyList::writeAscii(QVariantList{QVariant()}), QByteArray());
    // XML cannot hold a NUL, and libplist would cut the text there.
    QCOMPARE(PropertyList::writeXml(QVariantMap{{"a", QString("x") + QChar(0) + "y"}}), QByteArray());
    // A NUL is refused in a key as well as in a value.
    QCOMPARE(PropertyList::writeXml(QVariantMap{{QString("k") + QChar(0), "v"}}), QByteArray());
    // writeXml refuses a date in 2100.
    QCOMPARE(PropertyList::writeXml(QVariantList{QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)}), QByteArray());
    // The largest quint64 is above the signed 64-bit range the reader accepts (see "integer one
    // past the limit").
    QCOMPARE(PropertyList::writeXml(QVariantList{std::numeric_limits<quint64>::max()}), QByteArray());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_PropertyList)
#include "tst_propertylist.moc"
