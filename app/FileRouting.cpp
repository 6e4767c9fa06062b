/*
 * Sends a dropped or opened path to a handler chosen by the kind RecogniseFile reports. Hue files
 * go to TFileCommands::OpenWithCheck, palettes to TExchangeCommands::ImportHues, and pictures to
 * the m_showPicture callback. A file that could be either a palette or a picture is settled by a
 * modal question, asked only while the document has a table. Importing needs a loaded table, and
 * both palette paths reach the same Loaded check in ImportPalette. An Unknown kind leaves the
 * switch and is refused with a thrown TintError.
 */
#include "FileRouting.h"

#include "ExchangeCommands.h"
#include "FileCommands.h"
#include "HueDocument.h"
#include "base/TintError.h"
#include "exchange/FileKind.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace tint {

TFileRouter::TFileRouter(THueDocument &document, TFileCommands &files, TExchangeCommands &exchange,
    QWidget *window, TShowPicture showPicture)
    : QObject(window)
    , m_doc(document)
    , m_files(files)
    , m_exchange(exchange)
    , m_window(window)
    , m_showPicture(std::move(showPicture))
{ }

void TFileRouter::Route(const QString &path)
{
    const TRecognisedFile file = RecogniseFile(path);
    switch (file.Kind) {
    case TFileKind::HueFile:
        m_files.OpenWithCheck(path);
        return;
    case TFileKind::Palette:
        ImportPalette(path, file.What);
        return;
    case TFileKind::PaletteOrPicture:
        RoutePaletteImage(path, file.What);
        return;
    case TFileKind::Picture:
        m_showPicture(path);
        return;
    case TFileKind::Unknown:
        break;
    }
    // Only an Unknown kind gets here, because every known kind returns inside the switch.
    throw TintError(NotAHueFileMessage(path, file));
}

void TFileRouter::RoutePaletteImage(const QString &path, const QString &what)
{
    // Without a table there is nothing to import into, so it can only be shown.
    switch (m_doc.Loaded() ? AskPngUse(path) : TPngUse::Picture) {
    case TPngUse::Palette:
        ImportPalette(path, what);
        return;
    case TPngUse::Picture:
        m_showPicture(path);
        return;
    case TPngUse::Neither:
        return;
    }
}

void TFileRouter::ImportPalette(const QString &path, const QString &what)
{
    // Checked here as well because Route's Palette case comes straight here, without
    // RoutePaletteImage's Loaded test.
    if (!m_doc.Loaded())
        throw TintError(tr("%1 is %2: open a hue file to import it into").arg(path, what));
    m_exchange.ImportHues(path);
}

TFileRouter::TPngUse TFileRouter::AskPngUse(const QString &path)
{
    QMessageBox ask(QMessageBox::Question, tr("Dropped picture"),
        tr("%1 is 32 pixels wide: it may be a palette image, one hue a row, or a picture.")
            .arg(QFileInfo(path).fileName()),
        QMessageBox::NoButton, m_window);
    QPushButton *palette = ask.addButton(tr("Import as a palette"), QMessageBox::AcceptRole);
    QPushButton *picture = ask.addButton(tr("Show as a picture"), QMessageBox::AcceptRole);
    ask.addButton(QMessageBox::Cancel);
    // Palette is the default, so pressing Enter imports.
    ask.setDefaultButton(palette);
    ask.exec();
    if (ask.clickedButton() == palette)
        return TPngUse::Palette;
    // Any answer other than the two accept buttons gives Neither: the file is left alone and no
    // error is raised.
    return ask.clickedButton() == picture ? TPngUse::Picture : TPngUse::Neither;
}

} // namespace tint
