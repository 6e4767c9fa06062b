#include "RangeDlg.h"

#include "ColorDlg.h"
#include "RampDlg.h"
#include "RunModal.h"
#include "colour/Gradient.h"
#include "colour/Ramp.h"
#include "huefile/Cp1252.h"
#include "platform/Canvas.h"
#include "platform/FontScale.h"
#include "platform/SystemLook.h"
#include "widgets/PaintBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QValidator>

#include <utility>

namespace tint {

namespace {

constexpr int SwatchWidth = 10;
constexpr int StripWidth = SwatchWidth * ColorsPerHue;
constexpr int StripHeight = 49;

// The design of the dialog, for the design font; the strip is a picture and keeps its pixels.
constexpr int DesignWidth = 337;
constexpr QPoint NameLabelAt(8, 4);
constexpr QRect NameRect(48, 0, 281, 21);
constexpr QRect NameHintRect(48, 21, 281, 17);
constexpr int StripTop = 24;
constexpr int Gap = 4;
constexpr int MemoLeft = 8;
constexpr int MemoWidth = 321;
constexpr int MemoHeight = 41;
constexpr int ButtonsTop = 128;
constexpr QSize ButtonSize(75, 25);
constexpr int BottomMargin = 9;

// True when the file's code page has a byte for the character.
bool Cp1252Holds(char32_t c)
{
    return Cp1252Byte(c).has_value();
}

} // namespace

// Refuses any edit of the name that brings in a character the file cannot store, and remembers the
// first such character for the hint. Names set from a file are never validated (setText bypasses the
// validator), so every byte they came from is kept.
class TNameValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        for (const char32_t c : QStringView(input).toUcs4()) {
            if (!Cp1252Holds(c)) {
                m_refused = QString::fromUcs4(&c, 1);
                return Invalid;
            }
        }
        return Acceptable;
    }

    // The character of the last refusal, cleared by reading it; empty when none was refused.
    QString TakeRefused() { return std::exchange(m_refused, QString()); }

private:
    mutable QString m_refused;
};

std::optional<THueValue> EditHueEntry(
    const THueValue &hue, QWidget *parent, const std::function<void(TdlgRange &dialog)> &prepare)
{
    return RunModal<TdlgRange>(
        parent, [&hue](TdlgRange &dialog) { dialog.SetWorkingHue(hue); }, prepare, &TdlgRange::WorkingHue);
}

TdlgRange::TdlgRange(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("dlgRange"));
    setWindowTitle(tr("Range Builder"));
    setPalette(syslook::OnButtonFace(palette()));
    BuildControls();
}

TdlgRange::~TdlgRange() = default;

