/*
 * Implements the file side of a document: reading a path into bytes that the subclass loads,
 * writing the subclass's bytes through CheckedFileWriter with an optional backup, and reverting.
 * The UndoManager's clean state is the edited flag; a successful read, save or revert marks it
 * clean, while SaveTo does not. A FileStamp taken at the last read or write lets the document tell
 * whether someone else changed its file. Every failure leaves a sentence naming the file in
 * errorString.
 */
#include "Document.h"

#include "CheckedFileWriter.h"
#include "UndoManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Document::Document(QObject* parent)
    : QObject(parent)
    , _undoManager(new UndoManager(this))
{
    // The undo stack is the only source of the edited state; this turns its clean signal into
    // editedChanged with the opposite value.
    connect(_undoManager, &UndoManager::cleanChanged, this, [this](bool clean) { emit editedChanged(!clean); });
}

Document::~Document() = default;

UndoManager* Document::undoManager() const
{
    return _undoManager;
}

QString Document::fileName() const
{
    return _fileName;
}

void Document::setFileName(const QString& path)
{
    // The path is stored absolute so that comparisons, such as the one in revertToSavedFromFile,
    // work whatever folder it was given from. An empty path clears the name.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == _fileName)
        return;
    _fileName = absolute;
    emit fileNameChanged(_fileName);
}

QString Document::fileType() const
{
    return _fileType;
}

void Document::setFileType(const QString& type)
{
    _fileType = type;
}

QString Document::displayName() const
{
    if (!_fileName.isEmpty())
        return QFileInfo(_fileName).fileName();
    // Numbers 0 and 1 both read "Untitled"; 3 reads "Untitled 3".
    return _untitledNumber <= 1 ? tr("Untitled") : tr("Untitled %1").arg(_untitledNumber);
}

void Document::setUntitledNumber(int number)
{
    _untitledNumber = number;
}

bool Document::isDocumentEdited() const
{
    return !_undoManager->isClean();
}

bool Document::fileChangedOnDisk() const
{
    // Compares a fresh stamp of the path with the one stored at the last read or write. A document
    // without a file never reports a change.
    return !_fileName.isEmpty() && FileStamp::of(_fileName) != _fileStamp;
}

bool Document::fileIsMissing() const
{
    return !_fileName.isEmpty() && !FileStamp::of(_fileName).exists;
}

void Document::noteFileOnDisk()
{
    _fileStamp = FileStamp::of(_fileName);
}

bool Document::keepBackupFile() const
{
    // Backups are off unless a subclass overrides this.
    return false;
}

QString Document::errorString() const
{
    return _errorString;
}

void Document::setErrorString(const QString& message)
{
    _errorString = message;
}

bool Document::readBytes(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setErrorString(tr("The document \"%1\" could not be opened: %2.")
                           .arg(QFileInfo(path).fileName(), file.errorString()));
        return false;
    }
    // The size is checked before readAll, so an oversized file is refused without loading it; a
    // 600 MB file reads "(600 MB; at most 512 MB)".
    if (file.size() > maximumFileSize) {
        setErrorString(tr("The document \"%1\" could not be opened: it is too large (%2 MB; at most %3 MB).")
                           .arg(QFileInfo(path).fileName())
                           .arg(file.size() / (1024 * 1024))
                           .arg(maximumFileSize / (1024 * 1024)));
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setErrorString(tr("The document \"%1\" could not be read: %2.")
                           .arg(QFileInfo(path).fileName(), file.errorString()));
        return false;
    }
    return true;
}

bool Document::readFromFile(const QString& path, const QString& type)
{
    // Taken before the read: a change made while reading then shows as a change.
    const FileStamp stamp = FileStamp::of(path);
    QByteArray bytes;
    if (!readBytes(path, bytes))
        return false;
    QString reason;
    if (!loadDataRepresentation(bytes, type, &reason)) {
        setErrorString(tr("The document \"%1\" could not be opened: %2.")
                           .arg(QFileInfo(path).fileName(), reason));
        return false;
    }
    setFileName(path);
    setFileType(type);
    _fileStamp = stamp;
    // The old undo history refers to the previous contents, so it is dropped and the freshly read
    // state becomes the clean point.
    _undoManager->removeAllActions();
    _undoManager->setClean();
    return true;
}

