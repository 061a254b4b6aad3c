/*
 * Checks the shared question dialog sheetDialog and the save-changes sheet: their layout, which
 * key or click gives which answer, when they beep or ask for attention, and how they end on
 * failure, a forced quit or a text taller than the screen. sheetDialog is reached through
 * instance(). When a test needs a fresh one, it lets the answered sheet delete itself during
 * settle before calling instance() again. SaveChangesSheet answers with a number: 1 for save, 2
 * for cancel, 3 for don't save, and 0 when a forced quit takes it away. Each question is answered
 * from inside its modal loop through the fixture's answer().
 */
#include "SheetsFixture.h"
#include "controls/IconCanvas.h"
#include "editors/OVStaticText.h"
#include "sheets/OVSheet.h"
#include "sheets/SaveChangesSheet.h"
#include "sheets/sheetDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <stdexcept>

namespace sheetstest {
namespace {

class QuestionSheetTest : public SheetsTest {
protected:
    // Makes and shows a probe window with the given title, recording into log. It serves as the
    // sheet's parent or as the document being saved.
    guitest::ProbeWindow* window(const QString& title = QStringLiteral("Preferences"))
    {
        auto* made = new guitest::ProbeWindow(log, title);
        made->show();
        return made;
    }
    QStringList log;
};

TEST_F(QuestionSheetTest, ThePreferencesQuestionWidensAndAnswersEachButton)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString answer;
    };
    const QList<Case> cases = {{Qt::Key_Return, Qt::NoModifier, QStringLiteral("Save")},
                               {Qt::Key_S, Qt::ControlModifier, QStringLiteral("Save")},
                               {Qt::Key_C, Qt::ControlModifier, QStringLiteral("Cancel")},
                               {Qt::Key_D, Qt::ControlModifier, QStringLiteral("Don't Save")}};
    // One preferences window serves every case, while the dialog is fetched anew on each pass
    // because the previous answer may have deleted it.
    guitest::ProbeWindow* prefsWindow = window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        sheetDialog& sheet = sheetDialog::instance();
        int width = 0;
        int leftmost = 0;
        QString icon;
        answer([&](QWidget& w) {
            auto& shown = static_cast<sheetDialog&>(w);
            width = shown.width();
            leftmost = shown.optionButtons().back()->x();
            icon = shown.iconName();
            QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier); // handled, nothing pushed
            QTest::keyClick(&w, Qt::Key_Escape);                 // no cancel button
            QTest::keyClick(&w, c.key, c.modifiers);
        });
        // The empty field is a spacer between Cancel and Don't Save. Cancel has no C: prefix, so
        // Escape does nothing, yet Ctrl+C still picks it by its first letter.
        EXPECT_EQ(sheet.Ask(QStringLiteral("Save changes to your preferences?"), QStringLiteral("warn"),
                            QStringLiteral("D:Save|Cancel||Don't Save"), false, prefsWindow),
                  c.answer);
        // The sheet is expected to be at least 392 px wide, with the leftmost button 20 px in.
        EXPECT_GE(width, 392);
        EXPECT_EQ(leftmost, 20);
        // The icon name warn is expected to show as NoGot.
        EXPECT_EQ(icon, QStringLiteral("NoGot"));
        guitest::settle();
    }
    // Every Ask here passed false for beeping.
    EXPECT_EQ(beeps, 0);
}

