#pragma once

#include "colour/Color15bit.h"
#include "colour/ShadeFields.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

namespace tint {

// What the samples are shown on. None of these colours is a display colour (a multiple of 8 in every
// channel), so a pixel of the background can never be taken for a colour of the hue.
enum class TPreviewBackground
{
    Light,
    Dark,
    Checkered,
};

// The samples of a hue: a ball, a draped cloth and a lettered sign, each a shade field painted level
// by level in the hue's colours, enlarged by a whole zoom factor pixel for pixel, so that every pixel
// of an object is one of the hue's 32 display colours.
class THuePreview : public QWidget
{
    Q_OBJECT
public:
    enum TSample
    {
        Sphere,
        Cloth,
        Sign,
        SampleCount
    };
    static constexpr int SampleSide = 80;

    explicit THuePreview(QWidget *parent = nullptr);

    // The hue's colours, or none for no hue: the background alone.
    void SetColours(const std::optional<TRamp> &colours);
    // Zoom is 1, 2 or 4.
    void SetZoom(int zoom);
    int Zoom() const { return m_zoom; }
    void SetBackground(TPreviewBackground background);
    TPreviewBackground Background() const { return m_background; }

    // Where a sample is painted, in this widget's coordinates: SampleSide times the zoom square.
    QRect SampleRect(TSample sample) const;
    const TShadeField &Field(TSample sample) const { return m_fields[sample]; }

    // The size that shows the samples whole at a zoom.
    static QSize SizeAtZoom(int zoom);
    QSize sizeHint() const override { return SizeAtZoom(m_zoom); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void PaintBackground(QPainter &painter) const;
    void RenderSamples();

    std::array<TShadeField, SampleCount> m_fields;
    // The samples at zoom 1 in the current colours, transparent around the objects; made again at
    // the first paint after the colours change.
    std::array<QImage, SampleCount> m_samples;
    std::optional<TRamp> m_colours;
    bool m_samplesStale = true;
    int m_zoom = 2;
    TPreviewBackground m_background = TPreviewBackground::Light;
};

} // namespace tint
