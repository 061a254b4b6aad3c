#pragma once

#include <QString>
#include <QStringList>

// The list of tour movies the application server gives: one step a line ("movie URL,help
// page title"), closed by the marker line "<DONE>". Fields are taken as they stand, CRs too.
namespace TourMovieList {

struct Steps {
    QStringList urls;
    QStringList helpPages;
};

// The message of a list that could not be had.
QString kCantLoadMovies();
// Where the list lives on the application server.
QString InfoURL();

// The steps of a reply. A reply without the marker, or with no step before it, is a failed
// download: an OVException with kCantLoadMovies.
Steps parse(const QString& text);
// Fetches the list (blocking user input, at most 10 seconds) and parses it.
Steps download();

} // namespace TourMovieList
