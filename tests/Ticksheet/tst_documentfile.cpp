/*
 * Exercises the tick-sheet document's file handling from start to end under Qt Test. It covers
 * saving and reopening in the XML and ASCII property-list forms, reading files from other writers
 * and in other encodings, keeping keys it does not know, undo and edited state across saves,
 * backups, revert, clone and import, page setup, date text, and the file writer's change notices.
 * Before each test, init gives fresh settings, a temporary folder, a fixed clock and a new
 * document watched by a RecordingWindow; cleanup closes every document the shared
 * DocumentController opened before the folder and settings go away. Most fixture files are built
 * as bytes or dictionaries with the helpers below, written into the folder, then opened through
 * the controller so the loaded document can be compared with the one in memory.
 */
#include "CalendarFormat.h"
#include "Clock.h"
#include "Constants.h"
#include "DocumentController.h"
#include "FileWriter.h"
#include "MyDocument.h"
#include "NotificationCenter.h"
#include "PageLayoutArchive.h"
#include "PieceWork.h"
#include "PropertyList.h"
#include "RecordingWindow.h"
#include "SettingsStore.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "UndoManager.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>

using Entry = std::shared_ptr<PieceWork>;
using Writer = std::function<bool(const QString& path)>;
// Registers the std::function type with the meta-type system so fileWriter_data can use it as a
// QTest column and fileWriter can QFETCH it.
Q_DECLARE_METATYPE(Writer)

namespace {

// Builds a local date-time on the given day of one fixed month and year, so tests only choose a
// day and a clock time; at(5, 12, 0) is the "now" that init gives the Clock.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2004, 3, day), QTime(hour, minute, second));
}

