#pragma once

#include "huefile/HueValue.h"

#include <QImage>
#include <QMainWindow>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace tint {

class THuePreview;
class TLightnessPlot;
struct TLightnessTrend;

// The preview: a tool window that shows a hue as it will look, on shaded samples and as a large
// ramp with its lightness curve, and says in its status bar which way the ramp's lightness runs and
// where it turns back. Until it is given a hue it shows none. It only ever shows the colours it is given; it
// holds no reference to any table or dialog and writes nothing back.
//
// Changes arrive through the slots, as often as a drag produces them; the window takes each at
// once but redraws at most once per frame: the first change of a burst is drawn straight away, the
// last one when the frame is over. The background, the zoom, the picture, its place and its size are
// kept in the settings under "PreviewWindow".
//
// A picture of the user's ("Picture...", or an image file dropped on the window) is shown instead
// of the samples, coloured level by level as they are; a line dragged over it gives the 32 colours
// along it (RampSampled).
class TfrmPreview : public QMainWindow
{
    Q_OBJECT
public:
    // With a parent the window stays above it and opens beside it the first time.
    explicit TfrmPreview(QWidget *parent = nullptr);
    ~TfrmPreview() override;

    // The colours to show: the hue, with the picked colour in place where there is one; none before
    // a hue is given. They are on screen at once, or when the frame after the last redraw is over.
    std::optional<std::array<Color15, ColorsPerHue>> ShownColors() const;

    // Shows the picture at path instead of the samples, read on a worker thread behind a progress
    // dialog should it take long. Throws TintError when it cannot be read (TintCancelled when the
    // user cancels), and then keeps what it showed.
    void OpenPicture(const QString &path);
    // The samples again instead of a picture.
    void ClosePicture();
    QString PicturePath() const { return m_picturePath; }

signals:
    // The 32 colours along a line dragged over the picture, from where it began (colour 0) to where
    // it ended (colour 31), each the mean of the picture's own pixels around its point.
    // snapAlongPath: Shift was held when the button came up.
    void RampSampled(const std::array<QRgb, 32> &colors, bool snapAlongPath);
    // A hue file or a palette dropped on the window: the table's to open or import, not a picture.
    void FileDropped(const QString &path);

public slots:
    // Shows a hue: the current hue of the table, or a dialog's working copy. Drops a picked colour.
    void SetHue(const tint::THueValue &hue);
    // The number of the hue shown, for the caption; a negative number shows none.
    void SetHueNumber(qint64 number);
    // Shows the hue with colour index replaced by colour, as the Colour Selector offers it for that
    // swatch; the hue itself is kept, so that a cancelled pick goes back with DropPickedColor.
    void ShowPickedColor(int index, tint::Color15 color);
    void DropPickedColor();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildControls();
    QWidget *BuildOptions();
    void cmbBackgroundChange(int index);
    void cmbZoomChange(int index);
    void btnPictureClick();
    // The picture at path, or an error box saying why not.
    void ShowPictureOrError(const QString &path);
    // A dropped picture is shown, a .png that may also be a palette image among them, since it was
    // dropped where pictures are shown; a hue file or a palette is handed on, anything else refused.
    void TakeDroppedFile(const QString &path);
    void imgSamplesLineDrawn(QPointF from, QPointF to, bool shift);
    // Makes the window the size at which the samples fit without scrolling, where the screen allows.
    void FitToSamples();
    void ShowChange();
    void tmrFrameTimeout();
    void Redraw();
    // The status line for a ramp: which way its lightness runs from end to end, and where it turns
    // back.
    static QString TrendText(const TLightnessTrend &trend);
    void UpdateCaption();
    void RestoreSettings();
    void SaveSettings() const;

    std::optional<THueValue> m_hue;
    qint64 m_hueNumber = -1;
    std::optional<std::pair<int, Color15>> m_picked;
    // Runs for one frame after each redraw; a change within it is drawn when it runs out.
    QTimer *m_tmrFrame = nullptr;
    bool m_changePending = false;
    bool m_placed = false;

    QComboBox *m_cmbBackground = nullptr;
    QComboBox *m_cmbZoom = nullptr;
    QPushButton *m_btnPicture = nullptr;
    QPushButton *m_btnSamples = nullptr;
    QLabel *m_lblPictureNote = nullptr;
    // The picture as read, which a line is sampled from; null while the samples are shown.
    QImage m_picture;
    QString m_picturePath;
    QScrollArea *m_sbxSamples = nullptr;
    THuePreview *m_imgSamples = nullptr;
    TLightnessPlot *m_imgLightness = nullptr;
    QLabel *m_lblMonotonic = nullptr;
};

} // namespace tint
