#pragma once

#include "colour/Color15bit.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace tint {

class TIntSatSelect;
class TPaintBox;

// Opens the Colour Selector on colour. On OK stores the chosen colour (bit 15 clear) into colour and
// returns true; otherwise leaves it unchanged and returns false. The dialog is released afterwards.
bool SelectColor15(Color15 &colour, QWidget *parent = nullptr);

// The Colour Selector: a hue wheel with the intensity/saturation triangle inside it, readouts of the
// colour as channels and as a hexadecimal word. It draws its own black frame and flat title bar.
class TdlgColorSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgColorSelect(QWidget *parent = nullptr);
    ~TdlgColorSelect() override;

    // Sets the wheel, the triangle, the readouts and ResultColor from a colour word.
    void LoadColor(Color15 colour);

    int SelHue() const { return m_selHue; }
    int SelIntensity() const { return m_selIntensity; }
    int SelSaturation() const { return m_selSaturation; }
    Color15 ResultColor() const { return Color15(m_resultColor); }
    bool Active() const { return m_active; }

    // The controls, for the window's own painting and for tests.
    TPaintBox *imgHue() const { return m_imgHue; }
    TIntSatSelect *IntSatSelect() const { return m_intSatSelect; }
    TPaintBox *imgHueTag() const { return m_imgHueTag; }
    TPaintBox *imgIntTag() const { return m_imgIntTag; }
    QLineEdit *edtRed() const { return m_edtRed; }
    QLineEdit *edtGreen() const { return m_edtGreen; }
    QLineEdit *edtBlue() const { return m_edtBlue; }
    QLineEdit *edtHex() const { return m_edtHex; }
    QFrame *pnlColor() const { return m_pnlColor; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    // The client area inside the frame, 481 x 337.
    QWidget *Client() const { return m_client; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void BuildControls();
    QLabel *AddLabel(const QString &text, QPoint at);
    QLineEdit *AddReadout(QPoint at);
    void imgHueMouseDown(Qt::MouseButton button, QPoint p);
    void imgHueMouseMove(Qt::MouseButtons buttons, QPoint p);
    void ChangeHue(int h);
    void PlaceHueMarker(int h);
    void IntSatSelectIntSatChange(int x, int y, int r, int g, int b);
    void PaintFrame(QPainter &painter) const;

    int m_selHue = 0;
    int m_selIntensity = 0;
    int m_selSaturation = 0;
    int m_resultColor = 0;
    bool m_active = false;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    QString m_captionText;
    quint8 m_red = 0;
    quint8 m_green = 0;
    quint8 m_blue = 0;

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
    QFrame *m_pnlColor = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

} // namespace tint