// Makes a work entry with PieceWork::init and the given start and description. An invalid end
// leaves the end time unset, which is how makeFilledDocument builds its still-running entry.
Entry session(const QDateTime& start, const QDateTime& end, const QString& description)
{
    auto work = PieceWork::init();
    work->setStartTime(start);
    if (end.isValid())
        work->setEndTime(end);
    work->setWorkDescription(description);
    return work;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as the marker "<missing>" rather than as empty bytes, so
    // a comparison against expected contents fails with readable output instead of matching an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only when the file opens and every byte is written; a short write counts as
    // failure, so a QVERIFY on it catches a fixture that was cut short.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Most fixture files in these tests are written in this ASCII property-list form, and the tests
// then check that the document reads it.
QByteArray ascii(const QVariantMap& dictionary)
{
    return PropertyList::writeAscii(dictionary);
}

// Builds an entry dictionary whose start and end texts are one and a half hours apart. A null
// workRate leaves the WorkRate key out entirely, while an empty but non-null string would still be
// inserted as an empty value.
QVariantMap workEntry(const QString& description, const QString& workRate = QString())
{
    QVariantMap entry {{"Description", description},
                       {"StartTime", "Friday, 05 March 2004, 09:00 AM"},
                       {"EndTime", "Friday, 05 March 2004, 10:30 AM"}};
    if (!workRate.isNull())
        entry.insert("WorkRate", workRate);
    return entry;
}

// The keys whose values differ ("Work[2].EndTime" inside entries), so a failure names them.
QStringList differences(const QVariantMap& actual, const QVariantMap& expected, const QString& prefix = QString())
{
    // Takes the union of both maps' keys, with duplicates removed, so a key present on only one
    // side is still compared (against an invalid QVariant) and each key is reported at most once.
    QStringList keys = actual.keys() + expected.keys();
    keys.removeDuplicates();
    QStringList different;
    for (const QString& key : std::as_const(keys)) {
        const QVariant a = actual.value(key);
        const QVariant b = expected.value(key);
        // Equal values are skipped; only values that differ are explained further below.
        if (a == b)
            continue;
        const QVariantList listA = a.toList();
        const QVariantList listB = b.toList();
        // Lists of the same length are compared element by element as dictionaries, building a
        // prefix such as "Work[2]." so a differing end time in the third entry is reported as
        // "Work[2].EndTime". Lists of different lengths, and values that are not lists, are
        // reported under their own key only.
        if (a.typeId() == QMetaType::QVariantList && listA.size() == listB.size()) {
            for (qsizetype i = 0; i < listA.size(); ++i)
                different << differences(listA.at(i).toMap(), listB.at(i).toMap(),
                                         QStringLiteral("%1%2[%3].").arg(prefix, key).arg(i));
        } else {
            different << prefix + key;
        }
    }
    return different;
}

// The do/while(false) wrapper makes the macro a single statement, so it works after an unbraced
// if. On failure QVERIFY2 returns from the test, and its message lists every differing key.
#define COMPARE_DICTIONARIES(actual, expected)                                                       \
    do {                                                                                             \
        const QStringList different = differences(actual, expected);                                 \
        QVERIFY2(different.isEmpty(), qPrintable("different: " + different.join(' ')));              \
    } while (false)

// A window that still holds an edit in a field until it is told to end editing.
class EditingWindow : public RecordingWindow
{
public:
    // The document that receives the held edit; it stays null until a test sets it, in which case
    // endEditing commits nothing.
    MyDocument* document = nullptr;
    // A null string means no edit is being held, so the empty string can still be a real pending
    // value.
    QString pendingEmail;

    // Lets the base class record the call first, then moves the held email into the document.
    // std::exchange clears the held value, so a second endEditing commits nothing.
    // saveCommitsThePendingEditFirst relies on this being the first call a save makes, before the
    // file contents are built.
    void endEditing() override
    {
        RecordingWindow::endEditing();
        if (document && !pendingEmail.isNull())
            document->setEmail(std::exchange(pendingEmail, QString()));
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies rows that the matching test reads
// with QFETCH and runs once per row.
class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newDocumentDictionary();
    void roundTrip_data();
    void roundTrip();
    void asciiFormEscapesAccentedLetters();
    void missingKeysKeepTheNewDocumentsValues();
    void xmlOnlyTheGeneralReaderTakesStillOpens();
    void entriesReadAlikeWhateverTheMarkup_data();
    void entriesReadAlikeWhateverTheMarkup();
    void readsTheEncodingItsMarkOrDeclarationNames_data();
    void readsTheEncodingItsMarkOrDeclarationNames();
    void keysOfLaterVersionsComeBackUnchanged_data();
    void keysOfLaterVersionsComeBackUnchanged();
    void deepestValuesOfALaterVersionSaveAndReopen_data();
    void deepestValuesOfALaterVersionSaveAndReopen();
    void keysAreWrittenInTableOrder_data();
    void keysAreWrittenInTableOrder();
    void anyTextComesBackUnchanged_data();
    void anyTextComesBackUnchanged();
    void sessionsWithoutRateTakeTheFilesRate();
    void unreadableNumbersReadZero();
    void revertKeepsValuesTheFileLacks();
    void undoAfterSaveAndSaveAs();
    void saveCommitsThePendingEditFirst();
    void backupFile_data();
    void backupFile();
    void failedSaveKeepsFileAndEditedState();
    void cloneHasSettingsButNoWork();
    void importAppendsCopiesInOneStep();
    void pageSetupRoundTrip_data();
    void pageSetupRoundTrip();
    void unreadablePageSetupIsIgnored_data();
    void unreadablePageSetupIsIgnored();
    void badFiles_data();
    void badFiles();
    void archiveDatesAgreeWithTheCalendarFormat_data();
    void archiveDatesAgreeWithTheCalendarFormat();
    void fileWriter_data();
    void fileWriter();
    void fileWriterFailureSendsNoNotice();

private:
    // A saved document with every field set and four kinds of entries, then one unsaved edit.
    void makeFilledDocument();
    // Names a file in the temporary folder; usable only between init and cleanup, since cleanup
    // resets _folder and so removes the folder.
    QString path(const QString& name) const { return _folder->filePath(name); }
    // Opens a file through the shared controller, so the document it returns is registered there
    // and closed in cleanup; returns null on failure or when the opened document is not a
    // MyDocument.
    MyDocument* open(const QString& path);

    // Held in optionals so init can build fresh settings and a fresh folder for every test, and
    // cleanup can destroy them in a chosen order after the documents are closed.
    std::optional<TestSettings> _settings;
    std::optional<QTemporaryDir> _folder;
    // The document most tests work on. It is made in init and not opened through the controller,
    // so each test sets its file name by saving.
    std::unique_ptr<MyDocument> _document;
    // Lives for the whole run; init clears its recorded calls and attaches it to each new
    // document, so a test sees only the calls its own steps cause.
    RecordingWindow _window;
};

// Order matters here: the Rate setting is stored before the document is made, so a new document
// takes 125 as its rate (newDocumentDictionary expects "125.000000"), and the document type is
// registered before the document's file type is set.
void TestDocumentFile::init()
{
    _settings.emplace();
    _folder.emplace();
    SettingsStore::shared().setValue(Rate, "125");
    Clock::setNow(at(5, 12, 0));
    MyDocument::registerDocumentType();
    _document = std::make_unique<MyDocument>();
    _document->setFileType(DocumentType);
    _window.calls.clear();
    _document->addWindowController(&_window);
}

// The show hook is cleared first because cloneHasSettingsButNoWork gives it a lambda that captures
// a local window. Posted deferred deletions are then flushed, so anything scheduled with
// deleteLater is destroyed before the document, clock, folder and settings are reset.
void TestDocumentFile::cleanup()
{
    DocumentController::shared().setShowHook(nullptr);
    DocumentController::shared().closeAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _document.reset();
    Clock::reset();
    _folder.reset();
    _settings.reset();
}

void TestDocumentFile::makeFilledDocument()
{
    // Every setter gets a value that differs from a new document's, so a round trip that drops or
    // swaps a field shows up in the dictionary comparison.
    MyDocument& d = *_document;
    d.setClientName("Acme Corp");
    d.setAddress("1 Main St\nTown");
    d.setProjectName("Site");
    d.setEmail("ops@acme.test");
    d.setPhone("555-0100");
    d.setRate(95.5f);
    d.setTaxRate(5.875f);
    d.setEquityPercent(10);
    d.setShareCost(800);
    d.setTaxable(true);
    d.setMoneySymbol("€");
    d.setThousandsSeparator(".");
    d.setDecimalSeparator(",");
    d.setSymbolAfterNumber(true);
    d.setSortColumn("DATE");
    d.setSortIsDescending(false);
    d.setToolsHidden(true);

    // The finished entry carries down time, the paid flag and a supporting file, plus quotes in
    // its description that both forms must escape.
    auto finished = session(at(1, 9, 0), at(1, 11, 30), "Design \"review\"");
    finished->setDownTime(0.25);
    finished->setPaid(true);
    finished->setSupportingFile("/tmp/notes.txt");
    // A line item is made with initLineItem and given its own rate and taxable flag, so the file
    // holds an entry of a different kind from a session.
    auto expense = PieceWork::initLineItem();
    expense->setStartTime(at(2, 8, 0));
    expense->setRate(42.5f);
    expense->setTaxable(true);
    expense->setWorkDescription("Taxi");
    auto paused = session(at(3, 9, 0), at(3, 10, 15), "Paused");
    paused->setIsPaused(true);
    auto running = session(at(5, 11, 0), QDateTime(), "Running");
    // This supporting file path holds characters XML must escape, a carriage return, line feed and
    // tab, an accented letter and a character beyond the basic plane, so both forms are tested on
    // escaping.
    running->setSupportingFile(QStringLiteral("a & b <c> \"d\"\r\n\te 😀 ü"));
    d.setWorkList({finished, expense, paused, running});

    // Saving here sets the document's file name and clean state; the phone change after it leaves
    // exactly one unsaved edit, which failedSaveKeepsFileAndEditedState and badFiles expect to
    // survive.
    QVERIFY(d.saveDocumentAs(path("Acme.tickSheet")));
    d.setPhone("555-0199");
    // Clears what the save recorded, so tests that check window calls see only their own.
    _window.calls.clear();
}

MyDocument* TestDocumentFile::open(const QString& path)
{
    // qobject_cast yields null when the controller returns nothing or a document of another class,
    // and the tests treat both cases as failure to open.
    return qobject_cast<MyDocument*>(DocumentController::shared().openDocumentWithContentsOfFile(path, false));
}

// A new document's dictionary holds only text values, apart from the Work list and the PrintInfo
// bytes. Flags read as "YES"/"NO", the rate has six decimals (125 from the setting gives
// "125.000000"), and SortOn and HideTools are left out until they are set.
void TestDocumentFile::newDocumentDictionary()
{
    const QVariantMap dictionary = _document->workDocumentDictionary();

    QCOMPARE(dictionary.value("Work"), QVariant(QVariantList()));
    QCOMPARE(dictionary.value("Version"), QVariant("1"));
    QCOMPARE(dictionary.value("SortIsDescending"), QVariant("YES"));
    QCOMPARE(dictionary.value("Taxable"), QVariant("NO"));
    QCOMPARE(dictionary.value("MoneyComesAfter"), QVariant("NO"));
    QCOMPARE(dictionary.value("Rate"), QVariant("125.000000"));
    QCOMPARE(dictionary.value("ClientName"), QVariant(""));
    QCOMPARE(dictionary.value("PrintInfo").typeId(), QMetaType::QByteArray);
    QVERIFY(!dictionary.contains("SortOn"));
    QVERIFY(!dictionary.contains("HideTools"));
    for (auto value = dictionary.cbegin(); value != dictionary.cend(); ++value) {
        if (value.key() != "Work" && value.key() != "PrintInfo")
            QVERIFY2(value->typeId() == QMetaType::QString, qPrintable(value.key()));
    }
}

// The control-character row asks for XML but expects the ASCII form in the file, along with the
// warning that roundTrip tells QTest to ignore.
void TestDocumentFile::roundTrip_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("writtenAsXml");
    QTest::newRow("XML") << true << "1 Main St\nTown" << true;
    QTest::newRow("ASCII") << false << "1 Main St\nTown" << false;
    // XML cannot hold most control characters: such a document is saved in the ASCII form.
    QTest::newRow("XML asked, a control character") << true << "1 Main St\x01Town" << false;
}

void TestDocumentFile::roundTrip()
{
    // QFETCH reads this row's values into locals of the same names.
    QFETCH(bool, xml);
    QFETCH(QString, address);
    QFETCH(bool, writtenAsXml);
    SettingsStore::shared().setValue(WriteXMLFormat, xml);
    makeFilledDocument();
    // The address is set after makeFilledDocument so the row's text, control character included,
    // is what gets saved.
    _document->setAddress(address);
    // ignoreMessage has to be declared before the warning is sent, and only the row that falls
    // back to ASCII sends it.
    if (xml && !writtenAsXml)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be written as XML"));
    QVERIFY(_document->saveDocument());
    // The XML form is recognised by the "<?xml" declaration at the very start of the file.
    QCOMPARE(contentsOf(path("Acme.tickSheet")).startsWith("<?xml"), writtenAsXml);

    MyDocument* loaded = open(path("Acme.tickSheet"));
    QVERIFY(loaded);
    // The loaded dictionary has to equal the in-memory one, including the phone edit that this
    // second save wrote.
    COMPARE_DICTIONARIES(loaded->workDocumentDictionary(), _document->workDocumentDictionary());
    // The ascending sort set in makeFilledDocument must come back as the text "NO" and as the
    // false flag.
    QCOMPARE(loaded->workDocumentDictionary().value("SortIsDescending"), QVariant("NO"));
    QVERIFY(!loaded->sortIsDescending());
    QVERIFY(loaded->toolsHidden());
    QCOMPARE(loaded->workList().size(), 4);
    // Each loaded entry has to name the loaded document as its owner, not the document that saved
    // it.
    for (const Entry& work : loaded->workList())
        QCOMPARE(work->owner(), loaded);
    // Saved in list order, which the decreasing date sort made newest first.
    QCOMPARE(loaded->workList().at(0)->workDescription(), QStringLiteral("Running"));
    QVERIFY(!loaded->workList().at(0)->endTime().isValid());
    QCOMPARE(loaded->workList().at(1)->workDescription(), QStringLiteral("Paused"));
    QVERIFY(loaded->workList().at(1)->isPaused());
    // A document just opened from a file is clean and has nothing to undo.
    QVERIFY(!loaded->isDocumentEdited());
    QVERIFY(!loaded->undoManager()->canUndo());
}

// With the settings init leaves, the file has to come out as pure ASCII: every byte below 0x80 and
// each non-ASCII letter as a \U escape with four hex digits, so ë appears as \U00eb. Reopening
// must decode the escapes back into the same name.
void TestDocumentFile::asciiFormEscapesAccentedLetters()
{
    _document->setClientName("Zoë Müller");
    QVERIFY(_document->saveDocumentAs(path("Zoe.tickSheet")));

    const QByteArray bytes = contentsOf(path("Zoe.tickSheet"));
    QVERIFY(bytes.contains("\\U00eb"));
    QVERIFY(std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    MyDocument* loaded = open(path("Zoe.tickSheet"));
    QVERIFY(loaded);
    QCOMPARE(loaded->clientName(), QStringLiteral("Zoë Müller"));
}

// The file holds only ClientName and HideTools. Everything else must keep a new document's value:
// descending sort, the rate of 125 from settings, no work and the default page layout, while "NO"
// under HideTools reads as false.
void TestDocumentFile::missingKeysKeepTheNewDocumentsValues()
{
    QVERIFY(writeBytes(path("Short.tickSheet"), ascii({{"ClientName", "Short"}, {"HideTools", "NO"}})));

    MyDocument* loaded = open(path("Short.tickSheet"));
    QVERIFY(loaded);
    QCOMPARE(loaded->clientName(), QStringLiteral("Short"));
    QVERIFY(loaded->sortIsDescending());
    QVERIFY(!loaded->toolsHidden());
    QCOMPARE(loaded->rate(), 125.0f);
    QVERIFY(loaded->workList().isEmpty());
    QCOMPARE(loaded->pageLayout(), PageLayoutArchive::defaultLayout());
}

// Other writers put control characters into XML as they are; XML readers refuse them, the
// property-list reader does not.
void TestDocumentFile::xmlOnlyTheGeneralReaderTakesStillOpens()
{
    // The bell character in ClientName is written raw, as such writers do; the document must open
    // and keep that character in the name.
    QVERIFY(writeBytes(path("Other.tickSheet"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "<key>ClientName</key><string>Bell\x07</string>\n"
                       "<key>Work</key><array><dict><key>Description</key><string>A</string></dict></array>\n"
                       "</dict>\n</plist>\n"));

    MyDocument* loaded = open(path("Other.tickSheet"));
    // On failure, the controller's last error goes into the test message, so the reason the reader
    // refused the file is shown.
    QVERIFY2(loaded, qPrintable(DocumentController::shared().lastError()));
    QCOMPARE(loaded->clientName(), QStringLiteral("Bell\x07"));
    QCOMPARE(loaded->workList().size(), 1);
}

// Each row gives the description of the last entry in one kind of markup and the text expected
// from it: references decoded, raw UTF-8 read, comments dropped, CDATA taken literally, a CR LF
// pair read as a single line feed, and attributes ignored.
void TestDocumentFile::entriesReadAlikeWhateverTheMarkup_data()
{
    QTest::addColumn<QByteArray>("lastEntry");
    QTest::addColumn<QString>("description");
    QTest::newRow("references") << QByteArray("<string>a &amp; b &lt;&gt; &quot;&apos; &#233;&#x263A;&#x1F600;</string>")
                                << QStringLiteral("a & b <> \"' \u00e9\u263a\U0001F600");
    QTest::newRow("accents") << QByteArray("<string>Caf\xc3\xa9 \xe2\x82\xac</string>")
                                << QStringLiteral("Caf\u00e9 \u20ac");
    QTest::newRow("a comment in the text") << QByteArray("<string>C<!-- note -->D</string>") << QStringLiteral("CD");
    QTest::newRow("a section") << QByteArray("<string><![CDATA[<b> & c]]></string>") << QStringLiteral("<b> & c");
    QTest::newRow("a carriage return") << QByteArray("<string>line\r\nnext</string>") << QStringLiteral("line\nnext");
    QTest::newRow("an attribute") << QByteArray("<string lang=\"en\">E</string>") << QStringLiteral("E");
}

// Markup that writers rarely use is read by the general reader from the start, so the entries
// before it are neither lost nor read twice, and every text reads the same either way.
void TestDocumentFile::entriesReadAlikeWhateverTheMarkup()
{
    // The file has three entries. The second carries an unknown empty dictionary under "Later",
    // and the third holds the row's markup, so entries before the unusual markup must each be read
    // exactly once.
    QFETCH(QByteArray, lastEntry);
    QFETCH(QString, description);
    QVERIFY(writeBytes(path("Markup.tickSheet"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>ClientName</key>\n\t<string>Zo\xc3\xab</string>\n\t<key>Work</key>\n\t<array>\n"
                       "\t\t<dict><key>Description</key><string>A</string></dict>\n"
                       "\t\t<dict><key>Description</key><string>B</string><key>Later</key><dict/></dict>\n"
                       "\t\t<dict><key>Description</key>" + lastEntry + "</dict>\n"
                       "\t</array>\n</dict>\n</plist>\n"));

    MyDocument* loaded = open(path("Markup.tickSheet"));
    QVERIFY2(loaded, qPrintable(DocumentController::shared().lastError()));
    // The client name is raw UTF-8 and must decode to the same accented text whichever reader ends
    // up reading the file.
    QCOMPARE(loaded->clientName(), QStringLiteral("Zo\u00eb"));
    QStringList descriptions;
    for (const auto& work : loaded->workList())
        descriptions << work->workDescription();
    QCOMPARE(descriptions, (QStringList {"A", "B", description}));
}

// An empty reason means the bytes must load; otherwise the reason is a piece of text the error
// message has to contain.
void TestDocumentFile::readsTheEncodingItsMarkOrDeclarationNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("clientName");
    QTest::addColumn<QString>("reason");
    // The fixture is UTF-16 little-endian with a byte-order mark; sliced(2) drops the two mark
    // bytes before decoding, so the text holds no mark and can be re-encoded as big-endian with a
    // mark or as UTF-8.
    const QByteArray utf16 = TestFiles::read(QFINDTESTDATA("data/documents/utf16.tickSheet"));
    const QString text = QStringDecoder(QStringDecoder::Utf16LE).decode(utf16.sliced(2));
    // Builds a file whose text bytes are 8-bit in the declared encoding; the single byte after
    // "Caf" must read as é in both ISO-8859-1 and windows-1252, which
    // readsTheEncodingItsMarkOrDeclarationNames checks.
    const auto document = [](const QByteArray& encoding, const QByteArray& clientName) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>ClientName</key><string>" + clientName + "</string>\n"
               "<key>Work</key><array><dict><key>Description</key><string>Caf\xe9</string></dict></array>\n"
               "</dict>\n</plist>\n";
    };

    QTest::newRow("UTF-16 little-endian with a mark") << utf16 << "Zoë Ŝmith €" << QString();
    QTest::newRow("UTF-16 big-endian with a mark")
        << QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(text).operator QByteArray()
        << "Zoë Ŝmith €" << QString();
    // The UTF-8 row prefixes the UTF-8 mark and changes the declaration to name UTF-8, so mark and
    // declaration agree.
    QTest::newRow("UTF-8 with a mark")
        << "\xEF\xBB\xBF" + text.toUtf8().replace("UTF-16", "UTF-8") << "Zoë Ŝmith €" << QString();
    QTest::newRow("ISO-8859-1") << document("ISO-8859-1", "Zo\xeb M\xfcller") << "Zoë Müller" << QString();
    // Bytes 0x80 to 0x9F are where windows-1252 differs from ISO-8859-1, so this row shows the
    // named encoding is used rather than a Latin-1 reading.
    QTest::newRow("windows-1252, its own characters in 0x80-0x9F")
        << document("windows-1252", "\x93Zo\xeb\x94 \x80 \x9c") << "“Zoë” € œ" << QString();
    QTest::newRow("an encoding not supported") << document("x-no-such-encoding", "Zo\xeb") << QString()
                                               << "\"x-no-such-encoding\" is not supported";
    // A UTF-16 declaration on 8-bit bytes has to be refused, and the message quotes the declared
    // name as written, with or without the dash.
    QTest::newRow("UTF-16 declared, 8-bit bytes") << document("UTF-16", "Zoe") << QString() << "declares UTF-16";
    QTest::newRow("UTF-16 declared without a dash") << document("utf16", "Zoe") << QString() << "declares UTF16";
    // Dropping the last byte leaves an odd byte count, so the final character is cut in half.
    QTest::newRow("UTF-16 cut in the middle of a character") << utf16.chopped(1) << QString() << "invalid UTF-16";
    // Replaces the code unit of "Z" with 0xD800 (bytes 00 D8 in little-endian order), a leading
    // surrogate that no trailing surrogate follows.
    QTest::newRow("UTF-16 with a lone surrogate")
        << QByteArray(utf16).replace(QByteArray("Z\0", 2), QByteArray("\x00\xD8", 2)) << QString() << "invalid UTF-16";
}

// A document from another program may come in any encoding XML allows; its text must come
// through unchanged, or the document must not open.
void TestDocumentFile::readsTheEncodingItsMarkOrDeclarationNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, clientName);
    QFETCH(QString, reason);

    // Loads straight from bytes, without a file, so the decoding is tested apart from the
    // controller; any failure reason comes back through message.
    MyDocument document;
    QString message;
    const bool loaded = document.loadDataRepresentation(bytes, DocumentType, &message);
    // The load succeeds exactly when the row expects no reason.
    QCOMPARE(loaded, reason.isEmpty());
    if (!loaded) {
        QVERIFY2(message.contains(reason), qPrintable(message));
        return;
    }
    QCOMPARE(document.clientName(), clientName);
    QCOMPARE(document.workList().size(), 1);
    // Only the start of the description is compared, so rows built from the fixture may carry
    // further text after "Café".
    QVERIFY(document.workList().first()->workDescription().startsWith(QStringLiteral("Café")));
}

