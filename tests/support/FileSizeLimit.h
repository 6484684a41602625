#pragma once

#include <sys/resource.h>

class QProcess;

// A disk that fills up after a given number of bytes per file: while the object lives, no file
// of this process can grow past the limit, and a write beyond it fails with "file too large"
// instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // The same limit for a child process only, set between fork and exec.
    static void applyTo(QProcess& process, rlim_t bytes);

private:
    rlimit _previous {};
    void (*_previousHandler)(int) = nullptr;
};
