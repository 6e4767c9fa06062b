#pragma once

#include "analysis/HueChecker.h"
#include "analysis/RampFixes.h"
#include "huefile/HueValue.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tint {

class TDrawGrid;
class THueDocument;
class TdlgFix;

// The fixes of the Edit menu's Fix submenu: Make Lightness Even, Match Lightness of Hue... and
// Reverse, each over the selected hues. Each asks in a dialog that says how many hues it changes, with
// the current hue's result in the preview, and applies on OK as one undo step. The colours are the
// ones WorkOutFix gives, as the command-line fix writes them; the work runs through the progress
// runner when the selection is large.
class TFixCommands : public QObject
{
    Q_OBJECT
public:
    TFixCommands(THueDocument &document, TDrawGrid &grid, QWidget *window);

    // Adds the Fix submenu to menu.
    void AddTo(QMenu *menu);
    // Asks for fix over the selected hues and applies it on OK.
    void FixSelection(TRampFix fix);

signals:
    // The preview is to show hue `hue` as the fix makes it.
    void PreviewHue(qint64 hue, const tint::THueValue &value);
    // The dialog has closed: the preview goes back to the table.
    void PreviewEnded();
    void StatusMessage(const QString &text);

private:
    struct TSelection
    {
        qint64 first = 0;
        qint64 last = 0;
        qint64 Count() const { return last - first + 1; }
    };

    // WorkOutFix over the selection, through the progress runner when it is large.
    TFixedHues WorkOut(const TSelection &hues, TRampFix fix, qint64 reference, QWidget *parent) const;
    // Works the fix out for the dialog, says there what it comes to and previews it; nullopt, with
    // the reason in the dialog, when it cannot be applied.
    std::optional<TFixedHues> Show(TdlgFix &dialog, const TSelection &hues, TRampFix fix);
    void Preview(const TSelection &hues, const TFixedHues &result);

    THueDocument &m_doc;
    TDrawGrid &m_grid;
    QWidget *m_window;
    QList<QAction *> m_actions; // enabled once a table is loaded
};

} // namespace tint
