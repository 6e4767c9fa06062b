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

// The reader of the running platform, unavailable where a first grab of a pixel comes back empty (the
// platform keeps the screen to itself) and on the offscreen platform, whose grabs show no screen.
TScreenReader PlatformScreenReader();

} // namespace tint
