// Notes typed for a slice that the data file refused as their copy quit are kept beside the
// tracker and land at a later look, in their slice, only where nothing newer stands there: a note
// that cannot land is told with its text, never lost, and a note file that cannot be read is kept
// aside, never a reason to write anything.
#include "SessionTestSupport.h"
#include "core/OVLog.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"
#include "tracking/HMEndedCopies.h"
#include "tracking/HMOwedNotes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class OwedNotesTest : public sessiontest::LaunchedCopyTest {
protected:
    // Alpha tracked for a minute and stopped; answers its id.
    int trackedSlice()
    {
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(60);
        session->setTagStatus(tag(QStringLiteral("Alpha")), false);
        return id;
    }

    // The note files owed beside the tracker.
    QStringList owedFiles() const
    {
        return QDir(QFileInfo(tracker).path())
            .entryList({QFileInfo(tracker).fileName() + QStringLiteral(".note-owed-*")},
                       QDir::Files | QDir::System);
    }

    // The next copy's launch: its first look.
    void launchAgain()
    {
        endTheRun();
        mark.reset();
        startSession();
        mark = sessiontest::markOfACopyLaunchedNow(tracker);
        HMEndedCopies(tracker, mark->path()).lookAtLaunch(false);
    }
};

} // namespace

// A note owed for a slice lands where the file still holds the notes the typing began from, the
// text exactly as typed. Where another road changed them since, or the slice is gone, nothing is
// written and the user is told once, with what was typed; a note the file holds already goes
// quietly. Each note file goes once its note is done.
TEST_F(OwedNotesTest, ANoteLandsOnlyOnTheNotesItsTypingBeganFrom)
{
    const QString typed = QStringLiteral("Entwurf \u201Ezwei\u201C, \"quoted\" \\ \u2713\nsecond line");
    const QString none; // no notes row
    const struct {
        const char* what;
        // The slice's notes when the typing began, and when the next copy looks.
        QString began;
        QString now;
        bool sliceGone;
        // What the slice's notes are after the look; whether the user is told.
        QString landed;
        bool told;
    } cases[] = {
        {"no notes yet", none, none, false, typed, false},
        {"the notes the typing began from", "draft", "draft", false, typed, false},
        {"notes changed since by another road", "draft", "someone else's", false, "someone else's", true},
        {"notes a row holds empty now", none, "", false, typed, false},
        {"notes holding what was typed already", "draft", typed, false, typed, false},
        {"a slice removed since", none, none, true, none, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mark->retire();
        TearDown();
        SetUp();
        const int id = trackedSlice();
        if (!c.began.isNull())
            writeNotes(id, c.began);
        HMOwedNotes(tracker).owe(id, c.began, typed);
        ASSERT_EQ(owedFiles().size(), 1);
        if (c.now != c.began || c.now.isNull() != c.began.isNull())
            writeNotes(id, c.now);
        if (c.sliceGone)
            storedSlice(id)->deleteRecord();
        trackingtest::LogRecorder log;

        launchAgain();
        launchAgain();

        EXPECT_EQ(notesOf(id), c.landed.isNull() ? QStringList() : QStringList{c.landed});
        EXPECT_TRUE(owedFiles().isEmpty());
        const QStringList told = log.messages.filter(QStringLiteral("could not be saved"));
        ASSERT_EQ(told.size(), c.told ? 1 : 0) << log.messages.join(u'\n').toStdString();
        if (c.told) {
            EXPECT_TRUE(told[0].endsWith(QStringLiteral("What was typed: ") + typed))
                << told[0].toStdString();
        }
    }
}

// Files named like owed notes that hold no note (damaged, of the wrong fields, too large, a link
// to a pipe that would make a read wait) are kept aside and told, and write nothing; the note
// beside them lands all the same.
TEST_F(OwedNotesTest, WhatHoldsNoNoteIsKeptAsideAndTheNoteBesideItLands)
{
    const int id = trackedSlice();
    HMOwedNotes(tracker).owe(id, QString(), QStringLiteral("mine"));
    const auto named = [this](const char* rest) {
        return tracker + QStringLiteral(".note-owed-") + QLatin1String(rest);
    };
    const testsupport::NamedPipe pipe(QFileInfo(tracker).path() + QStringLiteral("/a pipe"));
    ASSERT_TRUE(pipe.made());
    ASSERT_TRUE(QFile::link(pipe.path(), named("7-1")));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* cause;
    } hostile[] = {
        {"7-2", "not a note", "it holds no note owed to a slice"},
        {"7-3", R"({"slice": "1", "stored": "", "typed": "x"})", "it holds no note owed to a slice"},
        {"7-4", R"({"slice": 1.5, "stored": "", "typed": "x"})", "it holds no note owed to a slice"},
        {"7-5", R"({"slice": 0, "stored": "", "typed": "x"})", "it holds no note owed to a slice"},
        {"7-6", R"({"slice": 1, "stored": ""})", "it holds no note owed to a slice"},
        {"7-7", R"([1, "", "x"])", "it holds no note owed to a slice"},
        {"7-8", QByteArray(HMOwedNotes::kLargestNote + 1, ' '), "it is larger than 4194304 bytes"},
    };
    for (const auto& file : hostile)
        testsupport::writeFile(named(file.name), file.bytes);
    trackingtest::LogRecorder log;

    launchAgain();
    launchAgain();

    EXPECT_EQ(notesOf(id), QStringList{QStringLiteral("mine")});
    EXPECT_TRUE(owedFiles().isEmpty()) << owedFiles().join(u'|').toStdString();
    EXPECT_EQ(log.messages
                  .filter(QStringLiteral("Could not open %1: it is a link to a named pipe. It was kept as ")
                              .arg(named("7-1")))
                  .size(),
              1)
        << log.messages.join(u'\n').toStdString();
    for (const auto& file : hostile) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(log.messages
                      .filter(QStringLiteral("Could not open %1: %2. It was kept as ")
                                  .arg(named(file.name), QLatin1String(file.cause)))
                      .size(),
                  1);
    }
    EXPECT_TRUE(QFileInfo(pipe.path()).exists()) << "what a link leads to is not touched";
}

// A copy starts a slice in its window and types its only note; another program holds the file
// as the copy quits by a termination signal, so neither the note nor the stop is stored, and the
// slice, left running, looks empty in the file. The next launch lands the note first: the
// slice the user wrote in ends at the copy's last mark, note and all, and is not deleted as an
// empty one.
TEST_F(OwedNotesTest, ANoteOwedToASliceLeftRunningLandsBeforeTheSliceIsPutInOrder)
{
    session->StopAndStartNewSlice();
    const int id = session->ActiveSlice()->id();
    ASSERT_TRUE(session->ActiveSliceIsEditable());
    advanceSeconds(20);
    const QDateTime lastAlive = HMAliveMark::lastMark(mark->path());
    HMOwedNotes(tracker).owe(id, QString(), QStringLiteral("call back"));
    endTheRun();
    mark.reset(); // its quit refused, the mark stays as a kill leaves it

    advanceSeconds(3600);
    startSession();
    mark = sessiontest::markOfACopyLaunchedNow(tracker);
    HMEndedCopies(tracker, mark->path()).lookAtLaunch(true);

    EXPECT_EQ(notesOf(id), QStringList{QStringLiteral("call back")});
    EXPECT_EQ(row(id).stop, sessiontest::sqlTime(lastAlive));
}
