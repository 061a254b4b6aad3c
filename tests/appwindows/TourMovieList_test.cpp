/*
 * Checks that TourMovieList::parse turns a downloaded movie list into tour steps. Each line before
 * a `<DONE>` marker, in any letter case, gives one step: the first comma field is its URL and the
 * second its help page. Carriage returns stay in the fields. A reply with no marker, or with no
 * step before it, throws an OVException carrying the can't-load-movies message at level 6. A list
 * of about ten megabytes parses to its last line.
 */
#include "appwindows/TourMovieList.h"
#include "core/OVException.h"

#include <gtest/gtest.h>

namespace {

// One table row: the text to parse and the URLs and help pages expected, index by index.
struct ListCase {
    const char* what;
    QString text;
    QStringList urls;
    QStringList helpPages;
};

} // namespace

TEST(TourMovieListTest, StepsAreTheLinesBeforeTheMarker)
{
    const QString u = QStringLiteral("http://h/a.mov");
    const QString v = QStringLiteral("http://h/b.mov");
    const ListCase cases[] = {
        {"two steps in file order",
         u + ",Reports\n" + v + ",Preferences\n<DONE>",
         {u, v},
         {"Reports", "Preferences"}},
        {"third and further fields ignored", u + ",Reports,x,y\n<DONE>", {u}, {"Reports"}},
        {"no comma: empty help page", u + "\n<DONE>", {u}, {""}},
        {"empty line is an empty step", "\n" + u + ",R\n<DONE>", {"", u}, {"", "R"}},
        {"CRs kept", u + ",Reports\r\n" + v + "\r\n<DONE>", {u, v + "\r"}, {"Reports\r", ""}},
        {"lowercase marker", u + ",R\n<done>", {u}, {"R"}},
        {"line end after the marker", u + ",R\n<DONE>\n", {u}, {"R"}},
        {"CR LF after the marker", u + ",R\r\n<DONE>\r\n", {u}, {"R\r"}},
        {"the last line is never a step", u + ",R\n" + v + ",<DONE> trailing", {u}, {"R"}},
        {"any scheme is parsed", "file:///etc/passwd,Help\n<DONE>", {"file:///etc/passwd"}, {"Help"}},
    };
    // SCOPED_TRACE puts the case's description on any failure inside this pass, so one broken row
    // names itself.
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TourMovieList::Steps steps = TourMovieList::parse(c.text);
        EXPECT_EQ(steps.urls, c.urls);
        EXPECT_EQ(steps.helpPages, c.helpPages);
    }
}

TEST(TourMovieListTest, AListWithoutMarkerOrWithoutStepIsAFailedDownload)
{
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"empty reply", QString()},
        {"no marker", QStringLiteral("http://h/a.mov,R\nhttp://h/b.mov,S")},
        {"error page", QStringLiteral("<html><body><h1>404 Not Found</h1></body></html>")},
        {"only the marker", QStringLiteral("<DONE>")},
        {"only the marker and a line end", QStringLiteral("<DONE>\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Throwing is the expected outcome here, so ADD_FAILURE is reached only when parse returns
        // normally.
        try {
            TourMovieList::parse(c.text);
            ADD_FAILURE() << "no failure";
        } catch (const OVException& error) {
            EXPECT_EQ(error.message(), TourMovieList::kCantLoadMovies());
            EXPECT_EQ(error.level(), 6);
        }
    }
}

TEST(TourMovieListTest, ALargeListParsesWhole)
{
    const QString line = QStringLiteral("http://h/movie.mov,Getting Started - Main Window\n");
    // The line is 49 characters, so this is 10485760 / 49 = 213995 lines, just under 10 MiB before
    // the marker.
    const int count = int(10 * 1024 * 1024 / line.size());
    const TourMovieList::Steps steps = TourMovieList::parse(line.repeated(count) + QStringLiteral("<DONE>"));
    // ASSERT rather than EXPECT, so that last() below is never called on a list of the wrong size.
    ASSERT_EQ(steps.urls.size(), count);
    EXPECT_EQ(steps.helpPages.size(), count);
    EXPECT_EQ(steps.helpPages.last(), QStringLiteral("Getting Started - Main Window"));
}
