#pragma once

#include "PlatformExport.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Document;
class QLockFile;
class QTimer;

// Keeps a recovery copy of every open document that has unsaved changes, in a folder of its own
// (never beside the user's files): written at most one interval after each change, removed when
// the document is saved, brought back to its saved state or closed without saving. When the
// process ends without questions the copies stay, and the next start offers them.
class PLATFORM_EXPORT RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    // A copy left by an earlier run.
    struct Copy {
        QString key;
        QString documentPath; // empty for a document that was never saved
        QString name;         // the document's name as its window showed it
        QString type;
        QDateTime written;
    };

    // Watches every document of the shared document list, now and later.
    explicit RecoveryKeeper(const QString& folder = defaultFolder(), QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // "Recovery" in the per-user data folder.
    static QString defaultFolder();
    // 30 seconds; the environment variable TALLYWICK_RECOVERY_INTERVAL gives another, in seconds.
    static int defaultInterval();

    QString folder() const;
    int interval() const;
    void setInterval(int milliseconds);

    // Where the copy of an open document goes.
    QString copyPathFor(Document* document) const;

    // Writes the copy of every edited document now. False when a copy could not be written.
    bool writeAll();
    // writeAll(), and the copies stay when the documents close: the process is about to end.
    bool preserveAll();

    // Copies of earlier runs that are newer than their documents, oldest first. Copies that are
    // not newer than their document are removed; copies of a process still running are left alone.
    QList<Copy> pendingCopies();
    // Asks about each pending copy: "Restore" opens it (not shown) as unsaved changes of its
    // document, "Discard" removes it. Answers the restored documents.
    QList<Document*> offerRecoveries();
    static QString offerTitle(const Copy& copy);
    Document* restore(const Copy& copy);
    void discard(const Copy& copy);

private:
    struct Watched {
        QString key;
        QTimer* timer = nullptr;
    };

    void watch(Document* document);
    void forget(Document* document);
    void forgetDeleted(Document* document);
    void documentChanged(Document* document);
    void fileNameChanged(Document* document);
    bool writeCopy(Document* document);
    void removeCopy(const QString& key);
    QString keyFor(const Document* document) const;
    QString filePath(const QString& key, const QString& suffix) const;
    QString ownerLockPath(const QString& owner) const;
    bool ownerIsRunning(const QString& owner) const;
    bool lockOwnership();

    QString _folder;
    int _interval;
    bool _preserving = false;
    // Held while this process lives, so that another one leaves its copies alone.
    std::unique_ptr<QLockFile> _ownerLock;
    QHash<Document*, Watched> _watched;
};
