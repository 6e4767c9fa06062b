// Files dropped on the main window and on the preview, as a file manager drops them: each goes where
// what it holds says, whichever window it lands on, and a file the table cannot take leaves it alone.

#include "GuiTestSupport.h"
#include "TestFiles.h"

#include "app/FileCommands.h"
#include "app/HueDocument.h"
#include "app/Hues.h"
#include "app/HuesGrid.h"
#include "dialogs/FitDlg.h"
#include "dialogs/PreviewWnd.h"
#include "exchange/PaletteImage.h"
#include "huefile/HueTable.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tint;
using namespace tint::test;

namespace {

// The hue that every palette here brings: colour i is (8i, 248 - 8i, 64), which comes back exactly.
THueValue PaletteHue()
{
    THueValue hue;
    for (int i = 0; i < ColorsPerHue; ++i)
        hue.Colors[std::size_t(i)] = MakeColor15(i, 31 - i, 8);
    return hue;
}

QByteArray ColorLines(const char *lineEnd)
{
    QByteArray lines;
    for (int i = 0; i < ColorsPerHue; ++i)
        lines += QByteArray::number(8 * i) + ' ' + QByteArray::number(248 - 8 * i) + " 64" + lineEnd;
    return lines;
}

QByteArray Gpl()
{
    return "GIMP Palette\nName: drop\nColumns: 32\n" + ColorLines("\n");
}

QByteArray Pal()
{
    return "JASC-PAL\r\n0100\r\n32\r\n" + ColorLines("\r\n");
}

QByteArray Hex()
{
    QByteArray lines;
    for (int i = 0; i < ColorsPerHue; ++i)
        lines
            += QByteArray::number((8 * i) << 16 | (248 - 8 * i) << 8 | 64, 16).rightJustified(6, '0') + '\n';
    return lines;
}

QByteArray PalettePng()
{
    const THueValue hue = PaletteHue();
    return ExportPaletteImage(std::span(&hue, 1));
}

QByteArray Picture(const char *format)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format)) << format;
    return bytes;
}

// Where a drop went.
enum class TWent
{
    Opened, // the table is the file's
    Imported, // hue 3 holds the palette's colours, nothing else changed
    Shown, // the preview shows the file as its picture, the table as it was
    Refused, // an error box, and nothing changed
};

enum class TTarget
{
    MainWindow,
    Preview,
};

struct DropCase
{
    TTarget target;
    const char *name;
    const char *file;
    std::function<QByteArray()> bytes;
    TWent went;
    QString question; // the button to answer the .png question with, when one is asked
};

void PrintTo(const DropCase &c, std::ostream *out)
{
    *out << c.name;
}

const DropCase Cases[] = {
    {TTarget::MainWindow, "HueFile", "b.mul", [] { return SoundHueFile(3, 7); }, TWent::Opened, {}},
    {TTarget::MainWindow, "EmptyFile", "new.mul", [] { return QByteArray(); }, TWent::Opened, {}},
    {TTarget::MainWindow, "GimpPalette", "drop.gpl", Gpl, TWent::Imported, {}},
    {TTarget::MainWindow, "JascPalette", "drop.pal", Pal, TWent::Imported, {}},
    {TTarget::MainWindow, "HexList", "drop.hex", Hex, TWent::Imported, {}},
    {TTarget::MainWindow, "PaletteImageImported", "strip.png", PalettePng, TWent::Imported,
        "Import as a palette"},
    {TTarget::MainWindow, "PaletteImageShown", "strip.png", PalettePng, TWent::Shown, "Show as a picture"},
    {TTarget::MainWindow, "PaletteImageLeft", "strip.png", PalettePng, TWent::Refused, "Cancel"},
    {TTarget::MainWindow, "PngPicture", "sprite.png", [] { return Picture("png"); }, TWent::Shown, {}},
    {TTarget::MainWindow, "JpegPicture", "photo.jpg", [] { return Picture("jpg"); }, TWent::Shown, {}},
    {TTarget::MainWindow, "BmpPicture", "icon.bmp", [] { return Picture("bmp"); }, TWent::Shown, {}},
    {TTarget::MainWindow, "TextFile", "notes.txt", [] { return QByteArray("a few words\n"); }, TWent::Refused,
        {}},
    {TTarget::Preview, "PreviewHueFile", "b.mul", [] { return SoundHueFile(3, 7); }, TWent::Opened, {}},
    {TTarget::Preview, "PreviewGimpPalette", "drop.gpl", Gpl, TWent::Imported, {}},
    {TTarget::Preview, "PreviewPaletteImage", "strip.png", PalettePng, TWent::Shown, {}},
    {TTarget::Preview, "PreviewJpegPicture", "photo.jpg", [] { return Picture("jpg"); }, TWent::Shown, {}},
    {TTarget::Preview, "PreviewTextFile", "notes.txt", [] { return QByteArray("a few words\n"); },
        TWent::Refused, {}},
};

