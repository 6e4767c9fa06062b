#include "ColorDlg.h"

#include "RunModal.h"
#include "exchange/PaletteFormats.h"
#include "platform/Canvas.h"
#include "platform/FontScale.h"
#include "platform/KeyboardMove.h"
#include "platform/SystemLook.h"
#include "widgets/IntSatSelect.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>

#include <array>
#include <cmath>

namespace tint {

namespace {

constexpr int WheelRadius = 150;
constexpr int WheelRing = 30;
constexpr int MarkerRadius = 135;
// The design of the client area, for the design font. The pictures (the wheel, the triangle and the
// markers) keep their pixels at any font; the column of texts right of the wheel grows with the font,
// and the client and the title bar with it.
constexpr QSize ClientSize(481, 337);
constexpr int ColumnLeft = 312;
constexpr QPoint WheelAt(8, 5);
constexpr QSize ReadoutSize(100, 21);
constexpr QRect Bevel2Rect(312, 82, 161, 5);
constexpr QRect ColorPanelRect(314, 210, 87, 120);
constexpr QRect OkRect(408, 240, 67, 25);
constexpr QRect CancelRect(408, 272, 67, 25);
constexpr QRect PickRect(312, 178, 161, 25);
constexpr int PickPollMs = 25;
constexpr QRgb Silver = qRgb(192, 192, 192);
constexpr QRgb Refused = qRgb(255, 64, 64);

using MarkerRows = std::array<const char *, 8>;

// K black, Y yellow, - transparent.
constexpr MarkerRows HueTagRows
    = {"--KKKK--", "-KYYYYK-", "KYYYYYYK", "KYYYYYYK", "KYYYYYYK", "KYYYYYYK", "-KYYYYK-", "--KKKK--"};
constexpr MarkerRows IntTagRows
    = {"---KK---", "--KYYK--", "-KYYYYK-", "KYYYYYYK", "KYYYYYYK", "-KYYYYK-", "--KYYK--", "---KK---"};

QImage MarkerImage(const MarkerRows &rows)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const char c = rows[std::size_t(y)][x];
            image.setPixel(x, y, c == 'K' ? qRgb(0, 0, 0) : c == 'Y' ? qRgb(255, 255, 0) : qRgba(0, 0, 0, 0));
        }
    }
    return image;
}

// A marker is only a picture: presses go to whatever lies under it.
TPaintBox *AddMarker(QWidget *parent, const QString &name, const MarkerRows &rows, QPoint at)
{
    auto *marker = new TPaintBox(parent);
    marker->setObjectName(name);
    marker->setGeometry(QRect(at, QSize(8, 8)));
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->SetOnPaint([image = MarkerImage(rows)](QPainter &painter) { painter.drawImage(0, 0, image); });
    return marker;
}

void SetColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// A readout's text is red while it holds a refused value, white otherwise. The palette is only touched
// when the mark changes: readouts are rewritten for every pick.
void MarkRefused(QLineEdit *edit, bool refused)
{
    const QColor text = refused ? QColor(Refused) : QColor(Qt::white);
    if (edit->palette().color(QPalette::Text) != text)
        SetColor(edit, QPalette::Text, text);
}

// The wheel for a device pixel ratio: painted with the radius and ring width in device pixels, so
// that its edges are as sharp as the screen allows, and shown at the logical 300 x 300.
QImage HueWheel(qreal ratio, QRgb background)
{
    const int radius = int(std::lround(WheelRadius * ratio));
    QImage wheel(2 * radius, 2 * radius, QImage::Format_RGB32);
    QPainter painter(&wheel);
    DrawHueWheel(painter, radius, int(std::lround(WheelRing * ratio)), background);
    painter.end();
    wheel.setDevicePixelRatio(ratio);
    return wheel;
}

} // namespace

std::optional<Color15> SelectColor15(
    Color15 color, QWidget *parent, const std::function<void(TdlgColorSelect &dialog)> &prepare)
{
    return RunModal<TdlgColorSelect>(
        parent, [color](TdlgColorSelect &dialog) { dialog.LoadColor(color); }, prepare,
        &TdlgColorSelect::ResultColor);
}