QString Document::backupPathFor(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.completeSuffix();
    // The tilde goes before the complete suffix so the backup keeps its type: "report.tar.gz"
    // gives "report~.tar.gz", and "Makefile" gives "Makefile~".
    const QString base = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
    return info.dir().filePath(suffix.isEmpty() ? base + QLatin1Char('~') : base + QStringLiteral("~.") + suffix);
}

// The backup is written whole under a temporary name and renamed into place, so the old backup
// stays until the new one is complete.
bool Document::keepBackupOf(const QString& path)
{
    // With no file yet there is nothing to preserve, so the save goes on.
    if (!QFileInfo::exists(path))
        return true;
    const QString backup = backupPathFor(path);
    QFile old(path);
    QString reason;
    if (!old.open(QIODevice::ReadOnly))
        reason = old.errorString();
    else if (const QByteArray bytes = old.readAll(); old.error() != QFileDevice::NoError)
        reason = old.errorString();
    else
        CheckedFileWriter::write(backup, bytes, &reason);
    // Each failing branch fills reason, so an empty reason means the backup was written.
    if (reason.isEmpty())
        return true;
    setErrorString(tr("The document \"%1\" could not be saved: its backup \"%2\" could not be written: %3.")
                       .arg(QFileInfo(path).fileName(), QFileInfo(backup).fileName(), reason));
    return false;
}

bool Document::writeToFile(const QString& path, const QString& type, SaveOperation operation)
{
    const QByteArray bytes = dataRepresentationOfType(type);
    // Empty bytes are taken to mean the document cannot be written in this type, as
    // dataRepresentationOfType promises.
    if (bytes.isEmpty()) {
        setErrorString(tr("The document \"%1\" could not be saved: it cannot be written as \"%2\".")
                           .arg(QFileInfo(path).fileName(), type));
        return false;
    }
    // The backup is made before the target is replaced, and a failed backup stops the save so the
    // old contents are not lost.
    if (keepBackupFile() && !keepBackupOf(path))
        return false;
    QString reason;
    if (!CheckedFileWriter::write(path, bytes, &reason)) {
        setErrorString(tr("The document \"%1\" could not be saved: %2.").arg(QFileInfo(path).fileName(), reason));
        return false;
    }
    // A SaveTo copy leaves the name, type, stamp and edited state untouched. Otherwise the stamp
    // is taken after writing, so the document's own write does not count as an outside change.
    if (operation != SaveOperation::SaveTo) {
        setFileName(path);
        setFileType(type);
        noteFileOnDisk();
        _undoManager->setClean();
    }
    return true;
}

bool Document::saveDocument()
{
    // An untitled document has no path, so it must be saved with saveDocumentAs.
    if (_fileName.isEmpty()) {
        setErrorString(tr("The document \"%1\" has no file yet.").arg(displayName()));
        return false;
    }
    return writeToFile(_fileName, _fileType, SaveOperation::Save);
}

bool Document::saveDocumentAs(const QString& path)
{
    return writeToFile(path, _fileType, SaveOperation::SaveAs);
}

bool Document::saveDocumentTo(const QString& path)
{
    return writeToFile(path, _fileType, SaveOperation::SaveTo);
}

bool Document::revertToSavedFromFile(const QString& path, const QString& type)
{
    const FileStamp stamp = FileStamp::of(path);
    QByteArray bytes;
    if (!readBytes(path, bytes))
        return false;
    QString reason;
    if (!loadDataRepresentation(bytes, type, &reason)) {
        setErrorString(tr("The document \"%1\" could not be reverted: %2.")
                           .arg(QFileInfo(path).fileName(), reason));
        return false;
    }
    // The stamp describes only the document's own file, so reverting from another path leaves it
    // alone. The name and type stay as they were.
    if (QFileInfo(path).absoluteFilePath() == _fileName)
        _fileStamp = stamp;
    _undoManager->removeAllActions();
    _undoManager->setClean();
    return true;
}

bool Document::revertDocumentToSaved()
{
    if (_fileName.isEmpty()) {
        setErrorString(tr("The document \"%1\" has no saved file to revert to.").arg(displayName()));
        return false;
    }
    return revertToSavedFromFile(_fileName, _fileType);
}
