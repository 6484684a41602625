/*
 * Caps file size for this process while an object lives, or for one child, ignoring SIGXFSZ so
 * oversized writes fail rather than kill.
 */
#include "FileSizeLimit.h"

#include <QProcess>

#include <csignal>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &_previous);
    // Only the soft limit drops; the unchanged hard limit lets the destructor raise it back.
    const rlimit limited {bytes, _previous.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &_previous);
    std::signal(SIGXFSZ, _previousHandler);
}

void FileSizeLimit::applyTo(QProcess& process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
}
