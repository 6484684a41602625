/*
 * Tests the vCard reader and the address book built on it. init makes a fresh TestSettings and
 * temporary folder before each test, and cleanup drops them afterwards, so every test starts from
 * default settings and an empty folder. readsCards checks the parser against the rows of a table,
 * reading each row both from bytes and from a device, and compares one describe line per person
 * plus the count of unreadable cards. The other tests cover folders and their subfolders, very
 * large files, groups built from categories, live updates on file changes and following the folder
 * setting.
 */
#include "AddressBook.h"
#include "SettingsStore.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "VCardReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// One line per person: first|last|organization|e-mails|phones|addresses|categories, each value
// as label=value with a trailing * when preferred, addresses as street/city/state/zip/country.
QString describe(const AddressBookPerson& person)
{
    QStringList emails;
    for (const auto& email : person.emails())
        emails << email.label + u'=' + email.value + (email.preferred ? QStringLiteral("*") : QString());
    QStringList phones;
    for (const auto& phone : person.phones())
        phones << phone.label + u'=' + phone.value + (phone.preferred ? QStringLiteral("*") : QString());
    QStringList addresses;
    for (const auto& entry : person.addresses()) {
        const auto& a = entry.address;
        // Address parts are joined with slashes, so an empty part shows as two slashes in a row,
        // as in Oslo//0150.
        addresses << entry.label + u'=' + QStringList {a.street, a.city, a.state, a.zip, a.country}.join(u'/');
    }
    // Empty fields keep their place, so a card with only the last name Kept and the first name K
    // describes as K|Kept|||||.
    return QStringList {person.firstName(), person.lastName(), person.organization(), emails.join(u','),
                        phones.join(u','), addresses.join(u','), person.categories().join(u',')}
        .join(u'|');
}

QStringList describeAll(const QList<AddressBookPerson>& people)
{
    QStringList lines;
    for (const AddressBookPerson& person : people)
        lines << describe(person);
    return lines;
}

// body must already end each of its lines with CRLF, because only the BEGIN, VERSION and END lines
// are added here.
QByteArray card(const QByteArray& body, const QByteArray& version = "3.0")
{
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

// Only last names are compared, which is enough to tell people apart and to check their order.
QStringList names(const QList<AddressBook::PersonRef>& people)
{
    QStringList result;
    for (const auto& person : people)
        result << person->lastName();
    return result;
}

} // namespace

class TestAddressBook : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsCards_data();
    void readsCards();
    void readsOneCard();
    void readsDevicesPieceByPiece();

    void readsEveryCardFileOfTheFolder();
    void readsCollectionsOneLevelDown();
    void readsLargeExportsWhole();
    void groupsComeFromCategories();
    void noticesChangedCards();
    void noticesItsFolderBeingMade();
    void followsTheFolderSetting();

private:
    void writeFile(const QString& name, const QByteArray& content);

    // Held in optionals so that init and cleanup can make and drop them for each test rather than
    // once for the whole class.
    std::optional<TestSettings> _settings;
    std::optional<QTemporaryDir> _folder;
};

void TestAddressBook::init()
{
    _settings.emplace();
    _folder.emplace();
}

void TestAddressBook::cleanup()
{
    // Dropped in reverse order of creation; dropping the QTemporaryDir deletes the folder together
    // with the files the test wrote.
    _folder.reset();
    _settings.reset();
}

