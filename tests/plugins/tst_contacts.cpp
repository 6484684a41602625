/*
 * Tests the contact importer and contact picker plug-ins against vCard data. Each test gets fresh
 * TestSettings and a fresh temporary folder, which init sets as the address book folder; cleanup
 * closes all documents before dropping both. Importer tests pass card bytes straight to
 * loadPersonData on a local document. Picker tests first write cards.vcf with writeCards, which
 * waits for the address book's changed signal. They then call runPicker, which queues a callback
 * to run once the picker is up, passes it the outline view and OK button, and rejects the window
 * if the callback left it open. The outline is checked as text built by describeRows, and rows are
 * found by display name with findRow.
 */
#include "AddressBook.h"
#include "DocumentController.h"
#include "MyDocument.h"
#include "PlugIns/ContactImporterInterface.h"
#include "PlugIns/ContactPickerInterface.h"
#include "PlugInLoader.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "UndoManager.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QAbstractItemModelTester>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// The body must end each of its own lines with CRLF, as in card("N:;Ann;;;\r\n"), or its last line
// would run into END:VCARD.
QByteArray card(const QByteArray& body)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n";
}

// qobject_cast yields null if the shared instance is missing or lacks the interface; initTestCase
// verifies this once, so the tests call through the result without checking.
ContactImporterInterface* importer()
{
    return qobject_cast<ContactImporterInterface*>(PlugInLoader::sharedInstanceOfClassName(QStringLiteral("ContactImporter")));
}

// The picker is used as a QDialog so runPicker can find its child widgets, test its visibility and
// reject it.
QDialog* pickerWindow()
{
    return qobject_cast<QDialog*>(PlugInLoader::sharedInstanceOfClassName(QStringLiteral("ContactPicker")));
}

// The outline as the user would read it: one line per row, "first column | second column",
// indented by depth, with "+" before rows that can open.
void describeRows(const QAbstractItemModel* model, const QModelIndex& parent, const QString& indent, QStringList& lines)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // The "+" depends only on hasChildren, so the lone "All" group of an empty address book is
        // written "All | All" with no "+".
        lines << indent + (model->hasChildren(index) ? QStringLiteral("+") : QStringLiteral("")) + index.data().toString() + QStringLiteral(" | ")
                + model->index(row, 1, parent).data().toString();
        // Recursing right after each row puts children directly under their parent, two spaces
        // deeper per level, as in "  +Active | Active" under "+Clients".
        describeRows(model, index, indent + QStringLiteral("  "), lines);
    }
}

// Returns an invalid index as soon as one name in the path has no exact match among the children
// of the previous match.
QModelIndex findRow(const QAbstractItemModel* model, const QStringList& path)
{
    QModelIndex index;
    for (const QString& name : path) {
        // Matching starts at row 0 under the previous match and stops at the first hit, so a name
        // shown in several groups, such as "Adams" under both All and Clients, is told apart only
        // by its parent in the path.
        const QModelIndexList found = model->match(model->index(0, 0, index), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return QModelIndex();
        index = found.first();
    }
    return index;
}

} // namespace

class TestContacts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importerPicksNameEmailPhoneAndAddress_data();
    void importerPicksNameEmailPhoneAndAddress();
    void unreadableCardChangesNothing();
    void importIsOneUndoStep();

    void pickerShowsGroupsAndSortedMembers();
    void pickerOfAnEmptyAddressBook();
    void pickerFollowsChangedCards();
    void okIsEnabledOnlyOnAPerson();
    void doubleClickLeavesAClosedGroupOpen();
    void pickerTellsHowManyCardsCouldNotBeRead();
    void okMakesAFilledClientDocument();
    void cancelMakesNothing();

private:
    void writeCards(const QByteArray& cards);
    // Runs the picker; `act` sees it once it is up and must end the run.
    MyDocument* runPicker(std::function<void(QDialog*, QTreeView*, QPushButton*)> act);

    // Kept as optionals so init can build a fresh value for every test and cleanup can destroy
    // them in a set order.
    std::optional<TestSettings> _settings;
    // A QTemporaryDir removes its folder when destroyed, so resetting it deletes the test's cards.
    std::optional<QTemporaryDir> _cards;
};

