/*
 * Builds the dialog that asks how a palette whose colour count is not a multiple of 32 becomes
 * hues. For each fit in FitOrder, AddChoice adds grid rows with a radio button whose id is the
 * fit's value, the number of hues that fit fills, and a pixmap of the first ShownHues hues from
 * FitPreview. Fit casts the group's checked id back to TPaletteFit, and ChooseFit runs the dialog
 * modally, turning anything but OK into nullopt.
 */
#include "FitDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tint {

namespace {

// The strips a choice shows; the rest are counted.
constexpr qint64 ShownHues = 3;

// Top-to-bottom order of the choices; the constructor checks whichever comes first.
constexpr std::array<TPaletteFit, 3> FitOrder {TPaletteFit::Ramps, TPaletteFit::Stretch, TPaletteFit::Place};

// One row of 32 swatches for each hue, a gap between rows; swatches scale with the font.
QPixmap StripsOf(const QList<THueValue> &hues, int swatch, qreal ratio)
{
    // A quarter of a swatch, at least one pixel: a swatch of 8 gives 2, a swatch of 3 gives 1.
    const int gap = std::max(1, swatch / 4);
    // Rows times swatch plus gap, less the gap after the last row: three hues at swatch 8 make 3 *
    // 10 - 2 = 28 pixels high, and 32 swatches wide.
    const QSize size(ColorsPerHue * swatch, int(hues.size()) * (swatch + gap) - gap);
    // Allocated in device pixels and tagged with the ratio, so it shows at its logical size and
    // stays sharp on high-density screens.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // Transparent, so the dialog's background shows between the rows.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (qsizetype h = 0; h < hues.size(); ++h) {
        for (int i = 0; i < ColorsPerHue; ++i) {
            const QRect rect(i * swatch, int(h) * (swatch + gap), swatch, swatch);
            painter.fillRect(rect, QColor(Color15ToColor(hues[h].Colors[std::size_t(i)])));
        }
    }
    return pixmap;
}

} // namespace

TdlgFit::TdlgFit(const QString &palette, std::span<const Color15> colors, const TRamp &kept, QWidget *parent)
    : QDialog(parent)
    , m_choices(new QButtonGroup(this))
    , m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("dlgFit"));
    setWindowTitle(tr("Fit palette"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("%1 holds %2, which is not a whole number of hues of 32. How should it "
                                "become hues?")
                                 .arg(palette, tr("%Ln colour(s)", nullptr, int(colors.size()))));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addLayout(m_grid);
    for (const TPaletteFit fit : FitOrder)
        AddChoice(fit, colors, kept);
    // Checks the first button added, the first fit in FitOrder.
    m_choices->buttons().constFirst()->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TdlgFit::AddChoice(TPaletteFit fit, std::span<const Color15> colors, const TRamp &kept)
{
    // Each choice takes two or three rows below the previous one; rowCount gives the next free
    // row.
    const int row = m_grid->rowCount();
    QString key = PaletteFitKey(fit);
    // First letter raised so the object names read as opt, lblFills and so on followed by a
    // capitalised key.
    key[0] = key[0].toUpper();
    auto *choice = new QRadioButton(PaletteFitName(fit));
    choice->setObjectName(QStringLiteral("opt") + key);
    // The fit's value becomes the button id that Fit reads back.
    m_choices->addButton(choice, int(fit));
    const qint64 hues = FittedHueCount(fit, qint64(colors.size()));
    auto *fills = new QLabel(tr("fills %Ln hue(s)", nullptr, int(hues)));
    fills->setObjectName(QStringLiteral("lblFills") + key);
    auto *strips = new QLabel;
    strips->setObjectName(QStringLiteral("imgStrips") + key);
    // Half the font's line height, at least 6: a 16-pixel line gives 8.
    const int swatch = std::max(6, QFontMetrics(font()).height() / 2);
    strips->setPixmap(StripsOf(FitPreview(fit, colors, kept, ShownHues), swatch, devicePixelRatioF()));
    m_grid->addWidget(choice, row, 0, Qt::AlignTop);
    m_grid->addWidget(fills, row, 1, Qt::AlignTop);
    m_grid->addWidget(strips, row + 1, 0, 1, 2);
    // The count beyond the strips shown: a fit filling 5 hues adds "and 2 more".
    if (hues > ShownHues) {
        auto *more = new QLabel(tr("and %Ln more", nullptr, int(hues - ShownHues)));
        more->setObjectName(QStringLiteral("lblMore") + key);
        m_grid->addWidget(more, row + 2, 0, 1, 2);
    }
}

TPaletteFit TdlgFit::Fit() const
{
    // The constructor checks one button and the group is exclusive by default, so a fit's id comes
    // back here.
    return TPaletteFit(m_choices->checkedId());
}

std::optional<TPaletteFit> ChooseFit(
    QWidget *parent, const QString &palette, std::span<const Color15> colors, const TRamp &kept)
{
    TdlgFit dialog(palette, colors, kept, parent);
    // Any result but Accepted, closing the window included, gives nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Fit();
}

} // namespace tint