void TestAddressBook::writeFile(const QString& name, const QByteArray& content)
{
    QFile file(QDir(_folder->path()).filePath(name));
    // A failing QVERIFY in this helper returns only from the helper and records the failure, and
    // the calling test then continues.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void TestAddressBook::readsCards_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("people");
    QTest::addColumn<int>("unreadable");

    // TYPE values become labels (CELL as mobile, FAX as fax, an untyped TEL as other), and
    // TYPE=pref adds a star. The escaped comma in ORG is unescaped and only the first ORG
    // component is kept. The ADR extended part follows the street after a line break.
    QTest::newRow("3.0 card with labelled values")
        << card("N:Doe;Jane;Q.;Dr.;\r\nFN:Jane Doe\r\nORG:Acme\\, Inc.;Sales\r\n"
                "EMAIL;TYPE=INTERNET;TYPE=WORK;TYPE=pref:jane@acme.example\r\n"
                "EMAIL;type=INTERNET,HOME:jd@home.example\r\nTEL;type=CELL;type=VOICE:555-0101\r\n"
                "TEL;TYPE=WORK,FAX:555-0102\r\nTEL;TYPE=WORK:555-0103\r\nTEL:555-0104\r\n"
                "ADR;TYPE=WORK:;Suite 5;1 Main St;Springfield;IL;62701;USA\r\nCATEGORIES:Clients,Clients/Active\r\n")
        << QStringList {"Jane|Doe|Acme, Inc.|work=jane@acme.example*,home=jd@home.example|mobile=555-0101,fax=555-"
                        "0102,work=555-0103,other=555-0104|work=1 Main St\nSuite 5/Springfield/IL/62701/USA|"
                        "Clients,Clients/Active"}
        << 0;
    // In 4.0, PREF=1 marks the preferred entry. The quoted list home,work yields the label work,
    // main,voice yields main, and the tel: prefix of the URI is dropped.
    QTest::newRow("4.0 card: quoted type lists, PREF and tel URIs")
        << card("FN:Ann Lee\r\nN:Lee;Ann;;;\r\nEMAIL;TYPE=\"home,work\";PREF=1:ann@example.org\r\n"
                "TEL;VALUE=uri;TYPE=\"main,voice\":tel:+1-555-0110\r\nADR;TYPE=home:;;2 Elm\\, Apt 4;Oslo;;0150;Norway\r\n",
                "4.0")
        << QStringList {"Ann|Lee||work=ann@example.org*|main=+1-555-0110|home=2 Elm, Apt 4/Oslo//0150/Norway|"} << 0;
    // Unfolding removes a line break and the one space or tab after it, so Van der, a break, a
    // space and Berg gives Van der Berg (the space before the break stays), and Pi, a break, a tab
    // and et gives Piet.
    QTest::newRow("folded lines with space and tab, bare line feeds")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Van der \n Berg;Pi\n\tet;;;\nEMAIL:piet@exa\n mple.nl\nEND:VCARD\n")
        << QStringList {"Piet|Van der Berg||other=piet@example.nl|||"} << 0;
    QTest::newRow("escaped separators and new lines")
        << card("N:O\\;Brien;Sean\\, Jr.;;;\r\nADR:;;1 Quay\\nDock 3;Cork;;;Ireland\r\nCATEGORIES:A\\,B,C\r\n")
        << QStringList {"Sean, Jr.|O;Brien||||other=1 Quay\nDock 3/Cork///Ireland|A,B,C"} << 0;
    // In 2.1, bare parameters such as WORK and PREF act as the type label and the preference. A
    // soft line break inside the quoted-printable N value joins the two halves of the first name.
    QTest::newRow("2.1 quoted-printable with a soft break and a Latin-1 charset")
        << card("N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n=FCrgen;;;\r\n"
                "ADR;WORK;QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;Berlin;;10115;Germany\r\nTEL;WORK;PREF:030 1234\r\n",
                "2.1")
        << QStringList {"Jürgen|Müller|||work=030 1234*|work=Hauptstraße 1/Berlin//10115/Germany|"} << 0;
    // A group prefix such as item1. is ignored, the X-ABLabel line adds nothing, and an EMAIL with
    // only INTERNET as its type gets the label other.
    QTest::newRow("several cards in one file, grouped property names")
        << card("N:One;A;;;\r\nitem1.EMAIL;type=INTERNET:a@one.example\r\nitem1.X-ABLabel:_$!<Other>!$_\r\n")
               + card("N:Two;B;;;\r\n", "4.0")
        << QStringList {"A|One||other=a@one.example|||", "B|Two|||||"} << 0;
    // unreadable counts cards that are dropped, here only the unfinished outer card.
    QTest::newRow("a card begun inside another drops the unfinished one")
        << QByteArray("BEGIN:VCARD\r\nN:Lost;L;;;\r\n") + card("N:Kept;K;;;\r\n")
        << QStringList {"K|Kept|||||"} << 1;
    QTest::newRow("a card without END is dropped")
        << card("N:Kept;K;;;\r\n") + "BEGIN:VCARD\r\nN:Lost;L;;;\r\n"
        << QStringList {"K|Kept|||||"} << 1;
    // The leading END with no card open is not counted; only the card closed by END:VCALENDAR is
    // dropped.
    QTest::newRow("a mismatched END drops the card; a stray END is ignored")
        << QByteArray("END:VCARD\r\n") + card("N:Lost;L;;;\r\nEND:VCALENDAR\r\n") + card("N:Kept;K;;;\r\n")
        << QStringList {"K|Kept|||||"} << 1;
    // Everything between another component's BEGIN and END is skipped, so the inner N does not
    // replace the outer one, and reading resumes after it.
    QTest::newRow("an embedded component is skipped whole")
        << card("N:Outer;O;;;\r\nBEGIN:VEVENT\r\nN:Inner;I;;;\r\nEND:VEVENT\r\nEMAIL:o@outer.example\r\n")
        << QStringList {"O|Outer||other=o@outer.example|||"} << 0;
    QTest::newRow("group cards are not people")
        << card("KIND:group\r\nFN:Team\r\n", "4.0") + card("X-ADDRESSBOOKSERVER-KIND:group\r\nFN:Crew\r\n")
        << QStringList {} << 0;
    // Without N, FN fills the last name unless it equals ORG, in which case only the organization
    // is set.
    QTest::newRow("without N the formatted name is the last name, unless it repeats the organization")
        << card("FN:Madonna\r\n", "4.0") + card("FN:Acme Corp\r\nORG:Acme Corp\r\n", "4.0")
        << QStringList {"|Madonna|||||", "||Acme Corp||||"} << 0;
    QTest::newRow("binary values are skipped, lines without a colon ignored")
        << card("N:Pic;P;;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\nthis line has no colon\r\n")
        << QStringList {"P|Pic|||||"} << 0;
    // The folded line beginning with a space and EMAIL:not@this belongs to the PHOTO value and is
    // skipped with it, while the folded EMAIL after it is joined into one address.
    QTest::newRow("a folded picture is passed over, folded values that are read are joined")
        << card("N:Pic;P;;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n SkZJRgABAQ\r\n EMAIL:not@this\r\n"
                "EMAIL:pic@\r\n example.org\r\n")
        << QStringList {"P|Pic||other=pic@example.org|||"} << 0;
    // Lines that look like a card's start without being one.
    QTest::newRow("a soft break joins BEGIN:VCARD to a note")
        << card("N:One;A;;;\r\nNOTE;ENCODING=QUOTED-PRINTABLE:abc=\r\nBEGIN:VCARD\r\n", "2.1")
        << QStringList {"A|One|||||"} << 0;
    // BEGIN:VCARDS is not taken as a nested card, so it does not drop the outer card.
    QTest::newRow("BEGIN:VCARDS is another component")
        << card("N:Outer;O;;;\r\nBEGIN:VCARDS\r\nEND:VCARDS\r\n") << QStringList {"O|Outer|||||"} << 0;
    // A byte-order mark before the first BEGIN must not hide the first card.
    QTest::newRow("a byte-order mark before the first card")
        << "\xEF\xBB\xBF" + card("N:First;F;;;\r\n") + card("N:Second;S;;;\r\n")
        << QStringList {"F|First|||||", "S|Second|||||"} << 0;
    // The note alone is maximumCardSize bytes, so the card is over the limit; it counts as one
    // unreadable card, and reading continues with the next.
    QTest::newRow("a card over the size limit is left out, the next one read")
        << card("N:Big;B;;;\r\nNOTE:" + QByteArray(VCardReader::maximumCardSize, 'x') + "\r\n") + card("N:Small;S;;;\r\n")
        << QStringList {"S|Small|||||"} << 1;
    // The explicit length of 17 keeps the NUL byte and the byte after it in the data; such data
    // yields no people and no unreadable cards.
    QTest::newRow("not a vCard at all") << QByteArray("hello\r\nworld:\r\n\0\xff", 17) << QStringList {} << 0;
    QTest::newRow("empty data") << QByteArray() << QStringList {} << 0;
}

