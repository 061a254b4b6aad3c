/*
 * Tests OVPlist, which reads a property-list file into an XML document, looks values up by key,
 * removes entries and saves the document back. Each test writes its files into a scratch folder of
 * its own, opens them, and then reads the valid flag and error text. A binary file is rewritten on
 * disk as XML before it is read. A file that is not a dictionary, cannot be parsed, refers to
 * itself or holds a date that no time can represent is refused, and its bytes stay as they were.
 */
#include "core/OVPlist.h"
#include "support/TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Two keys here differ only in case, so the lookup tests can see which one wins. The trailing
// newline is not written back by Save, which is why the round-trip check chops one byte.
const QByteArray kRegistry = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n"
                             "<dict>\n"
                             "\t<key>com.example.other</key>\n"
                             "\t<array>\n\t\t<string>Other Help</string>\n\t</array>\n"
                             "\t<key>com.orvelle.hourmark</key>\n"
                             "\t<string>first</string>\n"
                             "\t<key>COM.ORVELLE.HOURMARK</key>\n"
                             "\t<string>second</string>\n"
                             "</dict>\n"
                             "</plist>\n";

// Exposes the key lookup, which only subclasses use.
class TestPlist final : public OVPlist {
public:
    using OVPlist::KeyNode;
    using OVPlist::OVPlist;
};

// Each test gets a fresh scratch folder when the fixture is built, before its body runs, so file
// names can repeat across tests.
class OVPlistTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder + u'/' + name; }
    QString folder = testsupport::makeScratchFolder(QStringLiteral("plist"));
};

// Reduces a value to its element name, "=", and its first child's text, for example "integer=42",
// or to "nil" when the lookup finds nothing, so each case compares one string.
QString valueText(const OVPlist& plist, const QString& key)
{
    const platform::XmlNode node = plist.value(key);
    return node ? node.name() + u'=' + node.firstChild().value() : QStringLiteral("nil");
}

TEST_F(OVPlistTest, MissingFileStartsEmptyAndComesIntoBeingOnSave)
{
    const QString file = path(QStringLiteral("help.plist"));
    // A missing file is not an error: the plist is valid, the error is empty, and nothing is
    // written until Save.
    OVPlist plist(file);
    ASSERT_TRUE(plist.valid);
    EXPECT_EQ(plist.error, QString());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(
        plist.ToString().contains(QStringLiteral("<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>")))
        << plist.ToString().toStdString();
    EXPECT_EQ(valueText(plist, QStringLiteral("anything")), QStringLiteral("nil"));

    // Save creates the file, and reading it again gives the same text.
    plist.Save();
    OVPlist reread(file);
    EXPECT_TRUE(reread.valid);
    EXPECT_EQ(reread.ToString(), plist.ToString());
}

// Keys are compared without case, and of several matches the one later in the file is used.
TEST_F(OVPlistTest, KeysMatchWithoutCaseAndTheLastOneWins)
{
    const QString file = path(QStringLiteral("registry.plist"));
    writeFile(file, kRegistry);
    TestPlist plist(file);
    ASSERT_TRUE(plist.valid) << plist.error.toStdString();

    EXPECT_EQ(valueText(plist, QStringLiteral("com.orvelle.hourmark")), QStringLiteral("string=second"));
    EXPECT_EQ(valueText(plist, QStringLiteral("Com.Orvelle.Hourmark")), QStringLiteral("string=second"));
    // KeyNode returns the key element itself, and its text shows that the upper-case key, the
    // later one, matched.
    EXPECT_EQ(plist.KeyNode(QStringLiteral("com.orvelle.hourmark")).firstChild().value(),
              QStringLiteral("COM.ORVELLE.HOURMARK"));
    // value returns the element after the key, whatever its kind.
    EXPECT_EQ(plist.value(QStringLiteral("com.example.other")).name(), QStringLiteral("array"));
    // An absent key gives a nil node rather than an error.
    EXPECT_TRUE(plist.KeyNode(QStringLiteral("missing")).isNil());
}

