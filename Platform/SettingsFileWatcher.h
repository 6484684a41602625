#pragma once

#include "PlatformExport.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Notices when another process (a second launch, the command-line tool, an editor) changes the
// shared settings file and reloads the shared store from it.
class PLATFORM_EXPORT SettingsFileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SettingsFileWatcher(QObject* parent = nullptr);
    ~SettingsFileWatcher() override;

    // Reloads now when the file differs from what the store last read or wrote.
    void check();

signals:
    // The keys whose values changed in the reload.
    void settingsChanged(const QStringList& keys);

private:
    void watch();

    QFileSystemWatcher* _watcher;
    // Writers replace the file in a few steps; the reload waits for them to settle.
    QTimer* _settle;
    QString _path;
};
