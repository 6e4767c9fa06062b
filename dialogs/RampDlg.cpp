#include "RampDlg.h"

#include "ColorDlg.h"
#include "RunModal.h"
#include "base/Rounding.h"
#include "platform/Canvas.h"
#include "platform/FontScale.h"
#include "platform/SystemLook.h"
#include "widgets/PaintBox.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>

namespace tint {

namespace {

constexpr int SwatchWidth = 10;
constexpr int StripWidth = SwatchWidth * ColorsPerHue;
constexpr int StripHeight = 30;
// The rows above the swatches that hold the mark over the base's step.
constexpr int MarkRows = 7;

// The sizes of the design, for the design font, that the layout keeps as the least; the strip is a
// picture and keeps its pixels.
constexpr QMargins DesignMargins(8, 6, 8, 9);
constexpr QSize BasePanelSize(41, 21);
constexpr int SliderWidth = 196;
constexpr int NumberWidth = 53;
constexpr QSize ButtonSize(75, 25);

// The lightness sliders count in hundredths; the dark end stays at least one below the light end.
constexpr int Hundredths = 100;
constexpr int MostShift = 180;

int HundredthsOf(long double lightness)
{
    return RoundHalfEven(lightness * Hundredths);
}

// The line under the strip; empty while every step has a colour of its own.
QString SharedText(int sharedSteps)
{
    return sharedSteps == 0 ? QString()
                            : TdlgRamp::tr("Too narrow for 32 colours: %1")
                                  .arg(TdlgRamp::tr("%Ln step(s) share(s) a colour", nullptr, sharedSteps));
}

} // namespace

std::optional<TRamp> MakeRampFrom(
    Color15 base, QWidget *parent, const std::function<void(TdlgRamp &dialog)> &prepare)
{
    return RunModal<TdlgRamp>(
        parent, [base](TdlgRamp &dialog) { dialog.SetBase(base); }, prepare,
        [](const TdlgRamp &dialog) { return dialog.Result().colors; });
}

TdlgRamp::TdlgRamp(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("dlgRamp"));
    setWindowTitle(tr("Make Ramp"));
    setPalette(syslook::OnButtonFace(palette()));
    BuildControls();
    SetBase(0);
}

TdlgRamp::~TdlgRamp() = default;