void TdlgRange::BuildControls()
{
    m_imgSpread = new TPaintBox(this);
    m_imgSpread->setObjectName(QStringLiteral("imgSpread"));
    m_imgSpread->setFocusPolicy(Qt::TabFocus);
    m_imgSpread->SetOnPaint([this](QPainter &painter) { imgSpreadPaint(painter); });
    m_imgSpread->setToolTip(tr("Ctrl+click marks a stop: with two or more, Spread fills between them"));
    connect(m_imgSpread, &TPaintBox::MouseDown, this,
        [this](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers keys, QPoint p) {
            m_stopPress = button == Qt::LeftButton && (keys & Qt::ControlModifier);
            // The right button opens the context menu on the run as it is marked.
            if (m_stopPress)
                ToggleStop(p.x() / SwatchWidth);
            else if (button != Qt::RightButton)
                imgSpreadMouseDown(p);
        });
    connect(m_imgSpread, &TPaintBox::MouseMove, this, &TdlgRange::imgSpreadMouseMove);
    connect(m_imgSpread, &TPaintBox::DblClick, this, [this] {
        if (!m_stopPress)
            imgSpreadDblClick();
    });
    m_imgSpread->installEventFilter(this);
    connect(m_imgSpread, &TPaintBox::KeyDown, this, &TdlgRange::imgSpreadKeyDown);
    m_imgSpread->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_imgSpread, &QWidget::customContextMenuRequested, this, &TdlgRange::imgSpreadContextPopup);
    m_popSpread = new QMenu(this);
    m_popSpread->setObjectName(QStringLiteral("popSpread"));
    m_spreadActions[0] = m_popSpread->addAction(tr("&Spread"), this, &TdlgRange::btnFillClick);
    m_spreadActions[0]->setObjectName(QStringLiteral("actSpread"));
    m_spreadActions[1] = m_popSpread->addAction(
        tr("Spread evenly in &lightness"), this, &TdlgRange::SpreadEvenlyInLightness);
    m_spreadActions[1]->setObjectName(QStringLiteral("actSpreadLightness"));
    m_popSpread->addSeparator();
    QAction *actMakeRamp = m_popSpread->addAction(
        tr("&Make ramp from this colour"), this, [this] { MakeRampAt(m_menuIndex); });
    actMakeRamp->setObjectName(QStringLiteral("actMakeRamp"));

    BuildName();
    m_btnFill = AddButton(QStringLiteral("btnFill"), tr("&Spread"));
    m_btnFill->setEnabled(false);
    m_btnFill->setToolTip(tr("Shift+click or Alt+Shift+S to spread evenly in lightness"));
    // Alt+S is the button's own; with Shift it spreads evenly, as Shift+click does.
    auto *evenKey = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_S), this);
    connect(evenKey, &QShortcut::activated, this, [this] {
        if (m_btnFill->isEnabled())
            SpreadEvenlyInLightness();
    });
    m_btnFill->installEventFilter(this);
    connect(m_btnFill, &QPushButton::clicked, this, [this] {
        if (std::exchange(m_fillKeys, {}) & Qt::ShiftModifier)
            SpreadEvenlyInLightness();
        else
            btnFillClick();
    });
    m_btnRamp = AddButton(QStringLiteral("btnRamp"), tr("&Ramp..."));
    m_btnRamp->setToolTip(tr("Make a ramp from the colour of the swatch the run starts at"));
    connect(m_btnRamp, &QPushButton::clicked, this, [this] { MakeRampAt(m_anchor); });
    m_btnOK = AddButton(QStringLiteral("btnOK"), tr("O&K"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_btnCancel = AddButton(QStringLiteral("btnCancel"), tr("&Cancel"));
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    BuildMemo();
    PlaceControls();
    // The hint is shown over the top of the strip, so it comes last.
    m_lblNameHint->raise();

    setTabOrder(m_edtName, m_imgSpread);
    setTabOrder(m_imgSpread, m_btnFill);
    setTabOrder(m_btnFill, m_btnRamp);
    setTabOrder(m_btnRamp, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);
    m_edtName->setFocus();
}

void TdlgRange::BuildName()
{
    m_lblName = new QLabel(tr("&Name"), this);
    m_lblName->setObjectName(QStringLiteral("lblName"));

    m_edtName = new QLineEdit(this);
    m_edtName->setObjectName(QStringLiteral("edtName"));
    m_edtName->setMaxLength(NameLength);
    m_nameValidator = new TNameValidator(m_edtName);
    m_edtName->setValidator(m_nameValidator);
    m_edtName->installEventFilter(this);
    m_lblName->setBuddy(m_edtName);
    connect(m_edtName, &QLineEdit::inputRejected, this, &TdlgRange::edtNameInputRejected);
    connect(m_edtName, &QLineEdit::textEdited, this, [this] { emit WorkingHueChanged(WorkingHue()); });

    // One line under the name that says why a key or a paste was refused; it goes at the next key or
    // when the name loses the focus.
    m_lblNameHint = new QLabel(this);
    m_lblNameHint->setObjectName(QStringLiteral("lblNameHint"));
    m_lblNameHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblNameHint->setForegroundRole(QPalette::ToolTipText);
    m_lblNameHint->setBackgroundRole(QPalette::ToolTipBase);
    m_lblNameHint->setAutoFillBackground(true);
    m_lblNameHint->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_lblNameHint->setIndent(2);
    m_lblNameHint->hide();
}

void TdlgRange::BuildMemo()
{
    m_memo1 = new QPlainTextEdit(this);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setReadOnly(true);
    // Only text to read: Tab passes it by.
    m_memo1->setFocusPolicy(Qt::NoFocus);
    m_memo1->setFrameShape(QFrame::NoFrame);
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo1->document()->setDocumentMargin(0);
    m_memo1->setBackgroundRole(QPalette::Window);
    m_memo1->viewport()->setBackgroundRole(QPalette::Window);
    m_memo1->setPlainText(tr("To spread a range from one color to another, click the starting color \n"
                             "and drag the mouse to the ending color; then click Spread.  To \n"
                             "change a color, double click on it."));
}

// Lays the dialog out for the font it shows: the design grows with a font larger than the design
// font. The help text's lines take what the face needs, which with larger faces, or the same face on
// another system, can be more than the design gives them: the memo grows to hold every line, and
// where it then reaches the buttons they move down and the dialog grows with them.
void TdlgRange::PlaceControls()
{
    const TFontScale scale = TFontScale::Of(*this);
    const int width = scale.X(DesignWidth);
    m_lblName->move(scale.Point(NameLabelAt));
    m_lblName->adjustSize();
    m_edtName->setGeometry(scale.Rect(NameRect));
    m_lblNameHint->setGeometry(scale.Rect(NameHintRect));
    const int stripTop = scale.Y(StripTop);
    m_imgSpread->setGeometry((width - StripWidth) / 2, stripTop, StripWidth, StripHeight);

    // The help text was laid out for a narrow face; a condensed one keeps its lines short here too.
    QFont narrow = font();
    narrow.setStretch(QFont::SemiCondensed);
    m_memo1->setFont(narrow);
    const int memoTop = stripTop + StripHeight + scale.Y(Gap);
    const int memoHeight = std::max(scale.Y(MemoHeight), HelpTextHeight(scale.X(MemoWidth)));
    m_memo1->setGeometry(scale.X(MemoLeft), memoTop, scale.X(MemoWidth), memoHeight);
    const int buttonsTop = std::max(scale.Y(ButtonsTop), memoTop + memoHeight + scale.Y(Gap));
    const std::pair<QPushButton *, int> buttons[]
        = {{m_btnFill, 8}, {m_btnRamp, 88}, {m_btnOK, 176}, {m_btnCancel, 256}};
    for (const auto &[button, left] : buttons)
        button->setGeometry(QRect(QPoint(scale.X(left), buttonsTop), scale.Size(ButtonSize)));
    setFixedSize(width, buttonsTop + scale.Y(ButtonSize.height() + BottomMargin));
}

// The height the help text takes in a memo of this width, in the memo's face: measured a little
// narrower than the memo, as its text leaves room for the cursor at line ends, and at the face's full
// line spacing, which is at least what the memo gives each line.
int TdlgRange::HelpTextHeight(int memoWidth) const
{
    const int wrapWidth = memoWidth - m_memo1->cursorWidth() - 1;
    const QRect wrapped = m_memo1->fontMetrics().boundingRect(
        QRect(0, 0, wrapWidth, QWIDGETSIZE_MAX), Qt::TextWordWrap, m_memo1->toPlainText());
    return wrapped.height() + 1;
}

QPushButton *TdlgRange::AddButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    return button;
}

