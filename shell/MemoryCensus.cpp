/*
 * Counts live QObjects and heap use for the memory window. liveObjects walks the application
 * object's tree, then each top-level widget's tree, and memoryUsed asks glibc's mallinfo2. Either
 * answer comes from a test function instead when setSourceForTesting has set one.
 */
#include "shell/MemoryCensus.h"

#include <QApplication>
#include <QSet>
#include <QWidget>
#include <malloc.h>

namespace MemoryCensus {

namespace {

struct Source {
    std::function<QList<Entry>()> objects;
    std::function<qint64()> memory;
};

Source& testSource()
{
    static Source source;
    return source;
}

void addTree(const QObject& root, QSet<const QObject*>& seen, QList<Entry>& entries)
{
    // The seen set skips an object met twice, such as a widget reached both from the application
    // and as a top-level widget.
    if (seen.contains(&root))
        return;
    seen.insert(&root);
    entries.append({static_cast<qint64>(reinterpret_cast<quintptr>(&root)),
                    QString::fromLatin1(root.metaObject()->className()), 1});
    for (const QObject* child : root.children())
        addTree(*child, seen, entries);
}

} // namespace

QList<Entry> liveObjects()
{
    if (testSource().objects)
        return testSource().objects();
    QList<Entry> entries;
    QSet<const QObject*> seen;
    if (const QCoreApplication* app = QCoreApplication::instance())
        addTree(*app, seen, entries);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (const QWidget* widget : QApplication::topLevelWidgets())
            addTree(*widget, seen, entries);
    }
    return entries;
}

qint64 memoryUsed()
{
    if (testSource().memory)
        return testSource().memory();
    const struct mallinfo2 info = mallinfo2();
    // Bytes in use from malloc's arenas plus those in mmapped blocks.
    return static_cast<qint64>(info.uordblks + info.hblkhd);
}

void setSourceForTesting(std::function<QList<Entry>()> objects, std::function<qint64()> memory)
{
    testSource() = {std::move(objects), std::move(memory)};
}

} // namespace MemoryCensus