TdlgColorSelect::TdlgColorSelect(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("dlgColorSelect"));
    setWindowTitle(tr("Color Selector"));
    SetColor(this, QPalette::Window, Qt::black);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("pnlClient"));
    m_client->setAutoFillBackground(true);
    BuildControls();
    PlaceTexts();
    SetScreenReader(PlatformScreenReader());
    m_move = new TKeyboardMove(this);
    connect(m_move, &TKeyboardMove::MovingChanged, this, [this] { update(); });
    m_edtRed->setFocus();
}

TdlgColorSelect::~TdlgColorSelect() = default;

void TdlgColorSelect::BuildControls()
{
    // Created in drawing order: later siblings are drawn over earlier ones.
    m_imgHue = new TPaintBox(m_client);
    m_imgHue->setObjectName(QStringLiteral("imgHue"));
    m_imgHue->setGeometry(QRect(WheelAt, QSize(300, 300)));
    m_imgHue->setFocusPolicy(Qt::TabFocus);
    m_imgHue->SetOnPaint([this](QPainter &painter) { imgHuePaint(painter); });
    connect(m_imgHue, &TPaintBox::MouseDown, this,
        [this](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint p) {
            imgHueMouseDown(button, p);
        });
    connect(m_imgHue, &TPaintBox::MouseMove, this,
        [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint p) { imgHueMouseMove(buttons, p); });
    connect(m_imgHue, &TPaintBox::KeyDown, this, &TdlgColorSelect::imgHueKeyDown);

    m_intSatSelect = new TIntSatSelect(m_client);
    m_intSatSelect->setObjectName(QStringLiteral("IntSatSelect"));
    m_intSatSelect->setGeometry(86, 91, 128, 128);
    m_intSatSelect->SetIntensity(31);
    connect(m_intSatSelect, &TIntSatSelect::OnIntSatChange, this, &TdlgColorSelect::IntSatSelectIntSatChange);

    BuildReadouts();
    m_pnlColor = new QFrame(m_client);
    m_pnlColor->setObjectName(QStringLiteral("pnlColor"));
    // A one-pixel border in the shadow colour keeps black visible on the black dialog.
    m_pnlColor->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pnlColor->setLineWidth(1);
    SetColor(m_pnlColor, QPalette::WindowText, syslook::ButtonShadow(palette()));
    m_pnlColor->setAutoFillBackground(true);
    m_btnOK = new QPushButton(tr("O&K"), m_client);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_btnCancel = new QPushButton(tr("&Cancel"), m_client);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(m_edtRed, m_edtGreen);
    setTabOrder(m_edtGreen, m_edtBlue);
    setTabOrder(m_edtBlue, m_edtHex);
    setTabOrder(m_edtHex, m_imgHue);
    setTabOrder(m_imgHue, m_intSatSelect);
    setTabOrder(m_intSatSelect, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);
    BuildPickButton();
}

void TdlgColorSelect::BuildPickButton()
{
    m_btnPick = new QPushButton(tr("Pick from &Screen"), m_client);
    m_btnPick->setObjectName(QStringLiteral("btnPick"));
    m_btnPick->setAutoDefault(false);
    connect(m_btnPick, &QPushButton::clicked, this, &TdlgColorSelect::btnPickClick);
    setTabOrder(m_btnCancel, m_btnPick);
    m_pickPoll = new QTimer(this);
    m_pickPoll->setInterval(PickPollMs);
    connect(m_pickPoll, &QTimer::timeout, this, [this] {
        if (QCursor::pos() != m_pickPointer)
            ShowScreenColor(QCursor::pos());
    });
}

void TdlgColorSelect::SetScreenReader(TScreenReader reader)
{
    m_screen = std::move(reader);
    m_btnPick->setEnabled(m_screen.Unavailable.isEmpty());
    m_btnPick->setToolTip(m_screen.Unavailable.isEmpty()
            ? tr("The pointer becomes a cross: click to take the colour under it, Esc goes back")
            : m_screen.Unavailable);
}

