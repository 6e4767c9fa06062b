/*
 * Builds the two search dialogs that list hues by colour distance, and the tree list they share.
 * THueMatchList turns a vector of TFoundHue into rows and keeps each hue number as data of the hue
 * column, so activation and Hues() read the number back instead of parsing cell text.
 * TdlgFindColor sends each edit of its colour field to its search function and loads the result
 * into the list; the Pick button goes through the Colour Selector and writes back into the field,
 * so the search runs on the same text-changed path. TdlgFindSimilar is given its results up front
 * and only shows them. Both pass the list's HueChosen on as their own signal.
 */
#include "FindDlg.h"

#include "ColorDlg.h"
#include "colour/ColorText.h"
#include "exchange/HueRamp.h"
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

// The values are the column indexes given to setText, setData and setColumnHidden, so their order
// must match the header labels set in the THueMatchList constructor.
enum TColumn
{
    ColHue,
    ColName,
    ColIndex,
    ColColor,
    ColDistance,
};

QString ColorText(Color15 color)
{
    // Keeps the low 24 bits of the converted colour and writes them as six zero-padded upper-case
    // hex digits; a value of 0xFF0080F8 becomes #0080F8.
    return QStringLiteral("#%1").arg(Color15ToColor(color) & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

QIcon SwatchIcon(Color15 color)
{
    QPixmap swatch(16, 16);
    swatch.fill(QColor::fromRgb(Color15ToColor(color)));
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
    // The Close role emits rejected, so the dialog ends as Rejected, the same as Esc.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout.addWidget(buttons);
}

} // namespace

// withSwatch shows the index and colour columns; the similar-hues dialog passes false because its
// finds compare whole ramps and have no nearest swatch.
THueMatchList::THueMatchList(bool withSwatch, QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lstFound"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setHeaderLabels({tr("Hue"), tr("Name"), tr("Index"), tr("Colour"), tr("Distance")});
    setColumnHidden(ColIndex, !withSwatch);
    setColumnHidden(ColColor, !withSwatch);
    // itemActivated comes from Enter or a double-click; the hue sent is the number stored under
    // UserRole, not the shown text.
    connect(this, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem *item) { emit HueChosen(item->data(ColHue, Qt::UserRole).toLongLong()); });
}

void THueMatchList::SetHues(const std::vector<TFoundHue> &hues)
{
    // Removes the rows of the previous search, so a new search replaces the list instead of adding
    // to it.
    clear();
    QList<QTreeWidgetItem *> items;
    for (const TFoundHue &found : hues) {
        auto *item = new QTreeWidgetItem;
        item->setData(ColHue, Qt::UserRole, found.hue);
        item->setText(ColHue, QString::number(found.hue));
        item->setText(ColName, found.name);
        // An index of -1 marks a whole-ramp comparison, so the index and colour cells stay empty.
        if (found.index >= 0) {
            item->setText(ColIndex, QString::number(found.index));
            item->setText(ColColor, ColorText(found.color));
            item->setIcon(ColColor, SwatchIcon(found.color));
        }
        // Four decimals in the user's locale, with long double narrowed to double for QLocale;
        // 0.01234 shows as 0.0123 in an English locale.
        item->setText(ColDistance, QLocale().toString(double(found.distance), 'f', 4));
        for (const int col : {ColHue, ColIndex, ColDistance})
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    addTopLevelItems(items);
    // The best match becomes current, so Enter right after a search chooses it.
    if (!items.isEmpty())
        setCurrentItem(items.first());
    // Widths are fitted after all rows are in, so they follow this search's texts.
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

TdlgFindColor::TdlgFindColor(TSearch search, const QString &text, QWidget *parent)
    : QDialog(parent)
    , m_search(std::move(search))
{
    setObjectName(QStringLiteral("dlgFindColor"));
    setWindowTitle(tr("Find Colour"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *lblColor = new QLabel(tr("&Colour:"), this);
    m_edtColor = new QLineEdit(this);
    m_edtColor->setObjectName(QStringLiteral("edtColour"));
    m_edtColor->setPlaceholderText(QStringLiteral("#RRGGBB"));
    lblColor->setBuddy(m_edtColor);
    m_btnPick = new QPushButton(tr("&Pick..."), this);
    m_btnPick->setObjectName(QStringLiteral("btnPick"));
    m_btnPick->setAutoDefault(false);
    row->addWidget(lblColor);
    row->addWidget(m_edtColor, 1);
    row->addWidget(m_btnPick);
    layout->addLayout(row);
    m_lblError = new QLabel(this);
    m_lblError->setObjectName(QStringLiteral("lblError"));
    layout->addWidget(m_lblError);
    m_lstFound = new THueMatchList(true, this);
    layout->addWidget(m_lstFound, 1);
    AddCloseButton(*this, *layout);
    // Every text change runs a search, including the setText at the end of this constructor.
    connect(m_edtColor, &QLineEdit::textChanged, this, &TdlgFindColor::edtColorChange);
    // Enter takes the user from the colour to the hues found.
    connect(m_edtColor, &QLineEdit::returnPressed, m_lstFound, qOverload<>(&QWidget::setFocus));
    connect(m_btnPick, &QPushButton::clicked, this, &TdlgFindColor::btnPickClick);
    connect(m_lstFound, &THueMatchList::HueChosen, this, &TdlgFindColor::HueChosen);
    resize(520, 360);
    // Set after the signals are connected, so the text passed in is searched at once.
    m_edtColor->setText(text);
}

QString TdlgFindColor::ColorText() const
{
    return m_color ? tint::ColorText(*m_color) : QString();
}

void TdlgFindColor::edtColorChange(const QString &text)
{
    const std::optional<Color15> color = ColorOfText(text.trimmed());
    // Text that is no colour leaves m_color and the list as they were; empty text clears the
    // message instead of showing an error.
    if (!color) {
        m_lblError->setText(text.trimmed().isEmpty()
                ? QString()
                : tr("\"%1\" is no colour: type #RRGGBB, such as #F80000, or a word such as 0x7C00")
                      .arg(text.trimmed()));
        return;
    }
    m_lblError->clear();
    // m_color is set before the search runs, so ColorText reports this colour even when the search
    // throws.
    m_color = color;
    Guarded([&] { m_lstFound->SetHues(m_search(*color)); });
}

void TdlgFindColor::btnPickClick()
{
    // The selector starts on the last searched colour, or 0 before any search; on OK the pick is
    // written as #RRGGBB text, which runs the search through textChanged, and on Cancel the field
    // stays as it was.
    if (const std::optional<Color15> picked = SelectColor15(m_color.value_or(0), this))
        m_edtColor->setText(tint::ColorText(*picked));
}

TdlgFindSimilar::TdlgFindSimilar(qint64 hue, const std::vector<TFoundHue> &similar, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFindSimilar"));
    setWindowTitle(tr("Find Similar Hues"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The hues whose ramps look most like hue %1:").arg(hue), this));
    m_lstFound = new THueMatchList(false, this);
    // Filled once; this dialog never searches again.
    m_lstFound->SetHues(similar);
    layout->addWidget(m_lstFound, 1);
    AddCloseButton(*this, *layout);
    connect(m_lstFound, &THueMatchList::HueChosen, this, &TdlgFindSimilar::HueChosen);
    resize(420, 320);
}

} // namespace tint