void TestDocumentFile::keysOfLaterVersionsComeBackUnchanged_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("XML asked") << true;
    // The ASCII form would turn the numbers, flags and dates into text: XML is written instead.
    QTest::newRow("ASCII asked") << false;
}

// A later version's keys, at the top and in entries, of every kind, neither stop the file from
// opening nor get lost or changed on saving.
void TestDocumentFile::keysOfLaterVersionsComeBackUnchanged()
{
    // The fixture is copied into the folder so the saved file can be compared with the untouched
    // original.
    QFETCH(bool, xml);
    SettingsStore::shared().setValue(WriteXMLFormat, xml);
    const QString fixture = QFINDTESTDATA("data/documents/future-keys.tickSheet");
    QVERIFY(QFile::copy(fixture, path("Future.tickSheet")));
    MyDocument* loaded = open(path("Future.tickSheet"));
    QVERIFY2(loaded, qPrintable(DocumentController::shared().lastError()));
    QCOMPARE(loaded->clientName(), QStringLiteral("Future Corp"));
    QCOMPARE(loaded->workList().size(), 1);
    // The entry has to load normally with its length of 1.5 next to the unknown keys.
    QCOMPARE(loaded->workList().first()->timeOnJob(), 1.5);

    // One known edit makes the save rewrite the whole file, and it must show up among the kept
    // blocks.
    loaded->setPhone("555-0100");
    QVERIFY(loaded->saveDocument());
    const QByteArray original = TestFiles::read(fixture);
    const QByteArray saved = TestFiles::read(path("Future.tickSheet"));
    // The file has to be XML even when ASCII was asked for, for the reason given at the rows.
    QVERIFY(saved.startsWith("<?xml"));
    // Each unknown key's lines, from its <key> to the next key of the same dictionary.
    const auto block = [](const QByteArray& text, const QByteArray& key, int depth) {
        // Finds the key's line at the given number of tabs and returns everything up to the next
        // line that starts with exactly that many tabs and a "<", so the block covers the key and
        // its whole value; a key that is not found gives "<missing>", which fails the comparison.
        const QByteArray indent(depth, '\t');
        const qsizetype start = text.indexOf("\n" + indent + "<key>" + key + "</key>\n");
        if (start < 0)
            return QByteArray("<missing>");
        qsizetype end = start + 1;
        do
            end = text.indexOf("\n" + indent + "<", end + 1);
        while (end >= 0 && text.at(end + 1 + depth) == '\t');
        return text.mid(start, end - start);
    };
    // Top-level unknown keys sit at one tab; each block has to match the original byte for byte,
    // so value types and formatting come back unchanged.
    for (const char* key : {"FutureBlob", "FutureCount", "FutureDue", "FutureFlag", "FutureRatio", "FutureSettings"})
        QCOMPARE(block(saved, key, 1), block(original, key, 1));
    // Keys inside the entry sit three tabs deep, inside the document dictionary, the Work array
    // and the entry dictionary.
    for (const char* key : {"FutureMeta", "FutureTags"})
        QCOMPARE(block(saved, key, 3), block(original, key, 3));
    QVERIFY(saved.contains("<string>555-0100</string>"));
}

