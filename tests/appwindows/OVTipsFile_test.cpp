/*
 * Checks the tips file: a folder holding a SQLite database, Tips.tipdb, with a Tips table and, on
 * demand, a Pictures folder. Tests open the file through the fixture, add tips by sequence number
 * and query rows directly. They cover the defaults of a new tip record, how nextTip_ picks the
 * following tip, what happens when the folder cannot be made, and how Window_ finds or makes the
 * editor window for a folder.
 */
#include "TipsFixture.h"
#include "appwindows/OVTipsEditorWindow.h"
#include "appwindows/OVTipsModel.h"
#include "appwindows/OVTipsWindowClass.h"
#include "editors/OVQueryListbox.h"
#include "platform/FolderItem.h"
#include "platform/RuntimeException.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class OVTipsFileTest : public ::testing::Test, public tipstest::TipsFixture {};

TEST_F(OVTipsFileTest, AMissingFolderGetsTheDatabaseAndTheTableButPicturesOnlyWhenAsked)
{
    // The folder does not exist before openFile, which must create it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    openFile();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Tips.tipdb")));
    EXPECT_EQ(rows(QStringLiteral("select name from sqlite_master where type = 'table' and name = 'Tips'")),
              (QList<QStringList>{{"Tips"}}));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Pictures")));
    // Asking for picFolder() is what creates Pictures.
    EXPECT_EQ(file->picFolder().path(), QDir(folder).filePath(QStringLiteral("Pictures")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Pictures")).isDir());
    // Path() is the folder's absolute path.
    EXPECT_EQ(file->Path(), QDir(folder).absolutePath());
}

TEST_F(OVTipsFileTest, ANewTipCarriesTheDefaultsAndReopeningKeepsTheRows)
{
    openFile();
    auto tip = std::make_shared<OVTipRecord>(file);
    EXPECT_EQ(tip->field(QStringLiteral("Title")).toString(), QStringLiteral("Untitled Tip"));
    EXPECT_EQ(tip->field(QStringLiteral("PictureAlign")).toInt(), 2);
    EXPECT_EQ(tip->SequenceNumber(), -1);
    // Saved, then destroyed twice: the second Destroy must be harmless before the file is
    // reopened.
    tip->save();
    file->Destroy();
    file->Destroy();

    openFile();
    EXPECT_EQ(rows(QStringLiteral("select Title, Body, PictureAlign, SequenceNumber from Tips")),
              (QList<QStringList>{{"Untitled Tip", "", "2", "-1"}}));
    // nextTip_(0) looks above 0, so the unnumbered tip (-1) is not found.
    EXPECT_EQ(file->Table()->nextTip_(0), nullptr);
}

// The tips' sequence numbers, `after`, and the title nextTip_ answers ("" for none).
struct StoredTipCase {
    QList<int> numbers;
    int after;
    QString expected;
};

TEST_F(OVTipsFileTest, NextTipTakesTheSmallestNumberAboveAfter)
{
    // Insertion order does not matter: in {3, 1, 2} the smallest number above 1 is still 2, and in
    // {2, 2} after 1 only one of the pair is returned.
    const QList<StoredTipCase> cases = {
        {{}, 0, ""},
        {{1, 2, 3}, 0, "tip 1"},
        {{1, 2, 3}, 1, "tip 2"},
        {{1, 2, 3}, 3, ""},
        {{3, 1, 2}, 1, "tip 2"},
        // Unnumbered tips are never found from 0 on.
        {{-1, 0}, 0, ""},
        {{-1, 0, 5}, 0, "tip 5"},
        // Of two tips sharing a number only one is ever found.
        {{2, 2}, 1, "tip 2"},
        {{2, 2}, 2, ""},
        // Negative numbers go into the query as numbers.
        {{-1, 0}, -5, "tip -1"},
    };
    for (const StoredTipCase& test : cases) {
        SCOPED_TRACE(QStringLiteral("after %1").arg(test.after).toStdString());
        // A fresh folder for each case keeps earlier cases' tips out of the table.
        folder = testsupport::makeScratchFolder(QStringLiteral("next")) + QStringLiteral("/Tips");
        openFile();
        for (int number : test.numbers)
            addTip(QStringLiteral("tip %1").arg(number), number);
        const auto tip = file->Table()->nextTip_(test.after);
        EXPECT_EQ(tip ? tip->field(QStringLiteral("Title")).toString() : QString(), test.expected);
        // The file is destroyed before the next case opens a new one.
        file->Destroy();
    }
}

TEST_F(OVTipsFileTest, AFolderThatCannotBeMadeRaises)
{
    // A plain file where the folder's parent should be: no folder can be made in it.
    const QString parent =
        testsupport::makeScratchFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
    testsupport::writeFile(parent, "not a folder");
    folder = parent + QStringLiteral("/Tips");
    // Opening throws IOException and leaves the fixture's file null.
    EXPECT_THROW(openFile(), platform::IOException);
    EXPECT_EQ(file, nullptr);
}

TEST_F(OVTipsFileTest, WindowFindsTheFrontWindowOfTheFolderInAnyLetterCaseOrMakesAnEditor)
{
    openFile();
    // Without creation allowed, no window is made.
    EXPECT_EQ(file->Window_(false), nullptr);

    OVTipsWindowClass* editor = file->Window_(true);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(qobject_cast<OVTipsEditorWindow*>(editor), nullptr);
    EXPECT_EQ(editor->File(), file);
    EXPECT_EQ(file->Window_(false), editor);
    // A second Window_(true) returns the existing editor rather than making another.
    EXPECT_EQ(file->Window_(true), editor);

    // A folder whose name differs only in letter case counts as the same tips file; the
    // front window of either wins.
    const QFileInfo info(folder);
    auto upper = OVTipsFile::open(info.path() + QLatin1Char('/') + info.fileName().toUpper());
    // A second editor, for the upper-case path, is brought to the front, and Window_ of the
    // original file then answers with it.
    auto* second = new OVTipsEditorWindow;
    second->show();
    second->setFile(upper);
    second->bringToFront();
    EXPECT_EQ(file->Window_(false), second);
    editor->bringToFront();
    // The reverse holds too: whichever window is in front wins for both file objects.
    EXPECT_EQ(upper->Window_(false), editor);
}

TEST_F(OVTipsFileTest, EditOnlyReachesAWindowForTipsThatKnowTheirFile)
{
    openFile();
    addTip(QStringLiteral("stored"), 1);
    auto* editor = qobject_cast<OVTipsEditorWindow*>(file->Window_(true));
    ASSERT_NE(editor, nullptr);
    // No row is selected, so any later selection can only come from edit().
    editor->tipsList()->setListIndex(-1);

    // A tip read back by nextTip_ leaves the editor's selection unchanged.
    file->Table()->nextTip_(0)->edit();
    EXPECT_EQ(editor->tipsList()->listIndex(), -1);

    auto own = std::make_shared<OVTipRecord>(file);
    own->save();
    // A record made for this file and saved is selected by edit() at row 1, after the stored tip.
    own->edit();
    EXPECT_EQ(editor->tipsList()->listIndex(), 1);
}

} // namespace
