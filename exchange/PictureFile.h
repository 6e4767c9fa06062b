#pragma once

#include "huefile/HueValue.h"

#include <QImage>
#include <QString>

#include <span>

namespace tint {

struct TProgress;

// A picture the user named, in any raster format Qt reads (PNG, JPEG, BMP, GIF, TIFF, WebP where
// its plugin is there), read through the file-access unit. The format is told from the content.
// Throws TintError("Cannot open file X: reason") or TintError("Cannot read picture X: reason") for
// bytes that are no raster picture Qt can read (a vector drawing is refused before any decoding), and
// for a file or a picture over the limit of memory a picture may take (QImageReader's allocation
// limit), which is checked before the file is read and before its pixels are decoded. With progress,
// Total is twice the file's size, since decoding takes at least as long as reading: each piece read
// adds its length to Done and the decoded picture the size once more; a cancel between pieces, or
// once they are all read, throws TintCancelled before anything is decoded.
QImage ReadPicture(const QString &path, TProgress *progress = nullptr);

// The formats ReadPicture reads here, by QImageReader's names (and so the suffixes of a file dialog).
QList<QByteArray> PictureFormats();

// The picture coloured by each hue in turn, side by side from left to right, one column of the
// picture's width per hue: grey level g shows colour g div 8 of the hue, and what the picture does
// not show (see PictureLevels.h) is transparent. Throws TintError for no hues or a sheet too wide for
// one image.
QImage ColoredPicture(const QImage &picture, std::span<const THueValue> hues);

// Writes image to path as a PNG through the replacing save. Throws TintError("Cannot create file X: reason"),
// also for a picture wider or higher than the 1,000,000 pixels a PNG is written with.
void SavePicturePng(const QImage &image, const QString &path);

} // namespace tint