// A positive count nests arrays under a top-level key; a negative one nests them under a key of
// the only entry.
void TestDocumentFile::deepestValuesOfALaterVersionSaveAndReopen_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<int>("arrays");
    QTest::addColumn<bool>("opens");
    for (const bool xml : {true, false}) {
        const char* form = xml ? "XML" : "ASCII";
        // 511 arrays plus the document's dictionary is 512 levels, the most allowed; 512 arrays is
        // one too many.
        QTest::addRow("%s: the deepest nesting, at the top", form) << xml << 511 << true;
        QTest::addRow("%s: one level deeper", form) << xml << 512 << false;
        // In an entry, 509 arrays plus the document's dictionary, the Work array and the entry's
        // dictionary is again 512 levels; 510 arrays is one too many.
        QTest::addRow("%s: the deepest nesting, in an entry", form) << xml << -509 << true;
        QTest::addRow("%s: one level deeper, in an entry", form) << xml << -510 << false;
    }
}

// The readers take no more nesting than the writers write, so that whatever opens also saves:
// 512 levels, counting the document's own dictionary (and the work list and its entry).
void TestDocumentFile::deepestValuesOfALaterVersionSaveAndReopen()
{
    QFETCH(bool, xml);
    QFETCH(int, arrays);
    QFETCH(bool, opens);
    SettingsStore::shared().setValue(WriteXMLFormat, xml);
    // The row's sign only chooses the place; the magnitude is the number of arrays, each opened in
    // turn and then all closed.
    const int depth = std::abs(arrays);
    const QByteArray deep = QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
    const QByteArray entry = arrays < 0 ? "<dict><key>Description</key><string>A</string><key>Deep</key>" + deep + "</dict>"
                                        : "<dict><key>Description</key><string>A</string></dict>";
    QVERIFY(writeBytes(path("Deep.tickSheet"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       + (arrays > 0 ? "<key>Deep</key>" + deep : QByteArray())
                       + "<key>Work</key><array>" + entry + "</array></dict></plist>\n"));

    MyDocument* loaded = open(path("Deep.tickSheet"));
    // The file must open exactly when the row says so; when it does not, the error must name the
    // limit.
    QCOMPARE(loaded != nullptr, opens);
    if (!opens) {
        QVERIFY2(DocumentController::shared().lastError().contains("nesting deeper than 512 levels"),
                 qPrintable(DocumentController::shared().lastError()));
        return;
    }
    // Saving in the asked form and opening again shows the writer can also produce the deepest
    // nesting the reader accepts.
    loaded->setPhone("555-0100");
    QVERIFY(loaded->saveDocument());
    // Every document is closed before the reopen, so the checks run on a second load of the saved
    // file.
    DocumentController::shared().closeAllDocuments();
    MyDocument* again = open(path("Deep.tickSheet"));
    QVERIFY2(again, qPrintable(DocumentController::shared().lastError()));
    QCOMPARE(again->phone(), QStringLiteral("555-0100"));
    const QVariant value = arrays > 0 ? again->workDocumentDictionary().value("Deep")
                                      : again->workList().first()->unknownKeys().value("Deep");
    // Counts nested lists by following each list's first element; the innermost list is empty, its
    // value(0) is invalid and stops the count, so [[ ]] gives 2.
    int levels = 0;
    for (QVariant inner = value; inner.typeId() == QMetaType::QVariantList; inner = inner.toList().value(0))
        ++levels;
    QCOMPARE(levels, depth);
}

// XML keys are found by their tab indent (one tab at the top, three tabs in an entry); ASCII keys
// by their space indent (four and twelve) followed by " = ".
void TestDocumentFile::keysAreWrittenInTableOrder_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("topLevelKey");
    QTest::addColumn<QString>("entryKey");
    QTest::newRow("XML") << true << "^\\t<key>(.*)</key>$" << "^\\t\\t\\t<key>(.*)</key>$";
    QTest::newRow("ASCII") << false << "^ {4}(\\w+) = " << "^ {12}(\\w+) = ";
}