TEST_F(OVPlistTest, RemovingAnEntryTakesKeyAndValueAndSavesTheRestAsItStood)
{
    const QString file = path(QStringLiteral("registry.plist"));
    writeFile(file, kRegistry);
    OVPlist plist(file);
    // Removing an absent key changes nothing, so the saved bytes equal those read, less the final
    // newline.
    plist.remove(QStringLiteral("nothing such"));
    plist.Save();
    EXPECT_EQ(readFile(file).toStdString(), QByteArray(kRegistry).chopped(1).toStdString())
        << "an untouched document is written back as it was read";

    // Removal is called twice because two keys match without case. After both calls neither is
    // left.
    plist.remove(QStringLiteral("com.orvelle.hourmark"));
    plist.remove(QStringLiteral("com.orvelle.hourmark"));
    plist.Save();
    const QByteArray saved = readFile(file);
    EXPECT_FALSE(saved.contains("hourmark")) << saved.constData();
    // The remaining entry is followed directly by the closing dict, so the removed pairs leave no
    // stray lines behind.
    EXPECT_TRUE(saved.contains(
        "\t<key>com.example.other</key>\n\t<array>\n\t\t<string>Other Help</string>\n\t</array>\n"
        "</dict>"))
        << saved.constData();
}

TEST_F(OVPlistTest, FilesWithoutATopLevelDictionaryOrNotXmlAreInvalid)
{
    // The flag records whether the error text stays empty. Well-formed XML without a top-level
    // dict gives no message, while text that cannot be parsed gives one.
    const struct {
        const char* name;
        QByteArray content;
        bool emptyError;
    } cases[] = {
        {"nodict.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", true},
        {"other.plist", "<other><dict/></other>", true},
        {"garbage.plist", "this is not a property list", false},
        {"damaged.plist", "bplist00\x01\x02\x03", false},
    };
    // For every refused file, lookups find nothing, and a removal neither fails nor writes, so the
    // file keeps its exact bytes.
    for (const auto& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        writeFile(file, c.content);
        OVPlist plist(file);
        EXPECT_FALSE(plist.valid) << c.name;
        EXPECT_EQ(plist.error.isEmpty(), c.emptyError) << c.name << ": " << plist.error.toStdString();
        EXPECT_TRUE(plist.value(QStringLiteral("x")).isNil());
        plist.remove(QStringLiteral("x"));
        EXPECT_EQ(readFile(file), c.content) << c.name << " must be left as it was";
    }
}

TEST_F(OVPlistTest, BinaryFileIsConvertedOnDiskAndRead)
{
    const QString file = path(QStringLiteral("binary.plist"));
    // The data file is copied first, because opening the plist rewrites the file it was given.
    QFile::copy(QStringLiteral(HM_TEST_DATA_DIR "/binary.plist"), file);
    OVPlist plist(file);
    ASSERT_TRUE(plist.valid) << plist.error.toStdString();
    // After opening, the copy on disk is XML.
    EXPECT_TRUE(readFile(file).startsWith("<?xml")) << "the file stays in the XML encoding";

    // One entry of each value kind in the binary file, with the XML form it takes. The non-ASCII
    // key and string check that text survives the conversion, and 1099511627776 (2^40) needs more
    // than 32 bits.
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"Name", "string=Hourmark"},
        {"Grüße", "string=✓ done"},
        {"Count", "integer=42"},
        {"Negative", "integer=-7"},
        {"Big", "integer=1099511627776"},
        {"Ratio", "real=0.5"},
        {"Blob", "data=AAEC"},
        {"When", "date=2009-03-05T14:07:09Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueText(plist, QString::fromUtf8(c.key)), QString::fromUtf8(c.shown)) << c.key;
    // Booleans are empty elements, so they are checked by element name instead of with valueText.
    EXPECT_EQ(plist.value(QStringLiteral("On")).name(), QStringLiteral("true"));
    EXPECT_EQ(plist.value(QStringLiteral("Off")).name(), QStringLiteral("false"));
    const platform::XmlNode list = plist.value(QStringLiteral("List"));
    // The "*" query selects the array's direct children. The second query reaches a key inside the
    // nested dictionary.
    ASSERT_EQ(list.xql(QStringLiteral("*")).length(), 2);
    EXPECT_EQ(list.xql(QStringLiteral("dict/key")).item(0).firstChild().value(), QStringLiteral("nested"));

    // Opening the converted file again gives the same document, so the XML written on disk reads
    // back equal.
    OVPlist again(file);
    EXPECT_TRUE(again.valid);
    EXPECT_EQ(again.ToString(), plist.ToString());
}

