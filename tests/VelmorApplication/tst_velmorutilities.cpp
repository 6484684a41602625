/*
 * Tests the application's utility helpers: making folders, picking unique file names, the
 * temporary and runtime folders and their privacy checks, removing temporary files at quit, list
 * helpers, enabling text views and group boxes, closing color choosers, and the rectangle helpers.
 * initTestCase points TMPDIR and XDG_RUNTIME_DIR at a folder of this run before any test runs, so
 * every later call of QDir::tempPath or of the runtime lookup sees that folder. Each data-driven
 * test pairs a _data function that fills the columns with a test that fetches one row and builds
 * its files in a fresh QTemporaryDir, which is removed when the row ends.
 */
#include "BoxExtensions.h"
#include "FileManagerExtensions.h"
#include "ListExtensions.h"
#include "PrivateFolder.h"
#include "RectFunctions.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "TextViewExtensions.h"
#include "VelmorConstants.h"
#include "VelmorPreferences.h"
#include "ViewExtensions.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

#include <memory>

namespace {

// Something with a property-list form, like a work entry.
struct Entry {
    QString name;
    // Returns a one-key map. listHelpers expects each entry's map as one element of
    // ListExtensions::propertyListRepresentation, whether the list holds pointers or values.
    QVariantMap propertyListRepresentation() const { return {{QStringLiteral("Name"), name}}; }
};

// Collects what it is called with.
struct Collector {
    // Appends each call, so the order of taken is the order of the calls, which listHelpers
    // compares.
    void take(const QString& text) { taken << text; }
    QStringList taken;
};

// Creates an empty file, or truncates one that exists. A failing QVERIFY here returns only from
// this helper, so the calling test goes on after the failure is recorded.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Each private slot is one test, run in declaration order after initTestCase; the _data slots feed
// the test of the same name.
class TestVelmorUtilities : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void createWritableDirectory_data();
    void createWritableDirectory();
    void nextUniqueNameUsing_data();
    void nextUniqueNameUsing();
    void temporaryDirectoryFollowsTheSetting();
    void privateFolders_data();
    void privateFolders();
    void runtimeFolderWithoutASessionOne();
    void temporaryFilesGoAtQuit();

    void listHelpers();
    void textViewsAndBoxes();
    void deactivateAllColorWellsClosesOpenChoosers();

    void rectFromPoints_data();
    void rectFromPoints();
    void rectAroundPoint();

private:
    // The folder TMPDIR points at for the whole run, created when the object is built and removed
    // with it after the last test.
    QTemporaryDir _systemTemp;
};

