#include "HuePreview.h"

#include <QMouseEvent>
#include <QPainter>

namespace tint {

namespace {

// Space around and between the samples, in logical pixels at any zoom.
constexpr int Gap = 16;
constexpr int CheckerSquare = 8;

QColor BackgroundColor(TPreviewBackground background)
{
    switch (background) {
    case TPreviewBackground::Dark:
        return QColor(30, 31, 34);
    case TPreviewBackground::Light:
    case TPreviewBackground::Checkered:
        break;
    }
    return QColor(242, 241, 238);
}

// The darker squares of the checkered background; the lighter ones are the light background.
QColor CheckerColor()
{
    return QColor(203, 203, 201);
}

QImage CheckerTile()
{
    QImage tile(2 * CheckerSquare, 2 * CheckerSquare, QImage::Format_RGB32);
    tile.fill(BackgroundColor(TPreviewBackground::Light));
    QPainter painter(&tile);
    painter.fillRect(0, 0, CheckerSquare, CheckerSquare, CheckerColor());
    painter.fillRect(CheckerSquare, CheckerSquare, CheckerSquare, CheckerSquare, CheckerColor());
    return tile;
}

} // namespace

THuePreview::THuePreview(QWidget *parent)
    : QWidget(parent)
    , m_fields {SphereField(SampleSide), ClothField(SampleSide), SignField(SampleSide)}
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void THuePreview::SetColors(const std::optional<std::array<Color15, ColorsPerHue>> &colors)
{
    if (colors == m_colors && !m_samplesStale)
        return;
    m_colors = colors;
    m_samplesStale = true;
    update();
}

void THuePreview::SetPicture(TShadeField field)
{
    m_pictureField = std::move(field);
    m_picture = QImage();
    m_line.reset();
    m_samplesStale = true;
    updateGeometry();
    update();
}

int THuePreview::SampleZoom() const
{
    if (m_zoom != FitZoom)
        return m_zoom;
    for (const int zoom : {4, 2}) {
        const QSize whole = SizeAtZoom(zoom);
        if (whole.width() <= width() && whole.height() <= height())
            return zoom;
    }
    return 1;
}

QRect THuePreview::PictureRect() const
{
    const QSize picture(m_pictureField.width, m_pictureField.height);
    QSize shown = picture * std::max(1, m_zoom);
    if (m_zoom == FitZoom) {
        const QSize room = (size() - QSize(2 * Gap, 2 * Gap)).expandedTo(QSize(1, 1));
        // A side far shorter than the other would round to no pixel at all; it keeps one.
        shown = picture.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    const int left = std::max(Gap, (width() - shown.width()) / 2);
    const int top = std::max(Gap, (height() - shown.height()) / 2);
    return QRect(QPoint(left, top), shown);
}

void THuePreview::SetZoom(int zoom)
{
    m_zoom = zoom;
    updateGeometry();
    update();
}

void THuePreview::SetBackground(TPreviewBackground background)
{
    m_background = background;
    update();
}

QRect THuePreview::SampleRect(TSample sample) const
{
    const int side = SampleSide * SampleZoom();
    const int group = SampleCount * side + (SampleCount - 1) * Gap;
    const int left = std::max(Gap, (width() - group) / 2);
    const int top = std::max(Gap, (height() - side) / 2);
    return QRect(left + sample * (side + Gap), top, side, side);
}

QSize THuePreview::sizeHint() const
{
    if (m_zoom == FitZoom)
        return SizeAtZoom(2);
    if (!HasPicture())
        return SizeAtZoom(m_zoom);
    return QSize(m_pictureField.width, m_pictureField.height) * m_zoom + QSize(2 * Gap, 2 * Gap);
}

QSize THuePreview::minimumSizeHint() const
{
    return m_zoom == FitZoom ? SizeAtZoom(1) : sizeHint();
}

QSize THuePreview::SizeAtZoom(int zoom)
{
    const int side = SampleSide * zoom;
    return QSize(SampleCount * side + (SampleCount + 1) * Gap, side + 2 * Gap);
}

void THuePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBackground(painter);
    if (!m_colors)
        return;
    if (m_samplesStale)
        RenderSamples();
    // Without smoothing a scaled image repeats each pixel, and its transparency is all or nothing,
    // so every painted pixel is a colour of the hue or the background.
    if (HasPicture()) {
        painter.drawImage(PictureRect(), m_picture);
        PaintLine(painter);
        return;
    }
    for (int s = 0; s < SampleCount; ++s)
        painter.drawImage(SampleRect(TSample(s)), m_samples[std::size_t(s)]);
}

void THuePreview::PaintLine(QPainter &painter) const
{
    if (!m_line)
        return;
    // Dark under light, so that the line shows on any colour of any hue.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 180), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(*m_line);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(*m_line);
}

QPointF THuePreview::PicturePoint(QPointF at) const
{
    const QRect shown = PictureRect();
    return {(at.x() - shown.left()) * m_pictureField.width / shown.width(),
        (at.y() - shown.top()) * m_pictureField.height / shown.height()};
}

void THuePreview::mousePressEvent(QMouseEvent *event)
{
    if (!HasPicture() || event->button() != Qt::LeftButton
        || !PictureRect().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    m_line = QLineF(event->position(), event->position());
    update();
}

void THuePreview::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_line)
        return QWidget::mouseMoveEvent(event);
    m_line->setP2(event->position());
    update();
}

void THuePreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_line || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_line->setP2(event->position());
    // The pixel under the pointer is the one whose centre is half a pixel on from the point given.
    const QPointF half(0.5, 0.5);
    const QPointF from = PicturePoint(m_line->p1() + half);
    const QPointF to = PicturePoint(m_line->p2() + half);
    m_line.reset();
    update();
    emit LineDrawn(from, to, event->modifiers().testFlag(Qt::ShiftModifier));
}

void THuePreview::PaintBackground(QPainter &painter) const
{
    if (m_background == TPreviewBackground::Checkered)
        painter.fillRect(rect(), QBrush(CheckerTile()));
    else
        painter.fillRect(rect(), BackgroundColor(m_background));
}

void THuePreview::RenderSamples()
{
    const TShadePalette palette = ShadePalette(*m_colors);
    const auto render = [&](const TShadeField &field, QImage &image) {
        if (image.isNull())
            image = QImage(field.width, field.height, QImage::Format_ARGB32_Premultiplied);
        PaintField(field, palette, image);
    };
    // Only what is shown: the samples are painted again once the picture is taken away.
    if (HasPicture()) {
        render(m_pictureField, m_picture);
    } else {
        for (int s = 0; s < SampleCount; ++s)
            render(m_fields[std::size_t(s)], m_samples[std::size_t(s)]);
    }
    m_samplesStale = false;
}

} // namespace tint
