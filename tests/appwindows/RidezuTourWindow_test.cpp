/*
 * Tests RidezuTourWindow, which downloads a list of movies from the application server and steps
 * through them with a toolbar. It opens help pages by title, shows a note in the window when the
 * download fails, and asks on closing whether to show the tour again. The fixture points the
 * application server at a local TestHttpServer and makes every window's player a FakePlayer. It
 * also sends unhandled exceptions to `unhandled` and keeps display preferences in their own file,
 * which storedShown reads back. Tests script sheet answers with answerSheet and the forced-quit
 * check with ForcedQuitSeam. TearDown resets these hooks and the globals SetUp changed.
 */
#include "AppWindowsFixture.h"
#include "appwindows/RidezuTourToolbar.h"
#include "appwindows/RidezuTourWindow.h"
#include "appwindows/TourMediaPlayer.h"
#include "appwindows/TourMovieList.h"
#include "appwindows/TourMoviePlayer.h"
#include "core/OVException.h"
#include "core/OVFolders.h"
#include "editors/OVStaticText.h"
#include "platform/GuiTestSupport.h"
#include "platform/UnhandledException.h"
#include "platform/VirtualClock.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "sheets/ForcedQuitSeam.h"
#include "sheets/OVSheet.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVideoWidget>
#include <csignal>

using onlinetest::TestHttpServer;

namespace {

// The path the window requests from the server. Tests set its reply with server.setReply.
const QString kListPath = QStringLiteral("/hourmark/ridezu_tour_movies.txt");

// Records what it is asked to play instead of playing it.
class FakePlayer final : public TourMoviePlayer {
public:
    using TourMoviePlayer::TourMoviePlayer;
    // Keeps the address as text. clearMovie adds "(empty)", so a skipped movie shows in the order
    // of calls.
    void playMovie(const QUrl& address) override { played << address.toString(); }
    void clearMovie() override { played << QStringLiteral("(empty)"); }
    QStringList played;
};

} // namespace

