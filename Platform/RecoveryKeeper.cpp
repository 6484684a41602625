/*
 * Keeps recovery copies of edited documents. The constructor hooks into the shared document
 * controller so that every document is watched. Each watched entry pairs a file key with a
 * single-shot timer, and writeCopy runs when that timer fires. A copy is two files in the folder:
 * the document bytes under key + ".copy", and a JSON info file holding the path, display name,
 * type and owning process id. Writing first takes a per-process lock file, which ownerIsRunning
 * probes so that a later start skips copies of a live process. At start, pendingCopies lists
 * leftover copies, offerRecoveries asks about each, and restore loads one back; _preserving, set
 * by preserveAll, keeps closing documents from deleting their copies.
 */
#include "RecoveryKeeper.h"

#include "Alert.h"
#include "CheckedFileWriter.h"
#include "Document.h"
#include "DocumentController.h"
#include "UndoManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <utility>

namespace {

// Both files of a copy share one key; the suffix tells the data file from the JSON info file, and
// pendingCopies finds copies by the info suffix.
const QString CopySuffix = QStringLiteral(".copy");
const QString InfoSuffix = QStringLiteral(".json");

// An empty array when the file cannot be opened, so to callers an unreadable file looks the same
// as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Documents already open are watched at once and later ones through documentAdded; documentRemoved
// drops them together with their copies.
RecoveryKeeper::RecoveryKeeper(const QString& folder, QObject* parent)
    : QObject(parent)
    , _folder(folder)
    , _interval(defaultInterval())
{
    DocumentController& controller = DocumentController::shared();
    connect(&controller, &DocumentController::documentAdded, this, &RecoveryKeeper::watch);
    connect(&controller, &DocumentController::documentRemoved, this, &RecoveryKeeper::forget);
    for (Document* document : controller.documents())
        watch(document);
    // However the event loop comes to an end, what is still unsaved then is kept.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &RecoveryKeeper::preserveAll);
}

RecoveryKeeper::~RecoveryKeeper() = default;

// One lock file per process id: process 4321 holds owner-4321.lock, and the owner field of its
// info files names the same id.
QString RecoveryKeeper::ownerLockPath(const QString& owner) const
{
    return QDir(_folder).filePath(QStringLiteral("owner-%1.lock").arg(owner));
}

// A lock whose process is gone is stale and taken over (and dropped again) here.
bool RecoveryKeeper::ownerIsRunning(const QString& owner) const
{
    // An empty owner (a broken or unreadable info file) or this process's own id counts as not
    // running, so such copies are offered rather than skipped.
    if (owner.isEmpty() || owner == QString::number(QCoreApplication::applicationPid()))
        return false;
    QLockFile probe(ownerLockPath(owner));
    // With a stale time of zero, a lock is never judged stale by its age, only by whether the
    // process that holds it still exists.
    probe.setStaleLockTime(0);
    // LockFailedError means a live process holds the lock; any other error, such as a permission
    // problem, is taken as not running.
    if (!probe.tryLock(0))
        return probe.error() == QLockFile::LockFailedError;
    // Getting the lock proved there was no live holder; it is released at once so that this probe
    // does not claim the folder.
    probe.unlock();
    return false;
}

QString RecoveryKeeper::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Recovery"));
}

int RecoveryKeeper::defaultInterval()
{
    bool ok = false;
    // Read as seconds with fractions allowed: 2.5 gives 2500 ms, and 0.0001 gives 1 ms through the
    // qMax floor. Zero, negative or unparsable values fall back to 30000 ms.
    const double seconds = qEnvironmentVariable("TALLYWICK_RECOVERY_INTERVAL").toDouble(&ok);
    return ok && seconds > 0 ? qMax(1, int(seconds * 1000)) : 30 * 1000;
}

QString RecoveryKeeper::folder() const
{
    return _folder;
}

int RecoveryKeeper::interval() const
{
    return _interval;
}

// Only timers started after this call use the new value; a timer that is already running keeps its
// old interval.
void RecoveryKeeper::setInterval(int milliseconds)
{
    _interval = milliseconds;
}

// Empty for a document that is not watched.
QString RecoveryKeeper::copyPathFor(Document* document) const
{
    const auto found = _watched.constFind(document);
    return found == _watched.cend() ? QString() : filePath(found->key, CopySuffix);
}

QString RecoveryKeeper::filePath(const QString& key, const QString& suffix) const
{
    return QDir(_folder).filePath(key + suffix);
}

