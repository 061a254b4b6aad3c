/*
 * Checks OVSheet, the message sheet opened over a document window. It covers how a button spec
 * string becomes a row of option buttons laid out from the right edge, how the message,
 * explanation and skip box stack above that row, which keys press which button, and how a skipped
 * message answers without being shown. Sheets are built through makeSheet, which reuses one probe
 * window as the parent. Each modal loop is answered through the fixture's answer() callback, which
 * runs inside ShowSheet before it returns. Skip marks are keyed by message text, so they carry
 * from one sheet to the next within a test.
 */
#include "SheetsFixture.h"
#include "controls/IconCanvas.h"
#include "core/OVOSVersion.h"
#include "editors/OVStaticText.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "sheets/OVSheet.h"
#include "shell/BuildSettings.h"

#include <QCheckBox>
#include <QTest>

namespace sheetstest {
namespace {

using Button = ButtonRowSheet::OptionButton;

// Fixture that adds a lazily created parent window and a caption lookup over a sheet's buttons.
class OVSheetTest : public SheetsTest {
protected:
    // A sheet over a document window, filled in the callers' order.
    OVSheet* makeSheet(const QString& spec, const QString& message, const QString& explanation = {},
                       bool allowSkipping = false, bool withExplanation = false)
    {
        // The parent is made on first use and shared by every sheet in the test. The QPointer
        // turns null if the window is deleted, so a later call then makes a fresh one.
        if (!parent) {
            parent = new guitest::ProbeWindow(log, QStringLiteral("Main"));
            parent->show();
        }
        auto* sheet = new OVSheet(parent);
        sheet->setAllowSkipping(allowSkipping);
        sheet->setButtons(spec);
        sheet->setMessage(message);
        // An explanation is set when one is given or when withExplanation asks for it, so a test
        // can set an empty explanation on purpose; otherwise setExplanation is never called.
        if (withExplanation || !explanation.isEmpty())
            sheet->setExplanation(explanation);
        return sheet;
    }

    // Returns the first button whose caption matches exactly, or nullptr when none does.
    Button* buttonCaptioned(OVSheet& sheet, const QString& caption)
    {
        for (Button* button : sheet.optionButtons()) {
            if (button->caption() == caption)
                return button;
        }
        return nullptr;
    }