// Known keys in the order of the file format's table, keys of a later version after them.
void TestDocumentFile::keysAreWrittenInTableOrder()
{
    QFETCH(bool, xml);
    QFETCH(QString, topLevelKey);
    QFETCH(QString, entryKey);
    SettingsStore::shared().setValue(WriteXMLFormat, xml);
    // The entry holds every known entry key plus "Aardvark", which would sort first
    // alphabetically, to show unknown keys come after the known ones.
    QVariantMap entry = workEntry("Every key", "0");
    entry.insert({{"Paid", "YES"}, {"RateSetAsZero", "YES"}, {"LineItem", "YES"}, {"Paused", "YES"}, {"Taxable", "YES"},
                  {"Support", "/tmp/a.txt"}, {"DownTime", "0.250000"}, {"Aardvark", "later"}});
    // The top level adds the unknown keys Zeta and Alpha, given out of alphabetical order.
    QVERIFY(writeBytes(path("Order.tickSheet"), ascii({{"ClientName", "Order"}, {"SortOn", "DATE"}, {"HideTools", "YES"},
                                                      {"Zeta", "later"}, {"Alpha", "later"},
                                                      {"Work", QVariantList {entry}}})));
    MyDocument* loaded = open(path("Order.tickSheet"));
    QVERIFY(loaded);
    // Saving rewrites the file in the chosen form, so the order checked is the writer's and not
    // the order of the fixture.
    QVERIFY(loaded->saveDocument());

    QStringList topLevel;
    QStringList entryKeys;
    const QRegularExpression topPattern(topLevelKey);
    const QRegularExpression entryPattern(entryKey);
    for (const QString& line : QString::fromUtf8(TestFiles::read(path("Order.tickSheet"))).split(u'\n')) {
        if (const auto match = topPattern.match(line); match.hasMatch())
            topLevel << match.captured(1);
        if (const auto match = entryPattern.match(line); match.hasMatch())
            entryKeys << match.captured(1);
    }
    // Known keys follow the table, even those the fixture lacked; the unknown keys follow
    // afterwards, with Alpha before Zeta.
    QCOMPARE(topLevel, (QStringList {"SortOn", "SortIsDescending", "HideTools", "MoneySymbol", "ThousandsSeparator",
                                     "DecimalSeparatorKey", "MoneyComesAfter", "Rate", "TaxRate", "ShareCost", "Equity",
                                     "Taxable", "Version", "Work", "Address", "ProjectName", "Email", "Phone",
                                     "ClientName", "PrintInfo", "Alpha", "Zeta"}));
    // Time is in the list although the fixture entry had none, so the writer puts it into every
    // entry.
    QCOMPARE(entryKeys, (QStringList {"Description", "Paid", "RateSetAsZero", "LineItem", "Paused", "Taxable", "Support",
                                      "StartTime", "EndTime", "Time", "DownTime", "WorkRate", "Aardvark"}));
}

// Each text is tried in both forms: byte-order marks, white space only, markup and references,
// characters beyond the basic plane, and noncharacters.
void TestDocumentFile::anyTextComesBackUnchanged_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QString>("text");
    for (const bool xml : {true, false}) {
        const char* form = xml ? "XML" : "ASCII";
        QTest::addRow("%s: byte-order marks", form) << xml << QStringLiteral("\uFEFF\uFEFF");
        QTest::addRow("%s: a mark before text", form) << xml << QStringLiteral("\uFEFFZoë");
        QTest::addRow("%s: white space only", form) << xml << QStringLiteral(" \t\r\n ");
        QTest::addRow("%s: markup and references", form) << xml << QStringLiteral("<a>&amp;]]>&#13;\"'");
        QTest::addRow("%s: characters beyond the basic plane", form) << xml << QStringLiteral("😀\U00010000");
        QTest::addRow("%s: noncharacters", form) << xml << QStringLiteral("\uFFFE\uFFFF\uFDD0");
    }
}

// Whatever text a document holds, saving and reopening it gives it back: as a value, as a key
// of a later version and inside an entry.
void TestDocumentFile::anyTextComesBackUnchanged()
{
    QFETCH(bool, xml);
    QFETCH(QString, text);
    SettingsStore::shared().setValue(WriteXMLFormat, xml);
    // The same text is used as a known value, as the name and value of an unknown key, and as an
    // entry's description.
    QVERIFY(writeBytes(path("Text.tickSheet"), ascii({{"ClientName", text}, {text, text},
                                                     {"Work", QVariantList {workEntry(text)}}})));
    MyDocument* loaded = open(path("Text.tickSheet"));
    QVERIFY2(loaded, qPrintable(DocumentController::shared().lastError()));
    // XML holds no noncharacters: such a document is written in the ASCII form.
    if (xml && text.contains(QChar(0xFFFE)))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be written as XML"));
    // The phone is set to the text as well, so an edited value also goes through the save.
    loaded->setPhone(text);
    QVERIFY(loaded->saveDocument());
    // The dictionary is taken right after saving, so the reopened document is compared with what
    // was written.
    const QVariantMap saved = loaded->workDocumentDictionary();
    DocumentController::shared().closeAllDocuments();

    MyDocument* again = open(path("Text.tickSheet"));
    QVERIFY2(again, qPrintable(DocumentController::shared().lastError()));
    // Each text has to come back exactly, with marks, white space and noncharacters untouched.
    QCOMPARE(again->clientName(), text);
    QCOMPARE(again->phone(), text);
    QCOMPARE(again->workList().first()->workDescription(), text);
    COMPARE_DICTIONARIES(again->workDocumentDictionary(), saved);
    QCOMPARE(again->workDocumentDictionary().value(text), QVariant(text));
}

// The file's rate is 80. An entry without WorkRate takes it, an entry with its own rate of 95
// keeps that, and a line item marked RateSetAsZero keeps 0.
void TestDocumentFile::sessionsWithoutRateTakeTheFilesRate()
{
    QVariantMap lineItem = workEntry("Taxi", "0.00");
    lineItem.insert("LineItem", "YES");
    lineItem.insert("RateSetAsZero", "YES");
    const QVariantMap file {{"Rate", "80.000000"},
                            {"Work", QVariantList {workEntry("No rate"), workEntry("Own rate", "95.00"), lineItem}}};
    QVERIFY(writeBytes(path("Rates.tickSheet"), ascii(file)));

    MyDocument* loaded = open(path("Rates.tickSheet"));
    QVERIFY(loaded);
    QCOMPARE(loaded->rate(), 80.0f);
    const WorkList work = loaded->workList();
    QCOMPARE(work.at(0)->rate(), 80.0f);
    QCOMPARE(work.at(1)->rate(), 95.0f);
    QCOMPARE(work.at(2)->rate(), 0.0f);
    // The rate is the entry's own now: a later change of the document's rate does not reach it.
    loaded->setRate(150);
    QCOMPARE(work.at(0)->rate(), 80.0f);
}