void TestAddressBook::readsCards()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, people);
    QFETCH(int, unreadable);
    // Each row is read twice, from the bytes and from a QBuffer, and both readings must match the
    // table.
    const VCardReader::Result result = VCardReader::read(data);
    QCOMPARE(describeAll(result.people), people);
    QCOMPARE(result.unreadableCards, unreadable);

    QBuffer device(&data);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const VCardReader::Result fromDevice = VCardReader::read(device);
    QCOMPARE(describeAll(fromDevice.people), people);
    QCOMPARE(fromDevice.unreadableCards, unreadable);
}

// Read from a file piece by piece: a card far over the limit is passed over without being held
// whole, and the cards around it, across the pieces, are read.
void TestAddressBook::readsDevicesPieceByPiece()
{
    QByteArray data = card("N:Before;B;;;\r\n");
    // 3000 notes of 2000 bytes each come to more than 6 MB before the huge card, so the device
    // cannot be read in one small piece.
    for (int index = 0; index < 3000; ++index)
        data += card("N:Person" + QByteArray::number(index) + ";P;;;\r\nNOTE:" + QByteArray(2000, 'n') + "\r\n");
    data += card("N:Huge;H;;;\r\nNOTE:" + QByteArray(VCardReader::maximumCardSize * 2, 'x') + "\r\n");
    data += card("N:After;A;;;\r\n");
    QBuffer device(&data);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const VCardReader::Result result = VCardReader::read(device);
    // 3000 middle cards plus Before and After make 3002 people; index 1500 holds Person1499
    // because Before sits at index 0.
    QCOMPARE(result.people.size(), 3002);
    QCOMPARE(result.people.first().lastName(), QStringLiteral("Before"));
    QCOMPARE(result.people.at(1500).lastName(), QStringLiteral("Person1499"));
    QCOMPARE(result.people.last().lastName(), QStringLiteral("After"));
    QCOMPARE(result.unreadableCards, 1);
}

