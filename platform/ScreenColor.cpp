#include "ScreenColor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace tint {

namespace {

std::optional<QRgb> GrabPixel(QPoint global)
{
    QScreen *screen = QGuiApplication::screenAt(global);
    if (!screen)
        return std::nullopt;
    const QPoint at = global - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    if (pixel.isNull())
        return std::nullopt;
    return pixel.pixel(0, 0) | 0xff000000u;
}

// Platforms known to refuse, and then one real grab: a platform may refuse without saying so.
bool CanReadScreen()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")
        || platform.startsWith(QLatin1String("wayland")))
        return false;
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary && GrabPixel(primary->geometry().topLeft()).has_value();
}

} // namespace

TScreenReader PlatformScreenReader()
{
    TScreenReader reader {{}, GrabPixel};
    if (!CanReadScreen()) {
        reader.Unavailable = QCoreApplication::translate(
            "ScreenColor", "This platform does not let programs read the screen.");
    }
    return reader;
}

} // namespace tint
