// The files the program reads at launch, or when the user asks for them, may be anything by
// then: a named pipe, a link to a device, a file far too long. None of them stops the launch
// or makes it wait: each is kept aside, and the log names the file and the cause. The launch
// is the program's own; only time runs on a virtual clock and nothing reaches the network.
#include "app/Launch.h"
#include "core/OVFolders.h"
#include "editors/OVStaticText.h"
#include "mainwindow/MainWindow.h"
#include "platform/Attention.h"
#include "platform/Clock.h"
#include "platform/FolderItem.h"
#include "platform/VirtualClock.h"
#include "records/OVFlatFileIO.h"
#include "sheets/OVErrorWindow.h"
#include "shell/App.h"
#include "shell/OVPageSetup.h"
#include "support/NamedPipe.h"
#include "support/OpenWindows.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::FolderItem;

enum class Kind { Pipe, LinkToADevice, TooLong };

struct Place {
    const char* name;
    // Where the file lies, in the program's folders.
    std::function<FolderItem()> file;
    // How many bytes are far too many there.
    qint64 tooLong;
    // What the log says of a file kept aside: "settings" for the three settings files, else
    // the common words.
    bool settings;
    // A run that ended badly left its tracker, so the crash report is read.
    bool afterACrash = false;
    // Read only when the user asks for it (prints, or opens Page Setup).
    bool onDemand = false;
};

struct LaunchFileCase {
    Place place;
    Kind kind;
};

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Pipe:
        return QStringLiteral("a_named_pipe");
    case Kind::LinkToADevice:
        return QStringLiteral("a_link_to_a_device");
    case Kind::TooLong:
        break;
    }
    return QStringLiteral("too_long");
}

void PrintTo(const LaunchFileCase& c, std::ostream* os)
{
    *os << c.place.name << ' ' << kindName(c.kind).toStdString();
}

FolderItem settingsFile(const char* baseName)
{
    return OVFolders::prefFolder().child(QString::fromLatin1(baseName) + QStringLiteral(".xpref"));
}

const Place kPlaces[] = {
    {"settings", [] { return settingsFile("Settings"); }, OVFlatFileIO::kMaxFileBytes, true},
    {"display_settings", [] { return settingsFile("Display Settings"); }, OVFlatFileIO::kMaxFileBytes, true},
    {"error_skips", [] { return settingsFile("Error Skips"); }, OVFlatFileIO::kMaxFileBytes, true},
    {"crash_tracker",
     [] { return OVFolders::prefFolder().child(QStringLiteral("Hourmark Crash Watcher.ovlock")); }, 0, false},
    {"crash_report", [] { return OVFolders::logFolder().child(QStringLiteral("Hourmark.crash.log")); },
     256 * 1024, false, true},
    {"log", [] { return OVFolders::logFile(); }, 0, false},
    {"print_settings", [] { return settingsFile("Printing"); }, 64 * 1024, false, false, true},
};

std::vector<LaunchFileCase> everyCase()
{
    std::vector<LaunchFileCase> cases;
    for (const Place& place : kPlaces) {
        for (const Kind kind : {Kind::Pipe, Kind::LinkToADevice, Kind::TooLong}) {
            // The tracker and the log are never read: a long one is no danger. A log that grows
            // past its limit goes into "Old Logs", as ever.
            if (kind == Kind::TooLong && place.tooLong == 0)
                continue;
            cases.push_back({place, kind});
        }
    }
    return cases;
}

class LaunchFiles : public ::testing::TestWithParam<LaunchFileCase> {
protected:
    void SetUp() override
    {
        platform::Clock::install(clock);
        // As a launch is until its first window shows.
        platform::Attention::setActiveHandler([] { return false; });
    }
    void TearDown() override
    {
        testsupport::deleteEveryWindow();
        launched.reset();
        platform::Attention::setActiveHandler(nullptr);
        platform::Clock::install(nullptr);
    }