void TestAddressBook::readsOneCard()
{
    // personFromVCardData answers nothing for data without a card and the first person when there
    // are several.
    QVERIFY(!AddressBook::personFromVCardData("garbage"));
    QCOMPARE(AddressBook::personFromVCardData(card("N:One;A;;;\r\n") + card("N:Two;B;;;\r\n"))->lastName(), "One");
}

void TestAddressBook::readsEveryCardFileOfTheFolder()
{
    // Files are read in name order and cards in file order; .VCF in capitals and .vcard are read,
    // while .txt is not.
    writeFile("b.vcf", card("N:Second;S;;;\r\n") + card("N:Third;T;;;\r\n"));
    writeFile("a.VCF", card("N:First;F;;;\r\n"));
    writeFile("c.vcard", card("N:Fourth;F;;;\r\n"));
    writeFile("notes.txt", card("N:Ignored;I;;;\r\n"));
    AddressBook book(_folder->path());
    QCOMPARE(names(book.people()), (QStringList {"First", "Second", "Third", "Fourth"}));
    QVERIFY(book.groups().isEmpty());

    // A folder that does not exist gives an empty book rather than an error.
    AddressBook missing(_folder->filePath("nowhere"));
    QVERIFY(missing.people().isEmpty());
}

// Laid out as syncing address books keep their collections: one subfolder each.
void TestAddressBook::readsCollectionsOneLevelDown()
{
    // The warning from the broken test file is expected; ignoreMessage keeps it from failing the
    // test, and the test fails if it is not emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("1 cards of .*broken.vcf cannot be read"));
    AddressBook book(QFINDTESTDATA("data/vdir"));
    QCOMPARE(names(book.people()), (QStringList {"Loose", "Carter", "Archer", "Baker"}));
    QCOMPARE(book.unreadableCardCount(), 1);
    QCOMPARE(book.groups().size(), 1);
    QCOMPARE(names(book.groups().first()->members()), (QStringList {"Archer", "Baker"}));
}