void TdlgRange::SetWorkingHue(const THueValue &hue)
{
    m_edtName->setText(hue.Name.value_or(QString()));
    m_edtName->selectAll();
    m_colors = hue.Colors;
    m_stops.reset();
    EnableSpread();
    m_imgSpread->update();
}

THueValue TdlgRange::WorkingHue() const
{
    return {m_colors, m_edtName->text()};
}

void TdlgRange::SetColors(const std::array<Color15, ColorsPerHue> &colors)
{
    const bool changed = colors != m_colors;
    m_colors = colors;
    m_imgSpread->repaint();
    if (changed)
        emit WorkingHueChanged(WorkingHue());
}

void TdlgRange::TakeWorkingColors(const TRamp &colors)
{
    TRamp edited = colors;
    for (Color15 &c : edited)
        c &= 0x7fff;
    SetColors(edited);
}

void TdlgRange::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - frameGeometry().center() + pos());
}

void TdlgRange::imgSpreadPaint(QPainter &painter) const
{
    const int lo = RunLow();
    const int hi = RunHigh();
    const QColor face = syslook::ButtonFace(palette());
    painter.fillRect(RectLTRB(0, 0, SwatchWidth * lo, 10), face);
    painter.fillRect(RectLTRB(SwatchWidth * (hi + 1), 0, StripWidth, 10), face);
    painter.fillRect(
        RectLTRB(SwatchWidth * lo, 0, SwatchWidth * (hi + 1), 10), syslook::Highlight(palette()));

    const int bottom = m_imgSpread->height();
    for (int i = 0; i < ColorsPerHue; ++i) {
        const int x = SwatchWidth * i;
        painter.fillRect(
            RectLTRB(x, 12, x + SwatchWidth, bottom), QColor(Color15ToColor(m_colors[std::size_t(i)])));
        FillLineTo(painter, {x, 13}, {x, 10}, Qt::black);
        FillLineTo(painter, {x, 10}, {x + 10, 10}, Qt::black);
        FillLineTo(painter, {x + 9, 13}, {x + 9, 11}, Qt::white);
        FillLineTo(painter, {x + 9, 11}, {x + 1, 11}, Qt::white);
    }
    // Each stop: a small triangle, point down, on the bar above its swatch.
    for (int i = 0; i < ColorsPerHue; ++i) {
        if (!IsStop(i))
            continue;
        const int x = SwatchWidth * i;
        const bool inRun = i >= lo && i <= hi;
        const QColor mark = inRun ? syslook::HighlightText(palette()) : syslook::WindowText(palette());
        for (int row = 0; row < 4; ++row)
            painter.fillRect(RectLTRB(x + 1 + row, 2 + row, x + SwatchWidth - 1 - row, 3 + row), mark);
    }
    // The keyboard's place: a dotted frame on the bar above the swatch the run ends at.
    if (m_imgSpread->hasFocus())
        DrawFocusFrame(painter, QRect(SwatchWidth * m_endIndex, 0, SwatchWidth, 10), Qt::black);
}

