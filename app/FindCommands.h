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

// The Edit menu's commands that find a hue and make it current in the grid. Find..., Find Next and
// Find Previous look for a hue whose name holds a text, from the current row on, wrapping; Go to
// Hue... goes to a hue by its number. Find Colour... and Find Similar Hues... list the hues holding
// the colours nearest to a colour, or whose whole ramps are nearest to the current hue's, found as the
// command line finds them, over a large table through the progress runner; choosing a hue in the list
// makes it current.
class TFindCommands : public QObject
{
    Q_OBJECT
public:
    // How many hues a search lists.
    static constexpr int ListedHues = 20;

    TFindCommands(THueDocument &document, TDrawGrid &grid, QWidget *window);

    // Adds Find, Find Next, Find Previous, Go to Hue, Find Colour and Find Similar Hues to menu.
    void AddTo(QMenu *menu);

    // Makes hue `text` (decimal, or hexadecimal after 0x) current; throws TintError when the table
    // has no such hue or the text is no number.
    void GoToHue(const QString &text);
    // Finds the next (or previous) hue whose name holds text, from the current row on, wrapping;
    // Find Next and Find Previous look for text again.
    void FindHue(const QString &text, bool forward);

    void FindColorCmd();
    void FindSimilarCmd();

signals:
    void StatusMessage(const QString &text);

private:
    void FindCmd();
    void FindAgainCmd(bool forward);
    void GoToHueCmd();
    // Makes a hue chosen in a list of found hues current, while the table still holds it.
    void ShowFound(qint64 hue);

    THueDocument &m_doc;
    TDrawGrid &m_grid;
    QWidget *m_window;
    QString m_findText; // the text last looked for in the names, where Find Next and Previous look
    QString m_lastColor; // the colour last looked for, where the next Find Colour starts
    QList<QAction *> m_actions; // enabled once a table is loaded
};

} // namespace tint
