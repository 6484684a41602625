#include "DocumentFileWatcher.h"

#include "Document.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

constexpr int settleMilliseconds = 200;

} // namespace

DocumentFileWatcher::DocumentFileWatcher(Document* document, QObject* parent)
    : QObject(parent)
    , _document(document)
    , _watcher(new QFileSystemWatcher(this))
    , _settle(new QTimer(this))
{
    _settle->setSingleShot(true);
    _settle->setInterval(settleMilliseconds);
    connect(_settle, &QTimer::timeout, this, &DocumentFileWatcher::check);
    connect(_watcher, &QFileSystemWatcher::fileChanged, _settle, qOverload<>(&QTimer::start));
    connect(_watcher, &QFileSystemWatcher::directoryChanged, _settle, qOverload<>(&QTimer::start));
    connect(document, &Document::fileNameChanged, this, &DocumentFileWatcher::watch);
    watch();
}

DocumentFileWatcher::~DocumentFileWatcher() = default;

// Files are often replaced rather than rewritten, so the folder is watched as well and the file
// is watched again whenever it shows up anew.
void DocumentFileWatcher::watch()
{
    const QStringList watched = _watcher->files() + _watcher->directories();
    if (!watched.isEmpty())
        _watcher->removePaths(watched);
    if (!_document || _document->fileName().isEmpty())
        return;
    const QFileInfo file(_document->fileName());
    _watcher->addPath(file.absolutePath());
    if (file.exists())
        _watcher->addPath(file.absoluteFilePath());
}

void DocumentFileWatcher::check()
{
    if (!_document || _document->fileName().isEmpty())
        return;
    // Watched afresh: the path may lead to another file than the one watched before.
    const QString path = _document->fileName();
    if (_watcher->files().contains(path))
        _watcher->removePath(path);
    if (QFileInfo::exists(path))
        _watcher->addPath(path);
    if (_document->fileChangedOnDisk())
        emit changedOnDisk();
}