void TdlgColorSelect::BuildReadouts()
{
    const QString channel = QStringLiteral("[0-9]{0,2}");
    m_edtRed = AddReadout(QStringLiteral("edtRed"), channel);
    m_edtGreen = AddReadout(QStringLiteral("edtGreen"), channel);
    m_edtBlue = AddReadout(QStringLiteral("edtBlue"), channel);
    m_edtHex = AddReadout(QStringLiteral("edtHex"), QStringLiteral("[0-9A-Fa-f]{0,4}"));
    // The range goes with every readout, so that a value shown in red says what it should have been.
    for (QLineEdit *edit : {m_edtRed, m_edtGreen, m_edtBlue})
        edit->setToolTip(tr("0 to 31"));
    m_edtHex->setToolTip(tr("0 to 7FFF"));
    // The readouts are child windows above the pictures below, whatever their order of creation.
    AddLabel(tr("&Red"), m_edtRed)->setObjectName(QStringLiteral("lblRed"));
    AddLabel(tr("&Green"), m_edtGreen)->setObjectName(QStringLiteral("lblGreen"));
    AddLabel(tr("&Blue"), m_edtBlue)->setObjectName(QStringLiteral("lblBlue"));
    m_imgHueTag = AddMarker(m_client, QStringLiteral("imgHueTag"), HueTagRows, {48, 32});
    m_imgIntTag = AddMarker(m_client, QStringLiteral("imgIntTag"), IntTagRows, {156, 184});
    m_bevel2 = new QFrame(m_client);
    m_bevel2->setObjectName(QStringLiteral("Bevel2"));
    m_bevel2->setFrameShape(QFrame::HLine);
    m_bevel2->setFrameShadow(QFrame::Sunken);
    AddLabel(tr("He&x"), m_edtHex)->setObjectName(QStringLiteral("lblHex"));
    for (QLineEdit *edit : {m_edtRed, m_edtGreen, m_edtBlue, m_edtHex})
        edit->raise();
}

// Both texts of a label and its readout are set at the top, in whole logical pixels, so that no
// centring rounds differently in the two controls at fractional scales.
QLabel *TdlgColorSelect::AddLabel(const QString &text, QLineEdit *buddy)
{
    auto *label = new QLabel(text, m_client);
    SetColor(label, QPalette::WindowText, QColor(Silver));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBuddy(buddy);
    return label;
}

QLineEdit *TdlgColorSelect::AddReadout(const QString &name, const QString &pattern)
{
    auto *edit = new QLineEdit(m_client);
    edit->setObjectName(name);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    SetColor(edit, QPalette::Base, Qt::black);
    SetColor(edit, QPalette::Text, Qt::white);
    edit->installEventFilter(this);
    // A refused value stays marked until it is edited or the colour changes.
    connect(edit, &QLineEdit::textEdited, edit, [edit] { MarkRefused(edit, false); });
    return edit;
}

// Lays out the column of texts, the client area and the title bar for the font the dialog shows.
// The column starts where it does in the design, right of the wheel, and grows right and down; the
// pictures keep their size, as a larger wheel would show nothing more.
void TdlgColorSelect::PlaceTexts()
{
    const TFontScale scale = TFontScale::Of(*this);
    const auto inColumn = [&](const QRect &design) {
        return scale.Rect(design.translated(-ColumnLeft, 0)).translated(ColumnLeft, 0);
    };
    const std::pair<QLineEdit *, int> readouts[]
        = {{m_edtRed, 10}, {m_edtGreen, 34}, {m_edtBlue, 58}, {m_edtHex, 90}};
    for (const auto &[edit, top] : readouts)
        edit->setGeometry(inColumn(QRect(QPoint(370, top), ReadoutSize)));
    // A label stands left of its readout, its text on the readout's baseline: a line edit keeps a
    // one-pixel margin above its line, so the label starts one pixel lower.
    for (QLabel *label : m_client->findChildren<QLabel *>()) {
        const QRect buddy = label->buddy()->geometry();
        label->setGeometry(ColumnLeft, buddy.y() + 1, buddy.x() - ColumnLeft, buddy.height() - 1);
    }
    m_bevel2->setGeometry(inColumn(Bevel2Rect));
    m_pnlColor->setGeometry(inColumn(ColorPanelRect));
    m_btnOK->setGeometry(inColumn(OkRect));
    m_btnCancel->setGeometry(inColumn(CancelRect));
    m_btnPick->setGeometry(inColumn(PickRect));

    m_captionHeight = scale.Y(syslook::CaptionHeight);
    const QSize client(ColumnLeft + scale.X(ClientSize.width() - ColumnLeft), scale.Y(ClientSize.height()));
    m_client->setGeometry(
        QRect(QPoint(syslook::SizingFrameWidth, syslook::SizingFrameHeight + m_captionHeight), client));
    // The pictures stand in the middle of the height the texts take.
    const QPoint shift = WheelAt + QPoint(0, (client.height() - ClientSize.height()) / 2) - m_imgHue->pos();
    for (QWidget *picture :
        std::initializer_list<QWidget *> {m_imgHue, m_intSatSelect, m_imgHueTag, m_imgIntTag})
        picture->move(picture->pos() + shift);
    setFixedSize(
        client + QSize(2 * syslook::SizingFrameWidth, 2 * syslook::SizingFrameHeight + m_captionHeight));
}

