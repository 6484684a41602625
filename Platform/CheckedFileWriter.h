#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QString>

// Replaces a file atomically and checks every step: the bytes go unbuffered into a new file
// beside the target, each write and the sync to disk are checked, and only a complete file is
// renamed over the target. On any failure the temporary file is removed, the old file stays as
// it was, and the error names the cause in words ("the disk is full").
class PLATFORM_EXPORT CheckedFileWriter
{
public:
    // False, with the cause in errorString (without the file's name: callers name the file),
    // when the file could not be replaced. A symbolic link is followed: its target is replaced.
    static bool write(const QString& path, const QByteArray& bytes, QString* errorString = nullptr);

    // Writes all bytes to an open file, checking every write; false with the cause when one fails.
    static bool writeAll(int fileDescriptor, const QByteArray& bytes, QString* errorString = nullptr);

    // The cause of a failed system call, as a phrase that reads after "could not be written: ".
    static QString describeError(int errorNumber);
};