void TdlgRange::imgSpreadMouseDown(QPoint p)
{
    const int i = p.x() / SwatchWidth;
    m_anchor = i;
    m_endIndex = i;
    m_anchor = std::clamp(m_anchor, 0, ColorsPerHue - 1);
    EnableSpread();
    m_imgSpread->repaint();
}

void TdlgRange::imgSpreadMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p)
{
    // A press that marked a stop marks no run, also when Ctrl is let go before the button.
    if (buttons != Qt::LeftButton || keys != Qt::NoModifier || m_stopPress)
        return;
    const int i = p.x() / SwatchWidth;
    // The unclamped index is compared, so moves beyond either end keep taking this step.
    if (i == m_endIndex)
        return;
    m_endIndex = std::clamp(i, 0, ColorsPerHue - 1);
    EnableSpread();
    m_imgSpread->repaint();
}

void TdlgRange::imgSpreadDblClick()
{
    const int index = m_anchor;
    const auto announce
        = [this, index](TdlgColorSelect &dialog) { emit ColorSelectorOpened(&dialog, index); };
    if (const std::optional<Color15> c = SelectColor15(m_colors[std::size_t(index)], this, announce)) {
        auto colors = m_colors;
        colors[std::size_t(m_anchor)] = *c;
        SetColors(colors);
    }
}

void TdlgRange::imgSpreadKeyDown(QKeyEvent *key)
{
    const Qt::KeyboardModifiers keys = key->modifiers() & ~Qt::KeypadModifier;
    if (keys == Qt::ControlModifier && key->key() == Qt::Key_Space) {
        key->accept();
        ToggleStop(m_anchor);
        return;
    }
    if (keys != Qt::NoModifier && keys != Qt::ShiftModifier)
        return;
    const bool extend = keys == Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Left:
        MoveRun(m_endIndex - 1, extend);
        break;
    case Qt::Key_Right:
        MoveRun(m_endIndex + 1, extend);
        break;
    case Qt::Key_Home:
        MoveRun(0, extend);
        break;
    case Qt::Key_End:
        MoveRun(ColorsPerHue - 1, extend);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (extend)
            return;
        key->accept();
        imgSpreadDblClick();
        return;
    default:
        return;
    }
    key->accept();
}