void TdlgColorSelect::LoadColor(Color15 color)
{
    const int before = m_resultColor;
    {
        // The selector reports every setting below; the colour is announced once, when all are made.
        const QSignalBlocker quiet(this);
        ApplySelection(DecomposeColor15(color));
    }
    if (m_resultColor != before)
        emit WorkingColorChanged(ResultColor());
}

void TdlgColorSelect::ApplySelection(const THueIntSat &selection)
{
    m_selIntensity = selection.Intensity;
    m_selSaturation = selection.Saturation;
    m_selHue = selection.Hue;
    PlaceHueMarker(m_selHue);
    m_intSatSelect->SetBitsPerColor(5);
    m_intSatSelect->SetHue(m_selHue);
    m_intSatSelect->SetIntensity(m_selIntensity);
    m_intSatSelect->SetSaturation(m_selSaturation);
}

void TdlgColorSelect::btnPickClick()
{
    if (m_pickStart || !m_screen.Unavailable.isEmpty())
        return;
    m_pickStart = TPickStart {
        {qint16(m_selHue), m_intSatSelect->Intensity(), m_intSatSelect->Saturation()},
        {qint16(m_selHue), m_selIntensity, m_selSaturation},
    };
    // Moves come from anywhere while the mouse is grabbed, and without a button held only with tracking.
    setMouseTracking(true);
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
    m_pickPointer = QCursor::pos();
    m_pickPoll->start();
}

void TdlgColorSelect::ShowScreenColor(QPoint global)
{
    m_pickPointer = global;
    const std::optional<QRgb> color = m_screen.ColorAt(global);
    if (!color)
        return;
    // The pointer is not the keyboard, but a live colour should not move the focus either.
    const QScopedValueRollback still(m_keyboardPick, true);
    LoadColor(NearestColor15(qRed(*color), qGreen(*color), qBlue(*color)));
}

void TdlgColorSelect::EndScreenPick(bool take)
{
    if (!m_pickStart)
        return;
    const TPickStart start = *m_pickStart;
    m_pickStart.reset();
    m_pickPoll->stop();
    releaseKeyboard();
    releaseMouse();
    setMouseTracking(false);
    if (take) {
        m_btnOK->setFocus();
        return;
    }
    const int before = m_resultColor;
    {
        const QSignalBlocker quiet(this);
        ApplySelection(start.shown);
        m_selIntensity = start.loaded.Intensity;
        m_selSaturation = start.loaded.Saturation;
    }
    if (m_resultColor != before)
        emit WorkingColorChanged(ResultColor());
}

void TdlgColorSelect::imgHuePaint(QPainter &painter)
{
    const qreal ratio = m_imgHue->devicePixelRatioF();
    if (m_wheel.isNull() || m_wheel.devicePixelRatio() != ratio)
        m_wheel = HueWheel(ratio, palette().color(QPalette::Window).rgb());
    painter.drawImage(0, 0, m_wheel);
    if (m_imgHue->hasFocus())
        DrawFocusFrame(painter, m_imgHue->rect(), FocusFrameColor(palette().color(QPalette::Window)));
}

