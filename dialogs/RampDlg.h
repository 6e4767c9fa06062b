#pragma once

#include "colour/Color15bit.h"
#include "colour/Ramp.h"

#include <QDialog>

#include <functional>
#include <optional>

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tint {

class TPaintBox;
class TdlgRamp;

// Opens the ramp maker on a base colour. Returns the ramp's 32 colours on OK and std::nullopt on
// Cancel. prepare, when given, sees the dialog before it runs (to follow its signals). The dialog is
// released afterwards.
std::optional<TRamp> MakeRampFrom(
    Color15 base, QWidget *parent = nullptr, const std::function<void(TdlgRamp &dialog)> &prepare = {});

// The ramp maker: a hue's 32 colours made from a base colour, the lightness of the dark end and of the
// light end and the hue shift, each a slider with its number beside it, kept in step. The strip under
// them shows the ramp as it changes, with a mark over the base's step, and the line below it says when
// steps share a colour. "Pick..." chooses the base in the Colour Selector, and the ramp follows the
// colour picked there. The dark end stays at least 0.01 below the light end: a slider or a number
// that would pass the other end stops there, so the settings always make a ramp.
class TdlgRamp : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgRamp(QWidget *parent = nullptr);
    ~TdlgRamp() override;

    void SetBase(Color15 base);
    Color15 Base() const { return m_base; }
    TRampSettings Settings() const;
    // The ramp the base and the settings make.
    const TRampResult &Result() const { return m_result; }

signals:
    // The ramp's colours have changed: by a setting, by a new base, or by the colour shown in the
    // Colour Selector while the base is picked.
    void RampChanged(const tint::TRamp &colors);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct TLightnessRow
    {
        QLabel *label = nullptr;
        QSlider *slider = nullptr;
        QDoubleSpinBox *number = nullptr;
    };

    void BuildControls();
    void BuildBase();
    TLightnessRow AddLightnessRow(const QString &name, const QString &text, int hundredths);
    void BuildShift();
    void LayOut();
    void FitToFont();
    // Keeps the dark end below the light one: the end that moved is set back to 0.01 short of the
    // other. True when it was set back.
    bool KeepEndsApart(const QSlider *moved);
    void btnPickClick();
    void ShowRampOf(Color15 base);
    void imgRampPaint(QPainter &painter) const;

    Color15 m_base = 0;
    TRampResult m_result;

    QLabel *m_lblBase = nullptr;
    QFrame *m_pnlBase = nullptr;
    QLabel *m_lblBaseWord = nullptr;
    QPushButton *m_btnPick = nullptr;
    TLightnessRow m_dark;
    TLightnessRow m_light;
    QLabel *m_lblShift = nullptr;
    QSlider *m_sldShift = nullptr;
    QSpinBox *m_spnShift = nullptr;
    TPaintBox *m_imgRamp = nullptr;
    QLabel *m_lblShared = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

} // namespace tint
