#pragma once

#include "core/OVAppLog.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "platform/Attention.h"
#include "platform/Clock.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "platform/GuiTestSupport.h"
#include "platform/VirtualClock.h"
#include "platform/WindowList.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "sheets/ForcedQuitSeam.h"
#include "sheets/WindowHider.h"
#include "shell/CarbonDeclares.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFramework.h"

#include <QPointer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace sheetstest {

// A log sink that keeps every entry from the debug level up.
class LogRecorder final : public OVLogEventHandler {
public:
    LogRecorder() : OVLogEventHandler(1) {}
    QList<std::pair<int, QString>> entries;

protected:
    void report(const OVLogEntry& entry) override { entries.append({entry.level(), entry.message()}); }
};

// Every test: fresh display preferences and skip store without files, a virtual clock,
// beeps, attention requests and opened addresses counted, the program in front unless the
// test says otherwise, and every window it opened gone afterwards.
class SheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.setMenuBar(OVBasicMenuBar::instance());
        DesktopAppGlobals::framework().setName(QStringLiteral("Hourmark"));
        prefs = std::make_shared<OVModel>();
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), prefs);
        skips = std::make_shared<OVModel>();
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kErrorSkipModelName), skips);
        clock = std::make_shared<platform::VirtualClock>();
        platform::Clock::install(clock);
        platform::Attention::setBeepHandler([this] { ++beeps; });
        platform::Attention::setRequestHandler([this](QWidget*) { ++attentionRequests; });
        platform::Attention::setActiveHandler([this] { return frontmost; });
        platform::DesktopServices::setUrlOpener([this](const QUrl& url) {
            openedUrls << url;
            return true;
        });
        CarbonDeclares::NotifyStop();
        WindowHider::forgetLastAlert();
        OVLog::log().remember(40);
        OVLog::log().entries.clear();
        recorder = std::make_shared<LogRecorder>();
    }

    void TearDown() override
    {
        platform::Dialogs::setModalAnswerer(nullptr);
        platform::Dialogs::setMessageAnswerer(nullptr);
        ForcedQuitSeam::install(nullptr);
        // Our windows only: the menus of the shared menu bar stay.
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<platform::Window*>(window))
                windows.append(window);
        }
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        guitest::settle();
        OVLog::RemoveHandler(QStringLiteral("ErrorWindowPopper"));
        platform::Attention::setBeepHandler(nullptr);
        platform::Attention::setRequestHandler(nullptr);
        platform::Attention::setActiveHandler(nullptr);
        platform::DesktopServices::setUrlOpener(nullptr);
        platform::Clock::install(nullptr);
        OVLog::log().entries.clear();
        app.updateMenus();
    }

    // The next modal window is answered by the test, from inside its loop.
    void answer(std::function<void(QWidget&)> inside)
    {
        platform::Dialogs::setModalAnswerer(std::move(inside));
    }

    guitest::RecordingApplication app;
    std::shared_ptr<OVModel> prefs;
    std::shared_ptr<OVModel> skips;
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<LogRecorder> recorder;
    int beeps = 0;
    int attentionRequests = 0;
    bool frontmost = true;
    QList<QUrl> openedUrls;
};

} // namespace sheetstest
