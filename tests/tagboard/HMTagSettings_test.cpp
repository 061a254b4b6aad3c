#include "TagboardTestSupport.h"
#include "records/OVFlatFileIO.h"
#include "support/TestHome.h"
#include "tagboard/HMTagPicture.h"
#include "tagboard/HMTagSettings.h"

#include <cmath>

using tagboardtest::setSetting;
using tagboardtest::TagboardTest;

namespace {

// The settings of the board read from a settings file on the disk, as a launch attaches it,
// for as long as it lives.
class SettingsFile final {
public:
    explicit SettingsFile(const QString& path) : m_before(DesktopAppGlobals::framework().settingsModel(true))
    {
        auto settings = std::make_shared<OVModel>();
        settings->setIo(std::make_shared<OVFlatFileIO>(path));
        DesktopAppGlobals::framework().setSettingsModel(settings);
    }
    ~SettingsFile() { DesktopAppGlobals::framework().setSettingsModel(m_before); }
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

private:
    std::shared_ptr<OVModel> m_before;
};

void writeSettings(const QString& path, const char* textSize)
{
    QFile::remove(path);
    OVModel settings;
    settings.setIo(std::make_shared<OVFlatFileIO>(path));
    settings.setOVValue(QStringLiteral("TagColorOff"), quint32(0xBAE2F5));
    settings.setOVValue(QStringLiteral("TagColorOn"), quint32(0x3F7CF0));
    if (textSize)
        settings.setOVValue(QStringLiteral("TagTextSize"), QString::fromLatin1(textSize));
    settings.destroy();
}

// A text size edited into the settings file by hand: the board's pills and grid take one the
// preferences window could have stored, the largest for a larger one and the size of a first
// run for one that is no size at all.
TEST_F(TagboardTest, ATextSizeFromTheSettingsFileIsKeptInRange)
{
    const QString path =
        testsupport::makeScratchFolder(QStringLiteral("settings")) + QStringLiteral("/Settings.xpref");
    struct Case {
        const char* stored;
        double size;
    };
    for (const Case& c : {Case{"100000", 99}, Case{"1e9", 99}, Case{"99", 99}, Case{"36.5", 36.5},
                          Case{"9", 9}, Case{"5", 5}, Case{"1", 1}, Case{"0", 13}, Case{"0.5", 13},
                          Case{"-5", 13}, Case{"abc", 13}, Case{"", 13}, Case{nullptr, 13}}) {
        const char* stored = c.stored ? c.stored : "(missing)";
        writeSettings(path, c.stored);
        int pillHeight = 0;
        {
            const SettingsFile file(path);
            EXPECT_EQ(HMTagSettings::TagTextSizeValue(), c.size) << stored;
            EXPECT_EQ(HMTagPicture::TextSize(), int(c.size)) << stored;
            EXPECT_EQ(Grid().Height(), int(std::trunc(c.size * 2.2))) << stored;
            HMTagPicture pill;
            pill.text = QStringLiteral("Alpha");
            pillHeight = pill.Picture()->height();
        }
        // The same pill as one drawn at that size set by the preferences window.
        setSetting("TagTextSize", int(c.size));
        HMTagPicture pill;
        pill.text = QStringLiteral("Alpha");
        EXPECT_EQ(pillHeight, pill.Picture()->height()) << stored;
    }
}

} // namespace