    // What main does, without the loop: the test turns it.
    void launch()
    {
        launched = std::make_unique<Launch>();
        AppServices& services = launched->app().services();
        services.networkConnected = [] { return false; };
        services.startVersionSchedule = nullptr;
        services.startIncompatibilitySchedule = nullptr;
        launched->app().launch({});
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // What the file to be read is replaced by; a pipe lives as long as the test.
    void put(const FolderItem& file, const LaunchFileCase& c)
    {
        QDir().mkpath(file.parent()->path());
        switch (c.kind) {
        case Kind::Pipe:
            pipe.emplace(file.path());
            ASSERT_TRUE(pipe->made());
            break;
        case Kind::LinkToADevice:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file.path()));
            break;
        case Kind::TooLong:
            testsupport::writeFile(file.path(), "key\nvalue\n" + QByteArray(c.place.tooLong, 'x'));
            break;
        }
    }

    std::shared_ptr<platform::VirtualClock> clock =
        std::make_shared<platform::VirtualClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    std::unique_ptr<Launch> launched;
    std::optional<testsupport::NamedPipe> pipe;
};

TEST_P(LaunchFiles, WhatIsNoFileToReadIsKeptAsideAndTheLaunchGoesOn)
{
    const LaunchFileCase& c = GetParam();
    const FolderItem file = c.place.file();
    if (c.place.afterACrash) {
        const FolderItem tracker =
            OVFolders::prefFolder().child(QStringLiteral("Hourmark Crash Watcher.ovlock"));
        testsupport::writeFile(tracker.path(), {});
        QFile left(tracker.path());
        ASSERT_TRUE(left.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            left.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    put(file, c);
    ASSERT_FALSE(HasFatalFailure());

    launch();
    ASSERT_NE(MainWindow::existing(), nullptr) << "the launch went on to the main window";
    if (c.place.onDemand)
        launched->app().PageSetup();

    const QString cause = c.kind == Kind::Pipe ? QStringLiteral("it is a named pipe")
                          : c.kind == Kind::LinkToADevice
                              ? QStringLiteral("it is a link to a device")
                              : QStringLiteral("it is larger than %1 bytes").arg(c.place.tooLong);
    const QString told =
        !c.place.settings ? QStringLiteral("Could not open %1: %2. It was kept as ").arg(file.path(), cause)
        : c.kind == Kind::TooLong
            ? QStringLiteral("The settings file %1 is damaged: %2, and only the entries within "
                             "them were read. It was kept as ")
                  .arg(file.path(), cause)
            : QStringLiteral("Could not read the settings file %1: %2. It was kept as ")
                  .arg(file.path(), cause);
    // What the user can read afterwards: the program's log.
    const QString log = QString::fromUtf8(testsupport::readFile(OVFolders::logFile().path()));
    const qsizetype at = log.indexOf(told);
    ASSERT_GE(at, 0) << told.toStdString() << "\nnot in the log:\n" << log.toStdString();
    const QString rest = log.mid(at + told.size());
    // A settings file of which something could be read is followed by a new one, said after a
    // comma; one of which nothing could be, by none.
    const QString aside = rest.left(rest.indexOf(QRegularExpression(QStringLiteral("(, and|\\.\\n)"))));
    EXPECT_EQ(QFileInfo(aside).path(), file.parent()->path());
    EXPECT_TRUE(QFileInfo(aside).fileName().contains(QStringLiteral(" (damaged 2026-12-14 09-00-00)")))
        << aside.toStdString();
    EXPECT_EQ(QFileInfo(aside).isSymLink(), c.kind == Kind::LinkToADevice);
    if (c.kind == Kind::TooLong) {
        EXPECT_EQ(QFileInfo(aside).size(), c.place.tooLong + 10) << "kept whole";
    }
    // What stands in its place now is a file the program reads, or nothing yet.
    EXPECT_TRUE(!file.exists() || (QFileInfo(file.path()).isFile() && !file.isAlias()));
    if (c.place.settings) {
        // A settings file kept aside is a missing one: the user is told in the error window, and
        // what it held takes the values of a first run (the main window has its toolbar).
        const OVErrorWindow* errors = OVErrorWindow::existing();
        ASSERT_NE(errors, nullptr);
        EXPECT_TRUE(errors->isVisible());
        EXPECT_TRUE(errors->errortext()->text().contains(told)) << errors->errortext()->text().toStdString();
        EXPECT_TRUE(MainWindow::existing()->toolbar()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LaunchFiles, ::testing::ValuesIn(everyCase()), [](const auto& info) {
    return std::string(info.param.place.name) + '_' + kindName(info.param.kind).toStdString();
});

} // namespace
