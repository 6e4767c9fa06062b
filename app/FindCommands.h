#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tint {

class TDrawGrid;
class THueDocument;

// Edit > Find Colour... and Find Similar Hues...: the hues holding the colours nearest to a colour,
// or whose whole ramps are nearest to the current hue's, found as the command line finds them, over a
// large table through the progress runner. Choosing a hue in the list makes it current in the grid.
class TFindCommands : public QObject
{
    Q_OBJECT
public:
    // How many hues a search lists.
    static constexpr int ListedHues = 20;

    TFindCommands(THueDocument &document, TDrawGrid &grid, QWidget *window);

    // Adds Find Colour and Find Similar Hues to menu.
    void AddTo(QMenu *menu);
    void FindColorCmd();
    void FindSimilarCmd();

private:
    void GoToHue(qint64 hue);

    THueDocument &m_doc;
    TDrawGrid &m_grid;
    QWidget *m_window;
    QString m_lastColor; // the colour last looked for, where the next Find Colour starts
    QList<QAction *> m_actions; // enabled once a table is loaded
};

} // namespace tint
