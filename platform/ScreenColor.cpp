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

// The offscreen platform hands back a picture of the size asked for from any grab, of whatever memory
// it got, without a screen behind it: there a grab cannot tell, and the platform's name answers.
bool GrabsWithoutScreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// The platform is asked by one grab of a single pixel: one that keeps the screen to itself (Wayland
// does) gives none.
bool CanReadScreen()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary && !GrabsWithoutScreen() && GrabPixel(primary->geometry().topLeft()).has_value();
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