class DroppedFiles : public TShownMainWindow
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TShownMainWindow::SetUp());
        content = SoundHueFile(2);
        path = Open(content);
        window.Grid().SetRow(3);
        recent = Recent();
    }

    // A preview with a picture would show it again in the next test's window.
    void TearDown() override
    {
        if (auto *preview = window.findChild<TfrmPreview *>())
            preview->ClosePicture();
    }

    QStringList Recent()
    {
        // The list is read as the menu opens.
        QMenu *menu = Child<QMenu>(&window, "mnuRecent");
        emit menu->aboutToShow();
        QStringList names;
        for (const QAction *action : menu->actions())
            names << action->text();
        return names;
    }

    // Drops the file on target, as a file manager does, and lets the window take it.
    void Drop(QWidget &target, const QString &file)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at = target.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QString PicturePath() const
    {
        const auto *preview = window.findChild<TfrmPreview *>();
        return preview ? preview->PicturePath() : QString();
    }

    // The table, its file, Open Recent and the preview as the drop of `file` leaves them.
    void ExpectWent(TWent went, const QString &file, const QByteArray &bytes)
    {
        const QString droppedName = QFileInfo(file).fileName();
        switch (went) {
        case TWent::Opened:
            EXPECT_EQ(window.FileName(), file);
            EXPECT_EQ(Bytes(), bytes);
            EXPECT_EQ(Recent().value(0), "&1 " + droppedName);
            return;
        case TWent::Imported: {
            EXPECT_EQ(window.FileName(), path);
            EXPECT_EQ(window.Document()->Hue(3).Colors, PaletteHue().Colors);
            const qsizetype entry = EntryOffset(3);
            const qsizetype colors = ColorsPerHue * 2;
            EXPECT_EQ(Bytes().first(entry), content.first(entry));
            EXPECT_EQ(Bytes().sliced(entry + colors), content.sliced(entry + colors));
            EXPECT_EQ(window.Document()->UndoStack()->undoText(), "Import " + droppedName);
            EXPECT_EQ(window.statusBar()->currentMessage(), "32 colours and no names imported into hue 3");
            EXPECT_EQ(Recent(), recent);
            EXPECT_TRUE(PicturePath().isEmpty());
            return;
        }
        case TWent::Shown:
        case TWent::Refused:
            EXPECT_EQ(window.FileName(), path);
            EXPECT_EQ(Bytes(), content);
            EXPECT_FALSE(window.Modified());
            EXPECT_EQ(Recent(), recent);
            EXPECT_EQ(PicturePath(), went == TWent::Shown ? file : QString());
            return;
        }
    }

    QByteArray content;
    QString path;
    QStringList recent; // Open Recent once a.mul is open
};

class Drops : public DroppedFiles, public ::testing::WithParamInterface<DropCase>
{
};

} // namespace

// On the grid: a hue file opens, a palette is imported at the current hue, a picture goes to the
// preview, a .png 32 pixels wide asks which it is, and a file of no kind the editor reads is refused.
// On the preview, where pictures are shown, the same, but such a .png shows without a question.
TEST_P(Drops, GoWhereTheFileSays)
{
    const DropCase &c = GetParam();
    const QString file = dir.Path(c.file);
    const QByteArray bytes = c.bytes();
    WriteAll(file, bytes);
    QWidget *target = &window;
    if (c.target == TTarget::Preview) {
        Child<QAction>(&window, "actPreview")->trigger();
        target = window.findChild<TfrmPreview *>();
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(target));
    }
    std::shared_ptr<BoxSeen> box;
    if (!c.question.isEmpty())
        box = AnswerNextBox(c.question);
    else if (c.went == TWent::Refused)
        box = AnswerNextBox("OK");
    Drop(*target, file);
    if (!c.question.isEmpty()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->text.isEmpty(); }, 5000));
        EXPECT_EQ(box->text,
            "strip.png is 32 pixels wide: it may be a palette image, one hue a row, or a picture.");
    } else if (c.went == TWent::Refused) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->text.isEmpty(); }, 5000));
        EXPECT_EQ(box->text, "Cannot open " + file + ": it is not a hue file, a palette or a picture.");
    }
    if (c.went == TWent::Shown) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return PicturePath() == file; }, 5000));
    }
    ExpectWent(c.went, file, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Drops, ::testing::ValuesIn(Cases), [](const auto &info) { return std::string(info.param.name); });

// A palette that is not whole hues asks Import's own question before anything is written, and its
// Cancel leaves the table; with no table open a palette is refused with the reason.
TEST_F(DroppedFiles, ADroppedPaletteAsksImportsQuestionsAndNeedsATable)
{
    const QString five = dir.Path("five.hex");
    WriteAll(five, "000000\n080808\n101010\n181818\n202020\n");
    bool asked = false;
    OnNextModal([&asked](TdlgFit *dialog) {
        asked = true;
        dialog->reject();
    });
    Drop(window, five);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked; }, 5000));
    ExpectWent(TWent::Refused, five, {});

    TfrmHues empty;
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    const QString gpl = dir.Path("drop.gpl");
    WriteAll(gpl, Gpl());
    const auto box = AnswerNextBox("OK");
    Drop(empty, gpl);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box->text.isEmpty(); }, 5000));
    EXPECT_EQ(box->text, gpl + " is a GIMP palette: open a hue file to import it into.");
    EXPECT_FALSE(empty.Loaded());
}

// Only a hue file that replaces the table asks about unsaved changes: a palette adds to them, and a
// refused file asks nothing but says why.
TEST_F(DroppedFiles, OnlyAHueFileAsksAboutUnsavedChanges)
{
    window.SetModified(true);
    const QString notes = dir.Path("notes.txt");
    WriteAll(notes, "a few words\n");
    const auto refusal = AnswerNextBox("OK");
    Drop(window, notes);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refusal->text.isEmpty(); }, 5000));
    EXPECT_EQ(refusal->text, "Cannot open " + notes + ": it is not a hue file, a palette or a picture.");

    const QString gpl = dir.Path("drop.gpl");
    WriteAll(gpl, Gpl());
    Drop(window, gpl);
    EXPECT_EQ(window.Document()->Hue(3).Colors, PaletteHue().Colors);
    EXPECT_TRUE(window.Modified());

    const QString other = dir.Path("b.mul");
    WriteAll(other, SoundHueFile(3, 7));
    const auto question = AnswerNextBox("&No");
    Drop(window, other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.FileName() == other; }, 5000));
    EXPECT_EQ(question->text, "Would you like to save your changes?");
}
