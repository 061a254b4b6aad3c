#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// The tag board's drag data: the decimal ids of the dragged tags joined by ",", -1 standing
// for a new tag, under the program's raw data type "hmrk".
namespace HMTagDragData {

QString mimeType();
bool offers(const QMimeData* data);
// The parts of the data as given; empty when the data offers none.
QStringList parts(const QMimeData* data);

} // namespace HMTagDragData
