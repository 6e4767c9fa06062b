#pragma once

#include "colour/Color15bit.h"
#include "huefile/HueRecords.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tint {

class TPaintBox;

// Opens the Range Builder on one entry of the hue table: its 32 colours and its 20-byte name field.
// The dialog works on copies; on OK the name (its first 20 characters) and the colours are written
// back and the result is true. Otherwise nothing is written. The dialog is released afterwards.
bool EditHueEntry(quint16_le *colours, char *name, QWidget *parent = nullptr);

// The Range Builder: renames a hue, changes single colours through the Colour Selector and replaces
// a run of colours, marked by dragging across the swatch strip, by a gradient between its ends.
class TdlgRange : public QDialog
{
    Q_OBJECT
public:
    using Swatches = std::array<Color15, ColorsPerHue>;

    explicit TdlgRange(QWidget *parent = nullptr);
    ~TdlgRange() override;

    void SetName(const QString &name);
    QString Name() const;
    void SetColours(const Swatches &colours);
    const Swatches &Colours() const { return m_colours; }
    int Anchor() const { return m_anchor; }
    int EndIndex() const { return m_endIndex; }

    TPaintBox *imgSpread() const { return m_imgSpread; }
    QLineEdit *edtName() const { return m_edtName; }
    QPushButton *btnFill() const { return m_btnFill; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    QPushButton *AddButton(const QString &text, QPoint at);
    int RunLow() const { return std::min(m_anchor, m_endIndex); }
    int RunHigh() const { return std::max(m_anchor, m_endIndex); }
    void imgSpreadPaint(QPainter &painter) const;
    void imgSpreadMouseDown(QPoint p);
    void imgSpreadMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p);
    void imgSpreadDblClick();
    void btnFillClick();
    // True when the key is to be discarded.
    bool edtNameKeyPress(const QKeyEvent &key) const;

    int m_anchor = 0;
    int m_endIndex = 0;
    Swatches m_colours {};

    TPaintBox *m_imgSpread = nullptr;
    QLineEdit *m_edtName = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnFill = nullptr;
    QPlainTextEdit *m_memo1 = nullptr;
};

} // namespace tint
