#include "Application.h"

#include "AfterPaint.h"
#include "ErrorBox.h"

#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>

#include <functional>
#include <optional>

namespace tint {

namespace {

// One of the icon's PNG files, read by Qt's own PNG reader: a reader left to recognise the format
// would load every image-format plugin to ask each of them first. The files are resources built into
// the program, not files a user names, so they do not go through the file-access unit.
QPixmap IconPixmap(int size)
{
    QImageReader reader(QStringLiteral(":/icons/tintbench-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The icon of every window, from the PNG sizes in the resource.
QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(IconPixmap(size));
    return icon;
}

// An icon that is made the first time it is drawn or measured.
class TIconOnFirstUse : public QIconEngine
{
public:
    explicit TIconOnFirstUse(std::function<QIcon()> make)
        : m_make(std::move(make))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Made().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Made().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new TIconOnFirstUse(*this); }

private:
    const QIcon &Made()
    {
        if (!m_made)
            m_made = m_make();
        return *m_made;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_made;
};

// The application's style, but for the icon of the button that a menu bar or tool bar shows when
// its entries do not fit: Qt reads it from files of no named format, which loads every image-format
// plugin to ask each of them, for a button that is seldom there. It is read when first drawn.
class TStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // Neither option nor widget is kept: the icon may outlive both.
        return QIcon(new TIconOnFirstUse([base = QPointer<QStyle>(baseStyle()), which] {
            return base ? base->standardIcon(which, nullptr, nullptr) : QIcon();
        }));
    }
};

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tintbench"));
    // Where the settings live: the recent files.
    setOrganizationName(QStringLiteral("Tintbench"));
    // The style chosen as ever (-style, QT_STYLE_OVERRIDE or the desktop's), wrapped.
    setStyle(new TStyle(style()->name()));
    // Decoding the icon's six sizes costs more than drawing the first window: it comes after that.
    // The windows then shown take it from the application, and those up already are given it.
    RunAfterNextPaint(this, [this] { setWindowIcon(ApplicationIcon()); });
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(error);
        return false;
    }
}

} // namespace tint
