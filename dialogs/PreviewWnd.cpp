/*
 * Shows the current hue's 32 colours as samples and a lightness plot in a tool window, optionally
 * over a picture's grey levels. Changes arrive through SetHue, ShowPickedColor and DropPickedColor
 * and all go through ShowChange, which redraws at once and then at most once per frame period,
 * folding changes in between into one redraw. A picture opens from the button, a drop or the saved
 * settings, all through OpenPicture, and a line drawn over it is sampled and sent out as
 * RampSampled. Background, zoom, picture path and geometry are saved on hide and read back in the
 * constructor, and FitToSamples sizes the window to the samples on first show and after zoom or
 * picture changes.
 */
#include "PreviewWnd.h"

#include "base/TintError.h"
#include "colour/OkLab.h"
#include "exchange/FileKind.h"
#include "exchange/PictureFile.h"
#include "platform/DroppedFile.h"
#include "platform/ErrorBox.h"
#include "platform/ProgressRun.h"
#include "widgets/HuePreview.h"
#include "widgets/LightnessPlot.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tint {

namespace {

// The shortest gap between redraws: 16 ms allows about 62 a second.
constexpr int FrameMilliseconds = 16;
// The zoom choices in list order; FitZoom shows as Fit.
constexpr int Zooms[] = {1, 2, 4, THuePreview::FitZoom};

// The file dialog's filter of every picture format read here (only the names: the picture itself is
// read through the file-access unit).
QString PictureFilter()
{
    QStringList patterns;
    // Suffixes png and jpg give "Pictures (*.png *.jpg)".
    for (const QByteArray &suffix : PictureFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return TfrmPreview::tr("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

TfrmPreview::TfrmPreview(QWidget *parent)
    : QMainWindow(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmPreview"));
    setAcceptDrops(true);
    m_tmrFrame = new QTimer(this);
    m_tmrFrame->setObjectName(QStringLiteral("tmrFrame"));
    // Single shot: only a redraw starts it again, so a window with no changes runs no timer.
    m_tmrFrame->setSingleShot(true);
    m_tmrFrame->setInterval(FrameMilliseconds);
    connect(m_tmrFrame, &QTimer::timeout, this, &TfrmPreview::tmrFrameTimeout);
    BuildControls();
    // Needs the controls built; it may open a picture, and the caption and first redraw come after
    // it.
    RestoreSettings();
    UpdateCaption();
    Redraw();
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::BuildControls()
{
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->addWidget(BuildOptions());

    m_imgSamples = new THuePreview;
    m_imgSamples->setObjectName(QStringLiteral("imgSamples"));
    m_sbxSamples = new QScrollArea;
    m_sbxSamples->setObjectName(QStringLiteral("sbxSamples"));
    m_sbxSamples->setWidget(m_imgSamples);
    m_sbxSamples->setWidgetResizable(true);
    m_sbxSamples->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_sbxSamples, 1);
    connect(m_imgSamples, &THuePreview::LineDrawn, this, &TfrmPreview::imgSamplesLineDrawn);
    m_lblPictureNote = new QLabel(tr("Shown as its grey levels."));
    m_lblPictureNote->setObjectName(QStringLiteral("lblPictureNote"));
    m_lblPictureNote->hide();
    layout->addWidget(m_lblPictureNote);
    // Room for the samples at zoom 1 however small the window is made.
    m_sbxSamples->setMinimumHeight(THuePreview::SizeAtZoom(1).height() + 2 * m_sbxSamples->frameWidth());

    m_imgLightness = new TLightnessPlot;
    m_imgLightness->setObjectName(QStringLiteral("imgLightness"));
    layout->addWidget(m_imgLightness);
    setCentralWidget(client);

    m_lblMonotonic = new QLabel;
    m_lblMonotonic->setObjectName(QStringLiteral("lblMonotonic"));
    m_lblMonotonic->setIndent(6);
    statusBar()->setObjectName(QStringLiteral("stbPreview"));
    // Stretch 1 gives the trend text the whole width of the status bar.
    statusBar()->addWidget(m_lblMonotonic, 1);
}

QWidget *TfrmPreview::BuildOptions()
{
    auto *options = new QWidget;
    options->setObjectName(QStringLiteral("pnlOptions"));
    auto *row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);

    m_cmbBackground = new QComboBox;
    m_cmbBackground->setObjectName(QStringLiteral("cmbBackground"));
    m_cmbBackground->addItem(tr("Light"), int(TPreviewBackground::Light));
    m_cmbBackground->addItem(tr("Dark"), int(TPreviewBackground::Dark));
    m_cmbBackground->addItem(tr("Checkered"), int(TPreviewBackground::Checkered));
    auto *lblBackground = new QLabel(tr("&Background:"));
    lblBackground->setObjectName(QStringLiteral("lblBackground"));
    lblBackground->setBuddy(m_cmbBackground);

    m_cmbZoom = new QComboBox;
    m_cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    for (const int zoom : Zooms)
        m_cmbZoom->addItem(zoom == THuePreview::FitZoom ? tr("Fit") : tr("%1\u00d7").arg(zoom), zoom);
    auto *lblZoom = new QLabel(tr("&Zoom:"));
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setBuddy(m_cmbZoom);

    row->addWidget(lblBackground);
    row->addWidget(m_cmbBackground);
    row->addSpacing(16);
    row->addWidget(lblZoom);
    row->addWidget(m_cmbZoom);
    row->addSpacing(16);
    m_btnPicture = new QPushButton(tr("&Picture..."));
    m_btnPicture->setObjectName(QStringLiteral("btnPicture"));
    m_btnSamples = new QPushButton(tr("&Samples"));
    m_btnSamples->setObjectName(QStringLiteral("btnSamples"));
    // Disabled until a picture is open; it goes back to the samples through ClosePicture.
    m_btnSamples->setEnabled(false);
    row->addWidget(m_btnPicture);
    row->addWidget(m_btnSamples);
    row->addStretch(1);
    connect(m_btnPicture, &QPushButton::clicked, this, &TfrmPreview::btnPictureClick);
    connect(m_btnSamples, &QPushButton::clicked, this, &TfrmPreview::ClosePicture);
    connect(m_cmbBackground, &QComboBox::currentIndexChanged, this, &TfrmPreview::cmbBackgroundChange);
    connect(m_cmbZoom, &QComboBox::currentIndexChanged, this, &TfrmPreview::cmbZoomChange);
    return options;
}

std::optional<std::array<Color15, ColorsPerHue>> TfrmPreview::ShownColors() const
{
    if (!m_hue)
        return std::nullopt;
    // A copy, so a previewed picked colour leaves m_hue unchanged.
    auto colors = m_hue->Colors;
    if (m_picked)
        colors[std::size_t(m_picked->first)] = m_picked->second;
    return colors;
}

void TfrmPreview::OpenPicture(const QString &path)
{
    // A large picture takes a while to decode and to work out, and the window goes on painting.
    QImage picture;
    TShadeField field;
    bool color = false;
    // picture, field and color are locals filled inside the run; when an exception leaves the
    // call, the members below are not touched and the previous picture stays.
    NamingWork(tr("open the picture %1").arg(path), [&] {
        RunWithProgress(this, tr("Opening %1...").arg(QFileInfo(path).fileName()), [&](TProgress &progress) {
            picture = ReadPicture(path, &progress);
            // Checked between reading and working out the field, so a cancel during the read stops
            // before the longer second step.
            CheckCancel(&progress);
            field = PictureField(picture);
            color = PictureHasColor(picture);
        });
    });
    m_picture = std::move(picture);
    m_picturePath = path;
    m_imgSamples->SetPicture(std::move(field));
    m_lblPictureNote->setVisible(color);
    m_btnSamples->setEnabled(true);
    // Only a visible window is resized; a hidden one is fitted on its first show.
    if (isVisible())
        FitToSamples();
}

void TfrmPreview::ClosePicture()
{
    m_picture = QImage();
    m_picturePath.clear();
    m_imgSamples->SetPicture({});
    m_lblPictureNote->hide();
    m_btnSamples->setEnabled(false);
    if (isVisible())
        FitToSamples();
}

void TfrmPreview::btnPictureClick()
{
    // The dialog opens in the folder of the last picture, or the default folder when there is
    // none.
    const QString folder = m_picturePath.isEmpty() ? QString() : QFileInfo(m_picturePath).path();
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Show a picture"), folder, PictureFilter() + QStringLiteral(";;") + tr("All files (*)"));
    if (!path.isEmpty())
        ShowPictureOrError(path);
}

void TfrmPreview::ShowPictureOrError(const QString &path)
{
    // Runs under Guarded, unlike RestoreSettings, which drops failures without a word.
    Guarded([&] { OpenPicture(path); });
}

void TfrmPreview::imgSamplesLineDrawn(QPointF from, QPointF to, bool shift)
{
    // Sampled from the picture as read, not from its grey field; shift is passed on as it came.
    emit RampSampled(SampleLine(m_picture, from, to), shift);
}

void TfrmPreview::dragEnterEvent(QDragEnterEvent *event)
{
    // Other drags are refused, so the pointer shows no drop there.
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmPreview::dropEvent(QDropEvent *event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened from the event loop, so that the dragging program is not held while a box asks.
    QTimer::singleShot(0, this, [this, path] { Guarded([&] { TakeDroppedFile(path); }); });
}

void TfrmPreview::TakeDroppedFile(const QString &path)
{
    const TRecognisedFile file = RecogniseFile(path);
    // Pictures open here; hue files and palettes go to the owner through FileDropped; an unknown
    // kind leaves the switch and throws.
    switch (file.Kind) {
    case TFileKind::Picture:
    case TFileKind::PaletteOrPicture:
        OpenPicture(path);
        return;
    case TFileKind::HueFile:
    case TFileKind::Palette:
        emit FileDropped(path);
        return;
    case TFileKind::Unknown:
        break;
    }
    throw TintError(NotAHueFileMessage(path, file));
}

void TfrmPreview::SetHue(const THueValue &hue)
{
    // The caption changes only when there was no hue or the name differs, so an edit that keeps
    // the name does not retitle the window.
    const bool renamed = !m_hue || hue.Name != m_hue->Name;
    m_hue = hue;
    // A new hue drops any picked colour being previewed.
    m_picked.reset();
    if (renamed)
        UpdateCaption();
    ShowChange();
}

void TfrmPreview::SetHueNumber(qint64 number)
{
    m_hueNumber = number;
    UpdateCaption();
}

void TfrmPreview::ShowPickedColor(int index, Color15 color)
{
    // The index is clamped into the hue: -1 becomes 0 and 40 becomes 31.
    m_picked = std::make_pair(std::clamp(index, 0, ColorsPerHue - 1), color);
    ShowChange();
}

void TfrmPreview::DropPickedColor()
{
    m_picked.reset();
    ShowChange();
}

void TfrmPreview::ShowChange()
{
    // The first change draws at once and starts the timer; later changes within the period only
    // set the flag, and the timeout draws them once, so the last change is always shown.
    if (m_tmrFrame->isActive()) {
        m_changePending = true;
        return;
    }
    Redraw();
    m_tmrFrame->start();
}

void TfrmPreview::tmrFrameTimeout()
{
    // Nothing changed during the period: the timer stays stopped and the next change draws at
    // once.
    if (!m_changePending)
        return;
    m_changePending = false;
    Redraw();
    m_tmrFrame->start();
}

void TfrmPreview::Redraw()
{
    const auto colors = ShownColors();
    m_imgSamples->SetColors(colors);
    m_imgLightness->SetColors(colors);
    // The trend is read from the plot after SetColors, so it matches the colours just set.
    m_lblMonotonic->setText(colors ? TrendText(m_imgLightness->Trend()) : tr("No hue: open a hue file"));
}

QString TfrmPreview::TrendText(const TLightnessTrend &trend)
{
    QStringList at;
    // Reversals 5 and 12 on a rising run give "lightness rises from 0 to 31 but falls at 5, 12".
    for (const int i : trend.reversals)
        at << QString::number(i);
    const QString where = at.join(QStringLiteral(", "));
    switch (trend.run) {
    case TLightnessRun::Rising:
        return at.isEmpty() ? tr("lightness rises from 0 to 31")
                            : tr("lightness rises from 0 to 31 but falls at %1").arg(where);
    case TLightnessRun::Falling:
        return at.isEmpty() ? tr("lightness falls from 0 to 31")
                            : tr("lightness falls from 0 to 31 but rises at %1").arg(where);
    case TLightnessRun::EndsEqual:
        return tr("lightness ends where it starts and falls at %1").arg(where);
    case TLightnessRun::Flat:
        break;
    }
    return tr("lightness is the same from 0 to 31");
}

void TfrmPreview::UpdateCaption()
{
    // Name is optional; no hue, no name or an empty name gives a caption without it, and a
    // negative m_hueNumber means no number.
    const QString name = m_hue ? m_hue->Name.value_or(QString()) : QString();
    if (m_hueNumber < 0)
        setWindowTitle(name.isEmpty() ? tr("Preview") : tr("Preview - %1").arg(name));
    else
        setWindowTitle(name.isEmpty() ? tr("Preview - hue %1").arg(m_hueNumber)
                                      : tr("Preview - hue %1, %2").arg(QString::number(m_hueNumber), name));
}

void TfrmPreview::cmbBackgroundChange(int index)
{
    // The item data holds the enum value added in BuildOptions.
    m_imgSamples->SetBackground(TPreviewBackground(m_cmbBackground->itemData(index).toInt()));
}

void TfrmPreview::cmbZoomChange(int index)
{
    m_imgSamples->SetZoom(m_cmbZoom->itemData(index).toInt());
    if (isVisible())
        FitToSamples();
}

void TfrmPreview::FitToSamples()
{
    // Worked out from the size hints, which give every part the room it asks for. The sizes of the
    // moment will not do: a new window is made no taller than two thirds of the screen, which at
    // large scales squeezes the plot too, so that room added to the window would not all go to the
    // samples. The hints are worked out afresh, as a zoom has just changed the samples' own.
    m_sbxSamples->updateGeometry();
    centralWidget()->layout()->invalidate();
    layout()->invalidate();
    // The scroll area asks for no more than a share of the screen; the samples may need more.
    const int frame = 2 * m_sbxSamples->frameWidth();
    // How much more the samples ask for than the scroll area: samples 900 high with a 2-pixel
    // frame against an area hint of 600 give 302; negative parts become 0 below.
    const QSize beyondHint = m_imgSamples->sizeHint() + QSize(frame, frame) - m_sbxSamples->sizeHint();
    // Within the screen and no smaller than the window's own minimum.
    const QSize wanted = sizeHint() + beyondHint.expandedTo(QSize(0, 0));
    QSize fitted = wanted.expandedTo(minimumSizeHint());
    if (const QScreen *s = screen())
        fitted = fitted.boundedTo(s->availableGeometry().size() - (frameGeometry().size() - size()));
    resize(fitted);
}

void TfrmPreview::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Sizing and placing happen once; later shows keep what the user made of the window.
    if (m_placed)
        return;
    m_placed = true;
    FitToSamples();
    if (!parentWidget())
        return;
    // The first time, beside the window it belongs to, on the right where there is room.
    const QRect owner = parentWidget()->window()->frameGeometry();
    // 8 pixels right of the owner, level with its top; if that runs past the screen's right edge,
    // 8 pixels to its left, but not past the screen's left edge.
    QPoint at(owner.right() + 8, owner.top());
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        if (at.x() + frameGeometry().width() > room.right())
            at.setX(std::max(room.left(), owner.left() - frameGeometry().width() - 8));
    }
    move(at);
}

void TfrmPreview::hideEvent(QHideEvent *event)
{
    // Saved on each hide, so the settings hold the window as last shown.
    SaveSettings();
    QMainWindow::hideEvent(event);
}

void TfrmPreview::RestoreSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("PreviewWindow"));
    // findData returns -1 for a value not in the list, which max turns into the first item;
    // defaults are background 0 and zoom 2.
    m_cmbBackground->setCurrentIndex(std::max(0, m_cmbBackground->findData(settings.value("background", 0))));
    m_cmbZoom->setCurrentIndex(std::max(0, m_cmbZoom->findData(settings.value("zoom", 2))));
    // Applied by hand as well: a choice equal to the combo box's first item raises no change.
    cmbBackgroundChange(m_cmbBackground->currentIndex());
    cmbZoomChange(m_cmbZoom->currentIndex());
    // A picture that is gone, or no longer reads, leaves the samples, without a word: the user did
    // not ask for it now.
    const QString picture = settings.value("picture").toString();
    if (!picture.isEmpty()) {
        try {
            OpenPicture(picture);
        } catch (const std::exception &) { }
    }
    const QByteArray geometry = settings.value("geometry").toByteArray();
    // True only when saved geometry was restored, so the first show neither resizes nor moves the
    // window.
    m_placed = !geometry.isEmpty() && restoreGeometry(geometry);
}

void TfrmPreview::SaveSettings() const
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("PreviewWindow"));
    settings.setValue("background", m_cmbBackground->currentData());
    settings.setValue("zoom", m_cmbZoom->currentData());
    // Empty when no picture is open, which RestoreSettings skips.
    settings.setValue("picture", m_picturePath);
    settings.setValue("geometry", saveGeometry());
}

} // namespace tint
