#pragma once

#include <QtGlobal>

#include <optional>

// How long the user has left keyboard and pointer alone, as the desktop tells it.
class IdleSource
{
public:
    virtual ~IdleSource() = default;

    // Milliseconds since the user's last input; nothing when the desktop does not say.
    virtual std::optional<qint64> idleMilliseconds() = 0;
};