TEST_F(QuestionSheetTest, IconNamesPlaceTheMessage)
{
    struct Case {
        QString icon;
        int messageLeft;
        bool iconShown;
    };
    // Without an icon the message starts at the 20 px margin. Any named icon, in any letter case,
    // moves it to 124 and shows the canvas.
    for (const Case& c :
         {Case{QString(), 20, false}, Case{QStringLiteral("Note"), 124, true},
          Case{QStringLiteral("STOP"), 124, true}, Case{QStringLiteral("caution"), 124, true}}) {
        SCOPED_TRACE(c.icon.toStdString());
        sheetDialog& sheet = sheetDialog::instance();
        QRect message;
        int height = 0;
        int buttonTop = 0;
        bool iconShown = false;
        std::optional<bool> badge;
        answer([&](QWidget& w) {
            auto& shown = static_cast<sheetDialog&>(w);
            message = shown.messageText()->geometry();
            height = shown.height();
            buttonTop = shown.optionButtons().front()->y();
            iconShown = shown.iconCanvas()->isVisible();
            badge = shown.iconCanvas()->error();
            QTest::keyClick(&w, Qt::Key_Return);
        });
        EXPECT_EQ(sheet.Ask(QStringLiteral("Short."), c.icon, QStringLiteral("D:OK"), true, &sheet),
                  QStringLiteral("OK"));
        EXPECT_EQ(message.left(), c.messageLeft);
        // The short message still fills a fixed 84 px box, giving a 164 px sheet whose buttons
        // start at 164 - 40 = 124.
        EXPECT_EQ(message.height(), 84);
        EXPECT_EQ(height, 164);
        EXPECT_EQ(buttonTop, 124);
        EXPECT_EQ(iconShown, c.iconShown);
        // sheetDialog sets no error badge for any of these names, STOP included.
        EXPECT_FALSE(badge.has_value());
        guitest::settle();
    }
    // One beep for each of the four Ask calls, which all pass true.
    EXPECT_EQ(beeps, 4);
}

TEST_F(QuestionSheetTest, EachQuestionGetsANewSheetAndAnUnansweredOneStaysOpen)
{
    sheetDialog* first = &sheetDialog::instance();
    bool refused = false;
    answer([&](QWidget& w) {
        // Without a forced quit, the unanswered sheet refuses closeForQuit.
        refused = !static_cast<platform::Window&>(w).closeForQuit();
        QTest::keyClick(&w, Qt::Key_Return);
    });
    EXPECT_EQ(first->Ask(QStringLiteral("One"), QString(), QStringLiteral("D:A|B|C"), false, nullptr),
              QStringLiteral("A"));
    EXPECT_TRUE(refused);
    // After settle the answered sheet is gone, so instance() gives a new one with a single button
    // and a width of 300 before any question.
    guitest::settle();
    sheetDialog& second = sheetDialog::instance();
    EXPECT_EQ(second.optionButtons().size(), 1u);
    EXPECT_EQ(second.width(), 300);
    // An empty spec: one "Error!" button 25 from the right and 5 from the bottom.
    int right = 0;
    int bottom = 0;
    answer([&](QWidget& w) {
        auto& shown = static_cast<sheetDialog&>(w);
        // Gaps to the right and bottom edges; right() + 1 and bottom() + 1 are the exclusive
        // edges.
        right = shown.width() - (shown.optionButtons().front()->geometry().right() + 1);
        bottom = shown.height() - (shown.optionButtons().front()->geometry().bottom() + 1);
        QTest::mouseClick(shown.optionButtons().front(), Qt::LeftButton);
    });
    EXPECT_EQ(second.Ask(QStringLiteral("Two"), QString(), QString(), false, nullptr),
              QStringLiteral("Error!"));
    EXPECT_EQ(right, 25);
    EXPECT_EQ(bottom, 5);
}

TEST_F(QuestionSheetTest, AFailingQuestionClosesItsSheetLogsAndAnswersNothing)
{
    // A beep handler that throws makes Ask fail before the sheet is shown.
    platform::Attention::setBeepHandler([] { throw std::runtime_error("the speaker is gone"); });
    const QPointer<sheetDialog> sheet = &sheetDialog::instance();
    bool shown = false;
    answer([&](QWidget&) { shown = true; });
    // The failure answers an empty string, the sheet never reaches its loop and is deleted, and
    // the exception's message is expected among the recorder's entries.
    EXPECT_EQ(sheet->Ask(QStringLiteral("Beep first?"), QStringLiteral("Note"), QStringLiteral("D:OK"), true,
                         nullptr),
              QString());
    EXPECT_FALSE(shown);
    guitest::settle();
    EXPECT_TRUE(sheet.isNull());
    bool logged = false;
    for (const auto& entry : recorder->entries)
        logged = logged || entry.second.contains(QStringLiteral("the speaker is gone"));
    EXPECT_TRUE(logged);
}

