/*
 * Tests window geometry, picture and toolbar helpers against two screens installed in SetUp, with
 * a listener recording every display-preference write. Geometry is stored as
 * "left,top,width,height" under a key that defaults to the window title, and is restored only when
 * its top-left corner lies strictly inside a screen. TearDown stops listening and clears the
 * screens before the base teardown.
 */
#include "EditorsFixture.h"
#include "core/OVException.h"
#include "editors/OVModelEditorGlobals.h"
#include "platform/Screens.h"
#include "records/OVModelGlobals.h"
#include "shell/SaveChangesQuestion.h"
#include "shell/WindowGeometry.h"

#include <QDir>
#include <QImage>
#include <QToolBar>

using namespace editorstest;

namespace {

// Two screens side by side: 0,0 1280x800 and 1280,0 1024x768.
class WindowUtilitiesTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        // The second screen starts at x 1280, exactly where the first ends, so x 1280 lies inside
        // neither.
        platform::Screens::setForTesting({{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)},
                                          {QRect(1280, 0, 1024, 768), QRect(1280, 0, 1024, 768)}});
        prefs = OVModelGlobals::displayPrefsModel();
        OVEventGlobals::ListenTo(&prefWrites, prefs.get());
        window->setGeometry(100, 100, 400, 300);
    }
    void TearDown() override
    {
        OVEventGlobals::stopListening(&prefWrites);
        platform::Screens::setForTesting({});
        EditorsTest::TearDown();
    }
    void store(const QString& key, const QString& value) { prefs->setOVValue(key, value); }

    std::shared_ptr<OVModel> prefs;
    ModelWrites prefWrites;
};

TEST_F(WindowUtilitiesTest, OnlyACornerStrictlyInsideAScreenIsOnIt)
{
    // Only the corner counts and it must be strictly inside: x 0 and x 1280 sit on edges, 2303,767
    // is the last inner point of the second screen (1280 + 1024 = 2304), a two-field string still
    // gives a corner, while text or an overflowing number is rejected.
    const struct {
        const char* bounds;
        bool on;
    } cases[] = {{"0,10,10,10", false},
                 {"1,1,10,10", true},
                 {"1280,10,10,10", false},
                 {"1281,10,10,10", true},
                 {"2303,767,5,5", true},
                 {"2304,10,5,5", false},
                 {"-5,-5,10,10", false},
                 {"abc", false},
                 {"1,2", true},
                 {"99999999999999999999,5", false}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowGeometry::isOnAScreen(QString::fromLatin1(c.bounds)), c.on) << c.bounds;
}

TEST_F(WindowUtilitiesTest, StoredBoundsAreRestoredOnlyWhenUsable)
{
    // Without usable bounds, and with no other window open, the window goes to the middle of
    // the first screen rather than where the window system would put it.
    const QRect middle(QRect(0, 0, 1280, 800).center() - QPoint(200, 150), QSize(400, 300));
    // The centre of 1280x800 is (639, 399), so the centred 400x300 window starts at (439, 249); a
    // two-field value, or one whose size fields don't parse, moves the window and keeps its
    // 400x300 size.
    const struct {
        const char* stored;
        QRect expected;
    } cases[] = {
        {"", middle},
        {"0,0,400,300", middle},
        {"0,5,640,480", middle},
        {"1,1,640,480", QRect(1, 1, 640, 480)},
        {"3000,10,640,480", middle},
        {"1300,20,500,400", QRect(1300, 20, 500, 400)},
        {"50,60", QRect(50, 60, 400, 300)},
        {"50,60,abc,-5", QRect(50, 60, 400, 300)},
    };
    for (const auto& c : cases) {
        window->setGeometry(100, 100, 400, 300);
        store(QStringLiteral("Probe"), QString::fromLatin1(c.stored));
        WindowGeometry::setBounds(*window, QStringLiteral("Probe"));
        EXPECT_EQ(window->geometry(), c.expected) << c.stored;
    }
    window->setGeometry(100, 100, 400, 300);
    store(QStringLiteral("Probe"), QStringLiteral("1300,20,500,400"));
    // setPosition takes only the stored corner and keeps the current size.
    WindowGeometry::setPosition(*window, QStringLiteral("Probe"));
    EXPECT_EQ(window->geometry(), QRect(1300, 20, 400, 300));
}

