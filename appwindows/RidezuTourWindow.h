#pragma once

#include "shell/WindowMenuWindow.h"

#include <QStringList>
#include <functional>

class IconCanvas;
class QLabel;
class QPushButton;
class QStackedWidget;
class RidezuTourToolbar;
class TourMoviePlayer;

// The guided tour for new users: a welcome page, and after Start a series of short movies
// from the application server with a toolbar to go back and forth and to open each movie's
// help page. Closing it decides whether the tour shows again at the next launch.
class RidezuTourWindow final : public WindowMenuWindow {
    Q_OBJECT
public:
    using PlayerFactory = std::function<TourMoviePlayer*(QWidget* parent)>;

    RidezuTourWindow();
    ~RidezuTourWindow() override;

    // The open window, else a new one.
    static RidezuTourWindow& instance();
    static RidezuTourWindow* existing();
    // Makes the movie players of windows made afterwards; nullptr: the media player.
    static void setPlayerFactory(PlayerFactory factory);

    static QString kTitle();
    static QString kWelcome();
    static QString kIntroText();
    static QString kStart();
    static QString kNotNow();
    static QString kNoThanks();
    static QString kCloseMessage();
    static QString kCloseExplanation();

    QStackedWidget& PagePanel1() const { return *m_pages; }
    QPushButton& PushButton1() const { return *m_start; }
    QPushButton& PushButton2() const { return *m_notNow; }
    TourMoviePlayer& MoviePlayer1() const { return *m_player; }
    RidezuTourToolbar& RidezuTourToolbar1() const { return *m_toolbar; }
    int cursor() const { return m_cursor; }
    const QStringList& urls() const { return m_urls; }
    const QStringList& helpPages() const { return m_helpPages; }
    bool sawLastPage() const { return m_sawLastPage; }

protected:
    void Open() override;
    void Close() override;
    bool CancelClose(bool appQuitting) override;

    void startMovies();
    void loadCurrentMovie();

private:
    QLabel* makeLabel(QWidget* page, const QRect& place, const QString& text, bool bold, bool wrap);
    void PushButton1_Action();
    void previous();
    void next();
    void help();
    void showFailure(const QString& message);
    static void markShown();
    static bool wasShown();

    QStackedWidget* m_pages = nullptr;
    IconCanvas* m_icon = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_notNow = nullptr;
    TourMoviePlayer* m_player = nullptr;
    QLabel* m_failure = nullptr;
    RidezuTourToolbar* m_toolbar = nullptr;
    int m_cursor = 0;
    QStringList m_urls;
    QStringList m_helpPages;
    bool m_sawLastPage = false;
};
