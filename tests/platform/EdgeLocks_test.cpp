#include "platform/EdgeLocks.h"

#include <gtest/gtest.h>

using platform::EdgeLocks;

TEST(EdgeLocksTest, LockedControlsKeepTheirDistancesWhenTheContainerResizes)
{
    QWidget container;
    container.resize(300, 200);
    // A hidden widget hears of its new size only when it shows.
    container.show();
    struct Case {
        int edges;
        QRect after;
    };
    const Case cases[] = {
        {0, QRect(10, 20, 50, 30)},
        {EdgeLocks::Left | EdgeLocks::Top, QRect(10, 20, 50, 30)},
        {EdgeLocks::Right, QRect(110, 20, 50, 30)},
        {EdgeLocks::Bottom, QRect(10, 70, 50, 30)},
        {EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Top, QRect(10, 20, 150, 30)},
        {EdgeLocks::Top | EdgeLocks::Bottom, QRect(10, 20, 50, 80)},
    };
    for (const Case& c : cases) {
        container.resize(300, 200);
        QWidget control(&container);
        control.setGeometry(10, 20, 50, 30);
        EdgeLocks::of(container).setLocks(control, c.edges);
        EXPECT_EQ(EdgeLocks::of(container).locks(control), c.edges);
        container.resize(400, 250);
        EXPECT_EQ(control.geometry(), c.after) << c.edges;
    }
}
