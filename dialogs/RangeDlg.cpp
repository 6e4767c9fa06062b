#include "RangeDlg.h"

#include "ColorDlg.h"
#include "colour/Gradient.h"
#include "huefile/HueTable.h"
#include "platform/Canvas.h"
#include "platform/SystemLook.h"
#include "widgets/PaintBox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace tint {

namespace {

constexpr int SwatchWidth = 10;
constexpr int StripWidth = SwatchWidth * ColorsPerHue;

} // namespace

bool EditHueEntry(quint16_le *colours, char *name, QWidget *parent)
{
    auto *dialog = new TdlgRange(parent);
    dialog->SetName(ReadName(name));
    TdlgRange::Swatches copy;
    std::copy(colours, colours + ColorsPerHue, copy.begin());
    dialog->SetColours(copy);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) {
        WriteName(name, dialog->Name());
        std::copy(dialog->Colours().begin(), dialog->Colours().end(), colours);
    }
    dialog->deleteLater();
    return ok;
}

TdlgRange::TdlgRange(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Range Builder"));
    setFont(syslook::DialogFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, syslook::ButtonFace(face));
    setPalette(face);
    setFixedSize(337, 162);
    BuildControls();
}

TdlgRange::~TdlgRange() = default;

void TdlgRange::BuildControls()
{
    m_imgSpread = new TPaintBox(this);
    m_imgSpread->setGeometry(8, 24, StripWidth, 49);
    m_imgSpread->SetOnPaint([this](QPainter &painter) { imgSpreadPaint(painter); });
    m_imgSpread->SetOnMouseDown([this](Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint p) {
        imgSpreadMouseDown(p);
    });
    m_imgSpread->SetOnMouseMove([this](Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p) {
        imgSpreadMouseMove(buttons, keys, p);
    });
    m_imgSpread->SetOnDblClick([this] { imgSpreadDblClick(); });

    auto *lblName = new QLabel(tr("&Name"), this);
    lblName->move(8, 4);
    lblName->adjustSize();

    m_edtName = new QLineEdit(this);
    m_edtName->setGeometry(48, 0, 281, 21);
    m_edtName->installEventFilter(this);
    lblName->setBuddy(m_edtName);

    m_btnFill = AddButton(tr("&Spread"), {8, 128});
    m_btnFill->setEnabled(false);
    connect(m_btnFill, &QPushButton::clicked, this, [this] { btnFillClick(); });
    m_btnOK = AddButton(tr("O&K"), {176, 128});
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_btnCancel = AddButton(tr("&Cancel"), {256, 128});
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_memo1 = new QPlainTextEdit(this);
    m_memo1->setReadOnly(true);
    m_memo1->setFrameShape(QFrame::NoFrame);
    m_memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo1->document()->setDocumentMargin(0);
    // The help text was laid out for a narrow face; a condensed one keeps its three lines within the memo
    // here too.
    QFont narrow = font();
    narrow.setStretch(QFont::SemiCondensed);
    m_memo1->setFont(narrow);
    m_memo1->setBackgroundRole(QPalette::Window);
    m_memo1->viewport()->setBackgroundRole(QPalette::Window);
    m_memo1->setGeometry(8, 80, 321, 41);
    m_memo1->setPlainText(tr("To spread a range from one color to another, click the starting color ")
        + QLatin1Char('\n') + tr("and drag the mouse to the ending color; then click Spread.  To ")
        + QLatin1Char('\n') + tr("change a color, double click on it."));

    setTabOrder(m_edtName, m_btnFill);
    setTabOrder(m_btnFill, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);
    setTabOrder(m_btnCancel, m_memo1);
    m_edtName->setFocus();
}

QPushButton *TdlgRange::AddButton(const QString &text, QPoint at)
{
    auto *button = new QPushButton(text, this);
    button->setGeometry(QRect(at, QSize(75, 25)));
    return button;
}

void TdlgRange::SetName(const QString &name)
{
    m_edtName->setText(name);
    m_edtName->selectAll();
}

QString TdlgRange::Name() const
{
    return m_edtName->text();
}

void TdlgRange::SetColours(const Swatches &colours)
{
    m_colours = colours;
    m_imgSpread->update();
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
            RectLTRB(x, 12, x + SwatchWidth, bottom), QColor(Color15ToColor(m_colours[std::size_t(i)])));
        painter.setPen(QPen(Qt::black, 0));
        DrawLineTo(painter, {x, 13}, {x, 10});
        DrawLineTo(painter, {x, 10}, {x + 10, 10});
        painter.setPen(QPen(Qt::white, 0));
        DrawLineTo(painter, {x + 9, 13}, {x + 9, 11});
        DrawLineTo(painter, {x + 9, 11}, {x + 1, 11});
    }
}

void TdlgRange::imgSpreadMouseDown(QPoint p)
{
    const int i = p.x() / SwatchWidth;
    m_anchor = i;
    m_endIndex = i;
    m_btnFill->setEnabled(false);
    m_anchor = std::clamp(m_anchor, 0, ColorsPerHue - 1);
    m_imgSpread->repaint();
}

void TdlgRange::imgSpreadMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint p)
{
    if (buttons != Qt::LeftButton || keys != Qt::NoModifier)
        return;
    const int i = p.x() / SwatchWidth;
    // The unclamped index is compared, so moves beyond either end keep taking this step.
    if (i == m_endIndex)
        return;
    m_endIndex = std::clamp(i, 0, ColorsPerHue - 1);
    m_btnFill->setEnabled(m_endIndex != m_anchor);
    m_imgSpread->repaint();
}

void TdlgRange::imgSpreadDblClick()
{
    Color15 c = m_colours[std::size_t(m_anchor)];
    if (SelectColor15(c, this)) {
        m_colours[std::size_t(m_anchor)] = c;
        m_imgSpread->repaint();
    }
}

void TdlgRange::btnFillClick()
{
    SpreadColours(m_colours.data(), RunLow(), RunHigh());
    m_imgSpread->repaint();
}

bool TdlgRange::edtNameKeyPress(const QKeyEvent &key) const
{
    const QString text = key.text();
    const bool typesACharacter = !text.isEmpty() && text.front().isPrint();
    return typesACharacter && m_edtName->text().size() >= NameLength && !m_edtName->hasSelectedText();
}

bool TdlgRange::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edtName && event->type() == QEvent::KeyPress)
        return edtNameKeyPress(static_cast<const QKeyEvent &>(*event));
    return QDialog::eventFilter(watched, event);
}

} // namespace tint
