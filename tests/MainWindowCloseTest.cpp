// Closing the main window: it asks about unsaved changes, and a save that fails keeps it open.

#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "app/FileCommands.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

// Tests that closing the main window asks about unsaved changes. The parameterised test opens a
// table, changes its file on disk, marks the table modified and answers the confirm box with Yes,
// No or Cancel. It then checks what close() returns, whether the table is still modified and what
// the file holds. A Yes answer meets a second box about the changed file, which is answered before
// close() runs. Two more tests check that an unmodified table closes without a box and that a
// failed save keeps the window open.
struct CloseCase
{
    // The button text clicked in the confirm box; closes is the expected result of close(), and
    // saves says whether the table is written back.
    const char *answer;
    bool closes;
    bool saves;
};

// Lets gtest label each instance by its answer.
void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.answer;
}

class MainWindowClose : public MainWindow, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(MainWindowClose, AsksBeforeLosingChanges)
{
    const CloseCase c = GetParam();
    const QByteArray content = NumberedTable(1);
    const QString path = MakeFile("a.mul", content);
    window.Files().OpenFile(path);
    // The file changes on disk after it is opened, so a save must first get past the replace
    // question.
    WriteAll(path, "changed on disk");
    window.SetModified(true);

    // The answer is queued before close(), since the box is modal.
    const auto box = AnswerNextBox(c.answer);
    if (c.saves)
        OnNextModal(Answer("&Yes")); // the file changed on disk: replace it all the same
    const bool closed = window.close();
    EXPECT_EQ(box->title, "Confirm");
    EXPECT_EQ(box->text, "Would you like to save your changes?");
    EXPECT_EQ(box->icon, QMessageBox::Question);
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(window.Modified(), !c.saves);
    // Only a save brings back the opened bytes; otherwise the on-disk text stays.
    EXPECT_EQ(ReadAll(path), c.saves ? content : QByteArray("changed on disk"));
}

INSTANTIATE_TEST_SUITE_P(Answers, MainWindowClose,
    ::testing::Values(
        CloseCase {"&Yes", true, true}, CloseCase {"&No", true, false}, CloseCase {"Cancel", false, false}));

TEST_F(MainWindow, ClosesWithoutAskingWhenNothingChanged)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindow, AFailedSaveInTheCloseCheckKeepsTheWindowOpen)
{
    window.Files().OpenFile(MakeFile("a.mul", NumberedTable(1)));
    // The file's folder goes away while it is open.
    QDir(dir.Path("")).mkdir("gone");
    window.Files().SaveAsFile(dir.Path("gone/b.mul"));
    // The saved file's folder is removed, so the next save fails with "No such file or directory".
    QDir(dir.Path("gone")).removeRecursively();
    window.SetModified(true);
    QString errorText;
    OnNextModal([&](QWidget *confirm) {
        // The error box comes up once Yes has started the save.
        OnNextModal([&](QWidget *error) {
            errorText = qobject_cast<QMessageBox *>(error)->text();
            qobject_cast<QMessageBox *>(error)->accept();
        });
        for (QAbstractButton *b : qobject_cast<QMessageBox *>(confirm)->buttons()) {
            if (b->text() == "&Yes")
                b->click();
        }
    });
    EXPECT_FALSE(window.close());
    EXPECT_EQ(errorText, "Cannot create file " + dir.Path("gone/b.mul") + ": No such file or directory.");
    EXPECT_TRUE(window.Modified());
}
