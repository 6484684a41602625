#pragma once

#include "PlatformExport.h"

#include <QString>

// Folders only this user can enter, for the local channel's socket and for temporary files: the
// session's runtime folder (XDG_RUNTIME_DIR) or, without one, a folder of ours under the system's
// temporary folder. The shared temporary folder is never used directly: another account could
// plant a file or a link under a name we are about to use.
class PLATFORM_EXPORT PrivateFolder
{
public:
    PrivateFolder() = delete;

    // The runtime folder; empty (with a log line) when none can be had.
    static QString runtimeFolder();

    // True when the path is a folder (not a link) owned by this user that no one else can enter;
    // with create it is made with mode 0700 when missing, and access left open to others on a
    // folder of ours is taken away.
    static bool ensurePrivate(const QString& path, bool create);
};
