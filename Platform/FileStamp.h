#pragma once

#include "PlatformExport.h"

#include <QString>

#include <cstdint>

// What identifies one version of a file on disk: which file the path leads to and when and how
// large it was last written. Two stamps differ when the file was rewritten, replaced, moved away
// or removed.
struct PLATFORM_EXPORT FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    static FileStamp of(const QString& path);

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
