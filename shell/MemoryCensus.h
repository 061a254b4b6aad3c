#pragma once

#include <QList>
#include <QString>
#include <functional>

// The live objects of the running program as the memory window lists them: every QObject
// reachable from the application object and the top-level widgets, with its identifier (its
// address), its class name and a reference count (1: a QObject has one owner), and the heap
// memory in use.
namespace MemoryCensus {

struct Entry {
    qint64 id = 0;
    QString className;
    qint64 refs = 0;
};

QList<Entry> liveObjects();
qint64 memoryUsed();

// Tests give a census of their own; nullptr puts the real one back.
void setSourceForTesting(std::function<QList<Entry>()> objects, std::function<qint64()> memory);

} // namespace MemoryCensus
