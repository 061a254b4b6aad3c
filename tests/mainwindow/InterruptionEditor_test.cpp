// The slice editor of the real main window while an interruption lasts: its Finish and Cancel
// stay offered until the user picks one, whatever slice of the interruption runs; once the
// interruption ends as such, the editor shows what runs then.
#include "MainWindowFixture.h"
#include "mainwindow/ActiveSliceEditor.h"
#include "mainwindow/CustomMainToolbar.h"
#include "platform/FolderItem.h"
#include "reports/HMReportQuery.h"
#include "reports/HMReportRecord.h"
#include "reports/ReportExport.h"
#include "tracking/HMElapsedTime.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace mainwindowtest;

namespace {

class InterruptionEditorTest : public MainWindowTest {
public:
    using MainWindowTest::advanceSeconds;
    using MainWindowTest::clickPill;
    using MainWindowTest::push;
    using MainWindowTest::window;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        boardTag(QStringLiteral("Interruption"), 10, 10);
        boardTag(QStringLiteral("Email"), 150, 10);
        boardTag(QStringLiteral("Calls"), 10, 60);
        openWindow();
    }

    // Email runs past its window, and an interruption has run for a minute; answers the
    // suspended slice.
    int interrupt()
    {
        clickPill(QStringLiteral("Email"));
        const int suspended = session->ActiveSlice()->id();
        advanceSeconds(45);
        session->StartInterruption();
        advanceSeconds(60);
        settle();
        return suspended;
    }

    // What the editor offers: its status line, or "collapsed", and its Done button's caption.
    QString offered() const
    {
        auto& editor = static_cast<ActiveSliceEditor&>(control("ActiveSliceEditor1"));
        if (editor.y() == window->content()->height() - ActiveSliceEditor::kCollapsedHeight)
            return QStringLiteral("collapsed");
        return static_cast<QLabel&>(control("statusLabel")).text() + QLatin1Char('|') +
               static_cast<QPushButton&>(control("donebutton")).text();
    }
    bool editSliceEnabled()
    {
        app.updateMenus();
        return item("EditSlice")->isEnabled();
    }
};

const QString kInterruptionOffered = QStringLiteral("Editing an interruption|Finish Interruption");

// "+" inside an interruption left its new slice with a ticking 30-second window, which closed
// the editor at the first change made there: Finish and Cancel were gone, and Edit Current
// Slice is unavailable during an interruption. Whatever is done in the new slice, the editor
// stays open on the interruption until Finish, which ends it.
TEST_F(InterruptionEditorTest, PlusInsideAnInterruptionKeepsItsFinishAndCancel)
{
    const QList<std::pair<const char*, std::function<void(InterruptionEditorTest&)>>> changes = {
        {"nothing", [](InterruptionEditorTest&) {}},
        {"a tag switched", [](InterruptionEditorTest& t) { t.clickPill(QStringLiteral("Calls")); }},
        {"a note typed",
         [](InterruptionEditorTest& t) {
             auto& notes = t.window->noteEditor()->notesInterface();
             notes.setFocus(Qt::OtherFocusReason);
             QTest::keyClicks(&notes, QStringLiteral("the bank called"));
             t.window->tagCanvas()->setFocus(Qt::OtherFocusReason);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        interrupt();
        push("ListButtonCanvas2");
        change(*this);
        advanceSeconds(31);
        settle();
        EXPECT_TRUE(session->isInterrupted());
        EXPECT_TRUE(session->ActiveSliceIsEditable());
        EXPECT_EQ(offered(), kInterruptionOffered);
        EXPECT_TRUE(control("cancelButton").isVisible());
        EXPECT_FALSE(editSliceEnabled()) << "the editor offers Finish and Cancel itself";

        push("donebutton");
        EXPECT_FALSE(session->isInterrupted());
        EXPECT_EQ(offered(), QStringLiteral("collapsed"));
        session->StopTracking();
        settle();
    }
}

// Backspace on the suspended row ends the interruption as such: the interruption's slice goes
// on as an ordinary slice in its editable window. The editor went on offering "Finish
// Interruption" for an interruption that was gone, and the toolbar no new one.
TEST_F(InterruptionEditorTest, RemovingTheSuspendedRowShowsTheSliceThatRunsOn)
{
    const int suspended = interrupt();
    const int interruption = session->ActiveSlice()->id();
    QAction& interruptButton =
        *static_cast<CustomMainToolbar*>(window->toolbar())->item(QStringLiteral("interruption"));
    ASSERT_FALSE(interruptButton.isEnabled());
    selectSlice(suspended);
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Backspace);
    settle();

    ASSERT_FALSE(session->isInterrupted());
    EXPECT_EQ(session->ActiveSlice()->id(), interruption);
    EXPECT_EQ(offered(), QStringLiteral("Starting a new time slice|Done Editing"));
    EXPECT_TRUE(control("dial").isVisible());
    EXPECT_TRUE(editSliceEnabled());
    EXPECT_TRUE(interruptButton.isEnabled());
    advanceSeconds(31);
    settle();
    EXPECT_EQ(offered(), QStringLiteral("collapsed"));
    EXPECT_EQ(session->ActiveSlice()->id(), interruption);
}

// The part "+" starts inside an interruption holds no tag, and with or without the note typed
// before it, the time it tracked is the day's: the list shows it after a relaunch as it did
// before, and the day's report counts it in the total it exports.
TEST_F(InterruptionEditorTest, ThePartAfterPlusStaysListedAfterARelaunchAndIsCounted)
{
    interrupt();
    auto& notes = window->noteEditor()->notesInterface();
    notes.setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(&notes, QStringLiteral("the bank called"));
    window->tagCanvas()->setFocus(Qt::OtherFocusReason);
    push("ListButtonCanvas2");
    const int part = session->ActiveSlice()->id();
    advanceSeconds(600);
    push("donebutton");
    advanceSeconds(30);
    session->StopTracking();
    settle();
    ASSERT_TRUE(row(part).tags.isEmpty());
    ASSERT_EQ(row(part).elapsed, QStringLiteral("600"));
    const QStringList shown = listIDs();
    ASSERT_TRUE(shown.contains(QString::number(part))) << shown.join(QLatin1Char(',')).toStdString();

    delete window.data();
    settle();
    endTheRun();
    startSession();
    openWindow();

    EXPECT_EQ(listIDs(), shown);
    const qint64 tracked =
        fileColumn(QStringLiteral("select sum(elapsed_time) from time_slices")).value(0).toLongLong();
    const HMReportQuery today(*list().Report());
    EXPECT_EQ(today.select().total, tracked);
    const QString file =
        QDir(QString::fromLocal8Bit(qgetenv("HOURMARK_HOME"))).filePath(QStringLiteral("today.txt"));
    ReportExport::Export(platform::FolderItem(file), today);
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = exported.readAll().split('\n');
    EXPECT_EQ(lines.size(), 2 + shown.size());
    EXPECT_EQ(
        QString::fromUtf8(lines.last()),
        QStringLiteral("Total:\t\t\t%1\t%2")
            .arg(HMElapsedTime::ElapsedTimeAsString(double(tracked)),
                 HMElapsedTime::DecimalText(HMElapsedTime::ElapsedTimeInDecimalHours(double(tracked)))));
}

} // namespace
