#pragma once

#include "IdleSource.h"
#include "PlatformExport.h"

#include <functional>
#include <vector>

// The desktop's idle time from whichever service answers: the screen saver service of the
// session bus, the idle monitor of GNOME's compositor, or the X server's screen-saver extension.
// The first that answers is kept.
class PLATFORM_EXPORT DesktopIdleSource : public IdleSource
{
public:
    DesktopIdleSource();

    std::optional<qint64> idleMilliseconds() override;
    // True when one of the services answers now.
    bool isAvailable();

private:
    using Query = std::function<std::optional<qint64>()>;
    static std::optional<qint64> screenSaverIdle();
    static std::optional<qint64> mutterIdle();
    static std::optional<qint64> x11Idle();

    std::vector<Query> _queries;
    int _answering = -1;
};
