#pragma once

#include <QString>

namespace tint {

// What a file handed to the editor without a command that says what to do with it (a drop, a name
// at start) holds. Hue files carry no signature, so a file is taken for one unless its first bytes,
// or failing them its suffix, say it is something else.
enum class TFileKind
{
    HueFile,
    Palette, // a text palette that Import reads: .gpl, .pal or .hex
    PaletteOrPicture, // a .png 32 pixels wide: a palette image or a picture of that width
    Picture,
    Unknown, // too short to hold a hue block, and nothing else that is recognised
};

struct TRecognisedFile
{
    TFileKind Kind = TFileKind::HueFile;
    // What it is, as a sentence says it: "a PNG picture", "a GIMP palette"; empty for a hue file and
    // for a file of unknown kind.
    QString What;
};

// Looks at no more than the first few hundred bytes of the file, read through the file-access unit.
// An empty file and one of at least one whole block are hue files when nothing else is recognised.
// Throws TintError("Cannot open file X: reason") when the file cannot be read.
TRecognisedFile RecogniseFile(const QString &path);

// Why the file is not opened as a hue file: "X is a PNG picture, not a hue file", or, for a file of
// unknown kind, "Cannot open X: it is not a hue file, a palette or a picture".
QString NotAHueFileMessage(const QString &path, const TRecognisedFile &file);

} // namespace tint