// A phone's "export all": hundreds of cards with photos in one file of several megabytes, after a
// file that starts with a byte-order mark.
void TestAddressBook::readsLargeExportsWhole()
{
    // Named with a- so that it is read before the export; its two people, Marked and Second, come
    // first in the list.
    writeFile("a-marked.vcf", TestFiles::read(QFINDTESTDATA("data/bom.vcf")));
    QByteArray photo;
    // 200 folded lines of 74 letters make a photo of about 15 KB, so 600 such cards exceed the 9
    // MB that is checked below.
    for (int line = 0; line < 200; ++line)
        photo += (line == 0 ? "PHOTO;ENCODING=b;TYPE=JPEG:" : " ") + QByteArray(74, char('A' + line % 26)) + "\r\n";
    QByteArray export_;
    for (int index = 0; index < 600; ++index)
        export_ += card("N:Person" + QByteArray::number(index) + ";P;;;\r\n" + photo + "EMAIL:p@example.org\r\n");
    QVERIFY(export_.size() > 9'000'000);
    writeFile("b-export.vcf", export_);

    AddressBook book(_folder->path());
    const QStringList people = names(book.people());
    QCOMPARE(people.size(), 602);
    QCOMPARE(people.mid(0, 3), (QStringList {"Marked", "Second", "Person0"}));
    QCOMPARE(people.last(), QStringLiteral("Person599"));
    // The EMAIL after the long folded photo is still read, exactly once per person.
    QCOMPARE(book.people().last()->emails().size(), 1);
    QCOMPARE(book.unreadableCardCount(), 0);
}

void TestAddressBook::groupsComeFromCategories()
{
    // Groups come from CATEGORIES: a slash makes a subgroup, a space after a comma is trimmed, and
    // Friends/ with nothing after the slash adds no subgroup. Gamma is the only direct member of
    // Clients because Beta belongs only to its subgroups.
    writeFile("people.vcf", card("N:Alpha;A;;;\r\nCATEGORIES:clients/Active,Suppliers\r\n")
                                + card("N:Beta;B;;;\r\nCATEGORIES:Clients/Active, Clients/Former\r\n")
                                + card("N:Gamma;G;;;\r\nCATEGORIES:Clients,Friends, Friends/\r\n")
                                + card("N:Delta;D;;;\r\nCATEGORIES:Suppliers/Active\r\n"));
    AddressBook book(_folder->path());
    QStringList outline;
    // Declared as a std::function so that the lambda can call itself for subgroups.
    std::function<void(const AddressBook::GroupRef&, const QString&)> add = [&](const auto& group, const QString& indent) {
        outline << indent + group->name() + QStringLiteral(": ") + names(group->members()).join(u',');
        for (const auto& subgroup : group->subgroups())
            add(subgroup, indent + QStringLiteral("  "));
    };
    for (const auto& group : book.groups())
        add(group, QString());
    // Names differing only in case are different groups, ordered without regard to case.
    QCOMPARE(outline, (QStringList {"Clients: Gamma", "  Active: Beta", "  Former: Beta", "clients: ", "  Active: Alpha",
                                    "Friends: Gamma", "Suppliers: Alpha", "  Active: Delta"}));
}

