/*
 * Tests PreferencesWin, the single preferences window. It covers bounds restored from display
 * preferences, the text-size field and its arrows, the check boxes and colour pickers, closing
 * with and without the save question, and the help button. SetUp installs the virtual clock,
 * registers a fresh display-preferences model, and sets a settings model backed by a flat file
 * with known starting values. TearDown deletes any open window and resets each global. Check boxes
 * and colours are expected on disk at once, while text sizes are checked only after the clock
 * moves 750 ms. stored() reads the file through a separate model, so it sees only what was
 * written.
 */
#include "AppWindowsFixture.h"
#include "appwindows/HelpButton.h"
#include "appwindows/PreferencesWin.h"
#include "core/OVFolders.h"
#include "editors/OVCheckbox.h"
#include "editors/OVColorPicker.h"
#include "editors/OVEditField.h"
#include "editors/OVLittleArrows.h"
#include "editors/OVModelEditorGlobals.h"
#include "platform/Clock.h"
#include "platform/ColorChooser.h"
#include "platform/GuiTestSupport.h"
#include "platform/MenuBar.h"
#include "platform/Screens.h"
#include "platform/StaticText.h"
#include "platform/VirtualClock.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "sheets/sheetDialog.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

// The preferences window over a settings file of the test's own, on the virtual clock.
class PreferencesWinTest : public appwindowstest::HelpFixture {
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // The clock is installed before any window exists, so the window's delayed saves run on
        // virtual time.
        platform::Clock::install(clock);
        displayPrefs = std::make_shared<OVModel>();
        // The window keeps its bounds in this model under the key "Preferences".
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), displayPrefs);
        auto settings = std::make_shared<OVModel>();
        settings->setIo(std::make_shared<OVFlatFileIO>(settingsFile()));
        // These are the values the window opens with. 4160752 is 0x3F7CF0, the #3f7cf0 that the
        // first colour picker's prompt expects as its start colour.
        settings->setOVValue(QStringLiteral("TagTextSize"), 13);
        settings->setOVValue(QStringLiteral("TagColorOn"), 4160752);
        settings->setOVValue(QStringLiteral("TagColorOff"), 12247797);
        settings->setOVValue(QStringLiteral("interruptOnScreenSaver"), false);
        settings->setOVValue(QStringLiteral("StopTagsOnSleep"), true);
        DesktopAppGlobals::framework().setSettingsModel(settings);
        // The help index gives index-prefs.html the title "Preferences", which is the page the
        // help button is expected to open.
        writeIndex("index-prefs.html = Preferences\n");
        writeHelp(QStringLiteral("index-prefs.html"));
    }
    void TearDown() override
    {
        // The window is deleted outright so the next test's instance() builds a new one.
        if (PreferencesWin* window = PreferencesWin::existing())
            delete window;
        platform::ColorChooser::setChooser(nullptr);
        DesktopAppGlobals::framework().setSettingsModel(nullptr);
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName),
                                 std::make_shared<OVModel>());
        platform::Clock::install(nullptr);
        HelpFixture::TearDown();
    }

    static QString settingsFile()
    {
        return OVFolders::prefFolder(QStringLiteral("Hourmark"))
            .child(QStringLiteral("Settings.xpref"))
            .path();
    }
    // A setting as the file on the disk holds it now.
    static QString stored(const QString& key)
    {
        // A second model over the same file, so the value comes from the disk and not from the
        // live settings model.
        OVModel model;
        model.setIo(std::make_shared<OVFlatFileIO>(settingsFile()));
        return model.OVValue(key).toString();
    }

    PreferencesWin& open()
    {
        PreferencesWin& window = PreferencesWin::instance();
        // Lets the window finish showing and placing itself before the checks read its geometry.
        QApplication::processEvents();
        return window;
    }
    void closeWindow(PreferencesWin& window)
    {
        window.close();
        // Processing events lets the close and any deletion it posts finish, so existing() is null
        // afterwards.
        QApplication::processEvents();
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<OVModel> displayPrefs;
};

