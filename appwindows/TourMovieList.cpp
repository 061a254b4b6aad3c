#include "appwindows/TourMovieList.h"

#include "core/OVException.h"
#include "online/HTTPSocket.h"
#include "platform/LocalizedText.h"
#include "shell/BuildSettings.h"

namespace TourMovieList {

namespace {

const QString kMarker = QStringLiteral("<DONE>");
constexpr int kTimeoutSeconds = 10;

[[noreturn]] void fail()
{
    throw OVException(kCantLoadMovies());
}

// A list saved with a line end after its marker still ends with the marker line; without
// this the marker would become a step of its own.
QString withoutEndAfterMarker(const QString& text)
{
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        if (text.endsWith(kMarker + end, Qt::CaseInsensitive))
            return text.chopped(1);
    }
    return text;
}

} // namespace

QString kCantLoadMovies()
{
    return platform::localized(
        "RidezuTourWindow.kCantLoadMovies",
        "There was a problem downloading info from the Orvelle servers. This may just be "
        "a temporary network problem. Please try again later.");
}

QString InfoURL()
{
    // The path is the localisable part; the server is the build's setting.
    return BuildSettings::applicationServer() +
           platform::localized("RidezuTourWindow.InfoURL", "/hourmark/ridezu_tour_movies.txt");
}

Steps parse(const QString& text)
{
    if (!text.contains(kMarker, Qt::CaseInsensitive))
        fail();
    QStringList lines = withoutEndAfterMarker(text).split(QLatin1Char('\n'));
    lines.removeLast(); // the marker line, whatever it holds
    if (lines.isEmpty())
        fail();
    Steps steps;
    for (const QString& line : std::as_const(lines)) {
        const QStringList fields = line.split(QLatin1Char(','));
        steps.urls << fields.at(0);
        steps.helpPages << fields.value(1);
    }
    return steps;
}

Steps download()
{
    HTTPSocket socket;
    return parse(socket.Get(InfoURL(), kTimeoutSeconds));
}

} // namespace TourMovieList
