#include "platform/GuiApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {
void setTemporaryRoot(const QString& path);
}

// Every test process gets a home of its own before anything reads a folder, so tests never
// touch the real user's files and never see each other's.
int main(int argc, char* argv[])
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/hourmark-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QByteArray base = root.path().toUtf8();
    qputenv("HOURMARK_HOME", base + "/home");
    qputenv("XDG_DATA_HOME", base + "/xdg/data");
    qputenv("XDG_CONFIG_HOME", base + "/xdg/config");
    qputenv("XDG_STATE_HOME", base + "/xdg/state");
    qputenv("XDG_CACHE_HOME", base + "/xdg/cache");
    const QString runtime = root.path() + QStringLiteral("/xdg/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::setTemporaryRoot(root.path());

    // The program's own application class, so events in tests are guarded as in the program.
    platform::GuiApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hourmark"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
