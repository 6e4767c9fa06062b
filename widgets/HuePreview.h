#pragma once

#include "colour/Color15bit.h"
#include "colour/PictureLevels.h"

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
// of an object is one of the hue's 32 display colours. Given a picture of the user's, it shows that
// instead, as its own shade field (PictureField), at the zoom or fitted to the widget; a drag over it
// draws a line, which is given back in the picture's pixels on release.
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
    // The zoom that fits the picture to the widget, and the samples at the largest whole zoom that fits.
    static constexpr int FitZoom = 0;

    explicit THuePreview(QWidget *parent = nullptr);

    // The hue's colours, or none for no hue: the background alone.
    void SetColors(const std::optional<TRamp> &colors);
    // Zoom is 1, 2, 4 or FitZoom.
    void SetZoom(int zoom);
    int Zoom() const { return m_zoom; }
    // The whole zoom the samples are shown at: the zoom, or at FitZoom the largest that fits.
    int SampleZoom() const;
    void SetBackground(TPreviewBackground background);
    TPreviewBackground Background() const { return m_background; }

    // Where a sample is painted, in this widget's coordinates: SampleSide times the zoom square.
    QRect SampleRect(TSample sample) const;
    const TShadeField &Field(TSample sample) const { return m_fields[sample]; }

    // Shows a picture, as its shade field (PictureField, made once per picture), instead of the
    // samples; an empty field shows the samples again. A change of colours then only paints it again.
    void SetPicture(TShadeField field);
    bool HasPicture() const { return m_pictureField.width > 0; }
    const TShadeField &PictureLevels() const { return m_pictureField; }
    // Where the picture is painted, in this widget's coordinates.
    QRect PictureRect() const;

    // The size that shows the samples whole at a zoom.
    static QSize SizeAtZoom(int zoom);
    // The picture, or the samples, whole at the zoom; at FitZoom they take what room there is.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A line drawn over the picture, from where the button went down to where it came up, in the
    // picture's pixels (x and y from 0 at its top left corner, as fractions); shift: Shift was held
    // on release.
    void LineDrawn(QPointF from, QPointF to, bool shift);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PaintBackground(QPainter &painter) const;
    void PaintLine(QPainter &painter) const;
    void RenderSamples();
    // The point of the picture under a point of the widget.
    QPointF PicturePoint(QPointF at) const;

    std::array<TShadeField, SampleCount> m_fields;
    // The samples at zoom 1 in the current colours, transparent around the objects; made again at
    // the first paint after the colours change.
    std::array<QImage, SampleCount> m_samples;
    TShadeField m_pictureField;
    // The picture in the current colours, made again with the samples.
    QImage m_picture;
    // The line being drawn, in this widget's coordinates, while the button is down.
    std::optional<QLineF> m_line;
    std::optional<TRamp> m_colors;
    bool m_samplesStale = true;
    int m_zoom = 2;
    TPreviewBackground m_background = TPreviewBackground::Light;
};

} // namespace tint
