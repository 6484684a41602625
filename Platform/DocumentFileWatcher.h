#pragma once

#include "PlatformExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Document;
class QFileSystemWatcher;
class QTimer;

// Watches an open document's file and tells when it was changed, replaced, moved away or removed
// by someone else (a sync tool, an editor, another program); the document's own saves are not
// reported.
class PLATFORM_EXPORT DocumentFileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit DocumentFileWatcher(Document* document, QObject* parent = nullptr);
    ~DocumentFileWatcher() override;

    // Compares the file with the document's record of it now.
    void check();

signals:
    // The file on disk is no longer the one the document read or wrote last.
    void changedOnDisk();

private:
    void watch();

    QPointer<Document> _document;
    QFileSystemWatcher* _watcher;
    // A writer replaces a file in a few steps; the check waits for them to settle.
    QTimer* _settle;
};
