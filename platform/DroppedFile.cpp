/*
 * Takes the path of the first URL in a drop that names a local file and skips any others.
 */
#include "DroppedFile.h"

#include <QMimeData>
#include <QUrl>

namespace tint {

QString DroppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace tint