void TdlgColorSelect::imgHueMouseDown(Qt::MouseButton button, QPoint p)
{
    if (button != Qt::LeftButton)
        return;
    m_btnOK->setFocus();
    ChangeHue(PointToHue(WheelRadius, p.x(), p.y()));
}

void TdlgColorSelect::imgHueMouseMove(Qt::MouseButtons buttons, QPoint p)
{
    if (buttons & Qt::LeftButton)
        ChangeHue(PointToHue(WheelRadius, p.x(), p.y()));
}

void TdlgColorSelect::imgHueKeyDown(QKeyEvent *key)
{
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_PageDown:
        step = -10;
        break;
    case Qt::Key_PageUp:
        step = 10;
        break;
    default:
        return;
    }
    key->accept();
    const QScopedValueRollback keyboard(m_keyboardPick, true);
    ChangeHue(((m_selHue + step) % HueSteps + HueSteps) % HueSteps);
}

void TdlgColorSelect::ChangeHue(int h)
{
    if (h == m_selHue)
        return;
    PlaceHueMarker(h);
    m_selHue = h;
}

void TdlgColorSelect::PlaceHueMarker(int h)
{
    const QPoint offset = HueMarkerOffset(qint16(h), MarkerRadius);
    const QPoint centre = m_imgHue->pos() + QPoint(WheelRadius, WheelRadius);
    m_imgHueTag->move(centre + offset - QPoint(m_imgHueTag->width() / 2, m_imgHueTag->height() / 2));
    m_intSatSelect->SetHue(h);
    m_imgIntTag->update();
}

void TdlgColorSelect::IntSatSelectIntSatChange(int x, int y, int r, int g, int b)
{
    // A pick with the mouse hands the focus to OK; keys leave it on the control they are typed into.
    if (isVisible() && !m_keyboardPick && !m_intSatSelect->hasFocus())
        m_btnOK->setFocus();
    m_imgIntTag->move(
        m_intSatSelect->pos() + QPoint(x, y) - QPoint(m_imgIntTag->width() / 2, m_imgIntTag->height() / 2));
    SetColor(m_pnlColor, QPalette::Window, QColor(RGB5ToColor(r, g, b)));
    ShowReadouts(r, g, b);
    m_red = quint8(r);
    m_green = quint8(g);
    m_blue = quint8(b);
    const int before = m_resultColor;
    m_resultColor = MakeColor15(m_red, m_green, m_blue);
    if (m_resultColor != before)
        emit WorkingColorChanged(ResultColor());
}

void TdlgColorSelect::ShowReadouts(int r, int g, int b)
{
    m_edtRed->setText(QString::number(r));
    m_edtGreen->setText(QString::number(g));
    m_edtBlue->setText(QString::number(b));
    m_edtHex->setText(QString::number(MakeColor15(r, g, b), 16).toUpper());
    for (QLineEdit *edit : {m_edtRed, m_edtGreen, m_edtBlue, m_edtHex})
        MarkRefused(edit, false);
}

std::optional<Color15> TdlgColorSelect::TypedColor(QLineEdit *edit) const
{
    const QString text = edit->text().trimmed();
    bool ok = false;
    if (edit == m_edtHex) {
        const uint word = text.toUInt(&ok, 16);
        return ok && word <= 0x7fff ? std::optional(Color15(word)) : std::nullopt;
    }
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 31)
        return std::nullopt;
    const int r = edit == m_edtRed ? value : m_red;
    const int g = edit == m_edtGreen ? value : m_green;
    const int b = edit == m_edtBlue ? value : m_blue;
    return MakeColor15(r, g, b);
}

bool TdlgColorSelect::ReadoutCommit(QLineEdit *edit)
{
    const std::optional<Color15> color = TypedColor(edit);
    if (!color) {
        MarkRefused(edit, true);
        // The red stays in sight: a selection would draw the text in the highlight's colours. The
        // cursor at the end lets the value be mended at once.
        edit->deselect();
        edit->end(false);
        QApplication::beep();
        return false;
    }
    const QScopedValueRollback keyboard(m_keyboardPick, true);
    LoadColor(*color);
    return true;
}