TEST_F(PreferencesWinTest, RestoresOnlyTheWidthOfStoredBounds)
{
    struct Case {
        const char* stored;
        QSize size;
    };
    // Stored bounds read as left,top,width,height. Only a height of 230 restores the width and
    // place: "…,700,260" falls back to 550 wide. A stored origin of 0,0 is also rejected, and an
    // empty value centres the window.
    const Case cases[] = {
        {"", QSize(550, 230)},
        {"40,50,700,260", QSize(550, 230)},
        {"40,50,700,230", QSize(700, 230)},
        {"0,0,700,230", QSize(550, 230)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        displayPrefs->setOVValue(QStringLiteral("Preferences"), QString::fromLatin1(c.stored));
        PreferencesWin& window = open();
        EXPECT_EQ(window.size(), c.size);
        // The height stays fixed at 230 whatever was stored.
        EXPECT_EQ(window.maximumHeight(), 230);
        if (QByteArray(c.stored).isEmpty()) {
            // The first opening is centred on the screen.
            const QPoint middle = platform::Screens::all().first().available.center();
            EXPECT_LE((window.geometry().center() - middle).manhattanLength(), 2);
        }
        if (c.size.width() == 700) {
            EXPECT_EQ(window.geometry().topLeft(), QPoint(40, 50));
            // The help button keeps to the corner, the check boxes widen.
            EXPECT_EQ(window.BevelButton9().geometry().topLeft(), QPoint(667, 191));
            EXPECT_EQ(window.StopTagsOnSleep().width(), 490);
        }
        closeWindow(window);
        // Closing writes the current bounds back, ending in the width and height the window had.
        const QString bounds = displayPrefs->OVValue(QStringLiteral("Preferences")).toString();
        EXPECT_TRUE(bounds.endsWith(QStringLiteral(",%1,%2").arg(c.size.width()).arg(c.size.height())))
            << bounds.toStdString();
    }
}

TEST_F(PreferencesWinTest, ArrowsStepTheTextSizeWithinNineAndThirtySix)
{
    struct Case {
        const char* shown;
        bool up;
        const char* after;
    };
    // The arrows step from the shown number: up only while it is below 36, down only while it is
    // above 9. So 5 up gives 6 but 5 down stays 5, 99 down gives 98, and an empty field counts as
    // 0, giving 1.
    const Case cases[] = {
        {"36", true, "36"}, {"36", false, "35"}, {"9", false, "9"},  {"9", true, "10"},   {"5", true, "6"},
        {"5", false, "5"},  {"", true, "1"},     {"99", true, "99"}, {"99", false, "98"},
    };
    PreferencesWin& window = open();
    OVEditField& field = window.TagTextSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + (c.up ? " up" : " down"));
        field.setText(QString::fromLatin1(c.shown));
        OVLittleArrows& arrows = window.OVLittleArrows1();
        QTest::mouseClick(c.up ? arrows.upButton() : arrows.downButton(), Qt::LeftButton);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.after));
        // 750 ms lets the delayed save write the field's value to the file.
        clock->advance(750);
        EXPECT_EQ(stored(QStringLiteral("TagTextSize")), QString::fromLatin1(c.after));
    }
}

TEST_F(PreferencesWinTest, TypedTextSizesAreStoredAsTyped)
{
    PreferencesWin& window = open();
    OVEditField& field = window.TagTextSize();
    // 13 comes from the settings written in SetUp.
    EXPECT_EQ(field.text(), QStringLiteral("13"));
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Typed values are not clamped to 9–36. The field keeps at most two characters ("123" becomes
    // "12") and digits only ("4x" becomes "4").
    const Case cases[] = {{"5", "5"}, {"0", "0"}, {"99", "99"}, {"123", "12"}, {"", ""}, {"4x", "4"}};
    window.activateWindow();
    field.setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing first makes each row type into an empty field.
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.kept));
        clock->advance(750);
        EXPECT_EQ(stored(QStringLiteral("TagTextSize")), QString::fromLatin1(c.kept));
    }
}

// Escape closes the window as Ctrl+W does, with or without a window manager, from the field
// that has the keyboard: a size still being typed is kept.
TEST_F(PreferencesWinTest, EscapeClosesTheWindowAndKeepsWhatWasTyped)
{
    PreferencesWin& window = open();
    guitest::activate(window);
    OVEditField& field = window.TagTextSize();
    field.setFocus();
    field.selectAll();
    // Keys go to the window's handle, so they reach the focused field. "20" replaces the selected
    // 13.
    for (const Qt::Key key : {Qt::Key_2, Qt::Key_0})
        QTest::keyClick(window.windowHandle(), key);
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    guitest::settle();
    EXPECT_EQ(PreferencesWin::existing(), nullptr);
    // The file holds 20 without the 750 ms wait, so closing saves a size that is still pending.
    EXPECT_EQ(stored(QStringLiteral("TagTextSize")), QStringLiteral("20"));
}

