#include "CoreTestSupport.h"
#include "core/AppIdentity.h"
#include "core/OVSystemConsolePrinter.h"
#include "platform/SafeFileHandle.h"
#include "platform/SpecialFolder.h"
#include "support/FileSizeLimit.h"
#include "support/NamedPipe.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace coretest;

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override { AppIdentity::ofProcess().setName(QStringLiteral("Hourmark")); }

    static QString logsRoot() { return platform::SpecialFolder::logs().path(); }
    static QString logPath() { return logsRoot() + QStringLiteral("/Orvelle Media/Hourmark.log"); }
    static QString oldLogs() { return logsRoot() + QStringLiteral("/Old Logs/Hourmark"); }
    static QStringList oldLogNames() { return QDir(oldLogs()).entryList(QDir::Files, QDir::Name); }

    LogFixture fixture;
};

// Captures what the process writes to its standard error while it lives.
class StderrCapture {
public:
    StderrCapture()
        : m_path(testsupport::makeScratchFolder(QStringLiteral("stderr")) + QStringLiteral("/err.txt"))
    {
        std::fflush(stderr);
        m_saved = dup(2);
        FILE* file = std::fopen(qPrintable(m_path), "w");
        dup2(fileno(file), 2);
        std::fclose(file);
    }
    ~StderrCapture() { restore(); }
    QString text()
    {
        restore();
        return QString::fromUtf8(testsupport::readFile(m_path));
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    QString m_path;
    int m_saved = -1;
};

TEST_F(PrinterTest, SinkRangeIsInclusiveAndOtherEventsAreIgnored)
{
    RecordingSink sink(3);
    for (int level : {2, 3, 99, 100}) {
        OVLogEntry entry(QString::number(level), level);
        OVEventGlobals::broadcastEvent(&OVLog::log(), entry);
    }
    OVEvent other(QStringLiteral("NotALog"));
    other.addNamedParameter(QStringLiteral("level"), 5);
    OVEventGlobals::broadcastEvent(&OVLog::log(), other);
    EXPECT_EQ(sink.messages, (QStringList{"3", "99"}));
}

TEST_F(PrinterTest, EntriesGoToTheFileAndWarningsAlsoToTheConsole)
{
    testsupport::writeFile(logPath(), "earlier run\n");
    OVSystemConsolePrinter printer(false);
    EXPECT_EQ(printer.logLength(), 12);
    StderrCapture console;
    OVLog::setDebugMode(true);
    OVLog::AddLogEntry(QStringLiteral("a status"), 2);
    OVLog::AddLogEntry(QStringLiteral("a warning"), 3);
    const QString consoleText = console.text();

    const QStringList lines = QString::fromUtf8(testsupport::readFile(logPath())).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("earlier run"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": a status")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(": a warning")));
    EXPECT_FALSE(consoleText.contains(QStringLiteral("a status")));
    EXPECT_TRUE(consoleText.contains(QStringLiteral(" Hourmark: a warning")));
    EXPECT_EQ(printer.logLength(), QFileInfo(logPath()).size());
}

TEST_F(PrinterTest, RotationHappensOnlyAboveTheLimit)
{
    const qint64 start = OVSystemConsolePrinter::kMaximumLogLength - 10;
    testsupport::writeFile(logPath(), QByteArray(start, 'x'));
    {
        OVSystemConsolePrinter printer;
        printer.writeLogLine(QStringLiteral("0123456789"));
        EXPECT_TRUE(oldLogNames().isEmpty());
        EXPECT_EQ(printer.logLength(), start + 11);
    }
    testsupport::writeFile(logPath(), QByteArray(start, 'x'));
    OVSystemConsolePrinter printer;
    printer.writeLogLine(QStringLiteral("0123456789A"));
    ASSERT_EQ(oldLogNames().size(), 1);
    EXPECT_TRUE(oldLogNames().first().endsWith(QStringLiteral(".log")));
    EXPECT_EQ(QFileInfo(oldLogs() + QLatin1Char('/') + oldLogNames().first()).size(), start);
    EXPECT_EQ(testsupport::readFile(logPath()), QByteArray("0123456789A\n"));
    EXPECT_EQ(printer.logLength(), 12);
}

