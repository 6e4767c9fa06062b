#include "HuePreview.h"

#include <QPainter>

namespace tint {

namespace {

// Space around and between the samples, in logical pixels at any zoom.
constexpr int Gap = 16;
constexpr int CheckerSquare = 8;

QColor BackgroundColour(TPreviewBackground background)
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
QColor CheckerColour()
{
    return QColor(203, 203, 201);
}

QImage CheckerTile()
{
    QImage tile(2 * CheckerSquare, 2 * CheckerSquare, QImage::Format_RGB32);
    tile.fill(BackgroundColour(TPreviewBackground::Light));
    QPainter painter(&tile);
    painter.fillRect(0, 0, CheckerSquare, CheckerSquare, CheckerColour());
    painter.fillRect(CheckerSquare, CheckerSquare, CheckerSquare, CheckerSquare, CheckerColour());
    return tile;
}

} // namespace

THuePreview::THuePreview(QWidget *parent)
    : QWidget(parent)
    , m_fields {SphereField(SampleSide), ClothField(SampleSide), SignField(SampleSide)}
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void THuePreview::SetColours(const std::optional<std::array<Color15, ColorsPerHue>> &colours)
{
    if (colours == m_colours && !m_samplesStale)
        return;
    m_colours = colours;
    m_samplesStale = true;
    update();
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
    const int side = SampleSide * m_zoom;
    const int group = SampleCount * side + (SampleCount - 1) * Gap;
    const int left = std::max(Gap, (width() - group) / 2);
    const int top = std::max(Gap, (height() - side) / 2);
    return QRect(left + sample * (side + Gap), top, side, side);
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
    if (!m_colours)
        return;
    if (m_samplesStale)
        RenderSamples();
    // Without smoothing a scaled image repeats each pixel, and its transparency is all or nothing,
    // so every painted pixel is a colour of the hue or the background.
    for (int s = 0; s < SampleCount; ++s)
        painter.drawImage(SampleRect(TSample(s)), m_samples[std::size_t(s)]);
}

void THuePreview::PaintBackground(QPainter &painter) const
{
    if (m_background == TPreviewBackground::Checkered)
        painter.fillRect(rect(), QBrush(CheckerTile()));
    else
        painter.fillRect(rect(), BackgroundColour(m_background));
}

void THuePreview::RenderSamples()
{
    std::array<QRgb, ShadeLevels> palette {};
    for (int i = 0; i < ShadeLevels; ++i)
        palette[std::size_t(i)] = Color15ToColor((*m_colours)[std::size_t(i)]);
    for (int s = 0; s < SampleCount; ++s) {
        const TShadeField &field = m_fields[std::size_t(s)];
        QImage &image = m_samples[std::size_t(s)];
        if (image.isNull())
            image = QImage(field.side, field.side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < field.side; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < field.side; ++x) {
                const int level = field.Level(x, y);
                line[x] = level < 0 ? 0 : palette[std::size_t(level)];
            }
        }
    }
    m_samplesStale = false;
}

} // namespace tint
