#pragma once

#include "colour/Color15bit.h"
#include "colour/WheelGeometry.h"
#include "platform/ScreenColor.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class QTimer;

namespace tint {

class TIntSatSelect;
class TKeyboardMove;
class TPaintBox;

class TdlgColorSelect;

// Opens the Colour Selector on colour. Returns the chosen colour (bit 15 clear) on OK, also when it
// was not changed, and std::nullopt on Cancel. prepare, when given, sees the dialog before it runs
// (to follow its signals). The dialog is released afterwards.
std::optional<Color15> SelectColor15(Color15 color, QWidget *parent = nullptr,
    const std::function<void(TdlgColorSelect &dialog)> &prepare = {});

// The Colour Selector: a hue wheel with the intensity/saturation triangle inside it, readouts of the
// colour as channels and as a hexadecimal word. It draws its own black frame and flat title bar.
//
// Everything works from the keyboard too. The readouts take a typed channel (0 to 31) or colour word
// (up to four hex digits, at most 7FFF), loaded on Enter or on leaving the field; a value out of
// range is shown in red and changes nothing. The wheel and the triangle take the focus by Tab: on the
// wheel Left and Right step the hue by one, PageDown and PageUp by ten; on the triangle the arrows
// move one level. Alt+F7 or Alt+Space starts moving the window with the arrow keys.
//
// "Pick from Screen" takes a colour from anywhere on the screen: the pointer becomes a cross, the
// colour under it shows in the selector as it moves, quantised as palette import does; a left click
// (or Enter) takes it, and Esc (or any other button) goes back to the colour the selector had. Where
// the platform keeps the screen to itself the button is disabled and its tooltip says so.
class TdlgColorSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgColorSelect(QWidget *parent = nullptr);
    ~TdlgColorSelect() override;

    // Sets the wheel, the triangle, the readouts and ResultColor from a colour word.
    void LoadColor(Color15 color);

    int SelHue() const { return m_selHue; }
    int SelIntensity() const { return m_selIntensity; }
    int SelSaturation() const { return m_selSaturation; }
    Color15 ResultColor() const { return Color15(m_resultColor); }
    // Replaces the platform's screen reader, and enables or disables Pick from Screen by it.
    void SetScreenReader(TScreenReader reader);
    bool PickingFromScreen() const { return m_pickStart.has_value(); }
    bool Active() const { return m_active; }

signals:
    // The chosen colour has changed: by the wheel, the triangle, a typed readout or LoadColor.
    void WorkingColorChanged(tint::Color15 color);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void BuildReadouts();
    void BuildPickButton();
    QLabel *AddLabel(const QString &text, QLineEdit *buddy);
    QLineEdit *AddReadout(const QString &name, const QString &pattern);
    void PlaceTexts();
    void imgHuePaint(QPainter &painter);
    void imgHueMouseDown(Qt::MouseButton button, QPoint p);
    void imgHueMouseMove(Qt::MouseButtons buttons, QPoint p);
    void imgHueKeyDown(QKeyEvent *key);
    void ChangeHue(int h);
    // Sets the wheel and the triangle to a hue and levels; SelIntensity and SelSaturation take the levels.
    void ApplySelection(const THueIntSat &selection);
    void btnPickClick();
    void ShowScreenColor(QPoint global);
    // Ends a pick from the screen, keeping the colour shown or going back to the one before it.
    void EndScreenPick(bool take);
    void PlaceHueMarker(int h);
    void IntSatSelectIntSatChange(int x, int y, int r, int g, int b);
    void ShowReadouts(int r, int g, int b);
    // Loads the colour typed into a readout, or marks the readout refused; true when it was loaded.
    bool ReadoutCommit(QLineEdit *edit);
    std::optional<Color15> TypedColor(QLineEdit *edit) const;
    void PaintFrame(QPainter &painter) const;

    int m_selHue = 0;
    int m_selIntensity = 0;
    int m_selSaturation = 0;
    int m_resultColor = 0;
    bool m_active = false;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    int m_captionHeight = 0;
    QString m_captionText;
    quint8 m_red = 0;
    quint8 m_green = 0;
    quint8 m_blue = 0;
    // Set while a change comes from the keyboard, which keeps the focus where it is.
    bool m_keyboardPick = false;

    // What a pick from the screen goes back to on Esc: the wheel and the triangle as they stood, and
    // the levels LoadColor passed.
    struct TPickStart
    {
        THueIntSat shown;
        THueIntSat loaded;
    };
    TScreenReader m_screen;
    std::optional<TPickStart> m_pickStart;
    QPoint m_pickPointer;
    // Polls the pointer while picking, for platforms that send no moves from outside the window.
    QTimer *m_pickPoll = nullptr;

    QImage m_wheel;
    QWidget *m_client = nullptr;
    TPaintBox *m_imgHue = nullptr;
    TIntSatSelect *m_intSatSelect = nullptr;
    TPaintBox *m_imgHueTag = nullptr;
    TPaintBox *m_imgIntTag = nullptr;
    QLineEdit *m_edtRed = nullptr;
    QLineEdit *m_edtGreen = nullptr;
    QLineEdit *m_edtBlue = nullptr;
    QLineEdit *m_edtHex = nullptr;
    QFrame *m_bevel2 = nullptr;
    QFrame *m_pnlColor = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnPick = nullptr;
    TKeyboardMove *m_move = nullptr;
};

} // namespace tint