// Each number here is unreadable or out of range for its type, and must read as 0: text, 1e300 for
// a float, 1e999 for a double and nan. A negative value that parses, -5.5, is kept as it is.
void TestDocumentFile::unreadableNumbersReadZero()
{
    QVariantMap entry = workEntry("Odd");
    // With EndTime removed, the Time text is left as the only source for the entry's length, and
    // it reads as 0.
    entry.remove("EndTime");
    entry.insert("Time", "1e999");
    entry.insert("WorkRate", "1e300");
    const QVariantMap file {{"Rate", "eighty"}, {"TaxRate", "-5.5"}, {"ShareCost", "1e300"},
                            {"Equity", "nan"}, {"Work", QVariantList {entry}}};
    QVERIFY(writeBytes(path("Odd.tickSheet"), ascii(file)));

    MyDocument* loaded = open(path("Odd.tickSheet"));
    QVERIFY(loaded);
    QCOMPARE(loaded->rate(), 0.0f);
    QCOMPARE(loaded->taxRate(), -5.5f);
    QCOMPARE(loaded->shareCost(), 0.0f);
    QCOMPARE(loaded->equityPercent(), 0.0f);
    QCOMPARE(loaded->workList().at(0)->timeOnJob(), 0.0);
    QCOMPARE(loaded->workList().at(0)->rate(), 0.0f);
}

// The file is replaced after saving with one that lacks ClientName and Phone. Reverting must keep
// the saved name "Before" and even the unsaved phone "555", and take the file's rate, money symbol
// and entry; the entry without WorkRate gets the file's rate of 70.
void TestDocumentFile::revertKeepsValuesTheFileLacks()
{
    _document->setClientName("Before");
    QVERIFY(_document->saveDocumentAs(path("Revert.tickSheet")));
    QVERIFY(writeBytes(path("Revert.tickSheet"),
                       ascii({{"Rate", "70.000000"}, {"MoneySymbol", "£"}, {"Work", QVariantList {workEntry("A")}}})));
    _document->setPhone("555");
    _window.calls.clear();

    QVERIFY(_document->revertDocumentToSaved());
    QCOMPARE(_document->clientName(), QStringLiteral("Before"));
    QCOMPARE(_document->phone(), QStringLiteral("555"));
    QCOMPARE(_document->rate(), 70.0f);
    QCOMPARE(_document->moneySymbol(), QStringLiteral("£"));
    QCOMPARE(_document->workList().size(), 1);
    QCOMPARE(_document->workList().at(0)->rate(), 70.0f);
    // Revert leaves nothing to undo and a clean document, then tells the window to update totals,
    // info and formatters, in that order.
    QVERIFY(!_document->undoManager()->canUndo());
    QVERIFY(!_document->isDocumentEdited());
    QCOMPARE(_window.calls, QStringList({"updateTotalsAndReload", "reloadInfo", "updateFormatters"}));
}

// saveDocumentAs keeps the undo steps and marks the document clean; saveDocumentTo writes a copy
// and leaves the document edited with two steps; saveDocument to its own file clears the steps.
void TestDocumentFile::undoAfterSaveAndSaveAs()
{
    UndoManager* undo = _document->undoManager();
    _document->setClientName("One");
    QVERIFY(_document->saveDocumentAs(path("First.tickSheet")));
    QVERIFY(undo->canUndo());
    QVERIFY(!_document->isDocumentEdited());

    _document->setClientName("Two");
    QVERIFY(_document->saveDocumentTo(path("Copy.tickSheet")));
    QCOMPARE(undo->undoCount(), 2);
    QVERIFY(_document->isDocumentEdited());

    QVERIFY(_document->saveDocument());
    QVERIFY(!undo->canUndo());
    QVERIFY(!_document->isDocumentEdited());
    // After the last save, one edit and its undo bring the document back to the saved point, so it
    // reads as clean again.
    _document->setClientName("Three");
    undo->undo();
    QVERIFY(!_document->isDocumentEdited());
    QCOMPARE(_document->clientName(), QStringLiteral("Two"));
}

void TestDocumentFile::saveCommitsThePendingEditFirst()
{
    // A second window that holds a typed email until endEditing; it is added next to _window.
    EditingWindow window;
    window.document = _document.get();
    window.pendingEmail = "typed@acme.test";
    _document->addWindowController(&window);

    QVERIFY(_document->saveDocumentAs(path("Pending.tickSheet")));
    // endEditing has to be the first call the save makes on this window, so the pending email is
    // in the saved file.
    QCOMPARE(window.calls.value(0), QStringLiteral("endEditing"));
    MyDocument* loaded = open(path("Pending.tickSheet"));
    QVERIFY(loaded);
    QCOMPARE(loaded->email(), QStringLiteral("typed@acme.test"));
    // The window is removed before it goes out of scope, so the document holds no pointer to a
    // destroyed window.
    _document->removeWindowController(&window);
}

void TestDocumentFile::backupFile_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("KeepBackupFile on") << true;
    QTest::newRow("KeepBackupFile off") << false;
}

// The backup name puts "~" before the extension, so Name.tickSheet gets Name~.tickSheet; when
// kept, it holds the bytes of the first save, and the main file holds the second.
void TestDocumentFile::backupFile()
{
    QFETCH(bool, keep);
    SettingsStore::shared().setValue(KeepBackupFile, keep ? "YES" : "NO");
    _document->setClientName("First");
    QVERIFY(_document->saveDocumentAs(path("Name.tickSheet")));
    const QByteArray first = contentsOf(path("Name.tickSheet"));
    _document->setClientName("Second");
    QVERIFY(_document->saveDocument());

    QCOMPARE(QFile::exists(path("Name~.tickSheet")), keep);
    if (keep)
        QCOMPARE(contentsOf(path("Name~.tickSheet")), first);
    QVERIFY(contentsOf(path("Name.tickSheet")).contains("Second"));
}

// A folder with the target's name makes the save fail. The old file's bytes, the file name, the
// edited state and the undo steps must stay as they were, and the folder must not be replaced.
void TestDocumentFile::failedSaveKeepsFileAndEditedState()
{
    makeFilledDocument();
    const QByteArray saved = contentsOf(path("Acme.tickSheet"));
    QVERIFY(QDir(_folder->path()).mkdir("Folder.tickSheet"));

    QVERIFY(!_document->saveDocumentAs(path("Folder.tickSheet")));
    QVERIFY(_document->errorString().contains("Folder.tickSheet"));
    QCOMPARE(contentsOf(path("Acme.tickSheet")), saved);
    QCOMPARE(_document->fileName(), path("Acme.tickSheet"));
    QVERIFY(_document->isDocumentEdited());
    QVERIFY(_document->undoManager()->canUndo());
    QVERIFY(QFileInfo(path("Folder.tickSheet")).isDir());
}

// The show hook attaches a window to any MyDocument the controller shows, so the calls made on the
// clone can be checked.
void TestDocumentFile::cloneHasSettingsButNoWork()
{
    SettingsStore::shared().setValue(WriteXMLFormat, true);
    RecordingWindow cloneWindow;
    DocumentController::shared().setShowHook([&cloneWindow](Document* shown) {
        if (auto* document = qobject_cast<MyDocument*>(shown))
            document->addWindowController(&cloneWindow);
    });
    makeFilledDocument();
    // A non-default page layout and twelve entries, one minute apart, show that settings and
    // layout are copied while no entry is.
    _document->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(36, 36, 36, 36)));
    WorkList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << session(at(4, 9, i), at(4, 10, i), QString::number(i));
    _document->setWorkList(twelve);

    // The clone must be registered with the controller, unnamed, clean, with nothing to undo, and
    // have the same dictionary as the original except for an empty Work list.
    MyDocument* clone = _document->cloneDocumentAction();
    QVERIFY(clone);
    QVERIFY(DocumentController::shared().documents().contains(clone));
    QVERIFY(clone->fileName().isEmpty());
    QVERIFY(clone->workList().isEmpty());
    QVariantMap expected = _document->workDocumentDictionary();
    expected.insert("Work", QVariantList());
    COMPARE_DICTIONARIES(clone->workDocumentDictionary(), expected);
    QCOMPARE(clone->clientName(), QStringLiteral("Acme Corp"));
    QCOMPARE(clone->rate(), 95.5f);
    QCOMPARE(clone->pageLayout().orientation(), QPageLayout::Landscape);
    QVERIFY(!clone->undoManager()->canUndo());
    QVERIFY(!clone->isDocumentEdited());
    QVERIFY(cloneWindow.calls.contains("reloadInfo"));
    // The original keeps its twelve entries after cloning.
    QCOMPARE(_document->workList().size(), 12);
}

