/*
 * Provides the base fixture for online tests. Its constructor installs a virtual clock and a
 * recording log sink, registers display and error-skip preference models backed by files in a
 * scratch folder, and names the app Hourmark with version 1.2.0.3.0. It points the server address
 * at the test server and installs hooks that record alerts, messages and opened addresses instead
 * of showing them. The destructor releases both schedules, closes and deletes any open window, and
 * only then removes the hooks, the log sink and the clock.
 */
#pragma once

#include "core/CoreTestSupport.h"
#include "editors/OVCheckbox.h"
#include "editors/OVStaticText.h"
#include "online/IncompatibilityInterface.h"
#include "online/IncompatibilityWindow.h"
#include "online/OnlineHooks.h"
#include "online/VersionGlobals.h"
#include "online/versionWin.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/VirtualClock.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "support/TestHome.h"
#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace onlinetest {

// A test server, virtual time, fresh display preferences and error skips in their own
// files, a recording log sink, and messages, opened addresses and alerts recorded instead
// of shown.
class OnlineTest : public ::testing::Test {
protected:
    OnlineTest()
    {
        // The clock goes in first, so every later step runs on virtual time.
        platform::Clock::install(clock);
        OVLog::AddHandler(sink);
        const QString folder = testsupport::makeScratchFolder(QStringLiteral("prefs"));
        displayFile = folder + QStringLiteral("/Display Settings.xpref");
        skipsFile = folder + QStringLiteral("/Error Skips.xpref");
        auto display = std::make_shared<OVModel>();
        display->setIo(std::make_shared<OVFlatFileIO>(displayFile));
        // Registered under the global model names, so code under test finds these models through
        // OVModelGlobals.
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), display);
        auto skips = std::make_shared<OVModel>();
        skips->setIo(std::make_shared<OVFlatFileIO>(skipsFile));
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kErrorSkipModelName), skips);
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        // The server address key points every online request at the test server.
        DesktopAppGlobals::framework().settingsModel(true)->setOVValue(
            QString::fromLatin1(BuildSettings::kApplicationServerKey), server.base());
        BuildSettings::setVersion(BuildSettings::Version{1, 2, 0, 3, 0});
        // Reads online at each call, so a test can switch the network off and on.
        OnlineHooks::installNetworkTest([this] { return online; });
        OnlineHooks::installAlertPresenter([this](QWidget& window) {
            // Strips the "[*]" modified marker from the recorded title, then shows the window so
            // tests can inspect it.
            alerts.append(window.windowTitle().remove(QStringLiteral("[*]")));
            window.show();
        });
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            messages.append(request.message);
            // Every message is answered with OK and nothing is shown.
            return platform::MessageAnswer{QStringLiteral("OK"), false};
        });
        platform::DesktopServices::setUrlOpener([this](const QUrl& url) {
            // Records the address and reports it as opened.
            opened.append(url.toString());
            return true;
        });
    }

    ~OnlineTest() override
    {
        // Schedules and windows are torn down while the hooks, the sink and the clock are still
        // installed; the clock is removed last.
        VersionGlobals::releaseSchedule();
        IncompatibilityInterface::releaseSchedule();
        if (auto* window = versionWin::existing())
            window->close();
        if (auto* window = IncompatibilityWindow::existing())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OnlineHooks::installNetworkTest(nullptr);
        OnlineHooks::installAlertPresenter(nullptr);
        platform::Dialogs::setMessageAnswerer(nullptr);
        platform::DesktopServices::setUrlOpener(nullptr);
        platform::Keyboard::setModifiersForTesting(std::nullopt);
        BuildSettings::setVersion(std::nullopt);
        DesktopAppGlobals::framework().settingsModel(true)->setOVValue(
            QString::fromLatin1(BuildSettings::kApplicationServerKey), QString());
        OVLog::RemoveHandler(sink->name());
        platform::Clock::install(nullptr);
    }

    std::shared_ptr<OVModel> prefs() const { return OVModelGlobals::displayPrefsModel(); }
    std::shared_ptr<OVModel> skips() const { return OVModelGlobals::errorSkipModel(); }
    // Virtual milliseconds converted to seconds as a double, the unit the tests store
    // lastIncompatibilityCheck in.
    double nowSeconds() const { return clock->now().toMSecsSinceEpoch() / 1000.0; }

    // A server that never answers: the request is followed by time running past the bound.
    void stallAndTimeOut(const QString& path)
    {
        server.setReply(path, TestHttpServer::Reply{200, {}, TestHttpServer::Mode::Stall});
        // Each request moves the clock 6 seconds, enough to pass the request's time bound.
        server.onRequest = [this](const QString&) { clock->advance(6000); };
    }

    // Entries of the given levels whose message contains the text.
    int logged(int level, const QString& text) const
    {
        int count = 0;
        // levels and messages are parallel lists indexed together.
        for (int i = 0; i < sink->messages.size(); ++i)
            count += sink->levels[i] == level && sink->messages[i].contains(text);
        return count;
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<coretest::RecordingSink> sink = std::make_shared<coretest::RecordingSink>();
    coretest::LogFixture logFixture;
    TestHttpServer server;
    QString displayFile;
    QString skipsFile;
    // Read by the network-test hook installed in the constructor.
    bool online = true;
    QStringList alerts;
    QStringList messages;
    QStringList opened;
};

} // namespace onlinetest