void TdlgRange::MoveRun(int index, bool extend)
{
    const int i = std::clamp(index, 0, ColorsPerHue - 1);
    if (!extend)
        m_anchor = i;
    m_endIndex = i;
    EnableSpread();
    m_imgSpread->repaint();
}

void TdlgRange::EnableSpread()
{
    m_btnFill->setEnabled(m_endIndex != m_anchor || m_stops.count() >= 2);
}

void TdlgRange::ToggleStop(int index)
{
    m_stops.flip(std::size_t(std::clamp(index, 0, ColorsPerHue - 1)));
    EnableSpread();
    m_imgSpread->repaint();
}

std::vector<std::pair<int, int>> TdlgRange::SpreadRuns() const
{
    std::vector<std::pair<int, int>> runs;
    int last = -1;
    for (int i = 0; i < ColorsPerHue; ++i) {
        if (!IsStop(i))
            continue;
        if (last >= 0)
            runs.emplace_back(last, i);
        last = i;
    }
    if (runs.empty())
        runs.emplace_back(RunLow(), RunHigh());
    return runs;
}

void TdlgRange::btnFillClick()
{
    auto colors = m_colors;
    for (const auto &[lo, hi] : SpreadRuns())
        SpreadColors(colors.data(), lo, hi);
    SetColors(colors);
}

void TdlgRange::SpreadEvenlyInLightness()
{
    TRamp colors = m_colors;
    for (const auto &[lo, hi] : SpreadRuns())
        SpreadInLightness(colors, lo, hi);
    SetColors(colors);
}

// While the ramp maker is open the working hue follows its ramp; Cancel goes back to the working copy.
void TdlgRange::MakeRampAt(int index)
{
    const auto follow = [this](TdlgRamp &maker) {
        connect(&maker, &TdlgRamp::RampChanged, this, [this](const TRamp &ramp) {
            emit WorkingHueChanged({ramp, m_edtName->text()});
        });
        emit WorkingHueChanged({maker.Result().colors, m_edtName->text()});
    };
    if (const std::optional<TRamp> ramp = MakeRampFrom(m_colors[std::size_t(index)], this, follow))
        SetColors(*ramp);
    else
        emit WorkingHueChanged(WorkingHue());
}

void TdlgRange::imgSpreadContextPopup(QPoint p)
{
    // Both spreads need what the button needs.
    for (QAction *action : m_spreadActions)
        action->setEnabled(m_btnFill->isEnabled());
    m_popSpread->popup(m_imgSpread->mapToGlobal(p));
}

void TdlgRange::edtNameInputRejected()
{
    const QString refused = m_nameValidator->TakeRefused();
    m_lblNameHint->setText(refused.isEmpty() ? tr("A hue name holds at most %1 characters").arg(NameLength)
                                             : tr("\"%1\" cannot be stored in a hue name").arg(refused));
    m_lblNameHint->show();
}

void TdlgRange::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_memo1)
        PlaceControls();
}

void TdlgRange::done(int result)
{
    m_stops.reset();
    QDialog::done(result);
}

bool TdlgRange::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imgSpread && event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        m_menuIndex = menu->reason() == QContextMenuEvent::Mouse
            ? std::clamp(menu->pos().x() / SwatchWidth, 0, ColorsPerHue - 1)
            : m_anchor;
    }
    // Hidden before the edit handles the key, which shows it again when it refuses the key too.
    const bool keyOrLeave = event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut;
    if (watched == m_edtName && keyOrLeave)
        m_lblNameHint->hide();
    // A button reports no keys with its click: they are taken from the release or key that clicks it.
    const bool clicks = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
    if (watched == m_btnFill && clicks)
        m_fillKeys = static_cast<QInputEvent *>(event)->modifiers();
    return QDialog::eventFilter(watched, event);
}

} // namespace tint
