#include "ColorDlg.h"

#include "colour/WheelGeometry.h"
#include "platform/Canvas.h"
#include "platform/SystemLook.h"
#include "widgets/IntSatSelect.h"
#include "widgets/PaintBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

#include <array>

namespace tint {

namespace {

constexpr int WheelRadius = 150;
constexpr int WheelRing = 30;
constexpr int MarkerRadius = 135;
constexpr QSize ClientSize(481, 337);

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
TPaintBox *AddMarker(QWidget *parent, const MarkerRows &rows, QPoint at)
{
    auto *marker = new TPaintBox(parent);
    marker->setGeometry(QRect(at, QSize(8, 8)));
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->SetOnPaint([image = MarkerImage(rows)](QPainter &painter) { painter.drawImage(0, 0, image); });
    return marker;
}

void SetColor(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

bool SelectColor15(Color15 &colour, QWidget *parent)
{
    auto *dialog = new TdlgColorSelect(parent);
    dialog->LoadColor(colour);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok)
        colour = dialog->ResultColor();
    dialog->deleteLater();
    return ok;
}

TdlgColorSelect::TdlgColorSelect(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(tr("Color Selector"));
    setFont(syslook::DialogFont());
    SetColor(this, QPalette::Window, Qt::black);
    m_client = new QWidget(this);
    m_client->setAutoFillBackground(true);
    m_client->setGeometry(QRect(
        QPoint(syslook::SizingFrameWidth, syslook::SizingFrameHeight + syslook::CaptionHeight), ClientSize));
    setFixedSize(ClientSize
        + QSize(2 * syslook::SizingFrameWidth, 2 * syslook::SizingFrameHeight + syslook::CaptionHeight));
    BuildControls();
    m_edtRed->setFocus();
}

TdlgColorSelect::~TdlgColorSelect() = default;

void TdlgColorSelect::BuildControls()
{
    // Created in drawing order: later siblings are drawn over earlier ones.
    m_imgHue = new TPaintBox(m_client);
    m_imgHue->setGeometry(8, 5, 300, 300);
    m_imgHue->SetOnPaint([this](QPainter &painter) { painter.drawImage(0, 0, m_wheel); });
    m_imgHue->SetOnMouseDown([this](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers,
                                 QPoint p) { imgHueMouseDown(button, p); });
    m_imgHue->SetOnMouseMove(
        [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint p) { imgHueMouseMove(buttons, p); });

    m_intSatSelect = new TIntSatSelect(m_client);
    m_intSatSelect->setGeometry(86, 91, 128, 128);
    m_intSatSelect->SetIntensity(31);
    m_intSatSelect->SetOnIntSatChange([this](TIntSatSelect *, int x, int y, int r, int g, int b) {
        IntSatSelectIntSatChange(x, y, r, g, b);
    });

    QLabel *lblRed = AddLabel(tr("&Red"), {312, 10});
    QLabel *lblGreen = AddLabel(tr("&Green"), {312, 34});
    QLabel *lblBlue = AddLabel(tr("&Blue"), {312, 58});
    m_imgHueTag = AddMarker(m_client, HueTagRows, {48, 32});
    m_imgIntTag = AddMarker(m_client, IntTagRows, {156, 184});
    auto *bevel2 = new QFrame(m_client);
    bevel2->setFrameShape(QFrame::HLine);
    bevel2->setFrameShadow(QFrame::Sunken);
    bevel2->setGeometry(312, 82, 161, 5);
    QLabel *lblHex = AddLabel(tr("He&x"), {312, 90});

    m_edtRed = AddReadout({370, 10});
    m_edtGreen = AddReadout({370, 34});
    m_edtBlue = AddReadout({370, 58});
    m_pnlColor = new QFrame(m_client);
    m_pnlColor->setFrameShape(QFrame::NoFrame);
    m_pnlColor->setAutoFillBackground(true);
    m_pnlColor->setGeometry(314, 210, 87, 120);
    m_btnOK = new QPushButton(tr("O&K"), m_client);
    m_btnOK->setGeometry(408, 240, 67, 25);
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    m_btnCancel = new QPushButton(tr("&Cancel"), m_client);
    m_btnCancel->setGeometry(408, 272, 67, 25);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edtHex = AddReadout({370, 90});

    lblRed->setBuddy(m_edtRed);
    lblGreen->setBuddy(m_edtGreen);
    lblBlue->setBuddy(m_edtBlue);
    lblHex->setBuddy(m_edtHex);
    setTabOrder(m_edtRed, m_edtGreen);
    setTabOrder(m_edtGreen, m_edtBlue);
    setTabOrder(m_edtBlue, m_edtHex);
    setTabOrder(m_edtHex, m_btnOK);
    setTabOrder(m_btnOK, m_btnCancel);
}

QLabel *TdlgColorSelect::AddLabel(const QString &text, QPoint at)
{
    auto *label = new QLabel(text, m_client);
    SetColor(label, QPalette::WindowText, QColor(192, 192, 192));
    label->move(at);
    label->adjustSize();
    return label;
}

QLineEdit *TdlgColorSelect::AddReadout(QPoint at)
{
    auto *edit = new QLineEdit(m_client);
    edit->setReadOnly(true);
    edit->setFrame(false);
    SetColor(edit, QPalette::Base, Qt::black);
    SetColor(edit, QPalette::Text, Qt::white);
    edit->setGeometry(QRect(at, QSize(100, 21)));
    return edit;
}

void TdlgColorSelect::LoadColor(Color15 colour)
{
    const THueIntSat split = DecomposeColor15(colour);
    m_selIntensity = split.Intensity;
    m_selSaturation = split.Saturation;
    m_selHue = split.Hue;
    PlaceHueMarker(m_selHue);
    m_intSatSelect->SetBitsPerColor(5);
    m_intSatSelect->SetHue(m_selHue);
    m_intSatSelect->SetIntensity(m_selIntensity);
    m_intSatSelect->SetSaturation(m_selSaturation);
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
    if (isVisible())
        m_btnOK->setFocus();
    m_imgIntTag->move(
        m_intSatSelect->pos() + QPoint(x, y) - QPoint(m_imgIntTag->width() / 2, m_imgIntTag->height() / 2));
    SetColor(m_pnlColor, QPalette::Window, QColor(RGB5ToColor(r, g, b)));
    m_edtRed->setText(QString::number(r));
    m_edtGreen->setText(QString::number(g));
    m_edtBlue->setText(QString::number(b));
    m_edtHex->setText(QString::asprintf("%4X", r * 1024 + g * 32 + b));
    m_red = quint8(r);
    m_green = quint8(g);
    m_blue = quint8(b);
    m_resultColor = m_red * 1024 + m_green * 32 + m_blue;
}

void TdlgColorSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_wheel = QImage(2 * WheelRadius, 2 * WheelRadius, QImage::Format_RGB32);
    QPainter painter(&m_wheel);
    DrawHueWheel(painter, WheelRadius, WheelRing, palette().color(QPalette::Window).rgb());
    m_captionText = windowTitle();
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
    const int cap = syslook::CaptionHeight;
    const int w = m_windowWidth;
    const int h = m_windowHeight;
    for (const QRect &r :
        {RectLTRB(1, 1, fx, h - 1), RectLTRB(fx, 1, w - fx, fy), RectLTRB(w - fx, 1, w - 1, h - 1),
            RectLTRB(fx, h - fy, w - fx, h - 1), RectLTRB(fx, fy, w - fx, fy + cap)}) {
        painter.fillRect(r, Qt::black);
    }
    painter.setPen(QPen(syslook::ButtonShadow(palette()), 0));
    painter.setBrush(Qt::NoBrush);
    // A stroked rectangle covers one pixel more than its size: this outlines (0, 0)-(w, h) exclusive.
    painter.drawRect(QRect(0, 0, w - 1, h - 1));

    const QRect band = RectLTRB(fx + 3, fy + 3, w - fx - 3, fy + cap - 2);
    painter.fillRect(band, m_active ? syslook::ActiveCaption() : syslook::InactiveCaption());
    QFont font = syslook::DialogFont();
    font.setBold(false);
    font.setItalic(false);
    painter.setFont(font);
    painter.setPen(m_active ? syslook::CaptionText() : syslook::InactiveCaptionText());
    painter.drawText(QRect(QPoint(fx + 3, fy + 3), QPoint(w - fx - 4, fy + cap - 1)),
        Qt::AlignLeft | Qt::AlignTop, m_captionText);
}

void TdlgColorSelect::mousePressEvent(QMouseEvent *event)
{
    // The system no longer draws a title bar, so dragging the painted one moves the window.
    const int y = event->position().toPoint().y();
    const bool onTitle
        = y >= syslook::SizingFrameHeight && y < syslook::SizingFrameHeight + syslook::CaptionHeight;
    if (event->button() == Qt::LeftButton && onTitle && windowHandle())
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}

} // namespace tint
