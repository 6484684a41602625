/*
 * Reports how long the desktop has been idle by asking, in a fixed order, a session-bus screen
 * saver service, GNOME's compositor idle monitor and the X screen-saver extension. The index of
 * the query that last answered is remembered, so later calls ask it first and fall back to a full
 * scan only when it stops answering. askSessionBus wraps the blocking D-Bus call shared by the
 * first two queries.
 */
#include "DesktopIdleSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// A desktop service that hangs must not hold the interface.
constexpr int callTimeoutMilliseconds = 500;

// Any failure gives nullopt so the caller moves on to the next query: no session bus, an error
// reply or timeout, no arguments, or a first argument that is not a number or is negative.
std::optional<qint64> askSessionBus(const QString& service, const QString& path, const QString& interface,
                                    const QString& method)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(service, path, interface, method),
                                        QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = reply.arguments().constFirst().toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

// The order of this list is the order of preference during a scan.
DesktopIdleSource::DesktopIdleSource()
    : _queries {&DesktopIdleSource::screenSaverIdle, &DesktopIdleSource::mutterIdle, &DesktopIdleSource::x11Idle}
{
}

std::optional<qint64> DesktopIdleSource::idleMilliseconds()
{
    // The remembered query is retried first. If it fails, the memory is cleared and the scan below
    // tries every query, that one included.
    if (_answering >= 0) {
        if (std::optional<qint64> idle = _queries[_answering]())
            return idle;
        _answering = -1;
    }
    for (int index = 0; index < static_cast<int>(_queries.size()); ++index) {
        if (std::optional<qint64> idle = _queries[index]()) {
            _answering = index;
            return idle;
        }
    }
    return std::nullopt;
}

// Runs a real query, so it also updates which service is remembered.
bool DesktopIdleSource::isAvailable()
{
    return idleMilliseconds().has_value();
}

// Answers in milliseconds, as the desktops that offer it count.
std::optional<qint64> DesktopIdleSource::screenSaverIdle()
{
    return askSessionBus(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
}

std::optional<qint64> DesktopIdleSource::mutterIdle()
{
    return askSessionBus(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                         QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                         QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
}

std::optional<qint64> DesktopIdleSource::x11Idle()
{
    // The X11 native interface exists only when the Qt application runs on the xcb platform;
    // elsewhere this query gives nullopt.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    // The info block is allocated by the extension library and freed with XFree on every path past
    // this point.
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<qint64> idle;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = static_cast<qint64>(info->idle);
    XFree(info);
    return idle;
}