void TestContacts::initTestCase()
{
    MyDocument::registerDocumentType();
    QVERIFY(importer());
    QVERIFY(pickerWindow());
}

void TestContacts::init()
{
    _settings.emplace();
    _cards.emplace();
    // Pointing the folder key at the new, empty folder means each test starts with no cards.
    SettingsStore::shared().setValue(AddressBook::FolderKey, _cards->path());
}

void TestContacts::cleanup()
{
    // Documents are closed before the folder and settings go, so no document made by one test is
    // left open in the next; cancelMakesNothing depends on this, because it checks that the
    // document list is empty.
    DocumentController::shared().closeAllDocuments();
    _cards.reset();
    _settings.reset();
}

// Waits for the address book to notice the new cards, so that no late reload lands mid-test.
void TestContacts::writeCards(const QByteArray& cards)
{
    // The spy is created before writing so that a change signalled during the write is not missed.
    QSignalSpy changed(&AddressBook::shared(), &AddressBook::changed);
    QFile file(QDir(_cards->path()).filePath(QStringLiteral("cards.vcf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening with WriteOnly truncates the file, so each call replaces all earlier cards rather
    // than adding to them.
    file.write(cards);
    file.close();
    // QVERIFY here returns only from this helper; the test fails if no change is signalled within
    // 5000 ms.
    QVERIFY(changed.wait(5000));
}

void TestContacts::importerPicksNameEmailPhoneAndAddress_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("address");

    // The document starts with "kept" details: a pick that gives nothing leaves them alone.
    QTest::newRow("first name only") << card("N:;Ann;;;\r\n") << "Ann"
                                     << "kept" << "kept" << "kept";
    QTest::newRow("last name only") << card("N:Lee;;;;\r\n") << "Lee"
                                    << "kept" << "kept" << "kept";
    QTest::newRow("no name at all") << card("ORG:Acme\r\nFN:Acme\r\n") << ""
                                    << "kept" << "kept" << "kept";
    QTest::newRow("one e-mail and one phone, whatever their labels")
        << card("N:Doe;Jane;;;\r\nEMAIL;TYPE=HOME:jane@home.example\r\nTEL;TYPE=CELL:555-0101\r\n") << "Jane Doe"
        << "jane@home.example" << "555-0101" << "kept";
    // When there is more than one e-mail, only WORK ones count, and of those the later one wins.
    QTest::newRow("two work e-mails: the later")
        << card("N:Doe;Jane;;;\r\nEMAIL;TYPE=WORK:first@work.example\r\nEMAIL;TYPE=HOME:jane@home.example\r\n"
                "EMAIL;TYPE=WORK:second@work.example\r\n")
        << "Jane Doe" << "second@work.example" << "kept" << "kept";
    QTest::newRow("two e-mails, none at work: none")
        << card("N:Doe;Jane;;;\r\nEMAIL;TYPE=HOME:a@home.example\r\nEMAIL:b@other.example\r\n") << "Jane Doe"
        << "kept" << "kept" << "kept";
    // With two phones and neither tagged MAIN nor WORK, the first listed is taken.
    QTest::newRow("phones at home and mobile: the first")
        << card("N:Doe;Jane;;;\r\nTEL;TYPE=HOME:555-0101\r\nTEL;TYPE=CELL:555-0102\r\n") << "Jane Doe"
        << "kept" << "555-0101" << "kept";
    // The expected 555-0102 shows that the WORK,FAX entry is not taken, even though it comes last
    // and includes WORK.
    QTest::newRow("phones main, work and home: the last of main and work")
        << card("N:Doe;Jane;;;\r\nTEL;TYPE=MAIN:555-0101\r\nTEL;TYPE=WORK:555-0102\r\nTEL;TYPE=HOME:555-0103\r\n"
                "TEL;TYPE=WORK,FAX:555-0104\r\n")
        << "Jane Doe" << "kept" << "555-0102" << "kept";
    // The expected address is laid out as the name line, the street, "city state", a tab, the ZIP,
    // and then the country.
    QTest::newRow("complete work address among others")
        << card("N:Doe;Jane;;;\r\nADR;TYPE=HOME:;;9 Home Rd;Elsewhere;CA;90001;USA\r\n"
                "ADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\r\n")
        << "Jane Doe" << "kept" << "kept" << "Jane Doe\n1 Main St\nSpringfield IL\t62701\nUSA";
    QTest::newRow("only address without country: ends with the ZIP and a new line")
        << card("N:Doe;Jane;;;\r\nADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;\r\n") << "Jane Doe"
        << "kept" << "kept" << "Jane Doe\n1 Main St\nSpringfield IL\t62701\n";
    QTest::newRow("two addresses, neither at work: the name line alone")
        << card("N:Doe;Jane;;;\r\nADR;TYPE=HOME:;;1 Main St;Springfield;;;\r\nADR:;;2 Side St;Shelbyville;;;\r\n")
        << "Jane Doe" << "kept" << "kept" << "Jane Doe\n";
    // Without a name there is no name line, and empty fields are skipped, leaving only the street
    // and the country.
    QTest::newRow("address of a card without a name: no name line")
        << card("ORG:Acme\r\nADR;TYPE=WORK:;;1 Main St;;;;Canada\r\n") << ""
        << "kept" << "kept" << "1 Main St\nCanada";
}

void TestContacts::importerPicksNameEmailPhoneAndAddress()
{
    QFETCH(QByteArray, card);
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, phone);
    QFETCH(QString, address);

    // The project name and rate are set so the test can confirm that an import changes only the
    // client fields.
    MyDocument document;
    document.setClientName(QStringLiteral("kept"));
    document.setEmail(QStringLiteral("kept"));
    document.setPhone(QStringLiteral("kept"));
    document.setAddress(QStringLiteral("kept"));
    document.setProjectName(QStringLiteral("Project"));
    document.setRate(80);

    importer()->loadPersonData(card, &document);
    QCOMPARE(document.clientName(), name);
    QCOMPARE(document.email(), email);
    QCOMPARE(document.phone(), phone);
    QCOMPARE(document.address(), address);
    QCOMPARE(document.projectName(), QStringLiteral("Project"));
    QCOMPARE(document.rate(), 80.0f);
}

void TestContacts::unreadableCardChangesNothing()
{
    MyDocument document;
    document.setClientName(QStringLiteral("Client"));
    // Clearing the undo stack means the setClientName above does not count, so canUndo at the end
    // shows that no load recorded a step.
    document.undoManager()->removeAllActions();
    for (const QByteArray& data : {QByteArray(), QByteArray("not a card"), QByteArray("BEGIN:VCARD\r\nN:Cut;Off;;;\r\n")})
        importer()->loadPersonData(data, &document);
    // A null document must be ignored without a crash, even when the card is valid.
    importer()->loadPersonData(card("N:Doe;Jane;;;\r\n"), nullptr);
    QCOMPARE(document.clientName(), QStringLiteral("Client"));
    QVERIFY(!document.undoManager()->canUndo());
}

void TestContacts::importIsOneUndoStep()
{
    MyDocument document;
    document.undoManager()->removeAllActions();
    importer()->loadPersonData(card("N:Doe;Jane;;;\r\nEMAIL:jane@example.org\r\nTEL:555-0101\r\nADR:;;1 Main St;;;;\r\n"),
                               &document);
    QCOMPARE(document.phone(), QStringLiteral("555-0101"));
    // A single undo must clear all four fields, and canUndo being false afterwards shows the
    // import was exactly one step.
    document.undoManager()->undo();
    QVERIFY(!document.undoManager()->canUndo());
    QCOMPARE(document.clientName() + document.email() + document.phone() + document.address(), QString());
}

MyDocument* TestContacts::runPicker(std::function<void(QDialog*, QTreeView*, QPushButton*)> act)
{
    QDialog* window = pickerWindow();
    // Using the window as the timer's context drops the callback if the window is destroyed; the
    // zero delay lets it run once createNewWithAddressBook has the picker showing.
    QTimer::singleShot(0, window, [window, act = std::move(act)] {
        auto* outline = window->findChild<QTreeView*>(QStringLiteral("outlineView"));
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("okButton"));
        // If the view or button cannot be found, the callback is skipped; the window is still
        // rejected and the test's own checks then fail, with no crash.
        if (outline && ok)
            act(window, outline, ok);
        // Rejecting a window the callback left open ends the run, so the callback need not close
        // the picker itself.
        if (window->isVisible())
            window->reject();
    });
    // A cancelled run gives null, as cancelMakesNothing checks.
    return qobject_cast<ContactPickerInterface*>(window)->createNewWithAddressBook();
}

