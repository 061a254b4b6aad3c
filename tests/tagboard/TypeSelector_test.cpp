/*
 * Drives the type-to-select prefix with the fixture's test clock: keys typed close together build
 * one prefix that a pause clears, and the prefix picks the view's tags through the tags table. The
 * click timer checks use the same clock and count the FakeBoard's mouse-ups.
 */
#include "TagboardTestSupport.h"
#include "tagboard/HMTagClickTimer.h"
#include "tagboard/TypeSelector.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"

#include <QGuiApplication>
#include <QStyleHints>

using tagboardtest::TagboardTest;

namespace {

// Keeps the list's order, so the comparisons below also check the order FindTags answers in.
QStringList labelsOf(const QList<std::shared_ptr<HMTag>>& tags)
{
    QStringList labels;
    for (const auto& tag : tags)
        labels << tag->label();
    return labels;
}

} // namespace

TEST_F(TagboardTest, KeysWithinThePauseMakeOnePrefix)
{
    TypeSelector selector;
    selector.AddKeypress(QStringLiteral("c"));
    advanceSeconds(1);
    // The prefix clears exactly 1200 ms after the last key: still there at 1199, gone at 1200.
    clock->advance(100);
    selector.AddKeypress(QStringLiteral("l"));
    EXPECT_EQ(selector.Text(), QStringLiteral("cl"));
    clock->advance(1199);
    EXPECT_EQ(selector.Text(), QStringLiteral("cl"));
    clock->advance(1);
    EXPECT_EQ(selector.Text(), QString());

    selector.AddKeypress(QStringLiteral("a"));
    // A gap longer than the pause drops "a" before "b" is added, so "b" starts a prefix of its
    // own.
    clock->advance(1300);
    selector.AddKeypress(QStringLiteral("b"));
    EXPECT_EQ(selector.Text(), QStringLiteral("b"));

    selector.reset();
    EXPECT_EQ(selector.Text(), QString());
    selector.DoneTyping();
    EXPECT_EQ(selector.Text(), QString());
}

TEST_F(TagboardTest, ResetStopsThePendingPause)
{
    TypeSelector selector;
    selector.AddKeypress(QStringLiteral("x"));
    selector.reset();
    selector.AddKeypress(QStringLiteral("y"));
    // 2100 ms pass after "x" in all; had its pause outlived reset, the prefix would have cleared
    // at 1200 ms.
    clock->advance(1000);
    selector.AddKeypress(QStringLiteral("z")); // the pause of "x" never fires in between
    clock->advance(1100);
    EXPECT_EQ(selector.Text(), QStringLiteral("yz"));
    // After Destroy, keys still add to the prefix, but no pause clears it, even 5000 ms on.
    selector.Destroy();
    selector.AddKeypress(QStringLiteral("w"));
    clock->advance(5000);
    EXPECT_EQ(selector.Text(), QStringLiteral("yzw"));
}

TEST_F(TagboardTest, PrefixPauseAndANewPrefixSelectTheViewsTags)
{
    auto table = Models::TagsModel()->Table();
    int y = 0;
    // Four tags get view items at y 30, 60, 90 and 120; "Off view" is only in the tags table, so
    // FindTags must skip it.
    for (const char* label : {"Project", "print", "Design", "Admin", "Off view"}) {
        const auto tag = this->tag(QString::fromLatin1(label));
        if (QLatin1String(label) == QLatin1String("Off view"))
            continue;
        auto item = std::make_shared<HMTagInfo>(tagboardtest::kView, tag);
        item->setY(y += 30);
        item->save();
    }
    TypeSelector selector;
    selector.AddKeypress(QStringLiteral("p"));
    selector.AddKeypress(QStringLiteral("r"));
    EXPECT_EQ(labelsOf(table->FindTags(selector.Text(), tagboardtest::kView)),
              (QStringList{"Project", "print"}));
    // A full pause clears "pr", so "d" is a new prefix.
    clock->advance(1200);
    selector.AddKeypress(QStringLiteral("d"));
    EXPECT_EQ(labelsOf(table->FindTags(selector.Text(), tagboardtest::kView)), QStringList{"Design"});
    // "d%" matches nothing although "Design" starts with "d": the percent sign is not a wildcard.
    selector.AddKeypress(QStringLiteral("%"));
    EXPECT_TRUE(table->FindTags(selector.Text(), tagboardtest::kView).isEmpty());
}

TEST(TypeSelector, WhichKeysSelectByTyping)
{
    const QList<std::pair<QString, bool>> cases{{QStringLiteral("a"), true},   {QStringLiteral("!"), true},
                                                {QStringLiteral("'"), true},   {QString(QChar(176)), true},
                                                {QStringLiteral(" "), false},  {QString(QChar(127)), false},
                                                {QString(QChar(0x85)), false}, {QString(QChar(233)), false},
                                                {QStringLiteral("\t"), false}, {QString(), false}};
    // On failure, the message shows the key's code, or 0 for the empty string.
    for (const auto& [key, selects] : cases)
        EXPECT_EQ(TypeSelector::isTypeToSelectKey(key), selects)
            << int(key.isEmpty() ? 0 : key.at(0).unicode());
}

TEST_F(TagboardTest, ClickTimerFinishesTheGestureOnceUnlessKilled)
{
    HMTagClickTimer timer(*board);
    // With no period given, the timer waits the platform's double-click interval.
    EXPECT_EQ(timer.period(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
    clock->advance(timer.period() - 1);
    EXPECT_EQ(board->mouseUpsDone, 0);
    // The gesture finishes at exactly one period, and three more periods bring no second call.
    clock->advance(1);
    clock->advance(timer.period() * 3);
    EXPECT_EQ(board->mouseUpsDone, 1);

    HMTagClickTimer killed(*board, 500);
    EXPECT_EQ(killed.period(), 500);
    killed.Kill();
    clock->advance(1000);
    EXPECT_EQ(board->mouseUpsDone, 1);

    // A timer that outlives its canvas never reaches it.
    HMTagClickTimer orphan(*board, 100);
    board.reset();
    clock->advance(1000);
    EXPECT_FALSE(orphan.isActive());
}
