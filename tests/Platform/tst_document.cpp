/*
 * Tests Document saving, reverting, backups and size limits, and DocumentController opening,
 * through NoteDocument, whose data is its text in UTF-8 under one file type. setText records an
 * undo step, so the edited flag can be followed through saves, undo and redo. Failures are
 * provoked by content starting with bad, a folder where a file should go, a file type NoteDocument
 * cannot write, and a sparse file above the size limit. Each failure case checks that the document
 * and the files on disk are as before. cleanup closes every document the shared controller holds,
 * so tests don't see each other's documents.
 */
#include "Document.h"
#include "DocumentController.h"
#include "UndoManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDir>
#include <QtTest>

namespace {

const QString textType = QStringLiteral("Plain Text Note");

// A document whose content is one line of text; "bad" content refuses to load.
class NoteDocument : public Document
{
public:
    QString text;
    bool backup = false;

    void setText(const QString& value)
    {
        // The undo closure captures the previous text by value and calls setText, so undoing
        // restores it through the same path that records edits.
        const QString old = text;
        undoManager()->registerUndo([this, old] { setText(old); });
        text = value;
    }

    QByteArray dataRepresentationOfType(const QString& type) override
    {
        // Any other type yields an empty array, which the save tests expect to count as a failure,
        // not as an empty file.
        return type == textType ? text.toUtf8() : QByteArray();
    }

    bool loadDataRepresentation(const QByteArray& data, const QString& type, QString* errorMessage) override
    {
        // Refuses a foreign type or content beginning with bad, and sets the message the caller
        // reports.
        if (type != textType || data.startsWith("bad")) {
            *errorMessage = QStringLiteral("not a note");
            return false;
        }
        text = QString::fromUtf8(data);
        return true;
    }

    bool keepBackupFile() const override { return backup; }
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // Returns a marker for an unreadable file, so a missing file never compares equal to empty
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        DocumentController::shared().closeAllDocuments();
        // Runs the deletions posted as DeferredDelete events now, so closed documents are gone
        // before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void saveMarksCleanAndSaveToLeavesTheDocumentAlone()
    {
        QTemporaryDir folder;
        NoteDocument note;
        note.setFileType(textType);
        note.setText(QStringLiteral("first"));
        QVERIFY(note.isDocumentEdited());

        QVERIFY(note.saveDocumentAs(folder.filePath("a.note")));
        QVERIFY(!note.isDocumentEdited());
        // saveDocumentAs adopts the new path as the document's file name.
        QCOMPARE(note.fileName(), folder.filePath("a.note"));

        note.setText(QStringLiteral("second"));
        // saveDocumentTo writes a copy but keeps both the file name and the edited flag.
        QVERIFY(note.saveDocumentTo(folder.filePath("copy.note")));
        QCOMPARE(contentsOf(folder.filePath("copy.note")), QByteArray("second"));
        QCOMPARE(note.fileName(), folder.filePath("a.note"));
        QVERIFY(note.isDocumentEdited());

        QVERIFY(note.saveDocument());
        QCOMPARE(contentsOf(folder.filePath("a.note")), QByteArray("second"));
        QVERIFY(!note.isDocumentEdited());
        // Undoing past the save makes it edited again; redoing returns to the saved state.
        note.undoManager()->undo();
        QVERIFY(note.isDocumentEdited());
        note.undoManager()->redo();
        QVERIFY(!note.isDocumentEdited());
    }

    void failedSaveLeavesFileAndDocumentAsTheyWere()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("a.note");
        NoteDocument note;
        note.setFileType(textType);
        note.setText(QStringLiteral("kept"));
        QVERIFY(note.saveDocumentAs(path));
        note.setText(QStringLiteral("edited"));

        // A folder stands where the copy should go: the write must fail, whoever runs the test.
        QVERIFY(QDir(folder.path()).mkdir("taken.note"));
        QVERIFY(!note.saveDocumentAs(folder.filePath("taken.note")));
        // The error names the file that could not be written.
        QVERIFY2(note.errorString().contains("taken.note"), qPrintable(note.errorString()));
        // The failed save keeps the old name, the edited flag and the old file contents.
        QCOMPARE(note.fileName(), path);
        QVERIFY(note.isDocumentEdited());
        QCOMPARE(contentsOf(path), QByteArray("kept"));
        QVERIFY(QFileInfo(folder.filePath("taken.note")).isDir());
    }