TEST_F(PrinterTest, RotationKeepsSevenFilesRenumberedByAge)
{
    const QString stem = QStringLiteral("/2008-03-14 09-05-02");
    testsupport::writeFile(oldLogs() + stem + QStringLiteral(".log"), "newest");
    for (int n = 1; n <= 6; ++n)
        testsupport::writeFile(oldLogs() + stem + QStringLiteral(".log.%1").arg(n), QByteArray::number(n));
    testsupport::writeFile(logPath(), QByteArray(OVSystemConsolePrinter::kMaximumLogLength, 'x'));

    OVSystemConsolePrinter printer;
    printer.writeLogLine(QStringLiteral("next"));

    const QStringList names = oldLogNames();
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(testsupport::readFile(oldLogs() + stem + QStringLiteral(".log.1")), QByteArray("newest"));
    EXPECT_EQ(testsupport::readFile(oldLogs() + stem + QStringLiteral(".log.6")), QByteArray("5"));
    EXPECT_EQ(
        names.filter(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.log$")))
            .size(),
        1);
}

TEST_F(PrinterTest, AnOverlongFirstLineIsWrittenNotLost)
{
    OVSystemConsolePrinter printer;
    const QString line(OVSystemConsolePrinter::kMaximumLogLength + 5, QLatin1Char('y'));
    printer.writeLogLine(line);
    EXPECT_EQ(QFileInfo(logPath()).size(), line.size() + 1);
    EXPECT_TRUE(oldLogNames().isEmpty());
}

// A write that fails (a full disk) loses that line only; the next entry opens the file afresh,
// counts from its real size and rotates as ever.
TEST_F(PrinterTest, AfterAFailedWriteTheNextEntryReopensTheFileAndRotationGoesOn)
{
    // Room for the complaint on standard error, none for the line.
    constexpr qint64 kFull = 512;
    testsupport::writeFile(logPath(), QByteArray(kFull, 'e'));
    OVSystemConsolePrinter printer;
    {
        StderrCapture capture;
        {
            const testsupport::FileSizeLimit full(kFull);
            ASSERT_TRUE(full.applied());
            printer.writeLogLine(QStringLiteral("lost"));
        }
        EXPECT_TRUE(capture.text().contains(QStringLiteral("cannot write the log file")));
    }

    // The disk has room again.
    ASSERT_TRUE(QFile::remove(logPath()));
    const qint64 start = OVSystemConsolePrinter::kMaximumLogLength - 10;
    testsupport::writeFile(logPath(), QByteArray(start, 'x'));
    printer.writeLogLine(QStringLiteral("0123"));
    EXPECT_EQ(printer.logLength(), start + 5);
    EXPECT_TRUE(testsupport::readFile(logPath()).endsWith("x0123\n"));
    printer.writeLogLine(QStringLiteral("0123456789"));
    EXPECT_EQ(oldLogNames().size(), 1);
    EXPECT_EQ(testsupport::readFile(logPath()), QByteArray("0123456789\n"));
}

// The current file cannot go into "Old Logs": the rotated files keep their numbers and the
// line goes to the current file.
TEST_F(PrinterTest, ARotationWhoseMoveFailsRenumbersNothing)
{
    const QString stem = QStringLiteral("/2008-03-14 09-05-02");
    testsupport::writeFile(oldLogs() + stem + QStringLiteral(".log"), "newest");
    testsupport::writeFile(oldLogs() + stem + QStringLiteral(".log.1"), "older");
    // Something of the mover's name is in the way.
    testsupport::writeFile(oldLogs() + QStringLiteral("/Hourmark.log.rotating/in the way"), "x");
    testsupport::writeFile(logPath(), QByteArray(OVSystemConsolePrinter::kMaximumLogLength, 'x'));

    OVSystemConsolePrinter printer;
    printer.writeLogLine(QStringLiteral("next"));

    EXPECT_EQ(testsupport::readFile(oldLogs() + stem + QStringLiteral(".log")), QByteArray("newest"));
    EXPECT_EQ(testsupport::readFile(oldLogs() + stem + QStringLiteral(".log.1")), QByteArray("older"));
    EXPECT_FALSE(QFile::exists(oldLogs() + stem + QStringLiteral(".log.2")));
    EXPECT_TRUE(testsupport::readFile(logPath()).endsWith("xnext\n"));
}

// The current file went into "Old Logs" but cannot take its own name there: it goes back to
// being the current file, so that nothing left under the mover's name stops later rotations.
TEST_F(PrinterTest, ARotatedFileThatCannotTakeItsNameGoesBackToBeingTheCurrentFile)
{
    const QByteArray full(OVSystemConsolePrinter::kMaximumLogLength, 'x');
    testsupport::writeFile(logPath(), full);
    QString stem =
        platform::FolderItem(logPath()).creationDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    stem.replace(QLatin1Char(':'), QLatin1Char('-'));
    // Its name is held by a folder, and an older file is the one that the renumbering moves.
    QDir().mkpath(oldLogs() + QLatin1Char('/') + stem + QStringLiteral(".log"));
    testsupport::writeFile(oldLogs() + QStringLiteral("/0000-older.log"), "older");

    OVSystemConsolePrinter printer;
    printer.writeLogLine(QStringLiteral("next"));
    EXPECT_EQ(testsupport::readFile(logPath()), full + "next\n");
    EXPECT_FALSE(QFileInfo::exists(oldLogs() + QStringLiteral("/Hourmark.log.rotating")));

    QDir(oldLogs() + QLatin1Char('/') + stem + QStringLiteral(".log")).removeRecursively();
    printer.writeLogLine(QStringLiteral("after"));
    EXPECT_EQ(testsupport::readFile(logPath()), QByteArray("after\n"));
    EXPECT_EQ(testsupport::readFile(oldLogs() + QLatin1Char('/') + stem + QStringLiteral(".log")),
              full + "next\n");
}

// A pipe in the log's place would make the first entry wait for a reader that never comes, a
// link to a device would swallow every entry, and a log this user may not write (another
// user's, left by a copy started with sudo: a seam here, since root writes anything) would
// lose them all: it is kept aside, and the log begins anew with a line that says where it went
// and why.
TEST_F(PrinterTest, ALogThatCannotTakeLinesIsKeptAsideAndTheLogBeginsAnew)
{
    enum class Stands { Pipe, LinkToADevice, Theirs };
    const struct {
        Stands stands;
        const char* cause;
    } cases[] = {
        {Stands::Pipe, "it is a named pipe"},
        {Stands::LinkToADevice, "it is a link to a device"},
        {Stands::Theirs, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        QDir(logsRoot()).removeRecursively();
        QDir().mkpath(QFileInfo(logPath()).path());
        std::optional<testsupport::NamedPipe> inPlace;
        int refusals = 0;
        switch (c.stands) {
        case Stands::Pipe:
            inPlace.emplace(logPath());
            break;
        case Stands::LinkToADevice:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), logPath()));
            break;
        case Stands::Theirs:
            testsupport::writeFile(logPath(), "their lines\n");
            // Their file refuses this user; the one made anew in its place is this user's.
            refusals = 1;
            platform::SafeFileHandle::setFaultHook([&refusals](const QString& path, int) {
                return path == logPath() && refusals-- > 0 ? EACCES : 0;
            });
            break;
        }
        OVSystemConsolePrinter printer;
        {
            StderrCapture capture;
            printer.writeLogLine(QStringLiteral("first entry"));
            EXPECT_TRUE(capture.text().contains(QStringLiteral("Could not open ") + logPath()));
        }
        platform::SafeFileHandle::setFaultHook(nullptr);

        const QStringList lines = QString::fromUtf8(testsupport::readFile(logPath())).split(u'\n');
        ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
        const QString told =
            QStringLiteral(": Could not open %1: %2. It was kept as ").arg(logPath(), QLatin1String(c.cause));
        ASSERT_TRUE(lines[0].contains(told)) << lines[0].toStdString();
        const QString aside = lines[0].mid(lines[0].indexOf(told) + told.size()).chopped(1);
        EXPECT_EQ(QFileInfo(aside).isSymLink(), c.stands == Stands::LinkToADevice);
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("Hourmark (damaged ")));
        if (c.stands == Stands::Theirs) {
            EXPECT_EQ(testsupport::readFile(aside), "their lines\n");
        }
        EXPECT_EQ(lines[1], QStringLiteral("first entry"));
        EXPECT_EQ(printer.logLength(), QFileInfo(logPath()).size());
    }
}

} // namespace
