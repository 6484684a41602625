#pragma once

#include "PlatformExport.h"

#include <QList>
#include <QObject>

class QSocketNotifier;

// Turns termination signals into a Qt signal on the main thread. The handler itself only writes
// the signal's number into a pipe (all a handler may safely do); the event loop reads it back.
// While the watcher exists the signals no longer end the process; afterwards they do again.
class PLATFORM_EXPORT SignalWatcher : public QObject
{
    Q_OBJECT

public:
    // One watcher per process: a second one watches nothing.
    explicit SignalWatcher(const QList<int>& signalNumbers, QObject* parent = nullptr);
    ~SignalWatcher() override;

    bool isWatching() const;

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QList<int> _signals;
    QSocketNotifier* _notifier = nullptr;
};
