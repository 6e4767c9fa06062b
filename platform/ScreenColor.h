#pragma once

#include <QPoint>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

namespace tint {

// Reads single pixels off the screen, for picking a colour from anywhere on it. Tests replace it by a
// fake screen.
struct TScreenReader
{
    // Why this platform cannot read the screen, for the user; empty when it can.
    QString Unavailable;
    // The colour of the pixel at a global position, in logical pixels; nothing where no screen is or
    // the grab fails.
    std::function<std::optional<QRgb>(QPoint global)> ColorAt;
};

// The reader of the running platform. Platforms that keep the screen to themselves (the offscreen and
// minimal ones, Wayland) and a first grab that comes back empty make it unavailable.
TScreenReader PlatformScreenReader();

} // namespace tint