void TdlgRamp::BuildControls()
{
    BuildBase();
    const TRampSettings defaults;
    m_dark = AddLightnessRow(QStringLiteral("Dark"), tr("&Dark end"), HundredthsOf(defaults.dark));
    m_dark.slider->setMaximum(Hundredths - 1);
    m_light = AddLightnessRow(QStringLiteral("Light"), tr("&Light end"), HundredthsOf(defaults.light));
    m_light.slider->setMinimum(1);
    BuildShift();

    m_imgRamp = new TPaintBox(this);
    m_imgRamp->setObjectName(QStringLiteral("imgRamp"));
    m_imgRamp->SetOnPaint([this](QPainter &painter) { imgRampPaint(painter); });
    m_lblShared = new QLabel(this);
    m_lblShared->setObjectName(QStringLiteral("lblShared"));

    m_btnOK = new QPushButton(tr("O&K"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_btnCancel = new QPushButton(tr("&Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    LayOut();
    FitToFont();

    QWidget *order[] = {m_btnPick, m_dark.slider, m_dark.number, m_light.slider, m_light.number, m_sldShift,
        m_spnShift, m_btnOK, m_btnCancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_dark.slider->setFocus();
}

void TdlgRamp::BuildBase()
{
    m_lblBase = new QLabel(tr("Base"), this);
    m_lblBase->setObjectName(QStringLiteral("lblBase"));
    m_pnlBase = new QFrame(this);
    m_pnlBase->setObjectName(QStringLiteral("pnlBase"));
    m_pnlBase->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pnlBase->setAutoFillBackground(true);
    m_lblBaseWord = new QLabel(this);
    m_lblBaseWord->setObjectName(QStringLiteral("lblBaseWord"));
    m_btnPick = new QPushButton(tr("&Pick..."), this);
    m_btnPick->setObjectName(QStringLiteral("btnPick"));
    m_btnPick->setToolTip(tr("Choose the base colour in the Color Selector"));
    connect(m_btnPick, &QPushButton::clicked, this, &TdlgRamp::btnPickClick);
}

// A lightness end as a slider in hundredths and its number beside it, each following the other.
TdlgRamp::TLightnessRow TdlgRamp::AddLightnessRow(const QString &name, const QString &text, int hundredths)
{
    TLightnessRow row;
    row.slider = new QSlider(Qt::Horizontal, this);
    row.slider->setObjectName(QStringLiteral("sld") + name);
    row.slider->setRange(0, Hundredths);
    row.slider->setPageStep(Hundredths / 10);
    row.slider->setValue(hundredths);
    row.label = new QLabel(text, this);
    row.label->setObjectName(QStringLiteral("lbl") + name);
    row.label->setBuddy(row.slider);
    row.number = new QDoubleSpinBox(this);
    row.number->setObjectName(QStringLiteral("spn") + name);
    row.number->setRange(0, 1);
    row.number->setDecimals(2);
    row.number->setSingleStep(1.0 / Hundredths);
    row.number->setValue(double(hundredths) / Hundredths);
    // A typed number counts once it is complete, on Enter or on leaving the box.
    row.number->setKeyboardTracking(false);
    QSlider *slider = row.slider;
    QDoubleSpinBox *number = row.number;
    connect(slider, &QSlider::valueChanged, number,
        [number](int v) { number->setValue(double(v) / Hundredths); });
    connect(number, &QDoubleSpinBox::valueChanged, slider,
        [slider](double v) { slider->setValue(RoundHalfEven(v * Hundredths)); });
    connect(slider, &QSlider::valueChanged, this, [this, slider] {
        // A move that passes the other end is taken back, and the move back makes the ramp.
        if (!KeepEndsApart(slider))
            ShowRampOf(m_base);
    });
    return row;
}

void TdlgRamp::BuildShift()
{
    m_sldShift = new QSlider(Qt::Horizontal, this);
    m_sldShift->setObjectName(QStringLiteral("sldShift"));
    m_sldShift->setRange(0, MostShift);
    m_sldShift->setPageStep(10);
    m_sldShift->setValue(int(TRampSettings().shift));
    m_lblShift = new QLabel(tr("Hue &shift"), this);
    m_lblShift->setObjectName(QStringLiteral("lblShift"));
    m_lblShift->setBuddy(m_sldShift);
    m_spnShift = new QSpinBox(this);
    m_spnShift->setObjectName(QStringLiteral("spnShift"));
    m_spnShift->setRange(0, MostShift);
    m_spnShift->setSuffix(QStringLiteral("\u00b0"));
    m_spnShift->setValue(m_sldShift->value());
    m_spnShift->setKeyboardTracking(false);
    m_spnShift->setToolTip(tr("Degrees the hue turns at each end: toward orange at the light end, toward "
                              "blue at the dark end"));
    connect(m_sldShift, &QSlider::valueChanged, m_spnShift, &QSpinBox::setValue);
    connect(m_spnShift, &QSpinBox::valueChanged, m_sldShift, &QSlider::setValue);
    connect(m_sldShift, &QSlider::valueChanged, this, [this] { ShowRampOf(m_base); });
}

bool TdlgRamp::KeepEndsApart(const QSlider *moved)
{
    const int dark = m_dark.slider->value();
    const int light = m_light.slider->value();
    if (dark < light)
        return false;
    if (moved == m_dark.slider)
        m_dark.slider->setValue(light - 1);
    else
        m_light.slider->setValue(dark + 1);
    return true;
}

// The base and Pick... on the first row, the three settings as rows of label, slider and number, the
// strip centred under them, the line about shared steps and the buttons at the bottom right. The
// dialog takes the size its controls need and keeps it.
void TdlgRamp::LayOut()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *base = new QHBoxLayout;
    base->addWidget(m_lblBase);
    base->addWidget(m_pnlBase);
    base->addWidget(m_lblBaseWord);
    base->addStretch(1);
    base->addWidget(m_btnPick);
    layout->addLayout(base);
    auto *settings = new QGridLayout;
    const std::tuple<QLabel *, QSlider *, QWidget *> rows[] = {
        {m_dark.label, m_dark.slider, m_dark.number},
        {m_light.label, m_light.slider, m_light.number},
        {m_lblShift, m_sldShift, m_spnShift},
    };
    int row = 0;
    for (const auto &[label, slider, number] : rows) {
        settings->addWidget(label, row, 0);
        settings->addWidget(slider, row, 1);
        settings->addWidget(number, row, 2);
        ++row;
    }
    settings->setColumnStretch(1, 1);
    layout->addLayout(settings);
    m_imgRamp->setFixedSize(StripWidth, StripHeight);
    layout->addWidget(m_imgRamp, 0, Qt::AlignHCenter);
    layout->addWidget(m_lblShared);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);
}

// The least sizes grow with a font larger than the design font. The line under the strip has room for
// its longest text, so that the dialog keeps its size as the text comes and goes.
void TdlgRamp::FitToFont()
{
    const TFontScale scale = TFontScale::Of(*this);
    layout()->setContentsMargins(scale.X(DesignMargins.left()), scale.Y(DesignMargins.top()),
        scale.X(DesignMargins.right()), scale.Y(DesignMargins.bottom()));
    m_pnlBase->setFixedSize(scale.Size(BasePanelSize));
    for (QSlider *slider : {m_dark.slider, m_light.slider, m_sldShift})
        slider->setMinimumWidth(scale.X(SliderWidth));
    for (QAbstractSpinBox *number :
        std::initializer_list<QAbstractSpinBox *> {m_dark.number, m_light.number, m_spnShift})
        number->setMinimumWidth(scale.X(NumberWidth));
    for (QPushButton *button : {m_btnPick, m_btnOK, m_btnCancel})
        button->setMinimumSize(scale.Size(ButtonSize));
    m_lblShared->setMinimumSize(
        m_lblShared->fontMetrics().size(Qt::TextSingleLine, SharedText(ColorsPerHue - 1)));
}

void TdlgRamp::SetBase(Color15 base)
{
    m_base = base;
    QPalette swatch = m_pnlBase->palette();
    swatch.setColor(QPalette::Window, QColor(Color15ToColor(base)));
    m_pnlBase->setPalette(swatch);
    m_lblBaseWord->setText(QStringLiteral("%1").arg(base & 0x7fff, 4, 16, QLatin1Char('0')).toUpper());
    ShowRampOf(base);
}

TRampSettings TdlgRamp::Settings() const
{
    TRampSettings settings;
    settings.dark = m_dark.slider->value() / static_cast<long double>(Hundredths);
    settings.light = m_light.slider->value() / static_cast<long double>(Hundredths);
    settings.shift = m_sldShift->value();
    return settings;
}

// Makes the ramp of a base, the dialog's own or one being picked, and shows it.
void TdlgRamp::ShowRampOf(Color15 base)
{
    const TRamp before = m_result.colors;
    m_result = MakeRamp(base, Settings());
    m_lblShared->setText(SharedText(m_result.sharedSteps));
    m_imgRamp->update();
    if (m_result.colors != before)
        emit RampChanged(m_result.colors);
}

void TdlgRamp::btnPickClick()
{
    const auto follow = [this](TdlgColorSelect &selector) {
        connect(&selector, &TdlgColorSelect::WorkingColorChanged, this, &TdlgRamp::ShowRampOf);
    };
    if (const std::optional<Color15> picked = SelectColor15(m_base, this, follow))
        SetBase(*picked);
    else
        ShowRampOf(m_base); // back to the ramp of the base as it was
}

void TdlgRamp::imgRampPaint(QPainter &painter) const
{
    painter.fillRect(RectLTRB(0, 0, StripWidth, MarkRows), syslook::ButtonFace(palette()));
    for (int i = 0; i < ColorsPerHue; ++i) {
        const int x = SwatchWidth * i;
        painter.fillRect(RectLTRB(x, MarkRows, x + SwatchWidth, StripHeight),
            QColor(Color15ToColor(m_result.colors[std::size_t(i)])));
    }
    // A small triangle, point down, over the step that holds the base.
    const int x = SwatchWidth * m_result.baseIndex;
    const QColor mark = syslook::WindowText(palette());
    for (int row = 0; row < 4; ++row)
        painter.fillRect(RectLTRB(x + 1 + row, 1 + row, x + SwatchWidth - 1 - row, 2 + row), mark);
}

void TdlgRamp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_btnCancel)
        FitToFont();
}

} // namespace tint