// A saved document keeps one key across runs, so a newer copy replaces the older one; a never
// saved document gets a key of its own.
QString RecoveryKeeper::keyFor(const Document* document) const
{
    // An untitled key is 16 hex digits of a random 64-bit number, so each call gives a new key;
    // fileNameChanged moves the copy to whatever key this returns.
    if (document->fileName().isEmpty())
        return QStringLiteral("untitled-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    // The first 20 hex digits of the SHA-1 of the UTF-8 path, so the same path gives the same key
    // in every run.
    return QString::fromLatin1(
        QCryptographicHash::hash(document->fileName().toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

// Watching -------------------------------------------------------------------------------------

void RecoveryKeeper::watch(Document* document)
{
    // Duplicates are ignored, so a documentAdded that arrives after the constructor's own loop
    // cannot give a document a second timer.
    if (!document || _watched.contains(document))
        return;
    Watched watched;
    watched.key = keyFor(document);
    // Parented to the keeper, so the timer is deleted with the keeper even if the document is
    // never forgotten.
    watched.timer = new QTimer(this);
    watched.timer->setSingleShot(true);
    // Writes only while the document is still edited. A failed write rearms the timer; a
    // successful one leaves it idle until the next change.
    connect(watched.timer, &QTimer::timeout, this, [this, document, timer = watched.timer] {
        if (document->isDocumentEdited() && !writeCopy(document))
            timer->start(_interval); // try again later
    });
    // destroyed is emitted after the document's own destructor has run, which is why forgetDeleted
    // must not call into the document.
    connect(document, &QObject::destroyed, this, [this, document] { forgetDeleted(document); });
    connect(document->undoManager(), &UndoManager::changed, this, [this, document] { documentChanged(document); });
    connect(document, &Document::editedChanged, this, [this, document] { documentChanged(document); });
    connect(document, &Document::fileNameChanged, this, [this, document] { fileNameChanged(document); });
    // Inserted before the timer can start, because writeCopy looks the key up through _watched.
    _watched.insert(document, watched);
    // A document that opens unchanged leaves alone a copy of an earlier run: that copy may be
    // about to be restored into it.
    if (document->isDocumentEdited())
        watched.timer->start(_interval);
}

void RecoveryKeeper::forget(Document* document)
{
    // take removes the entry; an unknown document yields a default Watched with a null timer and
    // is ignored.
    const Watched watched = _watched.take(document);
    if (!watched.timer)
        return;
    delete watched.timer;
    // Drops every connection from the document and from its undo manager to the keeper, so no
    // later signal can reach an entry that is gone.
    disconnect(document, nullptr, this, nullptr);
    disconnect(document->undoManager(), nullptr, this, nullptr);
    // During preserveAll the copy outlives the closing document, so that the next start can offer
    // it.
    if (!_preserving)
        removeCopy(watched.key);
}

// A document deleted without being closed: only its entry may be touched, not the document.
void RecoveryKeeper::forgetDeleted(Document* document)
{
    const Watched watched = _watched.take(document);
    delete watched.timer;
    // The null-timer check skips documents that were never watched or were already forgotten.
    if (watched.timer && !_preserving)
        removeCopy(watched.key);
}

// A change starts the timer unless it runs already: steady typing must not put the copy off.
void RecoveryKeeper::documentChanged(Document* document)
{
    // A copy of the entry, but the timer pointer inside it is shared, so stopping or starting it
    // acts on the real timer.
    const Watched watched = _watched.value(document);
    if (!watched.timer)
        return;
    // No longer edited (saved, or undone back to the clean state), so any copy on disk is
    // obsolete.
    if (!document->isDocumentEdited()) {
        watched.timer->stop();
        removeCopy(watched.key);
    } else if (!watched.timer->isActive()) {
        watched.timer->start(_interval);
    }
}

void RecoveryKeeper::fileNameChanged(Document* document)
{
    auto found = _watched.find(document);
    if (found == _watched.end())
        return;
    // The copy under the old key is rewritten under the new key only if it existed and the
    // document is still edited; after that the old files are removed in every case.
    const QString oldKey = found->key;
    found->key = keyFor(document);
    if (QFileInfo::exists(filePath(oldKey, CopySuffix)) && document->isDocumentEdited())
        writeCopy(document);
    removeCopy(oldKey);
}

// Writing ---------------------------------------------------------------------------------------

bool RecoveryKeeper::writeCopy(Document* document)
{
    // An empty key (the document is not watched) or empty data counts as failure, so the timer
    // retries.
    const QString key = _watched.value(document).key;
    const QByteArray bytes = document->dataRepresentationOfType(document->fileType());
    if (key.isEmpty() || bytes.isEmpty())
        return false;
    // The owner field ties this copy to the lock file that lockOwnership holds for this process
    // id.
    const QJsonObject info {
        {QStringLiteral("path"), document->fileName()},
        {QStringLiteral("name"), document->displayName()},
        {QStringLiteral("type"), document->fileType()},
        {QStringLiteral("owner"), QString::number(QCoreApplication::applicationPid())},
    };
    QString reason;
    // Each step runs only if the previous one succeeded; reason carries the first failure into the
    // warning below.
    if (!QDir().mkpath(_folder)) {
        reason = QStringLiteral("the folder %1 cannot be made").arg(_folder);
    } else if (!_ownerLock && !lockOwnership()) {
        reason = QStringLiteral("the folder %1 cannot be locked").arg(_folder);
    } else if (CheckedFileWriter::write(filePath(key, InfoSuffix), QJsonDocument(info).toJson(), &reason)) {
        if (CheckedFileWriter::write(filePath(key, CopySuffix), bytes, &reason))
            return true;
    }
    qWarning("The recovery copy of \"%s\" could not be written: %s", qPrintable(document->displayName()),
             qPrintable(reason));
    return false;
}

bool RecoveryKeeper::lockOwnership()
{
    // The lock is named after this process's own id, and a stale time of zero again means that
    // only a live holder can block it.
    auto lock = std::make_unique<QLockFile>(ownerLockPath(QString::number(QCoreApplication::applicationPid())));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    _ownerLock = std::move(lock);
    return true;
}

// Both removals are attempted, and a missing file is not an error.
void RecoveryKeeper::removeCopy(const QString& key)
{
    QFile::remove(filePath(key, CopySuffix));
    QFile::remove(filePath(key, InfoSuffix));
}

bool RecoveryKeeper::preserveAll()
{
    // Set for good: from now on forget and forgetDeleted keep copies, and offerRecoveries stops
    // asking.
    _preserving = true;
    return writeAll();
}

// Every timer is stopped so that no delayed write follows. Each edited document is still written
// after an earlier failure, and the result is false if any write failed.
bool RecoveryKeeper::writeAll()
{
    bool written = true;
    for (auto it = _watched.cbegin(); it != _watched.cend(); ++it) {
        it->timer->stop();
        if (it.key()->isDocumentEdited())
            written = writeCopy(it.key()) && written;
    }
    return written;
}

// Offering at start --------------------------------------------------------------------------

QList<RecoveryKeeper::Copy> RecoveryKeeper::pendingCopies()
{
    // Keys of the documents open in this process; their files belong to this run, not to an
    // earlier one.
    QStringList ownKeys;
    for (const Watched& watched : std::as_const(_watched))
        ownKeys << watched.key;
    QList<Copy> pending;
    // Copies are found through their info files only, so a data file without an info file is never
    // listed.
    const QStringList infos = QDir(_folder).entryList({QLatin1Char('*') + InfoSuffix}, QDir::Files);
    for (const QString& infoName : infos) {
        Copy copy;
        // For example, the info file abc.json gives the key abc.
        copy.key = infoName.chopped(InfoSuffix.size());
        if (ownKeys.contains(copy.key))
            continue;
        const QFileInfo copyFile(filePath(copy.key, CopySuffix));
        // An unreadable or malformed info file gives an empty object, so every field is empty and
        // the owner counts as not running.
        const QJsonObject info = QJsonDocument::fromJson(readFile(filePath(copy.key, InfoSuffix))).object();
        copy.documentPath = info.value(QStringLiteral("path")).toString();
        copy.name = info.value(QStringLiteral("name")).toString();
        copy.type = info.value(QStringLiteral("type")).toString();
        // Copies of a live process are skipped without being removed.
        if (ownerIsRunning(info.value(QStringLiteral("owner")).toString()))
            continue;
        copy.written = copyFile.lastModified();
        const QFileInfo document(copy.documentPath);
        // Stale when the data file is missing, or when the document file was modified at or after
        // the copy: a copy at 10:00 with the document saved at 10:05 is removed. A copy with no
        // path is stale only if its data file is missing.
        const bool stale = !copyFile.exists()
            || (!copy.documentPath.isEmpty() && document.exists() && document.lastModified() >= copy.written);
        if (stale)
            removeCopy(copy.key);
        else
            pending << copy;
    }
    // Sorted by the copy file's modification time, so the oldest copy is offered first.
    std::sort(pending.begin(), pending.end(), [](const Copy& a, const Copy& b) { return a.written < b.written; });
    return pending;
}

QString RecoveryKeeper::offerTitle(const Copy& copy)
{
    // Hours and minutes in the user's style; seconds would only get in the way.
    const QLocale locale;
    // The short time format with the seconds field and its separator removed: "HH:mm:ss" becomes
    // "HH:mm".
    const QString time = locale.toString(copy.written.time(), QString(locale.timeFormat(QLocale::ShortFormat)).remove(QRegularExpression(QStringLiteral("[.:]ss?"))));
    // A copy from today shows only the time; one from another day shows the short date followed by
    // the time.
    const QString when = copy.written.date() == QDate::currentDate()
        ? time
        : locale.toString(copy.written.date(), QLocale::ShortFormat) + u' ' + time;
    // Falls back to the file name of the path, so an untitled copy that has no name gives an empty
    // name.
    const QString name = copy.name.isEmpty() ? QFileInfo(copy.documentPath).fileName() : copy.name;
    return tr("Restore the unsaved changes of %1 from %2?").arg(name, when);
}

QList<Document*> RecoveryKeeper::offerRecoveries()
{
    QList<Document*> restored;
    for (const Copy& copy : pendingCopies()) {
        const Alert alert(offerTitle(copy),
                          tr("%1 ended before these changes were saved. Discarding them cannot be undone.")
                              .arg(QCoreApplication::applicationName()),
                          {tr("Restore"), tr("Discard")});
        // Button 0 is Restore; any other answer discards the copy.
        const int answer = alert.run();
        if (_preserving)
            break; // the application is ending while it asks: nothing is decided
        if (answer != 0) {
            discard(copy);
            continue;
        }
        // When restore fails it shows its own alert and keeps the copy, so nothing is appended
        // here.
        if (Document* document = restore(copy))
            restored << document;
    }
    return restored;
}

Document* RecoveryKeeper::restore(const Copy& copy)
{
    DocumentController& controller = DocumentController::shared();
    // A copy with no type opens as the controller's default type.
    const QString type = copy.type.isEmpty() ? controller.defaultType() : copy.type;
    const QByteArray bytes = readFile(filePath(copy.key, CopySuffix));
    // Whether the file still exists decides between reusing an open document, opening the file,
    // and creating a new untitled document.
    const bool fileExists = !copy.documentPath.isEmpty() && QFileInfo::exists(copy.documentPath);
    Document* open = fileExists ? controller.documentForFileName(copy.documentPath) : nullptr;
    Document* document = open ? open
        : fileExists          ? controller.openDocumentWithContentsOfFile(copy.documentPath, false)
                              : controller.openUntitledDocumentOfType(type, false);
    QString reason = document ? QString() : controller.lastError();
    // The copy's bytes replace the document's contents, even in a document that was already open.
    if (document && !document->loadDataRepresentation(bytes, type, &reason)) {
        if (!open) {
            // A document opened only for this is closed again. Closing it runs forget, and a
            // document with the same path has the same key, so _preserving is set meanwhile to
            // keep the copy that failed to load; afterwards it is put back.
            const bool preserving = std::exchange(_preserving, true);
            controller.closeDocument(document);
            _preserving = preserving;
        }
        document = nullptr;
    }
    if (!document) {
        // The copy stays where it is: nothing the user has not chosen to drop is dropped.
        Alert::run(tr("The unsaved changes of %1 could not be restored.").arg(copy.name),
                   tr("The recovery copy \u201c%1\u201d is kept; it could not be read: %2.")
                       .arg(QDir::toNativeSeparators(filePath(copy.key, CopySuffix)), reason),
                   tr("OK"));
        return nullptr;
    }
    // The file is gone, so the untitled document takes the old path as its name.
    if (!fileExists && !copy.documentPath.isEmpty())
        document->setFileName(copy.documentPath); // named after its file; Save asks where, as for any file gone missing
    // The undo history is cleared and the clean mark dropped, so the restored contents count as
    // unsaved edits.
    document->undoManager()->removeAllActions();
    document->undoManager()->discardCleanMark();
    // The document now has a copy of its own, written at once; the old one goes only when the
    // new one is safe and is not the same file.
    if (writeCopy(document) && _watched.value(document).key != copy.key)
        removeCopy(copy.key);
    return document;
}

// Removes both files of the copy, whether or not the document is open.
void RecoveryKeeper::discard(const Copy& copy)
{
    removeCopy(copy.key);
}
