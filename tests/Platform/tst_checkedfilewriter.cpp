/*
 * Tests that CheckedFileWriter::write replaces a file whole or not at all, and reports the cause
 * in words when it cannot. Every test works in one temporary folder, which init empties and
 * reseeds with file.txt so tests don't see each other's files. Failures are provoked by a per-file
 * size limit, a missing folder, a folder in the target's place and, where mounting is allowed, a
 * real small disk. Each failure case also checks that no stray file appears.
 */
#include "CheckedFileWriter.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Replacing a file: all or nothing, and a failure says why.
class TestCheckedFileWriter : public QObject
{
    Q_OBJECT

    QTemporaryDir _folder;

    QString path(const QString& name) const { return _folder.filePath(name); }
    // Hidden entries are listed too, so a leftover temporary file would show up in comparisons.
    QStringList entries() const { return QDir(_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

private slots:
    void init()
    {
        // Removes whatever the previous test left, then recreates file.txt with known contents.
        for (const QString& name : entries())
            QFile::remove(path(name));
        TestFiles::write(path("file.txt"), "old contents");
    }

    void replacesTheFileKeepingItsPermissionsAndLinks()
    {
        QFile::setPermissions(path("file.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        QVERIFY(QFile::link(path("file.txt"), path("link.txt")));
        QString error;
        QVERIFY2(CheckedFileWriter::write(path("link.txt"), "new", &error), qPrintable(error));
        QCOMPARE(TestFiles::read(path("file.txt")), QByteArray("new"));
        QVERIFY(QFileInfo(path("link.txt")).isSymLink());
        // The User flags describe the running user, who owns the file, so they repeat the Owner
        // flags.
        QCOMPARE(QFile::permissions(path("file.txt")),
                 QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::WriteOwner | QFileDevice::WriteUser
                     | QFileDevice::ReadGroup);
        // Writing through the link replaced its target, kept the link, and added no other entry.
        QCOMPARE(entries(), QStringList({"file.txt", "link.txt"}));

        // Empty contents still create the file.
        QVERIFY(CheckedFileWriter::write(path("fresh.txt"), QByteArray()));
        QVERIFY(QFileInfo::exists(path("fresh.txt")));
    }

    void aFailedWriteLeavesTheOldFileAndNamesTheCause_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit"); // bytes per file; 0 for none
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << "file.txt" << 4096 << "the file is larger than the system allows";
        QTest::newRow("missing folder") << "gone/file.txt" << 0 << "the folder does not exist";
        QTest::newRow("folder in the way") << "folder" << 0 << "a folder of that name is in the way";
    }

    void aFailedWriteLeavesTheOldFileAndNamesTheCause()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QFETCH(QString, cause);
        // Created for every row; only the folder-in-the-way row writes to it.
        QDir(_folder.path()).mkdir("folder");
        const QStringList before = entries();
        QString error;
        bool written = false;
        {
            // The limit lives only in this block, so the checks below run without it.
            std::optional<FileSizeLimit> full;
            if (limit > 0)
                full.emplace(limit);
            // 12288 bytes is three times the 4096-byte limit, so the write cannot fit.
            written = CheckedFileWriter::write(path(name), QByteArray(3 * 4096, 'x'), &error);
        }
        QVERIFY(!written);
        QCOMPARE(error, cause);
        QCOMPARE(TestFiles::read(path("file.txt")), QByteArray("old contents"));
        QCOMPARE(entries(), before); // no temporary file left behind
    }

    // A real full disk where a small one can be mounted (as root); the limit above stands in
    // for it everywhere else.
    void aFullDiskIsCalledFull()
    {
        const QString mount = path("small");
        QDir().mkpath(mount);
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mount}) != 0)
            QSKIP("no small disk can be mounted here");
        TestFiles::write(mount + "/file.txt", "old contents");
        QString error;
        const bool written = CheckedFileWriter::write(mount + "/file.txt", QByteArray(256 * 1024, 'x'), &error);
        const QByteArray after = TestFiles::read(mount + "/file.txt");
        const QStringList left = QDir(mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Results are gathered before unmounting, because afterwards the path shows the empty
        // folder underneath. The checks come after the unmount because a failing QVERIFY returns
        // at once and would leave the disk mounted.
        QProcess::execute("umount", {mount});
        QVERIFY(!written);
        QCOMPARE(error, QStringLiteral("the disk is full"));
        QCOMPARE(after, QByteArray("old contents"));
        QCOMPARE(left, QStringList {"file.txt"});
    }
};

QTEST_GUILESS_MAIN(TestCheckedFileWriter)
#include "tst_checkedfilewriter.moc"