TEST_F(WindowUtilitiesTest, SavingWritesFourFieldsUnderTheTitleOnlyWhenChanged)
{
    window->setTitle(QStringLiteral("Log"));
    WindowGeometry::savePosition(*window);
    // Even a position save writes all four fields, keyed by the title when no key is given.
    EXPECT_EQ(prefWrites.writes, QStringList({"Log=100,100,400,300"}));
    WindowGeometry::saveBounds(*window);
    WindowGeometry::savePosition(*window, QStringLiteral("Log"));
    // Saving unchanged geometry again, by either call or with the title as key, writes nothing.
    EXPECT_EQ(prefWrites.writes.size(), 1);
    window->setGeometry(200, 150, 500, 350);
    WindowGeometry::saveBounds(*window);
    EXPECT_EQ(prefWrites.writes.last(), QStringLiteral("Log=200,150,500,350"));
    // Saved as a position, restored with its size.
    window->setGeometry(100, 100, 400, 300);
    // Without a key setBounds reads the title's entry and restores its size too.
    WindowGeometry::setBounds(*window);
    EXPECT_EQ(window->geometry(), QRect(200, 150, 500, 350));
}

TEST_F(WindowUtilitiesTest, PicturesLandOnTheDesktopUnderTheTitle)
{
    showWindow();
    const QDir desktop(QDir(qEnvironmentVariable("HOURMARK_HOME")).filePath(QStringLiteral("Desktop")));
    // A repeated title gets " copy" then " copy 2", an empty title becomes "Untitled Window", and
    // slashes, colons and backslashes become hyphens.
    const struct {
        const char* title;
        const char* file;
    } cases[] = {{"Log", "Log.jpg"},
                 {"Log", "Log copy.jpg"},
                 {"Log", "Log copy 2.jpg"},
                 {"", "Untitled Window.jpg"},
                 {"a/b:c\\d", "a-b-c-d.jpg"}};
    for (const auto& c : cases) {
        window->setTitle(QString::fromUtf8(c.title));
        OVModelEditorGlobals::savePicture(*window);
        const QImage picture(desktop.filePath(QString::fromUtf8(c.file)));
        EXPECT_FALSE(picture.isNull()) << c.file;
        EXPECT_EQ(picture.size(), window->size());
    }
    // Removing the folder lets the next run's first picture again be "Log.jpg".
    QDir(desktop).removeRecursively();
}

TEST_F(WindowUtilitiesTest, AToolbarShowsAndHidesAndAMissingOneRaises)
{
    // A window with no toolbar throws NilObjectException.
    EXPECT_THROW(OVModelEditorGlobals::ToolbarVisible(*window), platform::NilObjectException);
    auto* bar = window->addToolBar(QStringLiteral("Tools"));
    showWindow();
    EXPECT_TRUE(OVModelEditorGlobals::ToolbarVisible(*window));
    OVModelEditorGlobals::setToolbarVisible(*window, false);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(WindowUtilitiesTest, TheSaveChangesQuestionHearsTheSaveAsFlag)
{
    QList<bool> flags;
    SaveChangesQuestion::install([&](platform::Window&, bool saveAs) {
        flags << saveAs;
        return int(SaveChangesQuestion::DontSave);
    });
    // The installed question receives the saveAs flag unchanged, and its DontSave answer comes
    // back as 3.
    EXPECT_EQ(OVModelEditorGlobals::ShowStandardSaveChanges(*window, true), 3);
    EXPECT_EQ(OVModelEditorGlobals::ShowStandardSaveChanges(*window, false), 3);
    SaveChangesQuestion::install(nullptr);
    EXPECT_EQ(flags, QList<bool>({true, false}));
}

} // namespace
