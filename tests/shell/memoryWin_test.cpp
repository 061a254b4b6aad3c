/*
 * Tests the memory window, a single instance that lists a census of objects. The census rows are
 * filtered by whole class name without regard to case, and the window shows totals, takes a fixed
 * Window menu item, reopens empty where it was, and reports a failing census. SetUp replaces the
 * census source with the fixture's census list and a used figure of 123456, and TearDown clears
 * both sources before the base teardown. A test changes census to alter what the next refresh
 * reads.
 */
#include "ShellFixture.h"
#include "core/OVException.h"
#include "shell/MemoryCensus.h"
#include "shell/memoryWin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

class MemoryWinTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The lambda captures this, so entries appended to census later are seen by the next
        // refresh.
        MemoryCensus::setSourceForTesting([this] { return census; }, [] { return qint64(123456); });
    }
    void TearDown() override
    {
        MemoryCensus::setSourceForTesting(nullptr, nullptr);
        ShellTest::TearDown();
    }

    // Each row is its three columns joined by spaces, for example "7 HMTag 2".
    static QStringList rows(const memoryWin& window)
    {
        QStringList texts;
        for (int i = 0; i < window.ListBox1().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = window.ListBox1().topLevelItem(i);
            texts << row->text(0) + QLatin1Char(' ') + row->text(1) + QLatin1Char(' ') + row->text(2);
        }
        return texts;
    }

    // Two entries share a class, so the class filter has more than one row to keep.
    QList<MemoryCensus::Entry> census{
        {7, QStringLiteral("HMTag"), 2}, {9, QStringLiteral("OVModel"), 1}, {12, QStringLiteral("HMTag"), 3}};
};

} // namespace

TEST_F(MemoryWinTest, ShowObjsListsTheCensusFilteredByWholeClassName)
{
    memoryWin& window = memoryWin::instance();
    EXPECT_EQ(window.title(), QStringLiteral("Memory Usage"));
    EXPECT_EQ(window.ListBox1().topLevelItemCount(), 0) << "empty until asked";
    EXPECT_EQ(window.ListBox1().headerItem()->text(1), QStringLiteral("Class"));

    // Clicking the button is what fills the list, which was empty before.
    QTest::mouseClick(&window.PushButton1(), Qt::LeftButton);
    EXPECT_EQ(rows(window), (QStringList{"7 HMTag 2", "9 OVModel 1", "12 HMTag 3"}));
    EXPECT_EQ(window.listCount().text(), QStringLiteral("3"));
    // The count is read again after the loop, so it may differ from the rows.
    census.append({20, QStringLiteral("QTimer"), 1});
    // The lower-case "hmtag" still matches HMTag, so the filter ignores case.
    window.findfield().setText(QStringLiteral("hmtag"));
    window.refreshReport();
    EXPECT_EQ(rows(window), (QStringList{"7 HMTag 2", "12 HMTag 3"})) << "twice leaves one set of rows";
    // Objects counts all four census entries, including the QTimer entry the filter left out. The
    // used figure comes from the stubbed source.
    EXPECT_EQ(window.EditField1().text(), QStringLiteral("Used: 123456 Objects: 4"));

    // A prefix of a class name matches nothing.
    window.findfield().setText(QStringLiteral("HMT"));
    window.refreshReport();
    EXPECT_TRUE(rows(window).isEmpty()) << "no partial match";
    EXPECT_EQ(window.listCount().text(), QStringLiteral("0"));
}

TEST_F(MemoryWinTest, TakesTheMemoryItemAndReopensEmptyWhereItWas)
{
    memoryWin& first = memoryWin::instance();
    // The memory window takes the fixed WindowMemoryMenu item and stays out of the open-window
    // list.
    EXPECT_EQ(first.myMenuItem(), item(QStringLiteral("WindowMemoryMenu")));
    EXPECT_TRUE(windowListCaptions().isEmpty());
    first.setGeometry(40, 60, 299, 358);
    first.refreshReport();
    first.close();
    // Lets the close finish before instance() is asked again.
    guitest::settle();

    memoryWin& second = memoryWin::instance();
    EXPECT_EQ(second.ListBox1().topLevelItemCount(), 0);
    // The new window starts with no rows but at the top-left corner the closed one had.
    EXPECT_EQ(second.geometry().topLeft(), QPoint(40, 60));
}

TEST_F(MemoryWinTest, AFailingCensusReachesTheCallerWithItsLocation)
{
    memoryWin& window = memoryWin::instance();
    MemoryCensus::setSourceForTesting(
        []() -> QList<MemoryCensus::Entry> { throw platform::OutOfBoundsException(); }, nullptr);
    try {
        window.refreshReport();
        // Reached only if refreshReport returned normally.
        FAIL() << "the failure is raised again";
    } catch (const OVException& e) {
        // The rethrown OVException names the method it passed through and keeps the original
        // runtime exception.
        EXPECT_TRUE(e.FullMessage().contains(QStringLiteral("memoryWin.refreshReport")))
            << e.FullMessage().toStdString();
        EXPECT_NE(e.originalRuntimeException(), nullptr);
    }
}