bool TdlgColorSelect::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || !edit->isModified())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Enter loads an edited readout and is used up; in an untouched one it presses OK.
        const int key = static_cast<const QKeyEvent &>(*event).key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ReadoutCommit(edit);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        ReadoutCommit(edit);
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgColorSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_captionText = windowTitle();
    // As on entering it by Tab, a value typed first replaces the one in the readout.
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
        edit->selectAll();
}

void TdlgColorSelect::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_windowWidth = width();
    m_windowHeight = height();
}

void TdlgColorSelect::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        m_active = isActiveWindow();
        repaint();
    } else if (event->type() == QEvent::FontChange && m_btnCancel) {
        PlaceTexts();
    }
}

void TdlgColorSelect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintFrame(painter);
}

void TdlgColorSelect::PaintFrame(QPainter &painter) const
{
    const int fx = syslook::SizingFrameWidth;
    const int fy = syslook::SizingFrameHeight;
    const int cap = m_captionHeight;
    const int w = m_windowWidth;
    const int h = m_windowHeight;
    for (const QRect &r :
        {RectLTRB(1, 1, fx, h - 1), RectLTRB(fx, 1, w - fx, fy), RectLTRB(w - fx, 1, w - 1, h - 1),
            RectLTRB(fx, h - fy, w - fx, h - 1), RectLTRB(fx, fy, w - fx, fy + cap)}) {
        painter.fillRect(r, Qt::black);
    }
    const QColor shadow = syslook::ButtonShadow(palette());
    // The outline around (0, 0)-(w, h), as four one-pixel fills that stay whole at any scale.
    FillLineTo(painter, {0, 0}, {w, 0}, shadow);
    FillLineTo(painter, {w - 1, 0}, {w - 1, h}, shadow);
    FillLineTo(painter, {0, h - 1}, {w, h - 1}, shadow);
    FillLineTo(painter, {0, 0}, {0, h}, shadow);

    const QRect band = RectLTRB(fx + 3, fy + 3, w - fx - 3, fy + cap - 2);
    painter.fillRect(band, m_active ? syslook::ActiveCaption() : syslook::InactiveCaption());
    // The title is written in the dialog's font, always upright and of normal weight.
    QFont title = font();
    title.setBold(false);
    title.setItalic(false);
    painter.setFont(title);
    painter.setPen(m_active ? syslook::CaptionText() : syslook::InactiveCaptionText());
    const QString caption = m_move->Moving()
        ? tr("%1 - arrow keys move it, Enter or Esc ends").arg(m_captionText)
        : m_captionText;
    painter.drawText(QRect(QPoint(fx + 3, fy + 3), QPoint(w - fx - 4, fy + cap - 1)),
        Qt::AlignLeft | Qt::AlignTop, caption);
}

void TdlgColorSelect::hideEvent(QHideEvent *event)
{
    EndScreenPick(false);
    QDialog::hideEvent(event);
}

void TdlgColorSelect::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pickStart)
        ShowScreenColor(event->globalPosition().toPoint());
    QDialog::mouseMoveEvent(event);
}

void TdlgColorSelect::keyPressEvent(QKeyEvent *event)
{
    if (!m_pickStart) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Every key belongs to the pick while it lasts, so that Esc or Enter does not close the dialog.
    event->accept();
    if (event->key() == Qt::Key_Escape)
        EndScreenPick(false);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        EndScreenPick(true);
}

void TdlgColorSelect::mousePressEvent(QMouseEvent *event)
{
    if (m_pickStart) {
        const bool take = event->button() == Qt::LeftButton;
        if (take)
            ShowScreenColor(event->globalPosition().toPoint());
        EndScreenPick(take);
        event->accept();
        return;
    }
    // The system no longer draws a title bar, so dragging the painted one moves the window.
    const int y = event->position().toPoint().y();
    const bool onTitle = y >= syslook::SizingFrameHeight && y < syslook::SizingFrameHeight + m_captionHeight;
    if (event->button() == Qt::LeftButton && onTitle && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

} // namespace tint