TEST_F(PreferencesWinTest, CheckBoxesAndColoursAreStoredAtOnceAndClosingAsksNothing)
{
    QStringList prompts;
    // Records each prompt with its start colour and the title of the window it opens over. It
    // answers 0x123456 as if the user had picked that colour.
    platform::ColorChooser::setChooser(
        [&prompts](QWidget* parent, const QColor& start, const QString& prompt) {
            const auto* window = qobject_cast<platform::Window*>(parent);
            prompts << prompt + QLatin1Char(' ') + start.name() + QLatin1Char(' ') +
                           (window ? window->title() : QString());
            return std::optional<QColor>(QColor(0x12, 0x34, 0x56));
        });
    PreferencesWin& window = open();
    EXPECT_FALSE(window.interruptOnScreenSaver().isChecked());
    EXPECT_TRUE(window.StopTagsOnSleep().isChecked());

    QTest::mouseClick(&window.interruptOnScreenSaver(), Qt::LeftButton);
    // Each click is on the disk with no clock advance.
    EXPECT_EQ(stored(QStringLiteral("interruptOnScreenSaver")), QStringLiteral("true"));
    QTest::mouseClick(&window.StopTagsOnSleep(), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("StopTagsOnSleep")), QStringLiteral("false"));
    QTest::mouseClick(&window.StopTagsOnSleep(), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("StopTagsOnSleep")), QStringLiteral("true"));

    QTest::mouseClick(window.TagColor().button(), Qt::LeftButton);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Select a Color #3f7cf0 Preferences")});
    EXPECT_EQ(stored(QStringLiteral("TagColorOn")).toLongLong(), 0x123456);
    // Only the picker that was clicked changes its own setting.
    EXPECT_EQ(stored(QStringLiteral("TagColorOff")).toLongLong(), 12247797);

    // Returning no colour acts as a cancelled choice and leaves the stored colour alone.
    platform::ColorChooser::setChooser([](QWidget*, const QColor&, const QString&) { return std::nullopt; });
    QTest::mouseClick(window.TagColor1().button(), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("TagColorOff")).toLongLong(), 12247797);

    // Saving at once leaves nothing unsaved, so closing must not reach the modal answerer.
    EXPECT_FALSE(window.isModified());
    bool asked = false;
    platform::Dialogs::setModalAnswerer([&asked](QWidget&) { asked = true; });
    closeWindow(window);
    platform::Dialogs::setModalAnswerer(nullptr);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(PreferencesWin::existing(), nullptr);
}

// A window marked modified all the same asks on the question sheet; only Cancel keeps it.
TEST_F(PreferencesWinTest, AMarkedWindowAsksOnTheQuestionSheet)
{
    for (const char* push : {"Cancel", "Don't Save"}) {
        SCOPED_TRACE(push);
        PreferencesWin& window = open();
        // Marking the window modified forces the save question that closing would otherwise skip.
        OVModelEditorGlobals::setModified(&window, true);
        QString shown;
        QStringList captions;
        QWidget* over = nullptr;
        // Records the sheet's message, its parent and the visible captions in order, then pushes
        // the button named by this round.
        platform::Dialogs::setModalAnswerer([&](QWidget& w) {
            auto* sheet = dynamic_cast<sheetDialog*>(&w);
            ASSERT_NE(sheet, nullptr);
            shown = sheet->messageText()->text();
            over = sheet->parentWidget();
            QPushButton* pushed = nullptr;
            for (auto* button : sheet->optionButtons()) {
                if (button->isVisibleTo(sheet))
                    captions << button->caption();
                if (button->caption() == QLatin1String(push))
                    pushed = button;
            }
            ASSERT_NE(pushed, nullptr);
            pushed->click();
        });
        closeWindow(window);
        platform::Dialogs::setModalAnswerer(nullptr);
        EXPECT_EQ(shown, QStringLiteral("Save changes to your preferences?"));
        EXPECT_EQ(captions, (QStringList{"Save", "Cancel", "Don't Save"}));
        EXPECT_TRUE(messages.isEmpty());
        // Cancel keeps the window open under the sheet. The window is unmarked so the second close
        // goes through without asking.
        if (QLatin1String(push) == QLatin1String("Cancel")) {
            EXPECT_EQ(over, &window);
            ASSERT_EQ(PreferencesWin::existing(), &window);
            EXPECT_TRUE(window.isOpen());
            OVModelEditorGlobals::setModified(&window, false);
            closeWindow(window);
        }
        EXPECT_EQ(PreferencesWin::existing(), nullptr);
    }
}

TEST_F(PreferencesWinTest, ThereIsOnlyEverOneWindow)
{
    PreferencesWin& first = open();
    // While the window is open, instance() returns the same object. After a close it builds a new
    // one.
    EXPECT_EQ(&PreferencesWin::instance(), &first);
    closeWindow(first);
    EXPECT_EQ(PreferencesWin::existing(), nullptr);
    PreferencesWin& second = open();
    EXPECT_TRUE(second.isOpen());
}

TEST_F(PreferencesWinTest, HelpOpensThePageTitledPreferences)
{
    PreferencesWin& window = open();
    // helpPage is set to another page, yet both the click and GetHelp are expected to open
    // index-prefs.html. The page comes from the title "Preferences" in the index, not from
    // helpPage.
    window.BevelButton9().helpPage = QStringLiteral("index.html");
    EXPECT_TRUE(window.BevelButton9().isEnabled());
    QTest::mouseClick(&window.BevelButton9(), Qt::LeftButton);
    window.GetHelp();
    const QString page = pageUrl(QStringLiteral("index-prefs.html"));
    EXPECT_EQ(openedUrls(), (QStringList{page, page}));
}

} // namespace
