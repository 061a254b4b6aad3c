/*
 * Keeps each locked control at its distance from its container's edges across resizes. `of` finds
 * or makes the single helper that filters the container's events. `setLocks` records a control's
 * edges and the container size its place belongs to. On each resize, `follow` measures the
 * distances against the size before the change and then moves or stretches the control.
 */
#include "platform/EdgeLocks.h"

#include <QResizeEvent>
#include <algorithm>

namespace platform {

EdgeLocks::EdgeLocks(QWidget& container) : QObject(&container), m_container(container)
{
    setObjectName(QStringLiteral("EdgeLocks"));
    container.installEventFilter(this);
}

EdgeLocks& EdgeLocks::of(QWidget& container)
{
    // The object name, searched among direct children only, is what keeps one helper per
    // container; the helper is the container's child, so it dies with it.
    if (auto* existing =
            container.findChild<EdgeLocks*>(QStringLiteral("EdgeLocks"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new EdgeLocks(container);
}

void EdgeLocks::setLocks(QWidget& control, int edges)
{
    // Drops this control's earlier lock and any lock whose control is gone, so each control holds
    // at most one lock.
    std::erase_if(m_locks,
                  [&control](const Lock& lock) { return !lock.control || lock.control == &control; });
    if (edges != 0)
        m_locks.push_back(
            {&control, edges, m_container.testAttribute(Qt::WA_Resized) ? m_container.size() : QSize()});
}

int EdgeLocks::locks(const QWidget& control) const
{
    const auto found = std::find_if(m_locks.begin(), m_locks.end(),
                                    [&control](const Lock& lock) { return lock.control == &control; });
    return found == m_locks.end() ? 0 : found->edges;
}

bool EdgeLocks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_container && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        follow(resize->oldSize(), resize->size());
    }
    return QObject::eventFilter(watched, event);
}

void EdgeLocks::follow(const QSize& oldSize, const QSize& after)
{
    for (Lock& lock : m_locks) {
        if (!lock.control)
            continue;
        // With a before width of 400 and a control at left 10, width 100, the right distance is
        // 290. At 500, a Right lock moves it to 110; a Left and Right lock widens it to 200.
        const QSize before = lock.seen.isValid() ? lock.seen : oldSize;
        lock.seen = after;
        if (!before.isValid())
            continue;
        QRect r = lock.control->geometry();
        const int right = before.width() - (r.left() + r.width());
        const int bottom = before.height() - (r.top() + r.height());
        if ((lock.edges & Left) && (lock.edges & Right))
            r.setWidth(qMax(0, after.width() - r.left() - right));
        else if (lock.edges & Right)
            r.moveLeft(after.width() - right - r.width());
        if ((lock.edges & Top) && (lock.edges & Bottom))
            r.setHeight(qMax(0, after.height() - r.top() - bottom));
        else if (lock.edges & Bottom)
            r.moveTop(after.height() - bottom - r.height());
        lock.control->setGeometry(r);
    }
}

} // namespace platform
