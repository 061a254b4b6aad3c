/*
 * Runs the tour window, a stacked panel with a welcome page and a movie page. Start switches to
 * the movie page and downloads the movie list into two parallel lists of addresses and help pages.
 * Each Previous or Next press moves the cursor, reloads the movie there and re-enables the buttons
 * from the cursor's position. Closing asks in a sheet whether to show the tour again, unless the
 * last movie was reached or the tour is already marked shown in the display preferences.
 */
#include "appwindows/RidezuTourWindow.h"

#include "appwindows/HelpRunner.h"
#include "appwindows/RidezuTourToolbar.h"
#include "appwindows/TourMediaPlayer.h"
#include "appwindows/TourMovieList.h"
#include "controls/IconCanvas.h"
#include "core/CommonStrings.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "editors/OVModelEditorGlobals.h"
#include "online/OnlineSupport.h"
#include "platform/LocalizedText.h"
#include "platform/UnhandledException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "sheets/ForcedQuitSeam.h"
#include "sheets/OVSheet.h"
#include "shell/ImplicitWindow.h"
#include "shell/WindowGeometry.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// CancelClose reads this display-preference key and markShown sets it to true.
const QString kShownKey = QStringLiteral("RidezuTourShown");

RidezuTourWindow::PlayerFactory& playerFactory()
{
    // There is one factory for every window made after setPlayerFactory. It is empty until then,
    // so the constructor falls back to the media player.
    static RidezuTourWindow::PlayerFactory factory;
    return factory;
}

bool isPlayable(const QUrl& address)
{
    // Lower-casing the scheme lets "HTTPS" count too. Any other scheme, or an invalid address,
    // fails.
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Only web movies reach the player: the list comes from the network, and a local or
// other address in it is not ours to open.
void warnUnplayable(const QString& address)
{
    OVException warning(
        QStringLiteral("The tour movie \"%1\" is not a web address; it was skipped.").arg(address));
    warning.setLevel(OVLogLevel::Warning);
    // The failure is only logged; loadCurrentMovie carries on, and the toolbar still lets the user
    // move past the skipped step.
    OVLog::process(std::make_exception_ptr(warning), QStringLiteral("RidezuTourWindow.loadCurrentMovie"),
                   false);
}

} // namespace

QString RidezuTourWindow::kTitle()
{
    return platform::localized("RidezuTourWindow.kTitle", "Hourmark Ridezu Tour");
}

QString RidezuTourWindow::kWelcome()
{
    return platform::localized("RidezuTourWindow.kWelcome", "Welcome to Hourmark");
}

QString RidezuTourWindow::kIntroText()
{
    return platform::localized(
        "RidezuTourWindow.kIntroText",
        "Please click the \u201CStart\u201D button below to take a video tour of Hourmark\u2019s "
        "unique features. A fast internet connection is required. ");
}

QString RidezuTourWindow::kStart()
{
    return platform::localized("RidezuTourWindow.kStart", "Start");
}

QString RidezuTourWindow::kNotNow()
{
    return platform::localized("RidezuTourWindow.kNotNow", "Not Now");
}

QString RidezuTourWindow::kNoThanks()
{
    return platform::localized("RidezuTourWindow.kNoThanks", "No Thanks");
}

QString RidezuTourWindow::kCloseMessage()
{
    return platform::localized("RidezuTourWindow.kCloseMessage",
                               "Would you like to show the Ridezu Tour the next time you launch Hourmark?");
}

QString RidezuTourWindow::kCloseExplanation()
{
    return platform::localized(
        "RidezuTourWindow.kCloseExplanation",
        "You can also show the Ridezu Tour any time by choosing \u201CRidezu Tour\u201D from "
        "the Help menu.");
}