void TestDocumentFile::importAppendsCopiesInOneStep()
{
    // Saves a separate document with count sessions, described as the name followed by 0, 1 and so
    // on.
    const auto saveDocumentWith = [this](const QString& name, int count) {
        MyDocument other;
        other.setFileType(DocumentType);
        WorkList list;
        for (int i = 0; i < count; ++i)
            list << session(at(2, 9 + i, 0), at(2, 10 + i, 0), name + QString::number(i));
        other.setWorkList(list);
        return other.saveDocumentAs(path(name + ".tickSheet"));
    };
    QVERIFY(saveDocumentWith("Three", 3));
    QVERIFY(saveDocumentWith("Two", 2));
    // Two.tickSheet is opened and edited in memory without saving; importing it must take the open
    // document's entries, not the file's.
    MyDocument* alreadyOpen = open(path("Two.tickSheet"));
    QVERIFY(alreadyOpen);
    alreadyOpen->workList().at(0)->setWorkDescription("Edited in memory");
    WorkList four;
    for (int i = 0; i < 4; ++i)
        four << session(at(1, 9 + i, 0), at(1, 10 + i, 0), "Own" + QString::number(i));
    _document->setWorkList(four);
    QVERIFY(_document->saveDocumentAs(path("Own.tickSheet")));
    // Both counts are taken after everything is set up, so only the import's effects are measured.
    const int documentsBefore = static_cast<int>(DocumentController::shared().documents().size());
    const int stepsBefore = _document->undoManager()->undoCount();

    // The files give 3, 4 (copies of its own), 0 (the missing one) and 2 entries, which appended
    // after its own 4 makes 13. Their order is own 0 to 3, Three 4 to 6, Own copies 7 to 10 and
    // Two 11 to 12. The call returns the size of the new list.
    const int count = _document->importRecordsInFiles(
        {path("Three.tickSheet"), path("Own.tickSheet"), path("Missing.tickSheet"), path("Two.tickSheet")});

    // Its own file gives copies of its own four entries, as another open document would.
    QCOMPARE(count, 13);
    // Every imported entry is a new copy owned by this document; the open document's own entry
    // keeps its owner.
    const WorkList combined = _document->workList();
    QCOMPARE(combined.size(), 13);
    QCOMPARE(combined.at(4)->workDescription(), QStringLiteral("Three0"));
    QCOMPARE(combined.at(7)->workDescription(), QStringLiteral("Own0"));
    QVERIFY(combined.at(7) != four.at(0));
    QCOMPARE(combined.at(10)->workDescription(), QStringLiteral("Own3"));
    QCOMPARE(combined.at(11)->workDescription(), QStringLiteral("Edited in memory"));
    for (const Entry& work : combined)
        QCOMPARE(work->owner(), _document.get());
    QVERIFY(combined.at(11) != alreadyOpen->workList().at(0));
    QCOMPARE(alreadyOpen->workList().at(0)->owner(), alreadyOpen);
    // The controller holds exactly one more document after the import.
    QCOMPARE(DocumentController::shared().documents().size(), documentsBefore + 1);
    // The whole import is a single undo step, and undoing it restores the same four entry
    // pointers.
    QCOMPARE(_document->undoManager()->undoCount(), stepsBefore + 1);

    _document->undoManager()->undo();
    QCOMPARE(_document->workList(), four);

    // Files that give nothing leave no step behind.
    QCOMPARE(_document->importRecordsInFiles({path("Missing.tickSheet")}), 4);
    // Importing only a missing file returns the unchanged count of 4 and adds no undo step.
    QCOMPARE(_document->undoManager()->undoCount(), stepsBefore);
}

// The three layouts differ in page size, orientation, margins and units, so equality after
// reopening covers each field.
void TestDocumentFile::pageSetupRoundTrip_data()
{
    QTest::addColumn<QPageLayout>("layout");
    QTest::newRow("Letter, landscape, millimetres")
        << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(20, 10, 15, 25), QPageLayout::Millimeter);
    QTest::newRow("custom size in points")
        << QPageLayout(QPageSize(QSizeF(500, 700), QPageSize::Point), QPageLayout::Portrait, QMarginsF(12.5, 0, 30, 40));
    QTest::newRow("A5 in inches")
        << QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(0.5, 0.75, 0.5, 1), QPageLayout::Inch);
}

void TestDocumentFile::pageSetupRoundTrip()
{
    QFETCH(QPageLayout, layout);
    SettingsStore::shared().setValue(WriteXMLFormat, true);
    _document->setPageLayout(layout);
    QVERIFY(_document->saveDocumentAs(path("Page.tickSheet")));

    MyDocument* loaded = open(path("Page.tickSheet"));
    QVERIFY(loaded);
    // The layout read back must compare equal to the one set, units included.
    QCOMPARE(loaded->pageLayout(), layout);
}

void TestDocumentFile::unreadablePageSetupIsIgnored_data()
{
    QTest::addColumn<QByteArray>("printInfo");
    // Starts from the default layout as PageLayoutArchive encodes it, read back into a dictionary,
    // then spoils one part per row.
    QVariantMap setup = PropertyList::read(PageLayoutArchive::encode(PageLayoutArchive::defaultLayout())).toMap();
    QVariantMap furlongs = setup;
    furlongs.insert("Units", "Furlong");
    QVariantMap wideMargins = setup;
    // 400 units on each side makes the margins wider than the default page.
    wideMargins.insert("LeftMargin", "400");
    wideMargins.insert("RightMargin", "400");
    QVariantMap noSize = setup;
    // Without PageSize the width is the only size given, and it is negative.
    noSize.remove("PageSize");
    noSize.insert("Width", "-5");

    QTest::newRow("bytes of another kind") << QByteArray("\x04\x0bstreamtyped\x81\xe8\x03", 16);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unknown units") << ascii(furlongs);
    QTest::newRow("margins wider than the page") << ascii(wideMargins);
    QTest::newRow("negative custom width") << ascii(noSize);
}

// Each spoiled page setup must be ignored without stopping the load: the client name still reads
// and the layout falls back to the default.
void TestDocumentFile::unreadablePageSetupIsIgnored()
{
    QFETCH(QByteArray, printInfo);
    QVERIFY(writeBytes(path("Page.tickSheet"), ascii({{"ClientName", "Paper"}, {"PrintInfo", printInfo}})));

    MyDocument* loaded = open(path("Page.tickSheet"));
    QVERIFY(loaded);
    QCOMPARE(loaded->clientName(), QStringLiteral("Paper"));
    QCOMPARE(loaded->pageLayout(), PageLayoutArchive::defaultLayout());
    QCOMPARE(loaded->pageLayout().pageSize().id(), QPageSize::A4); // C locale: metric
}

// The reason is a piece of text the error must contain; "entry 1" and "entry 2" count entries from
// one.
void TestDocumentFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("reason");
    const QVariantMap good {{"ClientName", "Good"}, {"Work", QVariantList {workEntry("A"), workEntry("B")}}};
    const QByteArray xml = PropertyList::writeXml(good);

    QTest::newRow("not a property list") << QByteArray("this is { not a list") << DocumentType << "not a property list";
    QTest::newRow("top level an array") << QByteArray("( ClientName, Work )") << DocumentType
                                        << "top level is not a dictionary";
    QTest::newRow("Work not an array") << ascii({{"Work", "none"}}) << DocumentType << "\"Work\" is not an array";
    QTest::newRow("an element of Work not a dictionary")
        << ascii({{"Work", QVariantList {workEntry("A"), "B"}}}) << DocumentType
        << "entry 2 of \"Work\" is not a dictionary";
    QTest::newRow("an entry's value not text")
        << ascii({{"Work", QVariantList {QVariantMap {{"Description", QVariantList {"A"}}}}}}) << DocumentType
        << "entry 1 of \"Work\" has a value under \"Description\" that is not text";
    QTest::newRow("an array where text is expected")
        << ascii({{"ClientName", QVariantList {"A"}}, {"Work", QVariantList {workEntry("A")}}}) << DocumentType
        << "\"ClientName\" is not text";
    QTest::newRow("text where data is expected") << ascii({{"PrintInfo", "Letter"}}) << DocumentType
                                                 << "\"PrintInfo\" is not data";
    QTest::newRow("an XML number where text is expected")
        << PropertyList::writeXml(QVariantMap {{"Rate", 80.0}}) << DocumentType << "\"Rate\" is not text";
    // Half an XML file that would otherwise load must be refused as not a property list.
    QTest::newRow("truncated XML") << xml.left(xml.size() / 2) << DocumentType << "not a property list";
    QTest::newRow("invalid UTF-8") << QByteArray("{ ClientName = \"Zo\xeb\"; }") << DocumentType << "UTF-8";
    // Good XML read under another type name must fail, and the message names that type.
    QTest::newRow("another type name") << xml << QStringLiteral("Plain Text") << "\"Plain Text\"";
}

