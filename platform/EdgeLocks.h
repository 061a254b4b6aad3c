#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace platform {

// Edge locks, as window layouts give them: a control locked to an edge of its container
// keeps its distance from that edge when the container changes size, by code or by the
// user. The distances are those of the moment before each change, so a control that code
// moved keeps its new place. Locked to both left and right (or top and bottom) it stretches; locked to right
// (or bottom) alone it moves; otherwise it stays. One helper serves each container.
//
// Each lock remembers the container's size when it was set or last followed: a container
// not shown yet hears of its size only when it shows, with no size before, and its locked
// controls must still follow from the size they were placed in (a design size given to the
// container) to the one it shows with. A container that nobody sized yet (a window's
// content before its first layout) has no size to place in: its controls are placed for the
// size it will show with, and follow from then on.
class EdgeLocks final : public QObject {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    // The helper of the control's container, made on first use.
    static EdgeLocks& of(QWidget& container);

    // Locks the control's edges; 0 unlocks it.
    void setLocks(QWidget& control, int edges);
    int locks(const QWidget& control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EdgeLocks(QWidget& container);
    void follow(const QSize& oldSize, const QSize& after);

    struct Lock {
        QPointer<QWidget> control;
        int edges = 0;
        // The container's size the control's place belongs to; invalid while unknown.
        QSize seen;
    };
    QWidget& m_container;
    std::vector<Lock> m_locks;
};

} // namespace platform
