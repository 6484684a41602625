/*
 * Watches the shared settings file and its folder, and after changes settle asks the shared store
 * to reload, then re-emits the changed keys. Every watcher notification restarts one single-shot
 * timer, so a burst of events within 100 ms leads to a single check. check watches anew when the
 * store's path moved or the file dropped off the watch list, then reloads.
 */
#include "SettingsFileWatcher.h"

#include "SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

constexpr int settleMilliseconds = 100;

} // namespace

SettingsFileWatcher::SettingsFileWatcher(QObject* parent)
    : QObject(parent)
    , _watcher(new QFileSystemWatcher(this))
    , _settle(new QTimer(this))
{
    _settle->setSingleShot(true);
    _settle->setInterval(settleMilliseconds);
    connect(_settle, &QTimer::timeout, this, &SettingsFileWatcher::check);
    connect(_watcher, &QFileSystemWatcher::fileChanged, _settle, qOverload<>(&QTimer::start));
    connect(_watcher, &QFileSystemWatcher::directoryChanged, _settle, qOverload<>(&QTimer::start));
    watch();
}

SettingsFileWatcher::~SettingsFileWatcher() = default;

// The file is replaced, not rewritten, so its folder is watched too (a new file shows there) and
// the file is watched again each time.
void SettingsFileWatcher::watch()
{
    _path = SettingsStore::shared().filePath();
    const QString folder = QFileInfo(_path).absolutePath();
    // The folder is made first because a path that does not exist cannot be watched.
    QDir().mkpath(folder);
    // All previous paths are dropped, so an old location stops notifying once the store's file
    // path moves.
    const QStringList stale = _watcher->files() + _watcher->directories();
    if (!stale.isEmpty())
        _watcher->removePaths(stale);
    _watcher->addPath(folder);
    if (QFileInfo::exists(_path))
        _watcher->addPath(_path);
}

void SettingsFileWatcher::check()
{
    SettingsStore& store = SettingsStore::shared();
    // A replaced file drops off QFileSystemWatcher's list; watching again here restores it before
    // the reload.
    if (store.filePath() != _path || !_watcher->files().contains(_path))
        watch();
    const QStringList changed = store.reloadIfChangedOnDisk();
    if (!changed.isEmpty())
        emit settingsChanged(changed);
}
