#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace tint {

class TExchangeCommands;
class TFileCommands;
class THueDocument;

// Where a file goes that the user hands the main window without saying what to do with it (a drop,
// here or on the preview): by what the file is, not by the window it landed on. A hue file opens
// after the unsaved-changes question; a palette is imported at the current hue through Import and
// its questions; a picture goes to the preview; a .png that could be either asks which it is; any
// other file is refused, and the table is not touched.
class TFileRouter : public QObject
{
    Q_OBJECT
public:
    using TShowPicture = std::function<void(const QString &path)>;

    TFileRouter(THueDocument &document, TFileCommands &files, TExchangeCommands &exchange, QWidget *window,
        TShowPicture showPicture);

    // Throws TintError (a refusal, or what the route throws) or TintCancelled.
    void Route(const QString &path);

private:
    void ImportPalette(const QString &path, const QString &what);
    // A .png 32 pixels wide: imported or shown, as the user answers.
    void RoutePaletteImage(const QString &path, const QString &what);
    enum class TPngUse
    {
        Palette,
        Picture,
        Neither,
    };
    TPngUse AskPngUse(const QString &path);

    THueDocument &m_doc;
    TFileCommands &m_files;
    TExchangeCommands &m_exchange;
    QWidget *m_window; // the questions' parent
    TShowPicture m_showPicture;
};

} // namespace tint
