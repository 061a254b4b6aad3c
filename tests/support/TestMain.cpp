#include "platform/GuiApplication.h"
#include "support/ExpectedUnhandledExceptions.h"
#include "support/FloorSetUp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {
void setTemporaryRoot(const QString& path);
}

namespace {

// Points the home, the XDG folders and the scratch root at a fresh folder below the base.
void useFreshHome(const QString& base)
{
    const QByteArray path = QFile::encodeName(base);
    qputenv("HOURMARK_HOME", path + "/home");
    qputenv("XDG_DATA_HOME", path + "/xdg/data");
    qputenv("XDG_CONFIG_HOME", path + "/xdg/config");
    qputenv("XDG_STATE_HOME", path + "/xdg/state");
    qputenv("XDG_CACHE_HOME", path + "/xdg/cache");
    const QString runtime = base + QStringLiteral("/xdg/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    testsupport::setTemporaryRoot(base);
}

// Each test starts in a home of its own, also when a whole test program runs as one
// process: no file one test leaves behind is seen by the next.
class FreshHomePerTest final : public ::testing::EmptyTestEventListener {
public:
    explicit FreshHomePerTest(QString root) : m_root(std::move(root)) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        useFreshHome(m_root + QStringLiteral("/test-%1").arg(++m_count));
        // The process-wide registries as a fresh process finds them, by the floors the
        // program stands on.
        testsupport::runPerTestSetUps();
    }

private:
    QString m_root;
    int m_count = 0;
};

} // namespace

// Every test process gets a home of its own before anything reads a folder, so tests never
// touch the real user's files and never see each other's.
int main(int argc, char* argv[])
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/hourmark-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    useFreshHome(root.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The program's own application class, so events in tests are guarded as in the program,
    // with the launch's steps around it where the program's launch is under test.
    testsupport::runProcessSetUpsBeforeApplication();
    platform::GuiApplication app(argc, argv);
    testsupport::runProcessSetUpsAfterApplication();
    ::testing::InitGoogleTest(&argc, argv);
    // An exception that escapes to the last-chance handler is a fault unless the test says
    // it means one.
    testsupport::ExpectedUnhandledExceptions::watch();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest(root.path()));
    return RUN_ALL_TESTS();
}