void TestVelmorUtilities::initTestCase()
{
    // The system's temporary folder, for this run only.
    QVERIFY(_systemTemp.isValid());
    // TMPDIR must be set before the first QDir::tempPath call. The compare checks that Qt reads
    // it, using cleanPath because tempPath has no trailing separator.
    qputenv("TMPDIR", _systemTemp.path().toLocal8Bit());
    QCOMPARE(QDir::tempPath(), QDir::cleanPath(_systemTemp.path()));
    // The session's runtime folder, private to the user.
    QVERIFY(QDir(_systemTemp.path()).mkdir(QStringLiteral("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                             | QFileDevice::ExeOwner));
    // Points the session runtime folder at the owner-only runtime folder made above. The default
    // temporary folder in temporaryDirectoryFollowsTheSetting lands under it.
    qputenv("XDG_RUNTIME_DIR", _systemTemp.filePath(QStringLiteral("runtime")).toLocal8Bit());
}

void TestVelmorUtilities::createWritableDirectory_data()
{
    // existingFile is a file made before the call, or empty for none. made lists the levels that
    // must be folders afterwards, and an empty list checks nothing more.
    QTest::addColumn<QString>("existingFile");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("made");

    QTest::newRow("three levels below an existing folder")
        << "" << "a/b/c" << true << QStringList{"a", "a/b", "a/b/c"};
    QTest::newRow("an existing folder") << "" << "." << true << QStringList{};
    // A path that already names a file is not a folder, so the answer is false even though nothing
    // needs making.
    QTest::newRow("an existing file is no folder") << "note" << "note" << false << QStringList{};
    QTest::newRow("a level below a file cannot be made") << "note" << "note/b" << false << QStringList{};
}

void TestVelmorUtilities::createWritableDirectory()
{
    QFETCH(QString, existingFile);
    QFETCH(QString, path);
    QFETCH(bool, answer);
    QFETCH(QStringList, made);

    QTemporaryDir root;
    const QDir base(root.path());
    if (!existingFile.isEmpty()) {
        // For a plain name such as "note", path() is "." and nothing new is made. Only nested
        // names get parent folders.
        base.mkpath(QFileInfo(existingFile).path());
        touch(base.filePath(existingFile));
    }

    // The answer is checked first, and then each listed level. The levels are relative to the
    // row's fresh root.
    QCOMPARE(FileManagerExtensions::createWritableDirectory(base.filePath(path)), answer);
    for (const QString& level : made)
        QVERIFY2(QFileInfo(base.filePath(level)).isDir(), qPrintable(level));
}

void TestVelmorUtilities::nextUniqueNameUsing_data()
{
    // existing lists the files made before the call, relative to a fresh root. expected is the
    // name the call must return, also relative.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << QStringList{} << "x.txt" << "x.txt";
    QTest::newRow("taken") << QStringList{"x.txt"} << "x.txt" << "x_1.txt";
    // The suffix is always formed from the given name and not from the last taken candidate. After
    // x_1.txt is taken the next try is x_2.txt, so x_1_1.txt plays no part.
    QTest::newRow("taken twice, formed from the given path")
        << QStringList{"x.txt", "x_1.txt", "x_1_1.txt"} << "x.txt" << "x_2.txt";
    // Numbers are tried from 1 upward and the first free one wins, so the later x_2.txt does not
    // push the answer past x_1.txt.
    QTest::newRow("first gap") << QStringList{"x.txt", "x_2.txt"} << "x.txt" << "x_1.txt";
    // Only the last extension is split off: x.tar.gz becomes x.tar plus _1 plus .gz.
    QTest::newRow("last extension only") << QStringList{"x.tar.gz"} << "x.tar.gz" << "x.tar_1.gz";
    QTest::newRow("no extension, no trailing dot") << QStringList{"notes"} << "notes" << "notes_1";
    // A leading dot does not start an extension, so .profile gains the suffix at its end.
    QTest::newRow("hidden file") << QStringList{".profile"} << ".profile" << ".profile_1";
    // Only a dot in the last path component counts: d.v/readme has no extension and becomes
    // d.v/readme_1.
    QTest::newRow("dot in a folder name") << QStringList{"d.v/readme"} << "d.v/readme" << "d.v/readme_1";
}

void TestVelmorUtilities::nextUniqueNameUsing()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QTemporaryDir root;
    const QDir base(root.path());
    for (const QString& name : existing) {
        // Makes parent folders such as d.v before the file inside them is touched.
        base.mkpath(QFileInfo(name).path());
        touch(base.filePath(name));
    }

    // The result is a full path in the same folder as the given one.
    QCOMPARE(FileManagerExtensions::nextUniqueNameUsing(base.filePath(path)), base.filePath(expected));
}

void TestVelmorUtilities::temporaryDirectoryFollowsTheSetting()
{
    TestSettings settings;
    VelmorPreferences::initialize();
    SettingsStore& store = SettingsStore::shared();
    // The login comes from the password entry of the effective user. The default folder is the
    // runtime folder plus the application name, a dash and that login. For a user "ann" this gives
    // <runtime>/tst_velmorutilities-ann.
    const QString login = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    const QString byDefault = _systemTemp.filePath(QStringLiteral("runtime/tst_velmorutilities-")) + login;
    // Lies under the run's temporary folder, so it is removed with the rest of the run.
    const QString chosen = QDir::tempPath() + QStringLiteral("/chosen/by/user");

    QCOMPARE(FileManagerExtensions::temporaryDirectory(), byDefault);
    QVERIFY(QFileInfo(byDefault).isDir());
    // 0x0077 covers every group and other bit, so an empty result means only the owner has any
    // access.
    QCOMPARE(QFileInfo(byDefault).permissions() & 0x0077, QFileDevice::Permissions()); // none for group, others

    // Once a folder is chosen in the settings, temporaryDirectory returns it and makes it if
    // needed.
    store.setValue(VelmorUserTempDirectory, chosen);
    QCOMPARE(FileManagerExtensions::temporaryDirectory(), chosen);
    QVERIFY(QFileInfo(chosen).isDir());

    // Made again when something took it away.
    QVERIFY(QDir(chosen).removeRecursively());
    // Each call checks the folder again rather than remembering that it was made, so a folder
    // removed between calls comes back.
    QCOMPARE(FileManagerExtensions::temporaryDirectory(), chosen);
    QVERIFY(QFileInfo(chosen).isDir());

    // A folder that cannot be made falls back to the system's, with one line in the log.
    const QString file = QDir::tempPath() + QStringLiteral("/a-file");
    touch(file);
    // A level below a file can never be made; createWritableDirectory's data rows check the same
    // case.
    const QString unmakeable = file + QStringLiteral("/sub");
    store.setValue(VelmorUserTempDirectory, unmakeable);
    // The expected warning may appear once. failOnWarning then makes any further "Couldn't create"
    // warning fail the test, so the second call must fall back without logging again.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Couldn't create %1, using %2").arg(unmakeable, QDir::tempPath())));
    QCOMPARE(FileManagerExtensions::temporaryDirectory(), QDir::tempPath());
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Couldn't create")));
    QCOMPARE(FileManagerExtensions::temporaryDirectory(), QDir::tempPath());

    // Clearing the setting brings back the default folder.
    store.setValue(VelmorUserTempDirectory, QString(""));
    // An empty string counts as no choice, and the call returns to the folder under the runtime
    // folder.
    QCOMPARE(FileManagerExtensions::temporaryDirectory(), byDefault);
}

void TestVelmorUtilities::privateFolders_data()
{
    // kind is what stands at the path before the call, create is passed to ensurePrivate, and
    // answer is its expected result.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("answer");

    QTest::newRow("missing, made") << "missing" << true << true;
    QTest::newRow("missing, not made") << "missing" << false << false;
    QTest::newRow("ours and private") << "private" << false << true;
    // With create set, an owner's folder open to others is tightened to owner-only and accepted.
    // Without it, the folder is refused and left as it is.
    QTest::newRow("ours, open to others, tightened") << "open" << true << true;
    QTest::newRow("ours, open to others, left") << "open" << false << false;
    // Refused even though the link leads to a private folder of ours, so the check looks at the
    // link itself and not at its target.
    QTest::newRow("a link to a private folder") << "link" << true << false;
    QTest::newRow("a file") << "file" << true << false;
    QTest::newRow("another account's") << "foreign" << true << false;
}

// Another account must not be able to plant files or links under the names we use.
void TestVelmorUtilities::privateFolders()
{
    QFETCH(QString, kind);
    QFETCH(bool, create);
    QFETCH(bool, answer);
    QTemporaryDir base;
    const QString path = base.filePath(QStringLiteral("folder"));
    const QString target = base.filePath(QStringLiteral("target"));
    // An owner-only folder, so a link row fails only because of the link.
    QVERIFY(QDir().mkdir(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Owner has every right; group and others may read and search but not write.
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (kind == QStringLiteral("private"))
        QVERIFY(QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    else if (kind == QStringLiteral("open"))
        QVERIFY(QDir().mkdir(path, open));
    else if (kind == QStringLiteral("link"))
        QVERIFY(QFile::link(target, path));
    else if (kind == QStringLiteral("file"))
        touch(path);
    else if (kind == QStringLiteral("foreign")) {
        // Handing a folder to another account needs the superuser, so other runs skip this row.
        if (geteuid() != 0)
            QSKIP("only the superuser can give a folder to another account");
        QVERIFY(QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Gives the owner-only folder to other numeric user and group ids, so only its owner
        // differs from the private row.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }

    QCOMPARE(PrivateFolder::ensurePrivate(path, create), answer);
    // Only the bits in open are compared. They must come out as owner read, write and search, with
    // none for group or others.
    if (answer)
        QCOMPARE(QFileInfo(path).permissions() & open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestVelmorUtilities::runtimeFolderWithoutASessionOne()
{
    const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
    // Restores the variable on every exit from the test, including a failed QCOMPARE.
    auto restore = qScopeGuard([&session] { qputenv("XDG_RUNTIME_DIR", session); });
    // The fallback is the temporary folder plus "tallywick-" and the effective user id. For uid
    // 1000 this is <tmp>/tallywick-1000.
    const QString ours = QDir::tempPath() + QStringLiteral("/tallywick-%1").arg(geteuid());

    // An empty value, a relative path and a missing absolute folder must each fall back.
    // ensurePrivate with create false passes only because runtimeFolder already made the fallback
    // owner-only.
    for (const QByteArray& unusable : {QByteArray(), QByteArray("relative/run"), QByteArray("/no/such/folder")}) {
        qputenv("XDG_RUNTIME_DIR", unusable);
        QCOMPARE(PrivateFolder::runtimeFolder(), ours);
        QVERIFY(PrivateFolder::ensurePrivate(ours, false));
    }
    // A repeated call still gives the same folder, with the variable still at the last unusable
    // value.
    QCOMPARE(PrivateFolder::runtimeFolder(), ours);
}

void TestVelmorUtilities::temporaryFilesGoAtQuit()
{
    // The folder comes from the settings default, which lies under the run's runtime folder.
    const QString folder = FileManagerExtensions::temporaryDirectory();
    const QString handedOff = QDir(folder).filePath(QStringLiteral("hand-off.rtf"));
    const QString gone = QDir(folder).filePath(QStringLiteral("gone.rtf"));
    const QString kept = QDir(folder).filePath(QStringLiteral("kept.rtf"));
    for (const QString& path : {handedOff, kept})
        touch(path);
    FileManagerExtensions::removeAtQuit(handedOff);
    // This file is never created. Registering a path that is gone by quit must not stop the others
    // from being removed.
    FileManagerExtensions::removeAtQuit(gone); // removed by whoever read it

    // Only registered paths are removed. kept.rtf shares the folder but was never registered, so
    // it stays.
    FileManagerExtensions::removeTemporaryFiles();
    QVERIFY(!QFileInfo::exists(handedOff));
    QVERIFY(QFileInfo::exists(kept));
}

void TestVelmorUtilities::listHelpers()
{
    QList<int> empty;
    // Reversing an empty list leaves it empty without failing.
    ListExtensions::reverse(empty);
    QVERIFY(empty.isEmpty());
    QList<int> numbers{1, 2, 3};
    ListExtensions::reverse(numbers);
    QCOMPARE(numbers, (QList<int>{3, 2, 1}));

    // After the reversal the first element is 3.
    QCOMPARE(ListExtensions::firstObject(numbers), 3);
    // An empty list of pointers gives a null pointer rather than failing.
    QVERIFY(!ListExtensions::firstObject(QList<std::shared_ptr<Entry>>{}));

    const QList<std::shared_ptr<Entry>> entries{std::make_shared<Entry>(Entry{"first"}),
                                                std::make_shared<Entry>(Entry{"second"})};
    const QList<std::shared_ptr<Entry>> copy = ListExtensions::deepCopy(entries);
    QCOMPARE(copy.size(), 2);
    // deepCopy makes new objects, so the pointers differ while the names stay the same.
    QVERIFY(copy.at(0) != entries.at(0));
    QCOMPARE(copy.at(1)->name, QStringLiteral("second"));

    const QVariantList representation{QVariantMap{{"Name", "first"}}, QVariantMap{{"Name", "second"}}};
    QCOMPARE(ListExtensions::propertyListRepresentation(entries), representation);
    // The same maps come from a list of values as from a list of shared pointers.
    QCOMPARE(ListExtensions::propertyListRepresentation(QList<Entry>{{"first"}, {"second"}}), representation);

    Collector collector;
    // The member function is called once per element, in the container's order.
    ListExtensions::performSelectorWithEach(collector, &Collector::take, QStringList{"b", "a", "c"});
    QCOMPARE(collector.taken, (QStringList{"b", "a", "c"}));
    const QSet<QString> set{"x", "y"};
    ListExtensions::performSelectorWithEach(collector, &Collector::take, set);
    // mid(3) skips the three strings of the first call. A QSet has no sorted order, so the
    // expected order is whatever values() yields.
    QCOMPARE(collector.taken.mid(3), set.values());
}

void TestVelmorUtilities::textViewsAndBoxes()
{
    QTextEdit rich;
    QPlainTextEdit plain;
    TextViewExtensions::setStringValue(&rich, QStringLiteral("two\nlines"));
    QCOMPARE(TextViewExtensions::stringValue(&rich), QStringLiteral("two\nlines"));
    // A null string empties the view, and reading it back gives a null string.
    TextViewExtensions::setStringValue(&rich, QString());
    QCOMPARE(TextViewExtensions::stringValue(&rich), QString());

    const QColor normal = plain.palette().color(QPalette::Text);
    // Disabling makes the view read-only with no text interaction and changes its text color.
    // Enabling restores the color taken before.
    TextViewExtensions::setEnabled(&plain, false);
    QVERIFY(plain.isReadOnly());
    QCOMPARE(plain.textInteractionFlags(), Qt::NoTextInteraction);
    QVERIFY(plain.palette().color(QPalette::Text) != normal);
    TextViewExtensions::setEnabled(&plain, true);
    QVERIFY(!plain.isReadOnly());
    QCOMPARE(plain.palette().color(QPalette::Text), normal);

    QGroupBox box(QStringLiteral("Options"));
    // Owned by the box and deleted with it.
    auto* inside = new QCheckBox(&box);
    BoxExtensions::setEnabled(&box, false);
    QVERIFY(!BoxExtensions::isEnabled(&box));
    // Disabling the box through BoxExtensions leaves its children's own enabled state alone,
    // unlike QWidget::setEnabled on the box.
    QVERIFY(inside->isEnabled());
    BoxExtensions::setEnabled(&box, true);
    QVERIFY(BoxExtensions::isEnabled(&box));
}

void TestVelmorUtilities::deactivateAllColorWellsClosesOpenChoosers()
{
    QWidget view;
    // Declared after view, so it is destroyed first and leaves view's children without being
    // deleted twice.
    QWidget inner(&view);
    auto* open = new QColorDialog(&inner);
    auto* closed = new QColorDialog(&view);
    open->show();

    // The search reaches a chooser under a nested widget, and a chooser that was never shown stays
    // hidden.
    ViewExtensions::deactivateAllColorWells(&view);

    QVERIFY(!open->isVisible());
    QVERIFY(!closed->isVisible());
}

void TestVelmorUtilities::rectFromPoints_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QRectF>("expected");

    QTest::newRow("top left first") << QPointF(1, 2) << QPointF(4, 8) << QRectF(1, 2, 3, 6);
    QTest::newRow("bottom right first") << QPointF(4, 8) << QPointF(1, 2) << QRectF(1, 2, 3, 6);
    // The corners may come in any order. For (4, 2) and (1, 8), the smaller x and y give the top
    // left (1, 2), and the differences give width 3 and height 6.
    QTest::newRow("crossed corners") << QPointF(4, 2) << QPointF(1, 8) << QRectF(1, 2, 3, 6);
    // Equal points give an empty rectangle at that point.
    QTest::newRow("one point") << QPointF(-3, 5) << QPointF(-3, 5) << QRectF(-3, 5, 0, 0);
}

void TestVelmorUtilities::rectFromPoints()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QRectF, expected);

    QCOMPARE(RectFromPoints(a, b), expected);
}

void TestVelmorUtilities::rectAroundPoint()
{
    // The second argument is half the side: (10, -4) with 2.5 gives the top left (7.5, -6.5) and
    // sides of 5. A zero gives an empty rectangle at the point.
    QCOMPARE(RectAroundPoint(QPointF(10, -4), 2.5), QRectF(7.5, -6.5, 5, 5));
    QCOMPARE(RectAroundPoint(QPointF(1, 1), 0), QRectF(1, 1, 0, 0));
}

// The widget tests need the application object this creates.
QTEST_MAIN(TestVelmorUtilities)
#include "tst_velmorutilities.moc"
