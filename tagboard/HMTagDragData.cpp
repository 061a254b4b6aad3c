/*
 * Reads the tag board's drag data from a MIME payload. It checks the type, takes the bytes as
 * Latin-1 and splits them at commas, unconverted.
 */
#include "tagboard/HMTagDragData.h"

#include <QMimeData>

namespace HMTagDragData {

QString mimeType()
{
    return QStringLiteral("application/x-hourmark-hmrk");
}

bool offers(const QMimeData* data)
{
    return data && data->hasFormat(mimeType());
}

QStringList parts(const QMimeData* data)
{
    if (!offers(data))
        return {};
    return QString::fromLatin1(data->data(mimeType())).split(QLatin1Char(','));
}

} // namespace HMTagDragData
