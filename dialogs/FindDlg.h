#pragma once

#include "colour/Color15bit.h"

#include <QDialog>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tint {

// One hue a search found: its number and name, the index and colour of its swatch nearest to what
// was looked for (index -1 where the whole ramp was compared), and how far it is in OKLab.
struct TFoundHue
{
    qint64 hue = 0;
    QString name;
    int index = -1;
    Color15 color = 0;
    long double distance = 0;
};

// The list of found hues, best first, one row each: number, name, the nearest swatch's index and
// colour where there is one, and the distance. Enter or a double-click on a row chooses its hue.
class THueMatchList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit THueMatchList(bool withSwatch, QWidget *parent = nullptr);

    void SetHues(const std::vector<TFoundHue> &hues);
    // The hue on each row, top to bottom.
    std::vector<qint64> Hues() const;

signals:
    void HueChosen(qint64 hue);
};

// Edit > Find Colour: a colour, typed or pasted as #RRGGBB (or a colour word such as 0x7C00) or
// picked in the Colour Selector, and the hues holding the colours nearest to it. Each change of the
// colour searches again; text that is no colour says so under the field at once and keeps the list
// of the last colour. The dialog holds no table: search finds the hues.
class TdlgFindColor : public QDialog
{
    Q_OBJECT
public:
    // The hues holding the colours nearest to a colour, best first; it may throw, as a command does.
    using TSearch = std::function<std::vector<TFoundHue>(Color15 color)>;

    TdlgFindColor(TSearch search, const QString &text, QWidget *parent = nullptr);

    // The colour as last searched for, as text.
    QString ColorText() const;
    THueMatchList *List() const { return m_lstFound; }

signals:
    void HueChosen(qint64 hue);

private:
    void edtColorChange(const QString &text);
    void btnPickClick();

    TSearch m_search;
    std::optional<Color15> m_color;
    QLineEdit *m_edtColor = nullptr;
    QPushButton *m_btnPick = nullptr;
    QLabel *m_lblError = nullptr;
    THueMatchList *m_lstFound = nullptr;
};

// Find Similar Hues: the hues whose whole ramps are nearest to one hue, found before it opens.
class TdlgFindSimilar : public QDialog
{
    Q_OBJECT
public:
    TdlgFindSimilar(qint64 hue, const std::vector<TFoundHue> &similar, QWidget *parent = nullptr);
    THueMatchList *List() const { return m_lstFound; }

signals:
    void HueChosen(qint64 hue);

private:
    THueMatchList *m_lstFound = nullptr;
};

} // namespace tint
