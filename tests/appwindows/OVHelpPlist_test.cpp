/*
 * Reads, edits and saves a plist that maps application identifiers to a help book name and a help
 * folder URL, each entry being an array holding one two-string array. The test registry holds our
 * entry between another application's entry and one of the wrong shape. This lets the tests show
 * that lookups ignore letter case, that edits and removals touch only our entry, and that nothing
 * reaches the file until Save(). OpenHelpPlist only makes the protected HelpNode lookup callable.
 */
#include "appwindows/OVHelpPlist.h"
#include "support/TestHome.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The identifier under which our help book is registered in these tests.
const QString kOurs = QStringLiteral("com.orvelle.hourmark");

// Reaches the entry lookup itself.
class OpenHelpPlist final : public OVHelpPlist {
public:
    using OVHelpPlist::HelpNode;
    using OVHelpPlist::OVHelpPlist;
};

const QByteArray kRegistry = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>org.example.editor</key>
	<array>
		<array>
			<string>Editor Help</string>
			<string>file:///opt/editor/Help/</string>
		</array>
	</array>
	<key>com.orvelle.hourmark</key>
	<array>
		<array>
			<string>Hourmark Help</string>
			<string>file:///opt/hourmark/Help/</string>
		</array>
	</array>
	<key>org.example.broken</key>
	<string>not an entry</string>
</dict>
</plist>
)";

class OVHelpPlistTest : public ::testing::Test {
protected:
    // Each test gets a fresh scratch folder; the plist file is not created until a test writes it
    // or saves.
    QString file = testsupport::makeScratchFolder(QStringLiteral("plist")) + QStringLiteral("/help.plist");
};

TEST_F(OVHelpPlistTest, ReadsAndChangesEntriesOfAnExistingRegistry)
{
    testsupport::writeFile(file, kRegistry);
    OpenHelpPlist plist(file);
    ASSERT_TRUE(plist.valid) << plist.error.toStdString();
    EXPECT_EQ(plist.HelpBookName(QStringLiteral("org.example.editor")), QStringLiteral("Editor Help"));
    // Lookup ignores letter case, so "ORG.example.EDITOR" finds org.example.editor.
    EXPECT_EQ(plist.HelpFolderFileURL(QStringLiteral("ORG.example.EDITOR")),
              QStringLiteral("file:///opt/editor/Help/"));
    // For an entry that exists, asking with creation allowed returns the same node as asking
    // without it, so nothing new is made.
    EXPECT_EQ(plist.HelpNode(kOurs, false), plist.HelpNode(kOurs, true));

    // The ampersand must survive the escaping on save and the reading back.
    plist.setHelpBookName(kOurs, QStringLiteral("Hourmark & Co Help"));
    plist.setHelpFolderFileURL(kOurs, QStringLiteral("file:///usr/share/hourmark/Help/"));
    plist.Save();

    OpenHelpPlist again(file);
    EXPECT_EQ(again.HelpBookName(kOurs), QStringLiteral("Hourmark & Co Help"));
    EXPECT_EQ(again.HelpFolderFileURL(kOurs), QStringLiteral("file:///usr/share/hourmark/Help/"));
    // The other application's entry is kept through our save.
    EXPECT_EQ(again.HelpBookName(QStringLiteral("org.example.editor")), QStringLiteral("Editor Help"));
}

TEST_F(OVHelpPlistTest, RemovingOurEntryLeavesTheOthers)
{
    testsupport::writeFile(file, kRegistry);
    // The plain class is enough for remove and Save; the subclass is only needed to reach
    // HelpNode.
    OVHelpPlist plist(file);
    plist.remove(kOurs);
    plist.Save();

    OpenHelpPlist again(file);
    EXPECT_FALSE(again.HelpNodeExists(kOurs));
    EXPECT_EQ(again.HelpBookName(QStringLiteral("org.example.editor")), QStringLiteral("Editor Help"));
    // The file is still there and readable; only our entry's text is gone, and the malformed key
    // is written back as it was.
    EXPECT_TRUE(QFile(file).open(QIODevice::ReadOnly));
    EXPECT_FALSE(testsupport::readFile(file).contains("Hourmark Help"));
    EXPECT_TRUE(testsupport::readFile(file).contains("<key>org.example.broken</key>"));
}

TEST_F(OVHelpPlistTest, AMissingEntryIsMadeEmptyOnlyWhenAskedForItsValues)
{
    // No file exists yet, and the plist still counts as valid.
    OpenHelpPlist plist(file);
    ASSERT_TRUE(plist.valid);
    EXPECT_FALSE(plist.HelpNodeExists(kOurs));
    EXPECT_EQ(plist.HelpNode(kOurs, false), nullptr);
    EXPECT_FALSE(QFile::exists(file));

    // Asking for a value makes an empty entry in memory, yet the file appears only on Save().
    EXPECT_EQ(plist.HelpBookName(kOurs), QString());
    EXPECT_EQ(plist.HelpFolderFileURL(kOurs), QString());
    EXPECT_TRUE(plist.HelpNodeExists(kOurs));
    EXPECT_FALSE(QFile::exists(file));
    plist.Save();

    OpenHelpPlist again(file);
    ASSERT_TRUE(again.HelpNodeExists(kOurs));
    EXPECT_EQ(again.HelpBookName(kOurs), QString());
}

TEST_F(OVHelpPlistTest, AnEntryOfAnotherShapeIsNoEntry)
{
    testsupport::writeFile(file, kRegistry);
    OpenHelpPlist plist(file);
    const QString broken = QStringLiteral("org.example.broken");
    // The string under this key does not have the entry's array shape, so it counts as absent; the
    // folder URL answers empty while the book name throws.
    EXPECT_FALSE(plist.HelpNodeExists(broken));
    EXPECT_EQ(plist.HelpFolderFileURL(broken), QString());
    EXPECT_ANY_THROW(plist.HelpBookName(broken));
}

TEST_F(OVHelpPlistTest, ANewEntryStandsOnItsOwn)
{
    OVHelpPlistNode entry;
    EXPECT_EQ(entry.Name(), QString());
    entry.setName(QStringLiteral("Book"));
    entry.setPath(QStringLiteral("file:///help/"));
    EXPECT_EQ(entry.Name(), QStringLiteral("Book"));
    EXPECT_EQ(entry.Path(), QStringLiteral("file:///help/"));
    // simplified() and the removal of spaces drop the XML's indentation, so only the element
    // structure and the values are compared.
    EXPECT_EQ(
        entry.node().toString().simplified().remove(QLatin1Char(' ')),
        QStringLiteral("<array><array><string>Book</string><string>file:///help/</string></array></array>"));
}

} // namespace