// The tour on a loopback server, virtual time, display preferences in their own file and
// a stand-in movie player.
class RidezuTourWindowTest : public appwindowstest::HelpFixture {
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        platform::Clock::install(clock);
        auto display = std::make_shared<OVModel>();
        display->setIo(std::make_shared<OVFlatFileIO>(displayFile()));
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), display);
        // The server's base address becomes the application server, so the movie list is fetched
        // from the local server.
        DesktopAppGlobals::framework().settingsModel(true)->setOVValue(
            QString::fromLatin1(BuildSettings::kApplicationServerKey), server.base());
        RidezuTourWindow::setPlayerFactory([](QWidget* parent) { return new FakePlayer(parent); });
        // Keeps the message of an OVException or the what() text of any other std::exception, so
        // tests can check what went unhandled.
        platform::setUnhandledExceptionHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const OVException& e) {
                unhandled << e.message();
            } catch (const std::exception& e) {
                unhandled << QString::fromUtf8(e.what());
            }
        });
        // The index titles index-reports.html "Reports", the title the list lines carry after
        // their commas.
        writeIndex("index-reports.html = Reports\n");
        writeHelp(QStringLiteral("index-reports.html"));
        writeHelp(QStringLiteral("index.html"));
    }
    void TearDown() override
    {
        // Pending events run before the window is deleted. The posted deletions then run, so no
        // window outlives the test.
        QApplication::processEvents();
        if (RidezuTourWindow* window = RidezuTourWindow::existing())
            delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ForcedQuitSeam::install(nullptr);
        platform::Dialogs::setModalAnswerer(nullptr);
        platform::setUnhandledExceptionHandler(nullptr);
        RidezuTourWindow::setPlayerFactory(nullptr);
        DesktopAppGlobals::framework().settingsModel(true)->setOVValue(
            QString::fromLatin1(BuildSettings::kApplicationServerKey), QString());
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName),
                                 std::make_shared<OVModel>());
        platform::Clock::install(nullptr);
        HelpFixture::TearDown();
    }

    static QString displayFile()
    {
        return OVFolders::prefFolder(QStringLiteral("Hourmark"))
            .child(QStringLiteral("Display Settings.xpref"))
            .path();
    }
    // "RidezuTourShown" as the file on the disk holds it now ("" while unset).
    static QString storedShown()
    {
        OVModel model;
        model.setIo(std::make_shared<OVFlatFileIO>(displayFile()));
        return model.OVValue(QStringLiteral("RidezuTourShown")).toString();
    }

    RidezuTourWindow& open()
    {
        RidezuTourWindow& window = RidezuTourWindow::instance();
        QApplication::processEvents();
        return window;
    }
    static FakePlayer& player(RidezuTourWindow& window)
    {
        // The cast holds only while the player factory makes FakePlayer.
        return static_cast<FakePlayer&>(window.MoviePlayer1());
    }
    static bool toolbarShown(RidezuTourWindow& window)
    {
        // isVisibleTo reports the toolbar as shown within the window, even when the window itself
        // is not on screen.
        return window.RidezuTourToolbar1().isVisibleTo(&window);
    }
    void start(RidezuTourWindow& window) { QTest::mouseClick(&window.PushButton1(), Qt::LeftButton); }
    static void push(QAction* item) { item->trigger(); }

    // Pushes the button of that caption on each sheet that shows; the message of each sheet
    // shown goes to `sheets`, the window it belongs to and how it blocks to `owners`.
    void answerSheet(const QString& caption)
    {
        platform::Dialogs::setModalAnswerer([this, caption](QWidget& window) {
            auto* sheet = dynamic_cast<OVSheet*>(&window);
            // Modal windows other than sheets go unanswered and unrecorded.
            if (!sheet)
                return;
            sheets << sheet->messageText()->text();
            owners << std::make_pair(sheet->parentWidget(), sheet->windowModality());
            for (auto* button : sheet->optionButtons()) {
                if (button->caption() == caption)
                    button->click();
            }
        });
    }
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    TestHttpServer server;
    QStringList unhandled;
    QStringList sheets;
    QList<std::pair<const QWidget*, Qt::WindowModality>> owners;
};

