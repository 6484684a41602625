/*
 * Routes POSIX signals through a self-pipe to a Qt signal. The constructor makes one non-blocking
 * pipe for the whole process and installs writeToPipe for each given number. A QSocketNotifier on
 * the read end wakes readPipe on the event loop, which drains the bytes and emits received. The
 * destructor restores default handling and closes the pipe.
 */
#include "SignalWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

extern "C" void writeToPipe(int signalNumber)
{
    // errno is saved and restored so the interrupted code does not see it changed by write.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

} // namespace

SignalWatcher::SignalWatcher(const QList<int>& signalNumbers, QObject* parent)
    : QObject(parent)
{
    // An open pipe means another watcher owns it; this one then leaves _notifier null and watches
    // nothing.
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    _signals = signalNumbers;
    _notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
    struct sigaction action {};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the handler resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (int number : std::as_const(_signals))
        ::sigaction(number, &action, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    if (!_notifier)
        return;
    for (int number : std::as_const(_signals))
        ::signal(number, SIG_DFL);
    delete _notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

bool SignalWatcher::isWatching() const
{
    return _notifier != nullptr;
}

void SignalWatcher::readPipe()
{
    unsigned char number = 0;
    // The read end is non-blocking, so the loop stops once drained; signals queued before one
    // wake-up are all emitted.
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit received(number);
}
