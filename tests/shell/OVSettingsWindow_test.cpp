/*
 * Checks that a settings window stores its bounds in the display preferences model on each move
 * and resize. It also checks the order of that storing relative to the subclass's Moved and
 * Resized hooks. SettingsProbe logs the stored bounds from inside each hook, so the log shows
 * whether the store came before or after the hook ran.
 */
#include "ShellFixture.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/OVSettingsWindow.h"

using namespace shelltest;

namespace {

class SettingsProbe final : public OVSettingsWindow {
public:
    explicit SettingsProbe(QStringList& log) : m_log(log) { setTitle(QStringLiteral("Settings")); }

protected:
    void Moved() override { m_log << QStringLiteral("Moved ") + storedBounds(); }
    void Resized() override { m_log << QStringLiteral("Resized ") + storedBounds(); }

private:
    static QString storedBounds()
    {
        return OVModelGlobals::displayPrefsModel()->OVValue(QStringLiteral("WindowBounds")).toString();
    }
    QStringList& m_log;
};

} // namespace

using OVSettingsWindowTest = ShellTest;

TEST_F(OVSettingsWindowTest, StoresItsBoundsOnEveryMoveAndResize)
{
    auto* window = new SettingsProbe(log);
    window->resize(300, 200);
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(windowListCaptions().isEmpty()) << "no window-list entry for a settings window";

    log.clear();
    window->setGeometry(10, 50, 300, 200);
    // On a move, the bounds are stored before Moved runs, so the hook already sees 10,50. On a
    // resize, Resized runs first and still sees 300,200, and 600,400 is stored after it.
    EXPECT_EQ(log, (QStringList{"Moved 10,50,300,200"})) << "stored before the subclass hears of the move";
    log.clear();
    window->resize(600, 400);
    EXPECT_EQ(log, (QStringList{"Resized 10,50,300,200"})) << "the subclass hears of the resize first";
    EXPECT_EQ(OVModelGlobals::displayPrefsModel()->OVValue(QStringLiteral("WindowBounds")).toString(),
              QStringLiteral("10,50,600,400"));

    // Negative coordinates are stored as they are.
    window->setGeometry(-20, 50, 600, 400);
    EXPECT_EQ(OVModelGlobals::displayPrefsModel()->OVValue(QStringLiteral("WindowBounds")).toString(),
              QStringLiteral("-20,50,600,400"));
}
