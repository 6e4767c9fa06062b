// Every window carries the application's own icon, in each of its sizes.

#include "app/Hues.h"

#include <QApplication>
#include <QIcon>

#include <gtest/gtest.h>

TEST(AppIcon, EveryWindowCarriesTheIconInEachSize)
{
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
    tint::TfrmHues window;
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
}