void TestContacts::pickerShowsGroupsAndSortedMembers()
{
    writeCards(card("N:Carter;Cy;;;\r\nCATEGORIES:Clients/Active\r\n") + card("N:bell;Bob;;;\r\nCATEGORIES:Clients\r\n")
               + card("N:Dunn;Di;;;\r\nCATEGORIES:Clients/Former\r\n")
               + card("N:Adams;Amy;;;\r\nORG:Adams & Co\r\nCATEGORIES:Clients\r\n")
               + card("N:;Ann;;;\r\nORG:Acme\r\n"));
    QStringList outline;
    runPicker([&](QDialog*, QTreeView* view, QPushButton*) {
        // The tester checks the model's consistency while the outline is walked and reports any
        // breach as a QtTest failure.
        QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A card with no last name gives an empty first column, so Ann's row is two spaces of
        // indent followed by " | ", giving "   | Ann Acme "; a card with no organization still
        // ends its second column with a space, as in "Cy Carter ".
        describeRows(view->model(), QModelIndex(), QString(), outline);
    });

    // Groups show their name in both columns; subgroups come before members; a lower-case last name
    // sorts among the others; the first name alone is followed by the organization.
    QCOMPARE(outline, (QStringList {"+All | All",
                                    "   | Ann Acme ",
                                    "  Adams | Amy Adams Adams & Co ",
                                    "  bell | Bob bell ",
                                    "  Carter | Cy Carter ",
                                    "  Dunn | Di Dunn ",
                                    "+Clients | Clients",
                                    "  +Active | Active",
                                    "    Carter | Cy Carter ",
                                    "  +Former | Former",
                                    "    Dunn | Di Dunn ",
                                    "  Adams | Amy Adams Adams & Co ",
                                    "  bell | Bob bell "}));
}

