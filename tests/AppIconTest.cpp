// Every window carries the application's own icon, in each of its sizes, once the first window is up:
// the icon is made after the first paint, which it would otherwise hold back.

#include "app/Hues.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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

// The icon of a bar's overflow button is read only when first drawn, and is then the style's own.
TEST(AppIcon, TheOverflowButtonsShowTheStylesOwnArrows)
{
    auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(style, nullptr);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style->baseStyle()->name()));
    ASSERT_NE(plain, nullptr);
    for (const QStyle::StandardPixmap which :
        {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(which);
        const QIcon icon = QApplication::style()->standardIcon(which);
        const QIcon expected = plain->standardIcon(which);
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
        for (const int size : {16, 32}) {
            const QImage image = icon.pixmap(size).toImage();
            EXPECT_FALSE(image.isNull());
            EXPECT_EQ(image, expected.pixmap(size).toImage()) << size;
        }
    }
}
