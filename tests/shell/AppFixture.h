#pragma once

#include "ShellTestSupport.h"
#include "core/OVFileTypes.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/Clock.h"
#include "platform/DesktopServices.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "platform/LockFile.h"
#include "platform/MenuBar.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"
#include "platform/WindowList.h"
#include "records/OVFlatFileIO.h"
#include "shell/App.h"
#include "shell/AppStartup.h"
#include "shell/BasicCrashWatcher.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"
#include "shell/OVUpgradeManager.h"
#include "support/OpenWindows.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <gtest/gtest.h>

namespace shelltest {

// The program as a launch finds it in a fresh process: the start-up routine's application
// object, services from the windows above the shell that only write down what they are
// asked, the second-copy question and the browser answered by the test, and time on a
// virtual clock. Each test launches at most once; the shared menu bars are built afresh for the next.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::install(clock);
        OVFileTypes::_Initialize();
        OVFramework& framework = DesktopAppGlobals::framework();
        framework.setName(QStringLiteral("Unknown Application"));
        framework.setSettingsModel(nullptr);
        framework.setUninstaller(nullptr);
        OVUpgradeManager::reset();
        freshDisplayPrefs();
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kErrorSkipModelName),
                                 std::make_shared<OVModel>());
        BuildSettings::setVersion(build(1, 3, 0, 3));
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            questions << request.message;
            return platform::MessageAnswer{answer, false};
        });
        platform::Keyboard::setModifiersForTesting(Qt::NoModifier);
        platform::DesktopServices::setUrlOpener([this](const QUrl& url) {
            opened << QString::fromUtf8(url.toEncoded());
            return true;
        });
    }

    void TearDown() override
    {
        testsupport::deleteEveryWindow();
        app.reset();
        AppStartup::releaseModuleGlobals();
        platform::DesktopServices::setUrlOpener(nullptr);
        platform::Keyboard::setModifiersForTesting(std::nullopt);
        platform::Dialogs::setMessageAnswerer(nullptr);
        otherCopy.reset();
        BuildSettings::setVersion(std::nullopt);
        OVUpgradeManager::reset();
        platform::Clock::install(nullptr);
    }

    // The start-up routine, and the services that exist above the shell in this test.
    App& start()
    {
        app = AppStartup::startup();
        AppServices& services = app->services();
        services.showMainWindow = [this] { calls << QStringLiteral("main window"); };
        services.showTourWindow = [this] { calls << QStringLiteral("tour"); };
        services.startVersionSchedule = [this] { calls << QStringLiteral("version schedule"); };
        services.startIncompatibilitySchedule = [this] {
            calls << QStringLiteral("incompatibility schedule");
        };
        services.checkVersion = [this](bool asked) {
            calls << QStringLiteral("version check %1").arg(asked);
        };
        services.showIncompatibilities = [this](bool asked) {
            calls << QStringLiteral("incompatibilities %1").arg(asked);
        };
        services.networkConnected = [this] { return online; };
        return *app;
    }

    App& launch(const QStringList& documents = {})
    {
        start().launch(documents);
        return *app;
    }

    // What a settings file holds, read afresh from the disk.
    static std::shared_ptr<OVModel> stored(const QString& baseName)
    {
        auto model = std::make_shared<OVModel>();
        model->setIo(std::make_shared<OVFlatFileIO>(settingsFile(baseName)));
        return model;
    }
    // Writes values into a settings file as an earlier run would have left them.
    static void leave(const QString& baseName, const QList<std::pair<QString, QVariant>>& values)
    {
        const auto model = stored(baseName);
        for (const auto& [key, value] : values)
            model->setOVValue(key, value);
        model->destroy();
    }
    static QString settingsFile(const QString& baseName)
    {
        return OVFolders::prefFolder(QStringLiteral("Hourmark"))
            .child(baseName + QStringLiteral(".xpref"))
            .path();
    }
    static QString trackerFile()
    {
        return OVFolders::prefFolder(QStringLiteral("Hourmark"))
            .child(QStringLiteral("Hourmark Crash Watcher.ovlock"))
            .path();
    }
    static QString dataFile()
    {
        return OVFolders::dataFolder(QStringLiteral("Hourmark")).child(QStringLiteral("Hourmark.xdb")).path();
    }

    // A crash tracker, as a running copy or a killed run leaves it.
    static void leaveTracker()
    {
        QDir().mkpath(QFileInfo(trackerFile()).path());
        QFile(trackerFile()).open(QIODevice::WriteOnly);
    }
    // Another copy running on this data: it holds the tracker, as a running copy does.
    void anotherCopyRuns()
    {
        QDir().mkpath(QFileInfo(trackerFile()).path());
        otherCopy = std::make_unique<platform::LockFile>(trackerFile());
        ASSERT_EQ(otherCopy->claim(), platform::LockFile::Found::Created);
    }

    std::shared_ptr<platform::MenuItem> item(const QString& name) const
    {
        return app->menuBar()->requiredItem(name);
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::unique_ptr<App> app;
    LogRecorder log;
    QStringList calls;
    QStringList questions;
    QStringList opened;
    QString answer;
    std::unique_ptr<platform::LockFile> otherCopy;
    bool online = true;
};

} // namespace shelltest
