#pragma once

#include <QString>

class QMimeData;

namespace tint {

// The first local file that a drop brings, or "" when it brings none: what a window that opens a
// dropped file takes from it.
QString DroppedFile(const QMimeData *mime);

} // namespace tint
