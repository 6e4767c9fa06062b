#include "FindDlg.h"

#include "ColorDlg.h"
#include "huefile/HueRamp.h"
#include "platform/ErrorBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tint {

namespace {

enum TColumn
{
    ColHue,
    ColName,
    ColIndex,
    ColColour,
    ColDistance,
};

QString ColourText(Color15 colour)
{
    return QStringLiteral("#%1").arg(Color15ToColor(colour) & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

QIcon SwatchIcon(Color15 colour)
{
    QPixmap swatch(16, 16);
    swatch.fill(QColor::fromRgb(Color15ToColor(colour)));
    // The same pixels on a selected row: the style would tint them with the highlight.
    QIcon icon(swatch);
    icon.addPixmap(swatch, QIcon::Selected);
    return icon;
}

// Close, which Enter does not press: Enter in the list goes to a hue.
void AddCloseButton(QDialog &dialog, QBoxLayout &layout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
}

} // namespace

THueMatchList::THueMatchList(bool withSwatch, QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lstFound"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setHeaderLabels({tr("Hue"), tr("Name"), tr("Index"), tr("Colour"), tr("Distance")});
    setColumnHidden(ColIndex, !withSwatch);
    setColumnHidden(ColColour, !withSwatch);
    connect(this, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem *item) { emit HueChosen(item->data(ColHue, Qt::UserRole).toLongLong()); });
}

void THueMatchList::SetHues(const std::vector<TFoundHue> &hues)
{
    clear();
    QList<QTreeWidgetItem *> items;
    for (const TFoundHue &found : hues) {
        auto *item = new QTreeWidgetItem;
        item->setData(ColHue, Qt::UserRole, found.hue);
        item->setText(ColHue, QString::number(found.hue));
        item->setText(ColName, found.name);
        if (found.index >= 0) {
            item->setText(ColIndex, QString::number(found.index));
            item->setText(ColColour, ColourText(found.colour));
            item->setIcon(ColColour, SwatchIcon(found.colour));
        }
        item->setText(ColDistance, QLocale().toString(double(found.distance), 'f', 4));
        for (const int col : {ColHue, ColIndex, ColDistance})
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    addTopLevelItems(items);
    if (!items.isEmpty())
        setCurrentItem(items.first());
    for (int col = 0; col < columnCount(); ++col)
        resizeColumnToContents(col);
}

std::vector<qint64> THueMatchList::Hues() const
{
    std::vector<qint64> hues;
    for (int row = 0; row < topLevelItemCount(); ++row)
        hues.push_back(topLevelItem(row)->data(ColHue, Qt::UserRole).toLongLong());
    return hues;
}

TdlgFindColour::TdlgFindColour(TSearch search, const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_search(std::move(search))
{
    setObjectName(QStringLiteral("dlgFindColour"));
    setWindowTitle(tr("Find Colour"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *lblColour = new QLabel(tr("&Colour:"), this);
    m_edtColour = new QLineEdit(this);
    m_edtColour->setObjectName(QStringLiteral("edtColour"));
    m_edtColour->setPlaceholderText(QStringLiteral("#RRGGBB"));
    lblColour->setBuddy(m_edtColour);
    m_btnPick = new QPushButton(tr("&Pick..."), this);
    m_btnPick->setObjectName(QStringLiteral("btnPick"));
    m_btnPick->setAutoDefault(false);
    row->addWidget(lblColour);
    row->addWidget(m_edtColour, 1);
    row->addWidget(m_btnPick);
    layout->addLayout(row);
    m_lblError = new QLabel(this);
    m_lblError->setObjectName(QStringLiteral("lblError"));
    layout->addWidget(m_lblError);
    m_lstFound = new THueMatchList(true, this);
    layout->addWidget(m_lstFound, 1);
    AddCloseButton(*this, *layout);
    connect(m_edtColour, &QLineEdit::textChanged, this, &TdlgFindColour::edtColourChange);
    // Enter takes the user from the colour to the hues found.
    connect(m_edtColour, &QLineEdit::returnPressed, m_lstFound, qOverload<>(&QWidget::setFocus));
    connect(m_btnPick, &QPushButton::clicked, this, &TdlgFindColour::btnPickClick);
    connect(m_lstFound, &THueMatchList::HueChosen, this, &TdlgFindColour::HueChosen);
    resize(520, 360);
    m_edtColour->setText(text);
}

QString TdlgFindColour::ColourText() const
{
    return m_colour ? tint::ColourText(*m_colour) : QString();
}

void TdlgFindColour::edtColourChange(const QString &text)
{
    const std::optional<Color15> colour = ColourOfText(text.trimmed());
    if (!colour) {
        m_lblError->setText(text.trimmed().isEmpty()
                ? QString()
                : tr("\"%1\" is no colour: type #RRGGBB, such as #F80000, or a word such as 0x7C00")
                      .arg(text.trimmed()));
        return;
    }
    m_lblError->clear();
    m_colour = colour;
    Guarded([&] { m_lstFound->SetHues(m_search(*colour)); });
}

void TdlgFindColour::btnPickClick()
{
    if (const std::optional<Color15> picked = SelectColor15(m_colour.value_or(0), this))
        m_edtColour->setText(tint::ColourText(*picked));
}

TdlgFindSimilar::TdlgFindSimilar(qint64 hue, const std::vector<TFoundHue> &similar, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFindSimilar"));
    setWindowTitle(tr("Find Similar Hues"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The hues whose ramps look most like hue %1:").arg(hue), this));
    m_lstFound = new THueMatchList(false, this);
    m_lstFound->SetHues(similar);
    layout->addWidget(m_lstFound, 1);
    AddCloseButton(*this, *layout);
    connect(m_lstFound, &THueMatchList::HueChosen, this, &TdlgFindSimilar::HueChosen);
    resize(420, 320);
}

} // namespace tint