TEST_F(OVPlistTest, BinaryFileThatRefersToItselfIsInvalidNotEndless)
{
    // One array whose only element is the array itself.
    QByteArray data("bplist00");
    data += QByteArray::fromHex("a100"
                                "08"
                                "000000000000"
                                "0101"
                                "0000000000000001"
                                "0000000000000000"
                                "000000000000000a");
    const QString file = path(QStringLiteral("cycle.plist"));
    writeFile(file, data);
    // The reader has to notice the self-reference and stop instead of following it without end.
    // The result is invalid, and the file is left as written.
    OVPlist plist(file);
    EXPECT_FALSE(plist.valid);
    EXPECT_EQ(readFile(file), data);
}

// A binary list holding one dictionary whose key "When" names a date given as its eight
// bytes (seconds since 2001 as a big-endian double).
QByteArray binaryListWithDate(const char* dateHex)
{
    QByteArray data("bplist00");
    data += QByteArray::fromHex("d10102"       // dict: key 1, value 2
                                "545768656e"); // "When"
    // The caller's eight bytes follow the marker, so each case changes only the date's value while
    // the offset table stays fixed.
    data += QByteArray::fromHex("33") + QByteArray::fromHex(dateHex);
    data += QByteArray::fromHex("080b10" // offsets of the three objects
                                "000000000000"
                                "0101"               // sizes of offsets and references
                                "0000000000000003"   // objects
                                "0000000000000000"   // top object
                                "0000000000000019"); // where the offsets start
    return data;
}

TEST_F(OVPlistTest, BinaryDateOutsideWhatATimeCanHoldMakesTheFileInvalid)
{
    // Dates within range become XML date strings. Values with no representable time make the whole
    // file invalid and leave it untouched.
    const struct {
        const char* what;
        const char* dateHex;
        const char* shown; // nullptr: the file is refused and left as it was
    } cases[] = {
        {"the epoch", "0000000000000000", "date=2001-01-01T00:00:00Z"},
        {"a day before it", "c0f5180000000000", "date=2000-12-31T00:00:00Z"},
        {"NaN", "7ff8000000000000", nullptr},
        {"infinity", "7ff0000000000000", nullptr},
        {"minus infinity", "fff0000000000000", nullptr},
        {"1e300 seconds", "7e37e43c8800759c", nullptr},
        {"-1e17 seconds", "c376345785d8a000", nullptr},
    };
    // Each case overwrites the same file, so no case sees what an earlier one converted.
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("date.plist"));
        const QByteArray data = binaryListWithDate(c.dateHex);
        writeFile(file, data);
        OVPlist plist(file);
        if (c.shown) {
            ASSERT_TRUE(plist.valid) << c.what << ": " << plist.error.toStdString();
            EXPECT_EQ(valueText(plist, QStringLiteral("When")), QString::fromLatin1(c.shown)) << c.what;
        } else {
            // A refused date must not leave a half-converted file: the bytes read back equal those
            // written.
            EXPECT_FALSE(plist.valid) << c.what;
            EXPECT_EQ(readFile(file), data) << c.what;
        }
    }
}

} // namespace