// A file that does not load opens no document, and reverting to it leaves the open one alone.
void TestDocumentFile::badFiles()
{
    // A document opened with the controller must fail and leave nothing registered under the
    // file's name; another type is read with readFromFile on a fresh document. Either way the
    // message has to name the file and the reason.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(QString, reason);
    makeFilledDocument();
    const QVariantMap before = _document->workDocumentDictionary();
    const WorkList entriesBefore = _document->workList();
    const int stepsBefore = _document->undoManager()->undoCount();
    QVERIFY(writeBytes(path("Bad.tickSheet"), bytes));

    QString message;
    if (type == DocumentType) {
        QVERIFY(!open(path("Bad.tickSheet")));
        message = DocumentController::shared().lastError();
        QVERIFY(DocumentController::shared().documentForFileName(path("Bad.tickSheet")) == nullptr);
    } else {
        MyDocument fresh;
        QVERIFY(!fresh.readFromFile(path("Bad.tickSheet"), type));
        message = fresh.errorString();
    }
    QVERIFY2(message.contains("Bad.tickSheet") && message.contains(reason), qPrintable(message));

    // Reverting to the bad file must fail and leave the dictionary, the entry pointers, the undo
    // count, the edited flag and the file name unchanged, with no window calls.
    QVERIFY(!_document->revertToSavedFromFile(path("Bad.tickSheet"), type));
    QVERIFY2(_document->errorString().contains(reason), qPrintable(_document->errorString()));
    COMPARE_DICTIONARIES(_document->workDocumentDictionary(), before);
    QCOMPARE(_document->workList(), entriesBefore);
    QCOMPARE(_document->undoManager()->undoCount(), stepsBefore);
    QVERIFY(_document->isDocumentEdited());
    QCOMPARE(_document->fileName(), path("Acme.tickSheet"));
    QVERIFY(_window.calls.isEmpty());
}

// Each zone has changes of offset in the sampled range except UTC, which has none; the London row
// starts before the epoch.
void TestDocumentFile::archiveDatesAgreeWithTheCalendarFormat_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("from");
    QTest::newRow("New York, spring and autumn 2004") << QByteArray("America/New_York") << QDate(2004, 3, 1);
    QTest::newRow("London, 1968: before 1970, into year-round summer time") << QByteArray("Europe/London") << QDate(1968, 1, 1);
    QTest::newRow("Lord Howe, half-hour summer time") << QByteArray("Australia/Lord_Howe") << QDate(2020, 3, 20);
    QTest::newRow("UTC") << QByteArray("UTC") << QDate(2038, 1, 1);
}

// The file's date text is read and written by a fast path that remembers local offsets; it must
// give what the calendar format gives, around changes of offset and after a change of zone.
void TestDocumentFile::archiveDatesAgreeWithTheCalendarFormat()
{
    // Compares PieceWork's date text against CalendarFormat in several zones. In New York's spring
    // gap, the missing 02:30 text must give 03:30, one hour later.
    QFETCH(QByteArray, zone);
    QFETCH(QDate, from);
    // TZ is set and tzset makes the C library reread it; the scope guard puts the old value back
    // even when a QCOMPARE fails and returns early.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const auto restore = qScopeGuard([&previous] {
        qputenv("TZ", previous);
        tzset();
    });
    // Long weekday, two-digit day, full month, year, 12-hour clock, minutes and AM/PM, in English
    // names.
    const QString pattern = QStringLiteral("%A, %d %B %Y, %I:%M %p");
    const qint64 start = QDateTime(from, QTime(0, 0)).toSecsSinceEpoch();
    // Every 37 minutes for 300 days: each hour of the day, and every change of offset within.
    for (qint64 seconds = start; seconds < start + 300 * 86400; seconds += 37 * 60) {
        // 300 days in steps of 37 minutes is about 11,676 samples; since 37 does not divide 60,
        // the samples fall on varied minutes of every hour.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds);
        const QString text = CalendarFormat::format(local, pattern, CalendarFormat::Names::English);
        // Formatting has to give exactly the calendar format's text.
        QCOMPARE(PieceWork::archiveDateString(local), text);
        const QDateTime expected = CalendarFormat::parse(text, pattern, CalendarFormat::Names::English);
        const QDateTime parsed = PieceWork::dateFromString(text);
        // Parsing has to agree on validity and, where valid, on the instant, including repeated
        // local times that both must resolve the same way.
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(parsed.toSecsSinceEpoch(), expected.toSecsSinceEpoch());
    }
    // A wall-clock time in a gap is kept, moved past the gap by its length.
    if (zone == "America/New_York")
        QCOMPARE(PieceWork::dateFromString("Sunday, 04 April 2004, 02:30 AM"),
                 QDateTime(QDate(2004, 4, 4), QTime(3, 30)));
}

void TestDocumentFile::fileWriter_data()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<QByteArray>("expected");
    // Three writer overloads: raw bytes, a QString written as UTF-8, and a dictionary written as
    // an XML property list.
    QTest::newRow("data") << Writer([](const QString& path) { return FileWriter::writeToFile(QByteArray("\x00\x01", 2), path); })
                          << QByteArray("\x00\x01", 2);
    QTest::newRow("text in UTF-8") << Writer([](const QString& path) { return FileWriter::writeToFile(QStringLiteral("Zoë"), path); })
                                   << QByteArray("Zo\xc3\xab");
    const QVariantMap dictionary {{"Key", "Value"}};
    QTest::newRow("dictionary as XML") << Writer([dictionary](const QString& path) { return FileWriter::writeToFile(dictionary, path); })
                                       << PropertyList::writeXml(dictionary);
}

void TestDocumentFile::fileWriter()
{
    QFETCH(Writer, write);
    QFETCH(QByteArray, expected);
    QObject context;
    QStringList notices;
    // Collects the path each file-system notice carries, with context given as the observer's
    // context object.
    NotificationCenter::shared().addObserver(FileSystemChangedNotification, &context,
                                             [&notices](const QVariant& object) { notices << object.toString(); });
    // An existing file with other contents shows the writer replaces the file rather than
    // appending to it.
    QVERIFY(writeBytes(path("out"), "old contents"));

    QVERIFY(write(path("out")));
    QCOMPARE(contentsOf(path("out")), expected);
    // Exactly one notice, carrying the written path, follows a successful write.
    QCOMPARE(notices, QStringList {path("out")});
}

void TestDocumentFile::fileWriterFailureSendsNoNotice()
{
    QObject context;
    int notices = 0;
    // Counts notices; none may be sent for a write that fails.
    NotificationCenter::shared().addObserver(FileSystemChangedNotification, &context, [&notices](const QVariant&) { ++notices; });
    QVERIFY(QDir(_folder->path()).mkdir("folder"));

    // Writing over a folder, into a missing directory, and a dictionary holding a null value each
    // have to fail.
    QVERIFY(!FileWriter::writeToFile(QStringLiteral("text"), path("folder")));
    QVERIFY(!FileWriter::writeToFile(QStringLiteral("text"), path("missing/out.txt")));
    QVERIFY(!FileWriter::writeToFile(QVariantMap {{"Key", QVariant()}}, path("out.plist")));
    QCOMPARE(notices, 0);
    // The folder must survive, and the failed dictionary write must leave no file behind.
    QVERIFY(QFileInfo(path("folder")).isDir());
    QVERIFY(!QFile::exists(path("out.plist")));
}

// Runs the tests without a GUI application, since no window is shown.
QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
