// Every window carries the application's own icon, in each of its sizes, once the first window is up:
// the icon is made after the first paint, which it would otherwise hold back.

#include "app/Hues.h"

#include <QApplication>
#include <QIcon>
#include <QTest>

#include <gtest/gtest.h>

TEST(AppIcon, EveryWindowCarriesTheIconInEachSizeOnceAWindowIsUp)
{
    tint::TfrmHues window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }));
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(icon.availableSizes(), sizes);
    for (const QSize size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), size);
        // Drawn: the corners are left clear, the ring and the triangle are not.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size.width();
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255) << size.width();
        EXPECT_EQ(qAlpha(image.pixel(size.width() / 2, size.height() / 10)), 255) << size.width();
    }
    // The window shown before the icon was set has it as well, and so has a window made after.
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(tint::TfrmHues().windowIcon().cacheKey(), icon.cacheKey());
}