    void unwritableTypeIsAFailureNotAnEmptyFile()
    {
        QTemporaryDir folder;
        NoteDocument note;
        note.setFileType(QStringLiteral("Other"));
        note.setText(QStringLiteral("x"));
        // There is no data for this type, so the save fails and no file is made.
        QVERIFY(!note.saveDocumentAs(folder.filePath("a.note")));
        QVERIFY(!QFileInfo::exists(folder.filePath("a.note")));
    }

    void backupKeepsThePreviousFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("client.tickSheet");
        NoteDocument note;
        note.backup = true;
        note.setFileType(textType);
        note.setText(QStringLiteral("one"));
        QVERIFY(note.saveDocumentAs(path));
        // The first save has no earlier file to keep, so no backup appears.
        QVERIFY(!QFileInfo::exists(Document::backupPathFor(path)));
        note.setText(QStringLiteral("two"));
        QVERIFY(note.saveDocument());
        // The backup name puts a tilde before the extension.
        QCOMPARE(Document::backupPathFor(path), folder.filePath("client~.tickSheet"));
        QCOMPARE(contentsOf(Document::backupPathFor(path)), QByteArray("one"));
        QCOMPARE(contentsOf(path), QByteArray("two"));
        note.setText(QStringLiteral("three"));
        QVERIFY(note.saveDocument());
        // Each save replaces the backup with the file it overwrites.
        QCOMPARE(contentsOf(Document::backupPathFor(path)), QByteArray("two"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"client.tickSheet", "client~.tickSheet"})); // nothing half-made left
    }

    void revertFailureLeavesTheDocumentAsItWas()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("a.note");
        NoteDocument note;
        note.setFileType(textType);
        note.setText(QStringLiteral("saved"));
        QVERIFY(note.saveDocumentAs(path));
        note.setText(QStringLiteral("edited"));

        writeFile(path, "bad content");
        // The bad content is refused, so the edited text and the undo history stay.
        QVERIFY(!note.revertDocumentToSaved());
        QCOMPARE(note.text, QStringLiteral("edited"));
        QVERIFY(note.undoManager()->canUndo());

        writeFile(path, "from disk");
        QVERIFY(note.revertDocumentToSaved());
        QCOMPARE(note.text, QStringLiteral("from disk"));
        // A successful revert clears both the undo history and the edited flag.
        QVERIFY(!note.undoManager()->canUndo());
        QVERIFY(!note.isDocumentEdited());
    }

    void controllerOpensEachFileOnceAndNamesTheFileOnFailure()
    {
        QTemporaryDir folder;
        DocumentController& controller = DocumentController::shared();
        controller.setDocumentFactory(textType, [] { return new NoteDocument; });
        QStringList shown;
        // Records each document the controller shows, including a file shown again on a second
        // open.
        controller.setShowHook([&](Document* document) { shown << document->displayName(); });

        writeFile(folder.filePath("good.note"), "hello");
        writeFile(folder.filePath("broken.note"), "bad");
        Document* first = controller.openDocumentWithContentsOfFile(folder.filePath("good.note"), true);
        QVERIFY(first);
        QVERIFY(!first->isDocumentEdited());
        // Opening the same path again returns the same document and shows it again without loading
        // a second copy.
        QCOMPARE(controller.openDocumentWithContentsOfFile(folder.filePath("good.note"), true), first);
        QCOMPARE(controller.documents().size(), 1);
        QCOMPARE(shown, QStringList({"good.note", "good.note"}));

        QVERIFY(!controller.openDocumentWithContentsOfFile(folder.filePath("broken.note"), true));
        QVERIFY(controller.lastError().contains("broken.note"));
        // A missing file fails like a broken one, with the file named in the error.
        QVERIFY(!controller.openDocumentWithContentsOfFile(folder.filePath("missing.note"), false));
        QVERIFY(controller.lastError().contains("missing.note"));
        QCOMPARE(controller.documents().size(), 1);

        Document* untitled = controller.openUntitledDocumentOfType(textType, false);
        QVERIFY(untitled);
        QVERIFY(untitled->displayName().startsWith("Untitled"));
        QCOMPARE(controller.documents().size(), 2);
    }

    void hugeFileIsRefusedBeforeReading()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("huge.note");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over maximumFileSize, so readFromFile must refuse it with a size error.
        QVERIFY(file.resize(Document::maximumFileSize + 1)); // sparse: costs no disk
        file.close();
        NoteDocument note;
        QVERIFY(!note.readFromFile(path, textType));
        QVERIFY2(note.errorString().contains("too large"), qPrintable(note.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