TEST_F(QuestionSheetTest, SaveChangesAnswersEachButtonAndKey)
{
    // push acts on the shown sheet, and answer is the number askToSave should return for it.
    struct Case {
        std::function<void(SaveChangesSheet&)> push;
        int answer;
    };
    const QList<Case> cases = {
        {[](SaveChangesSheet& s) { QTest::mouseClick(s.saveButton(), Qt::LeftButton); }, 1},
        {[](SaveChangesSheet& s) { QTest::mouseClick(s.cancelButton(), Qt::LeftButton); }, 2},
        {[](SaveChangesSheet& s) { QTest::mouseClick(s.dontSaveButton(), Qt::LeftButton); }, 3},
        {[](SaveChangesSheet& s) { QTest::keyClick(&s, Qt::Key_Return); }, 1},
        {[](SaveChangesSheet& s) { QTest::keyClick(&s, Qt::Key_Escape); }, 2},
        {[](SaveChangesSheet& s) { QTest::keyClick(&s, Qt::Key_D, Qt::ControlModifier); }, 3},
        {[](SaveChangesSheet& s) {
             QTest::keyClick(&s, Qt::Key_D);                      // not without Command
             QTest::keyClick(&s, Qt::Key_S, Qt::ControlModifier); // not another letter
             s.close();                                           // refused unanswered
             QTest::keyClick(&s, Qt::Key_D, Qt::ControlModifier);
         },
         3},
    };
    // One modified window stands behind every case, and each case gets a new sheet on it.
    guitest::ProbeWindow* modified = window(QStringLiteral("Notes"));
    for (const Case& c : cases) {
        auto* sheet = new SaveChangesSheet(modified);
        answer([&](QWidget& w) { c.push(static_cast<SaveChangesSheet&>(w)); });
        EXPECT_EQ(sheet->askToSave(*modified, false), c.answer);
        // Lets the answered sheet be deleted before the next case.
        guitest::settle();
    }
    // Each askToSave got false and the program is in front, so nothing beeps.
    EXPECT_EQ(beeps, 0);
}

TEST_F(QuestionSheetTest, SaveChangesShowsTheWholeTitleAndSaveAs)
{
    // The title holds a pipe and a backslash sequence; the question is expected to quote it
    // literally between curly quotes.
    guitest::ProbeWindow* modified = window(QStringLiteral("Week | Report \\2"));
    auto* sheet = new SaveChangesSheet(modified);
    QString question;
    QString saveCaption;
    answer([&](QWidget& w) {
        auto& shown = static_cast<SaveChangesSheet&>(w);
        question = shown.question()->text();
        saveCaption = shown.saveButton()->text();
        QTest::mouseClick(shown.saveButton(), Qt::LeftButton);
    });
    // Passing true turns the save caption into "Save…" with an ellipsis.
    EXPECT_EQ(sheet->askToSave(*modified, true), 1);
    EXPECT_EQ(question,
              QStringLiteral(
                  "Do you want to save the changes you made in the window \u201cWeek | Report \\2\u201d?"));
    EXPECT_EQ(saveCaption, QStringLiteral("Save\u2026"));
}