void TestContacts::pickerOfAnEmptyAddressBook()
{
    // Writing an empty file must still signal a change, or writeCards would fail.
    writeCards(QByteArray());
    QStringList outline;
    bool okEnabled = true;
    runPicker([&](QDialog*, QTreeView* view, QPushButton* ok) {
        describeRows(view->model(), QModelIndex(), QString(), outline);
        okEnabled = ok->isEnabled();
    });
    // All has no children here, so there is no "+", and OK stays disabled because there is no
    // person to pick.
    QCOMPARE(outline, QStringList {"All | All"});
    QVERIFY(!okEnabled);
}

void TestContacts::pickerFollowsChangedCards()
{
    writeCards(card("N:Adams;Amy;;;\r\n"));
    QStringList before;
    QStringList after;
    runPicker([&](QDialog*, QTreeView* view, QPushButton*) {
        describeRows(view->model(), QModelIndex(), QString(), before);
        // Writing while the picker is open, and waiting for the change, shows that the open
        // picker's model is rebuilt from the new cards.
        writeCards(card("N:Adams;Amy;;;\r\nCATEGORIES:Clients\r\n") + card("N:Baker;Ben;;;\r\n"));
        describeRows(view->model(), QModelIndex(), QString(), after);
    });
    QCOMPARE(before, (QStringList {"+All | All", "  Adams | Amy Adams "}));
    QCOMPARE(after, (QStringList {"+All | All", "  Adams | Amy Adams ", "  Baker | Ben Baker ", "+Clients | Clients",
                                  "  Adams | Amy Adams "}));
}