void TestAddressBook::noticesChangedCards()
{
    writeFile("a.vcf", card("N:First;F;;;\r\n"));
    AddressBook book(_folder->path());
    // The spy is attached after the first read, so only later changes count; each step clears it
    // before waiting for the next signal.
    QSignalSpy changed(&book, &AddressBook::changed);

    writeFile("b.vcf", card("N:Added;A;;;\r\nCATEGORIES:New\r\n"));
    QVERIFY(changed.wait(5000));
    QCOMPARE(names(book.people()), (QStringList {"First", "Added"}));
    QCOMPARE(book.groups().size(), 1);

    changed.clear();
    writeFile("a.vcf", card("N:Edited;E;;;\r\n"));
    QVERIFY(changed.wait(5000));
    QCOMPARE(names(book.people()), (QStringList {"Edited", "Added"}));

    changed.clear();
    QVERIFY(QFile::remove(_folder->filePath("b.vcf")));
    QVERIFY(changed.wait(5000));
    QCOMPARE(names(book.people()), (QStringList {"Edited"}));

    // A collection appears, then gains a card.
    QVERIFY(QDir(_folder->path()).mkdir("sync"));
    writeFile("sync/c.vcf", card("N:Synced;S;;;\r\n"));
    // Polls the people list for up to five seconds instead of counting signals while the new
    // subfolder and its card are picked up.
    QTRY_COMPARE_WITH_TIMEOUT(names(book.people()), (QStringList {"Edited", "Synced"}), 5000);
    writeFile("sync/d.vcf", card("N:Later;L;;;\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(names(book.people()), (QStringList {"Edited", "Synced", "Later"}), 5000);
}

void TestAddressBook::noticesItsFolderBeingMade()
{
    // Both later and contacts are missing, so the book has to notice a folder created two levels
    // below the one that exists.
    const QString missing = _folder->filePath(QStringLiteral("later/contacts"));
    AddressBook book(missing);
    QSignalSpy changed(&book, &AddressBook::changed);

    QVERIFY(QDir().mkpath(missing));
    // The first signal marks the folder appearing; the card written after it must then be picked
    // up as well.
    QVERIFY(changed.wait(5000));
    QFile file(QDir(missing).filePath(QStringLiteral("a.vcf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(card("N:Early;E;;;\r\n"));
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(names(book.people()), (QStringList {"Early"}), 5000);
}

void TestAddressBook::followsTheFolderSetting()
{
    // With fresh test settings, the configured folder falls back to the default.
    QCOMPARE(AddressBook::configuredFolder(), AddressBook::defaultFolder());
    QVERIFY(AddressBook::defaultFolder().endsWith(QStringLiteral("/contacts")));

    writeFile("a.vcf", card("N:Set;S;;;\r\n"));
    // The folder is set before the shared book is first used, which is then expected to read that
    // folder straight away.
    SettingsStore::shared().setValue(AddressBook::FolderKey, _folder->path());
    AddressBook& book = AddressBook::shared();
    QCOMPARE(book.folder(), _folder->path());
    QCOMPARE(names(book.people()), (QStringList {"Set"}));

    QTemporaryDir other;
    // The spy is attached only after the new value is set, yet one changed signal is expected,
    // shared must still answer the same object, and that object must now read the empty folder.
    SettingsStore::shared().setValue(AddressBook::FolderKey, other.path());
    QSignalSpy changed(&book, &AddressBook::changed);
    QCOMPARE(&AddressBook::shared(), &book);
    QCOMPARE(changed.count(), 1);
    QVERIFY(book.people().isEmpty());
}

QTEST_GUILESS_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
