#include "Constants.h"
#include "DocumentController.h"
#include "FileSizeLimit.h"
#include "FileWriter.h"
#include "MyDocument.h"
#include "RecoveryKeeper.h"
#include "SettingsStore.h"
#include "StyledText.h"
#include "TestFiles.h"
#include "TestSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Every kind of file the application writes, written onto a disk that fills up halfway: the write
// fails, says why, and the file that was there stays byte for byte. The files are small enough to
// sit whole in a write buffer, where a failure shows only when the buffer is flushed.
class TestFullDisk : public QObject
{
    Q_OBJECT

    static constexpr int Limit = 4 * 1024;
    const QString Cause = QStringLiteral("the file is larger than the system allows");
    const QString Big = QString(3 * Limit, u'x');

    std::optional<QTemporaryDir> _folder;
    std::optional<TestSettings> _settings;

    QString path(const QString& name) const { return _folder->filePath(name); }
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Writes the kind of file under the limit; answers whether it was written and the error.
    bool writeUnderLimit(const QString& kind, const QString& target, QString& error)
    {
        const StyledText text(Big);
        MyDocument document;
        document.setAddress(Big);
        FileSizeLimit full(Limit);
        if (kind == "document" || kind == "document backup") {
            const bool saved = document.saveDocumentAs(target);
            error = document.errorString();
            return saved;
        }
        if (kind == "rtf")
            return text.writeRtf(target, &error);
        if (kind == "rtfd")
            return text.writeRtfd(target, &error);
        if (kind == "pdf")
            return text.writePdf(target, &error);
        if (kind == "txt")
            return text.writePlainText(target, &error);
        if (kind == "export")
            return FileWriter::writeToFile(Big, target, &error);
        return false;
    }

private slots:
    void init()
    {
        _folder.emplace();
        _settings.emplace();
    }

    void cleanup()
    {
        _settings.reset();
        _folder.reset();
    }

    void aFullDiskLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        for (const char* kind : {"document", "rtf", "pdf", "txt", "export"})
            QTest::newRow(kind) << kind << QString("file.") + kind;
        QTest::newRow("rtfd package") << "rtfd" << "invoice.rtfd";
        QTest::newRow("document backup") << "document backup" << "client.tickSheet";
    }

    void aFullDiskLeavesTheOldFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        const QString target = path(name);
        const QString old = kind == "rtfd" ? target + "/TXT.rtf" : target;
        // The backup is the copy of the old file, so a big old file is what fills the disk.
        const QByteArray oldContents = kind == "document backup" ? QByteArray(2 * Limit, 'o') : "old contents";
        QDir().mkpath(QFileInfo(old).absolutePath());
        TestFiles::write(old, oldContents);
        if (kind == "document backup") {
            SettingsStore::shared().setValue(KeepBackupFile, true);
            TestFiles::write(MyDocument::backupPathFor(target), "old backup");
        }
        const QStringList before = entries(_folder->path());

        QString error;
        QVERIFY(!writeUnderLimit(kind, target, error));
        QVERIFY2(error.contains(Cause), qPrintable(error));
        QVERIFY2(!error.contains(QDir::toNativeSeparators(target)), qPrintable(error)); // callers name the file
        QCOMPARE(TestFiles::read(old), oldContents);
        QCOMPARE(entries(_folder->path()), before);
        if (kind == "rtfd")
            QCOMPARE(entries(target), QStringList {"TXT.rtf"});
        if (kind == "document backup")
            QCOMPARE(TestFiles::read(MyDocument::backupPathFor(target)), QByteArray("old backup"));
    }

    // The invoice counter must survive: a settings file that cannot be written stays as it was.
    void aFullDiskLeavesTheSettings()
    {
        const QString file = path("settings.json");
        const QByteArray old = "{\n    \"NextInvoiceNumber\": 4242\n}\n";
        TestFiles::write(file, old);
        SettingsStore store(file);
        store.setValue(InvoiceNumber, 4243);
        store.setValue("Big", Big);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(Cause)));
        {
            FileSizeLimit full(Limit);
            QVERIFY(!store.flush());
        }
        QCOMPARE(TestFiles::read(file), old);
        store.removeValue("Big");
        QVERIFY(store.flush()); // the change is still pending and goes out once there is room
        QCOMPARE(SettingsStore(file).integerForKey(InvoiceNumber), 4243);
    }

    void aFullDiskLeavesTheLastRecoveryCopy()
    {
        RecoveryKeeper keeper(path("Recovery"));
        auto* document = new MyDocument;
        DocumentController::shared().addDocument(document);
        document->setClientName("Acme");
        QVERIFY(keeper.writeAll());
        const QByteArray copy = TestFiles::read(keeper.copyPathFor(document));
        QVERIFY(!copy.isEmpty());

        document->setAddress(Big);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(Cause)));
        {
            FileSizeLimit full(Limit);
            QVERIFY(!keeper.writeAll());
        }
        QCOMPARE(TestFiles::read(keeper.copyPathFor(document)), copy);
        QCOMPARE(QDir(path("Recovery")).entryList({"*.copy", "*.json", ".*"}, QDir::Files | QDir::Hidden).size(),
                 2); // the copy and its description, nothing half-written
        DocumentController::shared().closeDocument(document);
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
