// Edit > Find, Find Next, Find Previous and Go to Hue as the find commands' own unit gives them, over a
// plain grid that only shows and selects rows: the text looked for is kept by the commands.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/FindCommands.h"
#include "app/HueDocument.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

class FindCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        finds.AddTo(&menu);
        grid.SetColCount(1, 10);
    }

    void Open(int blocks)
    {
        const QString path = dir.Path("a.mul");
        WriteAll(path, NumberedTable(blocks));
        document.Open(path);
        grid.SetRowCount(document.Table().HueCount());
        grid.SetRow(0);
    }

    QAction *Action(const char *name) const { return Child<QAction>(&menu, name); }

    // Triggers the action and answers its question with text, or cancels it (a null text); returns the
    // text the question showed at first.
    QString Ask(const char *action, const QString &text)
    {
        QString shown;
        const auto seen = OnNextModal([&](QInputDialog *dialog) {
            shown = dialog->textValue();
            if (text.isNull()) {
                dialog->reject();
                return;
            }
            dialog->setTextValue(text);
            dialog->accept();
        });
        Action(action)->trigger();
        EXPECT_TRUE(*seen) << action;
        return shown;
    }

    ScratchDir dir;
    QWidget window;
    QMenu menu;
    THueDocument document;
    TDrawGrid grid {&window};
    TFindCommands finds {document, grid, &window};
};

} // namespace

TEST_F(FindCommands, AreThereOnceATableIsOpen)
{
    for (const char *name : {"actFind", "actFindNext", "actFindPrevious", "actGoToHue"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    Open(2);
    for (const char *name : {"actFind", "actFindNext", "actFindPrevious", "actGoToHue"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
}

// Find Next before any Find asks as Find does; the text found stays for Next, Previous and the next
// Find's question, and a cancelled question moves nothing.
TEST_F(FindCommands, KeepTheTextLookedForAcrossTheCommands)
{
    Open(2); // "Hue 0" to "Hue 15"
    EXPECT_EQ(Ask("actFindNext", "Hue 1"), "");
    EXPECT_EQ(grid.Row(), 1);
    Action("actFindNext")->trigger();
    EXPECT_EQ(grid.Row(), 10);
    Action("actFindPrevious")->trigger();
    EXPECT_EQ(grid.Row(), 1);
    Action("actFindPrevious")->trigger(); // wraps round to the last
    EXPECT_EQ(grid.Row(), 15);
    EXPECT_EQ(Ask("actFind", QString()), "Hue 1");
    EXPECT_EQ(grid.Row(), 15);
    EXPECT_EQ(Ask("actGoToHue", " 0x3 "), "");
    EXPECT_EQ(grid.Row(), 3);
    Action("actFindNext")->trigger(); // from the row Go to Hue made current
    EXPECT_EQ(grid.Row(), 10);
}
