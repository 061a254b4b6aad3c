/*
 * Checks two CarbonDeclares calls: a notify start makes one attention request that stands until a
 * stop, and the collapse widget setting maps to the window's minimise box. The fixture counts
 * requests through a replaced handler and stops any notification in TearDown so no test leaves one
 * standing.
 */
#include "platform/Attention.h"
#include "platform/Window.h"
#include "shell/CarbonDeclares.h"

#include <gtest/gtest.h>

namespace {

class CarbonDeclaresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Attention::setRequestHandler([this](QWidget*) { ++requests; });
    }
    void TearDown() override
    {
        CarbonDeclares::NotifyStop();
        platform::Attention::setRequestHandler(nullptr);
    }

    int requests = 0;
};

} // namespace

TEST_F(CarbonDeclaresTest, OneAttentionRequestStandsUntilStopped)
{
    // A second start while already notifying makes no new request, whatever text it carries.
    CarbonDeclares::NotifyStart(QString());
    CarbonDeclares::NotifyStart(QStringLiteral("again"));
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(CarbonDeclares::isNotifying());

    CarbonDeclares::NotifyStop();
    // A second stop after the first leaves nothing to undo and is harmless.
    CarbonDeclares::NotifyStop();
    EXPECT_FALSE(CarbonDeclares::isNotifying());
    // Once stopped, a new start makes a fresh request, bringing the count to 2.
    CarbonDeclares::NotifyStart(QString());
    EXPECT_EQ(requests, 2);
}

TEST_F(CarbonDeclaresTest, TheCollapseWidgetIsTheMinimiseBox)
{
    platform::Window window;
    CarbonDeclares::SetWindowCollapseWidget(window, false);
    EXPECT_FALSE(window.hasMinimizeBox());
    CarbonDeclares::SetWindowCollapseWidget(window, true);
    EXPECT_TRUE(window.hasMinimizeBox());
}