TEST_F(RidezuTourWindowTest, AThreeStepTourGoesBackAndForthAndClosesWithoutAsking)
{
    // Help on the second movie raises an exception that is expected to go unhandled.
    const testsupport::ExpectedUnhandledExceptions expected;
    server.setReply(kListPath, "http://h/1.mov,Reports\nhttp://h/2.mov\nhttp://h/3.mov,Reports\n<DONE>");
    RidezuTourWindow& window = open();
    EXPECT_EQ(window.windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Hourmark Ridezu Tour"));
    EXPECT_EQ(window.PagePanel1().currentIndex(), 0);
    EXPECT_FALSE(toolbarShown(window));

    start(window);
    // The list is requested once, only when the tour is started, and the first movie plays at
    // once.
    EXPECT_EQ(server.requests, QStringList{kListPath});
    EXPECT_EQ(window.PagePanel1().currentIndex(), 1);
    EXPECT_TRUE(toolbarShown(window));
    EXPECT_EQ(player(window).played, QStringList{"http://h/1.mov"});
    RidezuTourToolbar& bar = window.RidezuTourToolbar1();
    EXPECT_FALSE(bar.PreviousButton->isEnabled());
    EXPECT_TRUE(bar.NextButton->isEnabled());
    EXPECT_FALSE(window.sawLastPage());

    push(bar.NextButton);
    // The second line has no comma: Help asks for the empty title, which no page carries.
    push(bar.HelpButton);
    ASSERT_EQ(unhandled.size(), 1);
    EXPECT_TRUE(unhandled.value(0).contains(QStringLiteral("titled \"\"")));
    unhandled.clear();
    push(bar.NextButton);
    EXPECT_EQ(player(window).played, (QStringList{"http://h/1.mov", "http://h/2.mov", "http://h/3.mov"}));
    EXPECT_TRUE(bar.PreviousButton->isEnabled());
    EXPECT_FALSE(bar.NextButton->isEnabled());
    // Next is disabled on the third movie, and reaching it marks the last page as seen.
    EXPECT_TRUE(window.sawLastPage());
    push(bar.HelpButton);
    EXPECT_EQ(openedUrls(), QStringList{pageUrl(QStringLiteral("index-reports.html"))});

    // cursor() counts from 0, so 1 is the second movie. Going back does not clear sawLastPage.
    push(bar.PreviousButton);
    EXPECT_EQ(window.cursor(), 1);
    EXPECT_TRUE(window.sawLastPage());
    answerSheet(QStringLiteral("OK"));
    // The last page was seen, so closing asks nothing (no sheet is recorded) and stores
    // RidezuTourShown as true.
    EXPECT_TRUE(window.close());
    QApplication::processEvents();
    EXPECT_TRUE(sheets.isEmpty());
    EXPECT_EQ(storedShown(), QStringLiteral("true"));
    EXPECT_EQ(unhandled, QStringList{});
}

TEST_F(RidezuTourWindowTest, AOneStepTourReachesItsLastPageAtOnce)
{
    server.setReply(kListPath, "http://h/only.mov,Reports\n<DONE>\n");
    RidezuTourWindow& window = open();
    start(window);
    // With one movie both buttons are disabled and the first page is already the last.
    EXPECT_EQ(window.urls(), QStringList{"http://h/only.mov"});
    EXPECT_FALSE(window.RidezuTourToolbar1().PreviousButton->isEnabled());
    EXPECT_FALSE(window.RidezuTourToolbar1().NextButton->isEnabled());
    EXPECT_TRUE(window.sawLastPage());
}

TEST_F(RidezuTourWindowTest, AFailedDownloadSaysWhyWhereThePlayerWouldBeAndIsLoggedAsHandled)
{
    // The rows are a stalled reply, a server error page, and a list holding only the end marker
    // with no movie.
    const struct {
        const char* what;
        TestHttpServer::Reply reply;
    } cases[] = {
        {"time-out", TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall}},
        {"error page", TestHttpServer::Reply{500, "<html>Internal error</html>"}},
        {"only the marker", TestHttpServer::Reply{200, "<DONE>\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied so each row's single entry can be counted.
        OVLog::log().entries.clear();
        server.setReply(kListPath, c.reply);
        // Moves the virtual clock 10001 ms when the request arrives. The stalled row relies on
        // this to end its wait.
        server.onRequest = [this](const QString&) { clock->advance(10001); };
        RidezuTourWindow& window = open();
        start(window);
        EXPECT_TRUE(unhandled.isEmpty()) << "the window handled it";
        const QStringList entries = newEntries();
        ASSERT_EQ(entries.size(), 1);
        // Exactly one entry is written. It names kCantLoadMovies and startMovies and lacks
        // kUntrapped, so the failure is logged as handled.
        EXPECT_TRUE(entries[0].startsWith(QStringLiteral("6 "))) << entries[0].toStdString();
        EXPECT_TRUE(entries[0].contains(TourMovieList::kCantLoadMovies()));
        EXPECT_TRUE(entries[0].contains(QStringLiteral("RidezuTourWindow.startMovies")));
        EXPECT_FALSE(entries[0].contains(OVLog::kUntrapped()));
        EXPECT_EQ(window.PagePanel1().currentIndex(), 1);
        // The note takes the player's place: it overlaps the player's area while the player is
        // hidden and the toolbar stays hidden.
        auto* note = window.findChild<QLabel*>(QStringLiteral("failureNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisibleTo(&window));
        EXPECT_EQ(note->text(), TourMovieList::kCantLoadMovies());
        EXPECT_TRUE(note->geometry().intersects(window.MoviePlayer1().geometry()));
        EXPECT_FALSE(window.MoviePlayer1().isVisibleTo(&window));
        EXPECT_TRUE(player(window).played.isEmpty());
        EXPECT_FALSE(toolbarShown(window));
        EXPECT_TRUE(window.urls().isEmpty());
        // Deleted so the next row's instance() builds a new window.
        delete &window;
    }
}

// A quit while the list of movies is on its way ends the wait for it: the server failed at
// nothing, and neither the log nor the window says it did.
TEST_F(RidezuTourWindowTest, AQuitDuringTheDownloadTellsNoFailure)
{
    server.setReply(kListPath, TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
    OVLog::log().entries.clear();
    guitest::RecordingApplication app;
    // The termination signal arrives while the reply is stalled, so the quit ends the wait for the
    // list.
    server.onRequest = [&app](const QString&) { app.onTerminationSignal(SIGTERM); };
    app.whenOpened = [this] { start(open()); };
    EXPECT_EQ(app.run(), 0);
    server.onRequest = nullptr;
    EXPECT_EQ(server.requests, QStringList{kListPath});
    // Every entry is expected at Debug level, so the interrupted download is not logged as a
    // failure.
    for (const auto& entry : OVLog::log().entries)
        EXPECT_EQ(entry->level(), OVLogLevel::Debug) << entry->message().toStdString();
    EXPECT_TRUE(unhandled.isEmpty());
    if (RidezuTourWindow* window = RidezuTourWindow::existing()) {
        auto* note = window->findChild<QLabel*>(QStringLiteral("failureNote"));
        EXPECT_FALSE(note && note->isVisibleTo(window)) << note->text().toStdString();
    }
}

TEST_F(RidezuTourWindowTest, OnlyWebMoviesArePlayed)
{
    // The first line is a local-file address. It is expected to clear the player instead of
    // playing and to log one entry starting "3 ", and the second movie still plays.
    server.setReply(kListPath, "file:///etc/passwd,Reports\nhttp://h/2.mov,Reports\n<DONE>");
    RidezuTourWindow& window = open();
    start(window);
    push(window.RidezuTourToolbar1().NextButton);
    EXPECT_EQ(player(window).played, (QStringList{"(empty)", "http://h/2.mov"}));
    const QStringList warnings = newEntries().filter(QStringLiteral("file:///etc/passwd"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("3 ")));
    EXPECT_TRUE(window.sawLastPage());
}

TEST_F(RidezuTourWindowTest, ClosingEarlyAsksWhetherToShowTheTourAgain)
{
    const QString ask = RidezuTourWindow::kCloseMessage();
    // shownBefore presets RidezuTourShown. quitting closes through closeForQuit. forced makes the
    // seam report a forced quit. stored is the file's value afterwards, where an empty string
    // means unset.
    const struct {
        const char* what;
        QString answer;
        bool shownBefore;
        bool quitting;
        bool forced;
        bool asked;
        bool stillOpen;
        QString stored;
    } cases[] = {
        {"OK", "OK", false, false, false, true, false, ""},
        {"No Thanks", "No Thanks", false, false, false, true, false, "true"},
        {"Cancel", "Cancel", false, false, false, true, true, ""},
        {"flag set", "Cancel", true, false, false, false, false, "true"},
        {"quitting, Cancel", "Cancel", false, true, false, true, true, ""},
        {"quitting, No Thanks", "No Thanks", false, true, false, true, false, "true"},
        {"forced quit", "Cancel", false, true, true, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sheets.clear();
        // Each row starts from no display file and a fresh model, so storedShown reads only this
        // row's writes.
        QFile::remove(displayFile());
        auto display = std::make_shared<OVModel>();
        display->setIo(std::make_shared<OVFlatFileIO>(displayFile()));
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), display);
        if (c.shownBefore)
            display->setOVValue(QStringLiteral("RidezuTourShown"), true);
        ForcedQuitSeam::install([forced = c.forced] { return forced; });
        RidezuTourWindow& window = open();
        answerSheet(c.answer);
        const bool closed = c.quitting ? window.closeForQuit() : window.close();
        QApplication::processEvents();
        EXPECT_EQ(sheets, c.asked ? QStringList{ask} : QStringList{});
        EXPECT_EQ(!closed, c.stillOpen);
        EXPECT_EQ(RidezuTourWindow::existing() != nullptr, c.stillOpen);
        EXPECT_EQ(storedShown(), c.stored);
        // Deleting a null pointer does nothing, so rows that closed the window need no separate
        // branch.
        delete RidezuTourWindow::existing();
    }
}

// The question belongs to the tour: it stays above the tour window and goes with it when
// another window comes to the front, and blocks the tour alone.
TEST_F(RidezuTourWindowTest, NotNowClosesThroughTheSameQuestion)
{
    RidezuTourWindow& window = open();
    const QWidget* tour = &window;
    answerSheet(QStringLiteral("No Thanks"));
    // PushButton2 is expected to raise the same question as closing. With No Thanks it closes the
    // window and stores true.
    QTest::mouseClick(&window.PushButton2(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(sheets, QStringList{RidezuTourWindow::kCloseMessage()});
    // Qt::WindowModal with the tour as parent blocks only the tour window, not the rest of the
    // application.
    EXPECT_EQ(owners, (QList<std::pair<const QWidget*, Qt::WindowModality>>{{tour, Qt::WindowModal}}));
    EXPECT_EQ(RidezuTourWindow::existing(), nullptr);
    EXPECT_EQ(storedShown(), QStringLiteral("true"));
}

TEST_F(RidezuTourWindowTest, TheWindowReopensWhereItWasClosed)
{
    // The flag is preset so the close below asks nothing.
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("RidezuTourShown"), true);
    RidezuTourWindow& first = open();
    first.move(140, 90);
    const QPoint place = first.pos();
    EXPECT_TRUE(first.close());
    // Closing stores the window's place in display preferences under its title.
    EXPECT_FALSE(OVModelGlobals::displayPrefsModel()
                     ->OVValue(QStringLiteral("Hourmark Ridezu Tour"))
                     .toString()
                     .isEmpty());
    // The first window's deletion runs, so instance() builds a second one that reads the stored
    // place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    RidezuTourWindow& second = open();
    EXPECT_EQ(second.pos(), place);
    // The reopened window starts again on its first page.
    EXPECT_EQ(second.PagePanel1().currentIndex(), 0);
}

TEST_F(RidezuTourWindowTest, TheMediaPlayerServesWithoutAStandIn)
{
    // Without a factory the window builds a TourMediaPlayer: a QMediaPlayer with an audio output
    // that plays into a QVideoWidget.
    RidezuTourWindow::setPlayerFactory(nullptr);
    RidezuTourWindow& window = open();
    auto* player = dynamic_cast<TourMediaPlayer*>(&window.MoviePlayer1());
    ASSERT_NE(player, nullptr);
    auto* media = player->findChild<QMediaPlayer*>();
    ASSERT_NE(media, nullptr);
    ASSERT_NE(media->audioOutput(), nullptr);
    EXPECT_EQ(media->videoOutput(), player->findChild<QVideoWidget*>());
    const QUrl movie = QUrl::fromLocalFile(testsupport::temporaryRoot().filePath(QStringLiteral("tour.mov")));
    player->playMovie(movie);
    EXPECT_EQ(media->source(), movie);
    // The control bar's volume is the sound's.
    auto* volume = player->findChild<QSlider*>();
    ASSERT_NE(volume, nullptr);
    // 40 on the slider is expected to give a volume of 0.4.
    volume->setValue(40);
    EXPECT_FLOAT_EQ(media->audioOutput()->volume(), 0.4f);
    // Clearing empties the source and leaves the player stopped.
    player->clearMovie();
    EXPECT_TRUE(media->source().isEmpty());
    EXPECT_EQ(media->playbackState(), QMediaPlayer::StoppedState);
}