    // Handed to every probe window made here.
    QStringList log;
    QPointer<guitest::ProbeWindow> parent;
};

TEST_F(OVSheetTest, ButtonSpecsBuildTheRowFromTheRight)
{
    // Each case holds a spec, the captions it should give in member order (rightmost first), the
    // default button's caption, and which members are cancel buttons.
    struct Case {
        QString spec;
        QStringList captions; // member order
        QString defaultCaption;
        QList<bool> cancel;
    };
    // The expectations show how prefixes work. D: or d: marks the default and C: or c: the cancel
    // button, and other text before a colon (X:, Y:, 1:) is dropped from the caption. "D:" alone
    // gives one empty caption, and "::|||" gives four empty ones with no default.
    const QList<Case> cases = {
        {QStringLiteral("D:OK"), {QStringLiteral("OK")}, QStringLiteral("OK"), {false}},
        {QStringLiteral("D:Remove|C:Cancel"),
         {QStringLiteral("Remove"), QStringLiteral("Cancel")},
         QStringLiteral("Remove"),
         {false, true}},
        {QStringLiteral("d:c:Both|X:Y:Save|1:00"),
         {QStringLiteral("Both"), QStringLiteral("Save"), QStringLiteral("00")},
         QStringLiteral("Both"),
         {true, false, false}},
        {QStringLiteral("D:"), {QString()}, QString(), {false}},
        {QStringLiteral("::|||"),
         {QString(), QString(), QString(), QString()},
         QString(),
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.toStdString());
        OVSheet* sheet = makeSheet(c.spec, QStringLiteral("Message"));
        ASSERT_EQ(sheet->optionButtons().size(), std::size_t(c.captions.size()));
        // The first member ends 20 px in from the right edge, and each later one ends 20 px left
        // of the previous one's left edge.
        int right = sheet->width() - 20;
        for (int i = 0; i < c.captions.size(); ++i) {
            const Button* button = sheet->optionButtons()[std::size_t(i)];
            EXPECT_EQ(button->caption(), c.captions[i]);
            EXPECT_EQ(button->isCancelButton, c.cancel[i]);
            // right() + 1 is the exclusive right edge, since QRect::right() is x + width - 1.
            EXPECT_EQ(button->geometry().right() + 1, right);
            EXPECT_EQ(button->y(), sheet->height() - 40);
            EXPECT_EQ(button->height(), 20);
            // Visible captions get at least 89 px; blank ones shrink to their text width plus 25,
            // so an empty spacer is 25 px wide.
            if (!c.captions[i].trimmed().isEmpty())
                EXPECT_GE(button->width(), 89);
            else
                EXPECT_EQ(button->width(), ButtonRowSheet::StringWidth(c.captions[i], button->font()) + 25);
            right = button->x() - 20;
        }
        // A skipped message answers the default caption (here without showing anything).
        OVLogInterfaceGlobals::setSkipped(QStringLiteral("Message"), true);
        EXPECT_EQ(sheet->ShowSheet(parent), c.defaultCaption);
        // Cleared so the skip does not carry into the next case, which uses the same message.
        OVLogInterfaceGlobals::setSkipped(QStringLiteral("Message"), false);
    }
}

TEST_F(OVSheetTest, AnEmptySpecShowsOneErrorButtonWhereItWasDesigned)
{
    OVSheet* sheet = makeSheet(QString(), QStringLiteral("Message"));
    ASSERT_EQ(sheet->optionButtons().size(), 1u);
    EXPECT_EQ(sheet->optionButtons().front()->caption(), QStringLiteral("Error!"));
    // With no spec the sheet falls back to a single Error! button at a fixed rectangle: x 236,
    // width 89, so its right edge is at 325.
    EXPECT_EQ(sheet->optionButtons().front()->geometry(), QRect(236, 102, 89, 20));
}

TEST_F(OVSheetTest, ASpacerTakesTwentyFivePixelsBetweenItsNeighbours)
{
    // Members right to left: OK, No Thanks, the empty spacer, Cancel.
    OVSheet* sheet = makeSheet(QStringLiteral("D:OK|No Thanks||C:Cancel"), QStringLiteral("Tour"));
    const auto& row = sheet->optionButtons();
    EXPECT_TRUE(row[2]->isHidden());
    // The hidden spacer keeps its 25 px. From Cancel's right edge to No Thanks' left edge is
    // therefore 20 + 25 + 20 = 65.
    EXPECT_EQ(row[1]->x() - (row[3]->geometry().right() + 1), 65);
}

TEST_F(OVSheetTest, ARowThatDoesNotFitWidensTheSheet)
{
    // Four 60-character captions cannot fit the 341 px base width, so the sheet grows until the
    // row fits with 20 px margins on both sides.
    const QString longCaption(60, QLatin1Char('W'));
    OVSheet* sheet = makeSheet(QStringList(4, longCaption).join(QLatin1Char('|')), QStringLiteral("Wide"));
    EXPECT_GT(sheet->width(), 341);
    EXPECT_EQ(sheet->optionButtons().back()->x(), 20);
    EXPECT_EQ(sheet->optionButtons().front()->geometry().right() + 1, sheet->width() - 20);
    // The message, locked left and right, widened with it.
    EXPECT_EQ(sheet->messageText()->width(), 225 + sheet->width() - 341);

    // Forty fields still lay out and answer.
    OVSheet* forty =
        makeSheet(QStringList(40, QStringLiteral("Field")).join(QLatin1Char('|')), QStringLiteral("Forty"));
    // Forty fields widen the sheet the same way, with the leftmost button 20 px in.
    EXPECT_EQ(forty->optionButtons().back()->x(), 20);
    // Clicks member 7; all forty share the caption Field, so the answer is Field whichever is
    // clicked.
    answer(
        [](QWidget& w) { QTest::mouseClick(static_cast<OVSheet&>(w).optionButtons()[7], Qt::LeftButton); });
    EXPECT_EQ(forty->ShowSheet(parent), QStringLiteral("Field"));
}

TEST_F(OVSheetTest, FinalLayoutStacksTheTextsTwentyAboveTheButtons)
{
    // An explanation text and whether the skip box is allowed. Every case passes withExplanation,
    // so setExplanation runs even with an empty text.
    struct Case {
        QString explanation;
        bool skipping;
    };
    for (const Case& c :
         {Case{QString(), false},
          Case{QStringLiteral(
                   "Why it matters, at some length so that it wraps over more than one line of the sheet."),
               false},
          Case{QStringLiteral("Why."), true}, Case{QString(), true}}) {
        SCOPED_TRACE(c.explanation.toStdString() + (c.skipping ? " skipping" : ""));
        OVSheet* sheet =
            makeSheet(QStringLiteral("D:OK|C:Cancel"),
                      QStringLiteral("A question that is long enough to take two lines in bold type here"),
                      c.explanation, c.skipping, true);
        QRect message, explanation, box, okButton;
        int height = 0;
        // Geometry is read inside the modal loop, after the sheet's layout for showing, and then
        // OK ends the loop.
        answer([&](QWidget& w) {
            auto& shown = static_cast<OVSheet&>(w);
            message = shown.messageText()->geometry();
            explanation = shown.explanationText()->geometry();
            box = shown.dontShowAgain()->geometry();
            okButton = shown.optionButtons().front()->geometry();
            height = shown.height();
            QTest::mouseClick(shown.optionButtons().front(), Qt::LeftButton);
        });
        EXPECT_EQ(sheet->ShowSheet(parent), QStringLiteral("OK"));
        // Walks down from the message. Each present part starts 10 px below the one above, and
        // bottom moves to that part's own bottom edge.
        int bottom = message.bottom() + 1;
        EXPECT_EQ(message.top(), 14);
        if (!c.explanation.isEmpty()) {
            EXPECT_EQ(explanation.top(), bottom + 10);
            bottom = explanation.bottom() + 1;
        } else {
            // An empty explanation keeps its place at y 38 and adds nothing to the walk.
            EXPECT_EQ(explanation.top(), 38);
        }
        if (c.skipping) {
            EXPECT_EQ(box.top(), bottom + 10);
            bottom = box.bottom() + 1;
        }
        // The buttons sit 20 px below the last part, are 20 px tall and leave 20 px under them, so
        // the height is bottom + 20 + 20 + 20.
        EXPECT_EQ(height, bottom + 60);
        EXPECT_EQ(okButton.top(), bottom + 20);
    }
}

TEST_F(OVSheetTest, KeysPushTheButtons)
{
    struct Case {
        QString spec;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString answer;
    };
    // Ctrl plus a caption's first letter presses that button. With Save and Skip both starting
    // with S, the expected answer is Skip, the later member. Return and keypad Enter press the
    // default, Escape the cancel button, and a button marked both default and cancel answers
    // Escape.
    const QList<Case> cases = {
        {QStringLiteral("D:Remove|C:Cancel"), Qt::Key_R, Qt::ControlModifier, QStringLiteral("Remove")},
        {QStringLiteral("D:Remove|C:Cancel"), Qt::Key_C, Qt::ControlModifier, QStringLiteral("Cancel")},
        {QStringLiteral("Save|Skip"), Qt::Key_S, Qt::ControlModifier, QStringLiteral("Skip")},
        {QStringLiteral("D:Remove|C:Cancel"), Qt::Key_Return, Qt::NoModifier, QStringLiteral("Remove")},
        {QStringLiteral("D:Remove|C:Cancel"), Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("Remove")},
        {QStringLiteral("D:Remove|C:Cancel"), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("Cancel")},
        {QStringLiteral("d:c:Both|Other"), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("Both")},
        // A sheet that only tells something: Escape dismisses it with its one button, spacers
        // aside.
        {QStringLiteral("D:OK"), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("OK")},
        {QStringLiteral(" |D:OK| "), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("OK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.spec + QLatin1Char(' ') + QString::number(c.key)).toStdString());
        OVSheet* sheet = makeSheet(c.spec, QStringLiteral("Keys"));
        answer([&](QWidget& w) { QTest::keyClick(&w, c.key, c.modifiers); });
        EXPECT_EQ(sheet->ShowSheet(parent), c.answer);
    }
}

TEST_F(OVSheetTest, KeysWithoutAMatchLeaveTheSheetWaiting)
{
    OVSheet* sheet = makeSheet(QStringLiteral("D:Remove|Keep"), QStringLiteral("Waiting"));
    bool stillShown = false;
    answer([&](QWidget& w) {
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier); // no caption begins with Z
        QTest::keyClick(&w, Qt::Key_R);                      // R without Command
        QTest::keyClick(&w, Qt::Key_Escape);                 // no cancel button
        // Read before the click, so it shows that none of the three keys ended the loop.
        stillShown = w.isVisible();
        QTest::mouseClick(static_cast<OVSheet&>(w).optionButtons()[1], Qt::LeftButton);
    });
    EXPECT_EQ(sheet->ShowSheet(parent), QStringLiteral("Keep"));
    EXPECT_TRUE(stillShown);
}

TEST_F(OVSheetTest, AnUnansweredSheetRefusesToCloseUnlessTheQuitIsForced)
{
    OVSheet* sheet = makeSheet(QStringLiteral("D:OK|C:Cancel"), QStringLiteral("Refuse"));
    bool afterClose = false;
    bool afterQuit = false;
    answer([&](QWidget& w) {
        // A plain close is refused while no button has been pressed, and closeForQuit reports
        // false when no forced quit is installed.
        w.close();
        afterClose = w.isVisible();
        afterQuit = !static_cast<platform::Window&>(w).closeForQuit();
        QTest::mouseClick(static_cast<OVSheet&>(w).optionButtons()[1], Qt::LeftButton);
    });
    // Watched through a QPointer because the answered sheet deletes itself; the raw pointer must
    // not be used after settle.
    const QPointer<OVSheet> watched(sheet);
    EXPECT_EQ(sheet->ShowSheet(parent), QStringLiteral("Cancel"));
    EXPECT_TRUE(afterClose);
    EXPECT_TRUE(afterQuit);
    // Lets deferred deletion run before the pointer is checked.
    guitest::settle();
    EXPECT_TRUE(watched.isNull()) << "answered sheets close";

    OVSheet* forced = makeSheet(QStringLiteral("D:OK|C:Cancel"), QStringLiteral("Forced"));
    // With the seam reporting a forced quit, closeForQuit succeeds and ShowSheet answers an empty
    // string instead of a caption.
    ForcedQuitSeam::install([] { return true; });
    bool closed = false;
    answer([&](QWidget& w) { closed = static_cast<platform::Window&>(w).closeForQuit(); });
    EXPECT_EQ(forced->ShowSheet(parent), QString());
    EXPECT_TRUE(closed);
}

TEST_F(OVSheetTest, TheSkipBoxMarksTheMessageAtTheClick)
{
    const QString message = QStringLiteral("Remove the selected tags?");
    OVSheet* first = makeSheet(QStringLiteral("D:Remove|C:Cancel"), message, {}, true);
    answer([](QWidget& w) {
        auto& sheet = static_cast<OVSheet&>(w);
        // Clicks inside the box near its left edge, ticking it before Cancel is pressed.
        QTest::mouseClick(sheet.dontShowAgain(), Qt::LeftButton, {}, QPoint(5, 10));
        QTest::mouseClick(sheet.optionButtons()[1], Qt::LeftButton);
    });
    EXPECT_EQ(first->ShowSheet(parent), QStringLiteral("Cancel"));
    // The mark is stored in the skips model under the message text, with the value true.
    EXPECT_TRUE(skips->OVValue(message).toBool());

    // The same message in other letter case is not shown again and answers the default.
    bool shown = false;
    answer([&](QWidget&) { shown = true; });
    // Held in a QPointer because a skipped sheet is expected to delete itself without being shown.
    const QPointer<OVSheet> second =
        makeSheet(QStringLiteral("D:Remove|C:Cancel"), message.toUpper(), {}, true);
    EXPECT_EQ(second->ShowSheet(parent), QStringLiteral("Remove"));
    EXPECT_FALSE(shown);
    guitest::settle();
    EXPECT_TRUE(second.isNull());

    // A skipped message without a default button answers "" and leaves no sheet behind.
    const QPointer<OVSheet> third = makeSheet(QStringLiteral("Remove|C:Cancel"), message);
    EXPECT_EQ(third->ShowSheet(parent), QString());
    guitest::settle();
    EXPECT_TRUE(third.isNull());
    EXPECT_FALSE(shown);
}

TEST_F(OVSheetTest, TickingAndClearingTheBoxShowsTheMessageNextTime)
{
    const QString message = QStringLiteral("Quit while a slice runs?");
    OVSheet* first = makeSheet(QStringLiteral("D:Quit|C:Cancel"), message, {}, true);
    answer([](QWidget& w) {
        auto& sheet = static_cast<OVSheet&>(w);
        QTest::mouseClick(sheet.dontShowAgain(), Qt::LeftButton, {}, QPoint(5, 10));
        // The second click clears the box. The key stays in the skips model but now holds false,
        // which counts as not skipped.
        QTest::mouseClick(sheet.dontShowAgain(), Qt::LeftButton, {}, QPoint(5, 10));
        QTest::mouseClick(sheet.optionButtons()[0], Qt::LeftButton);
    });
    EXPECT_EQ(first->ShowSheet(parent), QStringLiteral("Quit"));
    EXPECT_TRUE(skips->data().hasKey(message));
    EXPECT_FALSE(skips->OVValue(message).toBool());
    bool shown = false;
    answer([&](QWidget& w) {
        shown = true;
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // The same message shows again, and Escape answers its cancel button.
    EXPECT_EQ(makeSheet(QStringLiteral("D:Quit|C:Cancel"), message)->ShowSheet(parent),
              QStringLiteral("Cancel"));
    EXPECT_TRUE(shown);
}

TEST_F(OVSheetTest, TheDraggedTextNamesTheProgramAndCarriesTheTexts)
{
    // The header expected on dragged text: the program name, the long build version and the OS
    // name, ending in a colon.
    const QString header = QStringLiteral("Message from Hourmark v ") +
                           BuildSettings::version().longVersion() + QLatin1Char(' ') + OVOSVersion().Name() +
                           QLatin1Char(':');
    // The message is carried verbatim, pipe and backslash included, after a single newline.
    EXPECT_EQ(makeSheet(QStringLiteral("OK"), QStringLiteral("Text | with \\1"))->dragText(),
              header + QStringLiteral("\nText | with \\1"));
    EXPECT_EQ(makeSheet(QStringLiteral("OK"), QStringLiteral("M"), QStringLiteral("E"))->dragText(),
              header + QStringLiteral("\nM\nE"));
    // An explanation set to empty still adds its newline, so the text ends in a bare newline.
    EXPECT_EQ(makeSheet(QStringLiteral("OK"), QStringLiteral("M"), QString(), false, true)->dragText(),
              header + QStringLiteral("\nM\n"));
}

TEST_F(OVSheetTest, OddMessagesStillGiveASheetThatAnswers)
{
    // Pipes and backslash sequences that resemble spec syntax, a 100 K character line, a character
    // outside the BMP, and right-to-left text. Each one also serves as its own explanation.
    const QList<QString> messages = {
        QStringLiteral("a|b|c"), QStringLiteral("\\1 \\2"), QString(100 * 1024, QLatin1Char('x')),
        QStringLiteral("\U0001F600 emoji"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD right to left")};
    for (const QString& message : messages) {
        OVSheet* sheet = makeSheet(QStringLiteral("D:OK"), message, message);
        answer([](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
        EXPECT_EQ(sheet->ShowSheet(parent), QStringLiteral("OK"));
    }
}

TEST_F(OVSheetTest, TheStopIconGetsTheStopBadge)
{
    OVSheet* sheet = makeSheet(QStringLiteral("OK"), QStringLiteral("Stop"));
    // No badge before an icon is set; setIcon("stop") then sets the canvas's error badge to true.
    EXPECT_FALSE(sheet->iconCanvas()->error().has_value());
    sheet->setIcon(QStringLiteral("stop"));
    EXPECT_EQ(sheet->iconCanvas()->error(), std::optional<bool>(true));
}

TEST_F(OVSheetTest, TheDirectQuestionBeepsAndAnswers)
{
    // Made without a parent; Ask gets the sheet itself as its window argument.
    auto* sheet = new OVSheet;
    answer([](QWidget& w) { QTest::keyClick(&w, Qt::Key_Return); });
    // The fourth argument, true, makes the question beep once before it is answered.
    EXPECT_EQ(sheet->Ask(QStringLiteral("Go on?"), QString(), QStringLiteral("D:Go|C:Stop"), true, sheet),
              QStringLiteral("Go"));
    EXPECT_EQ(beeps, 1);
}

} // namespace
} // namespace sheetstest
