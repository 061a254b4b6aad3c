#include "platform/EdgeLocks.h"

#include <QVBoxLayout>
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

TEST(EdgeLocksTest, AContainerSizedBeforeItShowsMovesItsControlsFromTheirDesignSize)
{
    // Built at its design size and placed smaller before its window ever showed: Qt tells
    // the container its size only at the show, without the size before.
    QWidget window;
    QWidget container(&window);
    container.resize(630, 55);
    QWidget right(&container);
    right.setGeometry(359, 13, 315, 48);
    QWidget stretched(&container);
    stretched.setGeometry(-1, -1, 632, 57);
    EdgeLocks::of(container).setLocks(right, EdgeLocks::Right);
    EdgeLocks::of(container).setLocks(stretched, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right |
                                                     EdgeLocks::Bottom);
    container.setGeometry(162, 262, 488, 55);
    container.resize(488, 60);
    window.show();
    EXPECT_EQ(right.geometry(), QRect(217, 13, 315, 48));
    EXPECT_EQ(stretched.geometry(), QRect(-1, -1, 490, 62));

    container.resize(500, 60);
    EXPECT_EQ(right.geometry(), QRect(229, 13, 315, 48));
}

TEST(EdgeLocksTest, AContainerNobodySizedYetPlacesItsControlsForTheSizeItShowsWith)
{
    // A window's content area before its first layout: the list is placed for the area the
    // window will give it, so the first size the area hears of moves nothing.
    QWidget window;
    window.resize(300, 200);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QWidget;
    layout->addWidget(area);
    QWidget list(area);
    list.setGeometry(-1, -1, 302, 190);
    EdgeLocks::of(*area).setLocks(list,
                                  EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    window.show();
    EXPECT_EQ(list.geometry(), QRect(-1, -1, 302, 190));
    window.resize(400, 250);
    EXPECT_EQ(list.geometry(), QRect(-1, -1, 402, 240));
}