void TestContacts::okIsEnabledOnlyOnAPerson()
{
    writeCards(card("N:Adams;Amy;;;\r\nCATEGORIES:Clients\r\n"));
    QList<bool> okStates;
    bool groupOpened = false;
    runPicker([&](QDialog*, QTreeView* view, QPushButton* ok) {
        okStates << ok->isEnabled();
        const QModelIndex clients = findRow(view->model(), {"Clients"});
        // One click on a group row opens it but leaves OK disabled; the expected states are false
        // at start, false after the click, true on Adams, and false back on the group.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(clients).center());
        groupOpened = view->isExpanded(clients);
        okStates << ok->isEnabled();
        view->setCurrentIndex(findRow(view->model(), {"Clients", "Adams"}));
        okStates << ok->isEnabled();
        view->setCurrentIndex(clients);
        okStates << ok->isEnabled();
    });
    QVERIFY(groupOpened);
    QCOMPARE(okStates, (QList<bool> {false, false, true, false}));
}

// The first click opens the group; the second must not close it again.
void TestContacts::doubleClickLeavesAClosedGroupOpen()
{
    writeCards(card("N:Adams;Amy;;;\r\nCATEGORIES:Clients\r\n"));
    bool opened = false;
    runPicker([&](QDialog*, QTreeView* view, QPushButton*) {
        const QModelIndex clients = findRow(view->model(), {"Clients"});
        const QPoint where = view->visualRect(clients).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
        // The double click comes after a single click has already opened the group, so it must not
        // close it again.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, where);
        opened = view->isExpanded(clients);
    });
    QVERIFY(opened);
}

void TestContacts::pickerTellsHowManyCardsCouldNotBeRead()
{
    QStringList notices;
    const auto readNotice = [&notices](QDialog* window, QTreeView*, QPushButton*) {
        auto* label = window->findChild<QLabel*>(QStringLiteral("unreadableLabel"));
        // "(none)" is recorded when the label is missing or hidden, which is what the first run,
        // with only readable cards, must give.
        notices << (label && label->isVisibleTo(window) ? label->text() : QStringLiteral("(none)"));
    };
    writeCards(card("N:Adams;Amy;;;\r\n"));
    runPicker(readNotice);
    // The warning is expected before the write that triggers it, so the reload's log message does
    // not fail the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("2 cards of .* cannot be read"));
    // Two cards cannot be read: the one with no END:VCARD and the one that contains a stray
    // END:VEVENT.
    writeCards(card("N:Adams;Amy;;;\r\n") + "BEGIN:VCARD\r\nN:Lost;L;;;\r\n" + card("N:Baker;Ben;;;\r\nEND:VEVENT\r\n"));
    runPicker(readNotice);
    QCOMPARE(notices, (QStringList {"(none)", "2 cards of the address book could not be read."}));
}

void TestContacts::okMakesAFilledClientDocument()
{
    writeCards(card("N:Adams;Amy;;;\r\nEMAIL:amy@adams.example\r\n") + card("N:Baker;Ben;;;\r\nTEL:555-0199\r\n"));
    MyDocument* document = runPicker([](QDialog*, QTreeView* view, QPushButton* ok) {
        view->setCurrentIndex(findRow(view->model(), {"All", "Baker"}));
        ok->click();
    });
    QVERIFY(document);
    // The new document must be registered with the document controller, not only returned.
    QVERIFY(DocumentController::shared().documents().contains(document));
    QCOMPARE(document->clientName(), QStringLiteral("Ben Baker"));
    QCOMPARE(document->phone(), QStringLiteral("555-0199"));
    // Baker's card has no e-mail, so the field stays empty.
    QCOMPARE(document->email(), QString());
}

void TestContacts::cancelMakesNothing()
{
    writeCards(card("N:Adams;Amy;;;\r\n"));
    MyDocument* document = runPicker([](QDialog* window, QTreeView* view, QPushButton*) {
        view->setCurrentIndex(findRow(view->model(), {"All", "Adams"}));
        // Baker is selected first, so a null result shows that Cancel creates nothing even when a
        // person is selected.
        window->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    QVERIFY(!document);
    QVERIFY(DocumentController::shared().documents().isEmpty());
}

QTEST_MAIN(TestContacts)
#include "tst_contacts.moc"