RidezuTourWindow::RidezuTourWindow()
{
    setTitle(kTitle());
    setHasZoomBox(false);

    m_toolbar = new RidezuTourToolbar(this);
    addToolBar(m_toolbar);
    m_toolbar->Open();
    connect(m_toolbar->PreviousButton, &QAction::triggered, this, [this] { previous(); });
    connect(m_toolbar->NextButton, &QAction::triggered, this, [this] { next(); });
    // Help and Start go through guardedCall with a location name, while Previous and Next call
    // their methods directly.
    connect(m_toolbar->HelpButton, &QAction::triggered, this,
            [this] { platform::guardedCall([this] { help(); }, "RidezuTourWindow.HelpButton"); });

    // Not resizable: the window keeps the size of its page panel, and of the toolbar once shown.
    content()->setFixedSize(320, 256);
    // SetFixedSize holds the window at its layout's size hint. The window grows by the toolbar's
    // height when the toolbar is shown and shrinks when it is hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_pages = new QStackedWidget(content());
    m_pages->setObjectName(QStringLiteral("PagePanel1"));
    m_pages->setGeometry(-1, 0, 323, 256);
    auto* welcome = new QWidget(m_pages);
    auto* movie = new QWidget(m_pages);
    // Index 0 is the welcome page and index 1 the movie page that PushButton1_Action switches to.
    m_pages->addWidget(welcome);
    m_pages->addWidget(movie);

    QLabel* heading = makeLabel(welcome, QRect(-1, 14, 323, 20), kWelcome(), true, false);
    heading->setObjectName(QStringLiteral("label1"));

    m_icon = new IconCanvas(welcome);
    m_icon->setObjectName(QStringLiteral("IconCanvas1"));
    m_icon->setGeometry(120, 46, 80, 80);
    m_icon->setFocusPolicy(Qt::NoFocus);

    QLabel* intro = makeLabel(welcome, QRect(16, 138, 289, 63), kIntroText(), false, true);
    intro->setObjectName(QStringLiteral("label11"));

    m_notNow = new QPushButton(kNotNow(), welcome);
    m_notNow->setObjectName(QStringLiteral("PushButton2"));
    m_notNow->setGeometry(74, 213, 80, 20);
    m_notNow->setShortcut(Qt::Key_Escape);
    connect(m_notNow, &QPushButton::clicked, this, [this] { close(); });

    m_start = new QPushButton(kStart(), welcome);
    m_start->setObjectName(QStringLiteral("PushButton1"));
    m_start->setGeometry(166, 213, 80, 20);
    m_start->setDefault(true);
    m_start->setShortcut(Qt::Key_Return);
    connect(m_start, &QPushButton::clicked, this, [this] {
        platform::guardedCall([this] { PushButton1_Action(); }, "RidezuTourWindow.PushButton1");
    });

    const PlayerFactory& factory = playerFactory();
    // An empty factory, the default, means the media player; a set factory can put any
    // TourMoviePlayer in its place.
    m_player = factory ? factory(movie) : new TourMediaPlayer(movie);
    m_player->setObjectName(QStringLiteral("MoviePlayer1"));
    m_player->setGeometry(-1, 0, 323, 256);
    m_player->setVisible(false);

    // Where the player would be, the reason there is no movie to play.
    m_failure = makeLabel(movie, QRect(16, 20, 289, 216), QString(), false, true);
    m_failure->setObjectName(QStringLiteral("failureNote"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setVisible(false);
}

RidezuTourWindow::~RidezuTourWindow() = default;

RidezuTourWindow& RidezuTourWindow::instance()
{
    return ImplicitWindow<RidezuTourWindow>::get();
}

RidezuTourWindow* RidezuTourWindow::existing()
{
    return ImplicitWindow<RidezuTourWindow>::existing();
}

void RidezuTourWindow::setPlayerFactory(PlayerFactory factory)
{
    playerFactory() = std::move(factory);
}

QLabel* RidezuTourWindow::makeLabel(QWidget* page, const QRect& place, const QString& text, bool bold,
                                    bool wrap)
{
    auto* label = new QLabel(text, page);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(wrap);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

void RidezuTourWindow::Open()
{
    WindowGeometry::setPosition(*this);
    // The toolbar stays hidden on the welcome page. Only a list that arrives in startMovies shows
    // it, so a failed download never shows it.
    OVModelEditorGlobals::setToolbarVisible(*this, false);
}

void RidezuTourWindow::Close()
{
    WindowGeometry::savePosition(*this);
}

bool RidezuTourWindow::CancelClose(bool appQuitting)
{
    // Reaching the last movie counts as having seen the tour, as does an earlier mark. In either
    // case the tour is marked shown and the close goes ahead with no question.
    if (m_sawLastPage || wasShown()) {
        markShown();
        return false;
    }
    // A forced quit waits on no question, and the user has not answered one.
    if (appQuitting && ForcedQuitSeam::isForcedQuit())
        return false;
    const QString cancel = CommonStrings::cancelbutton();
    auto* sheet = new OVSheet(this);
    sheet->setButtons(QStringLiteral("D:") + CommonStrings::okbutton() + QLatin1Char('|') + kNoThanks() +
                      QStringLiteral("||C:") + cancel);
    sheet->setMessage(kCloseMessage());
    sheet->setExplanation(kCloseExplanation());
    // The answer is the text of the chosen button, compared below against the same localized
    // strings.
    const QString answer = sheet->ShowSheet(this);
    if (answer == cancel)
        return true;
    // No Thanks marks the tour shown. OK closes without marking, which leaves the preference as it
    // was.
    if (answer == kNoThanks())
        markShown();
    return false;
}

void RidezuTourWindow::PushButton1_Action()
{
    // The player is made visible before the download so that a failure in startMovies can hide it
    // again and show the note instead; in the reverse order the player would cover the note.
    m_pages->setCurrentIndex(1);
    m_player->setVisible(true);
    startMovies();
}

void RidezuTourWindow::startMovies()
{
    TourMovieList::Steps steps;
    try {
        // This blocks while the list downloads. A reply with no end marker, or with no steps, also
        // throws and lands in the same handler.
        steps = TourMovieList::download();
    } catch (const std::exception& failure) {
        // The quit ended the wait for the list: the server failed at nothing.
        if (OnlineSupport::endedByQuit(QStringLiteral("RidezuTourWindow.startMovies")))
            return;
        // An empty black player says nothing, so the window tells why; the failure is handled
        // here and only logged, with this place as its location.
        showFailure(QString::fromUtf8(failure.what()));
        OVLog::process(std::current_exception(), QStringLiteral("RidezuTourWindow.startMovies"), false);
        return;
    }
    m_urls = steps.urls;
    m_helpPages = steps.helpPages;
    // The toolbar appears only here. The cursor starts at 0, so the first movie loads.
    OVModelEditorGlobals::setToolbarVisible(*this, true);
    loadCurrentMovie();
}

void RidezuTourWindow::showFailure(const QString& message)
{
    m_player->setVisible(false);
    m_failure->setText(message);
    m_failure->setVisible(true);
}

void RidezuTourWindow::loadCurrentMovie()
{
    // value() gives an empty string past the end, which isPlayable rejects, so the player is
    // cleared instead.
    const QString address = m_urls.value(m_cursor);
    if (isPlayable(QUrl(address))) {
        m_player->playMovie(QUrl(address));
    } else {
        m_player->clearMovie();
        warnUnplayable(address);
    }
    // With three movies, last is 2: cursor 0 enables only Next, 1 enables both, 2 enables only
    // Previous and sets m_sawLastPage. A single movie disables both buttons and counts as seen at
    // once.
    const qsizetype last = m_urls.size() - 1;
    m_toolbar->PreviousButton->setEnabled(m_cursor != 0);
    m_toolbar->NextButton->setEnabled(m_cursor != last);
    if (m_cursor == last)
        m_sawLastPage = true;
}

void RidezuTourWindow::previous()
{
    // At either end a press does nothing and the movie is not reloaded.
    if (m_cursor <= 0)
        return;
    --m_cursor;
    loadCurrentMovie();
}

void RidezuTourWindow::next()
{
    // With an empty list, size minus one is -1, so the guard returns at once.
    if (m_cursor >= m_urls.size() - 1)
        return;
    ++m_cursor;
    loadCurrentMovie();
}

void RidezuTourWindow::help()
{
    // A line with no help field gives an empty title here, as does a cursor past the end.
    HelpRunner::OpenHelpPage(m_helpPages.value(m_cursor));
}

bool RidezuTourWindow::wasShown()
{
    return OVModelGlobals::displayPrefsModel()->OVValue(kShownKey).toBool();
}

void RidezuTourWindow::markShown()
{
    OVModelGlobals::displayPrefsModel()->setOVValue(kShownKey, true);
}