TEST_F(QuestionSheetTest, ALongTitleMakesTheSheetTallerWithTheButtonsAtTheBottom)
{
    // 300 w's with spaces at 20 and 140 give the label places to wrap, so the question needs more
    // than its base 37 px.
    guitest::ProbeWindow* modified = window(
        QString(300, QLatin1Char('w')).replace(20, 1, QLatin1Char(' ')).replace(140, 1, QLatin1Char(' ')));
    auto* sheet = new SaveChangesSheet(modified);
    int height = 0;
    int labelHeight = 0;
    int saveBottomGap = 0;
    int warningBottomGap = 0;
    answer([&](QWidget& w) {
        auto& shown = static_cast<SaveChangesSheet&>(w);
        height = shown.height();
        labelHeight = shown.question()->height();
        saveBottomGap = shown.height() - shown.saveButton()->y();
        warningBottomGap = shown.height() - shown.warning()->y();
        QTest::mouseClick(shown.cancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(sheet->askToSave(*modified, false), 2);
    EXPECT_GT(labelHeight, 37);
    // The sheet grows over 131 by exactly the label's extra height. The save button stays 131 - 92
    // = 39 px and the warning 131 - 58 = 73 px above the bottom.
    EXPECT_EQ(height, 131 + labelHeight - 37);
    EXPECT_EQ(saveBottomGap, 131 - 92);
    EXPECT_EQ(warningBottomGap, 131 - 58);
}

TEST_F(QuestionSheetTest, InTheBackgroundTheSaveQuestionBeepsAndAsksForAttention)
{
    // In the background the sheet beeps and requests attention once, even though askToSave got
    // false.
    frontmost = false;
    guitest::ProbeWindow* modified = window(QStringLiteral("Notes"));
    auto* sheet = new SaveChangesSheet(modified);
    answer([](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
    EXPECT_EQ(sheet->askToSave(*modified, false), 1);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(attentionRequests, 1);
}

TEST_F(QuestionSheetTest, AForcedQuitTakesTheSaveQuestionAwayUnanswered)
{
    guitest::ProbeWindow* modified = window(QStringLiteral("Notes"));
    auto* sheet = new SaveChangesSheet(modified);
    ForcedQuitSeam::install([] { return true; });
    // Only the forced close ends this loop, and askToSave then answers 0.
    answer([](QWidget& w) { static_cast<platform::Window&>(w).closeForQuit(); });
    EXPECT_EQ(sheet->askToSave(*modified, false), 0);
}

// A question whose text the screen cannot hold opens within the usable part of the screen:
// its buttons and check box are in reach, nothing covers them, and the text scrolls.
TEST_F(QuestionSheetTest, AQuestionTallerThanTheScreenFitsItAndItsTextScrolls)
{
    // Panels above and below: the offscreen platform keeps a frame off the screen's very edge.
    const QRect area(0, 30, 1280, 740);
    // One 1280 by 800 screen whose usable part is area.
    const guitest::ScreensForTest screens({{QRect(0, 0, 1280, 800), area}});
    // 600 lines, far more than 740 px can hold.
    const QString lines = QStringLiteral("a line of the text\n").repeated(600);
    guitest::ProbeWindow* main = window(QStringLiteral("Main"));
    // Two ways to ask an oversized question, each run under the same checks.
    const struct {
        const char* what;
        std::function<void()> ask;
    } questions[] = {
        {"the message sheet",
         [&] {
             auto* sheet = new OVSheet(main);
             sheet->setAllowSkipping(true);
             sheet->setButtons(QStringLiteral("D:Remove|C:Cancel"));
             sheet->setMessage(lines);
             sheet->setExplanation(QStringLiteral("It cannot be undone."));
             sheet->ShowSheet(main);
         }},
        {"the save-changes sheet",
         [&] {
             // The long text goes into the window title, which the save-changes sheet quotes in
             // its question.
             main->setTitle(lines);
             (new SaveChangesSheet(main))->askToSave(*main, false);
         }},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(question.what);
        bool asked = false;
        answer([&](QWidget& shown) {
            asked = true;
            // The whole sheet must lie inside the usable area.
            EXPECT_TRUE(area.contains(shown.geometry())) << shown.y() << " + " << shown.height();
            const OVStaticText* text = shown.findChildren<OVStaticText*>().value(0); // the message
            ASSERT_NE(text, nullptr);
            // A visible scroll bar with a positive range shows the text was cut to fit and
            // scrolls.
            const QScrollBar* bar = text->verticalScrollBar();
            EXPECT_TRUE(bar->isVisible());
            EXPECT_GT(bar->maximum(), 0);
            const QRect textPlace(text->mapTo(&shown, QPoint()), text->size());
            QList<QWidget*> controls;
            for (QPushButton* button : shown.findChildren<QPushButton*>())
                controls << button;
            for (QCheckBox* box : shown.findChildren<QCheckBox*>())
                controls << box;
            // Each visible button and check box, mapped into sheet coordinates, must lie within
            // the sheet and clear of the text.
            for (QWidget* control : controls) {
                if (!control->isVisible())
                    continue;
                const QRect place(control->mapTo(&shown, QPoint()), control->size());
                const std::string caption = control->property("text").toString().toStdString();
                EXPECT_TRUE(shown.rect().contains(place)) << caption;
                EXPECT_FALSE(place.intersects(textPlace)) << caption;
            }
            // Hides the sheet instead of pressing a button; only the layout is checked, so any
            // answer is ignored.
            shown.hide();
        });
        question.ask();
        EXPECT_TRUE(asked);
    }
}

} // namespace
} // namespace sheetstest
