#pragma once

#include "HueValue.h"

#include <QImage>
#include <QString>

#include <span>

namespace tint {

// A picture the user named, in any format Qt reads (PNG, JPEG, BMP, GIF, WebP where its plugin is
// there), read through the file-access unit. Throws TintError("Cannot open file X: reason") or
// TintError("Cannot read picture X: reason") for bytes that are no picture Qt can read.
QImage ReadPicture(const QString &path);

// The picture coloured by each hue in turn, side by side from left to right, one column of the
// picture's width per hue: grey level g shows colour g div 8 of the hue, and what the picture does
// not show (see PictureLevels.h) is transparent. Throws TintError for no hues or a sheet too wide for
// one image.
QImage ColouredPicture(const QImage &picture, std::span<const THueValue> hues);

// Writes image to path as a PNG through the replacing save. Throws TintError("Cannot create file X: reason").
void SavePicturePng(const QImage &image, const QString &path);

} // namespace tint
