#pragma once

#include "TicksheetExport.h"

#include <QStringList>

class AppDelegate;

// One running copy per user: the first launch serves the local channel; a later launch hands its
// files to that copy through the channel and ends.
class TICKSHEET_EXPORT SingleInstance
{
public:
    SingleInstance() = delete;

    enum class Outcome {
        Serving,    // this copy serves the channel
        HandedOver, // a running copy took the files; this one ends
        Alone,      // no channel could be had; this copy runs on its own
    };

    // With a lock beside the channel's socket held meanwhile, so two launches at the same moment
    // cannot both serve: hands the files to the copy that answers the channel, or registers the
    // delegate's channel. A socket left by a copy that crashed answers nothing and is replaced.
    static Outcome claim(AppDelegate& delegate, const QStringList& files);

    // The files as absolute paths, as the running copy sees them from its own folder.
    static QStringList absolutePaths(const QStringList& files);

    // How long a second launch waits for the running copy to take its files.
    static constexpr int handOverTimeoutMilliseconds = 30000;
};
