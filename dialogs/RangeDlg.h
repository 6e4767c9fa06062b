#pragma once

#include "colour/Color15bit.h"
#include "huefile/HueValue.h"

#include <QDialog>

#include <bitset>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QKeyEvent;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace tint {

class TdlgColorSelect;
class TdlgRange;

class TNameValidator;
class TPaintBox;

// Opens the Range Builder on a copy of one hue. Returns the edited hue on OK, also when nothing was
// changed, and std::nullopt on Cancel. The name it returns has at most 20 characters, all of which
// the file's code page holds. The dialog is released afterwards.
// prepare, when given, sees the dialog before it runs (to follow its signals).
std::optional<THueValue> EditHueEntry(const THueValue &hue, QWidget *parent = nullptr,
    const std::function<void(TdlgRange &dialog)> &prepare = {});

// The Range Builder: renames a hue, changes single colours through the Colour Selector and replaces
// a run of colours, marked by dragging across the swatch strip, by a gradient between its ends.
//
// The strip works from the keyboard too (it comes after the name in the tab order): Left, Right,
// Home and End move the run to one swatch as a press does, with Shift they extend it as a drag does,
// and Enter or Space opens the Colour Selector for the anchor swatch as a double-click does.
//
// Spread mixes the two end colours channel by channel. Shift+click on Spread (or Alt+Shift+S), or
// "Spread evenly in lightness" in the strip's context menu, mixes them in OKLab instead, so that the
// run's perceived lightness changes by even steps. A right press opens that menu on the run as it is
// marked.
//
// Ctrl+click on a swatch (or Ctrl+Space on the strip, for the anchor swatch) marks it as a stop, or
// takes the mark away; a stop shows as a small triangle over its swatch. With two stops or more,
// Spread (plain or even) fills each run between two neighbouring stops, from the first stop to the
// last, and the marked run does not count; with fewer it spreads the marked run. Stops belong to one
// edit: they are not part of the hue and go when the dialog closes.
//
// "Ramp..." opens the ramp maker on the anchor swatch's colour, and "Make ramp from this colour" in
// the strip's menu on the swatch under the pointer; while it is open the working hue follows the ramp
// it shows, and OK puts the ramp's 32 colours into the working copy (the name stays).
class TdlgRange : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgRange(QWidget *parent = nullptr);
    ~TdlgRange() override;

    // Starts the edit on a hue; its whole name is selected.
    void SetWorkingHue(const THueValue &hue);
    THueValue WorkingHue() const;
    int Anchor() const { return m_anchor; }
    int EndIndex() const { return m_endIndex; }
    bool IsStop(int index) const { return m_stops.test(std::size_t(index)); }

signals:
    // The working colours or the name have changed: by Spread, by a colour picked in the Colour
    // Selector, by colours taken from elsewhere, or by an edit of the name.
    void WorkingHueChanged(const tint::THueValue &hue);
    // The Colour Selector opened on the anchor swatch; it lives until its modal run ends.
    void ColorSelectorOpened(tint::TdlgColorSelect *dialog, int index);

public slots:
    void done(int result) override;
    // Replaces the 32 working colours as an edit does (bit 15 clear), for colours made elsewhere, such
    // as a ramp sampled from a picture; the name, the run and the stops stay. OK keeps them, Cancel
    // drops them.
    void TakeWorkingColors(const tint::TRamp &colors);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildControls();
    void BuildName();
    void BuildMemo();
    void PlaceControls();
    int HelpTextHeight(int memoWidth) const;
    QPushButton *AddButton(const QString &name, const QString &text);
    int RunLow() const { return std::min(m_anchor, m_endIndex); }
    int RunHigh() const { return std::max(m_anchor, m_endIndex); }
    void imgSpreadPaint(QPainter &painter) const;
    void imgSpreadMouseDown(QPoint p);
    void imgSpreadMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p);
    void imgSpreadDblClick();
    void imgSpreadKeyDown(QKeyEvent *key);
    void imgSpreadContextPopup(QPoint p);
    // Moves the run to one swatch, as a press does, or with extend moves only its end, as a drag does.
    void MoveRun(int index, bool extend);
    // Spread is there for a run of two swatches or more, or for two stops or more.
    void EnableSpread();
    void ToggleStop(int index);
    // The runs Spread fills, each as lo..hi: those between neighbouring stops when there are two
    // stops or more, else the marked run.
    std::vector<std::pair<int, int>> SpreadRuns() const;
    void btnFillClick();
    void SpreadEvenlyInLightness();
    void MakeRampAt(int index);
    void edtNameInputRejected();
    void SetColors(const std::array<Color15, ColorsPerHue> &colors);

    int m_anchor = 0;
    int m_endIndex = 0;
    std::array<Color15, ColorsPerHue> m_colors {};
    std::bitset<ColorsPerHue> m_stops;
    // Set by a press that marked a stop, so that a double-click it begins opens no Colour Selector.
    bool m_stopPress = false;
    // The swatch the strip's menu was opened on: the one under the pointer, or from the keyboard the
    // anchor.
    int m_menuIndex = 0;
    // The keys held when Spread was last pressed with the mouse or a key.
    Qt::KeyboardModifiers m_fillKeys;

    TPaintBox *m_imgSpread = nullptr;
    QLabel *m_lblName = nullptr;
    QLineEdit *m_edtName = nullptr;
    TNameValidator *m_nameValidator = nullptr;
    QLabel *m_lblNameHint = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnFill = nullptr;
    QPushButton *m_btnRamp = nullptr;
    QMenu *m_popSpread = nullptr;
    // The menu's Spread and Spread evenly in lightness.
    std::array<QAction *, 2> m_spreadActions {};
    QPlainTextEdit *m_memo1 = nullptr;
};

} // namespace tint
