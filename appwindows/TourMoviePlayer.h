#pragma once

#include <QUrl>
#include <QWidget>

// The movie area of the guided tour: plays the movie it is given from the start, or shows
// nothing. Tests put a recording stand-in in its place.
class TourMoviePlayer : public QWidget {
public:
    using QWidget::QWidget;

    // Opens the movie and starts playing it.
    virtual void playMovie(const QUrl& address) = 0;
    // Stops and leaves the player empty.
    virtual void clearMovie() = 0;
};
