/*
 * Checks Dialogs::showMessage and modal windows under test. A message answerer replaces the user
 * entirely and receives the request as it was built, while a modal answerer is called with the
 * real dialog once it is shown and may click, type in or close it. With neither answerer set, the
 * default button is taken without waiting. saveQuestion builds a three-button request that most
 * tests share, buttonCaptioned finds a push button by its displayed text, and TearDown clears both
 * answerers so no test inherits another's.
 */
#include "GuiTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Save is the default (index 0) and Cancel the cancel button (index 1). The third caption contains
// an ampersand, which the real dialog must show as text and not treat as a mnemonic.
MessageRequest saveQuestion(QWidget* parent = nullptr)
{
    MessageRequest request;
    request.parent = parent;
    request.message = QStringLiteral("Do you want to save the changes you made in the window “Report”?");
    request.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel"),
                       QStringLiteral("Don’t Save & Close")};
    request.defaultButton = 0;
    request.cancelButton = 1;
    return request;
}

// Compares the button's displayed text as it is, so a caption containing & must be searched for
// with && as the dialog sets it. Returns null when no button matches.
QPushButton* buttonCaptioned(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

class DialogsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Dialogs::setMessageAnswerer(nullptr);
        Dialogs::setModalAnswerer(nullptr);
    }
};

TEST_F(DialogsTest, AnAnswererAnswersInPlaceOfTheUser)
{
    guitest::RecordingApplication app;
    QStringList log;
    auto* window = new guitest::ProbeWindow(log, QStringLiteral("Report"));
    window->show();
    MessageRequest seen;
    // Stores the request to show that the parent and the cancel index reach the answerer
    // unchanged, and answers with the third caption and the box checked.
    Dialogs::setMessageAnswerer([&](const MessageRequest& request) {
        seen = request;
        return MessageAnswer{request.buttons[2], true};
    });

    const MessageAnswer answer = Dialogs::showMessage(saveQuestion(window));
    EXPECT_EQ(answer.button, QStringLiteral("Don’t Save & Close"));
    EXPECT_TRUE(answer.checkBoxChecked);
    EXPECT_EQ(seen.parent, window);
    EXPECT_EQ(seen.cancelButton, 1);
    delete window;
}

TEST_F(DialogsTest, WithNobodyToAnswerTheDefaultButtonIsTakenWithoutWaiting)
{
    // With no answerer set, the test environment counts as having nobody to answer.
    ASSERT_TRUE(Dialogs::answersWithoutUser());
    EXPECT_EQ(Dialogs::showMessage(saveQuestion()).button, QStringLiteral("Save"));
    MessageRequest noDefault = saveQuestion();
    // -1 means there is no default button, and the answer's button is then an empty string.
    noDefault.defaultButton = -1;
    EXPECT_EQ(Dialogs::showMessage(noDefault).button, QString());
}

TEST_F(DialogsTest, TheRealDialogReturnsTheCaptionOfTheClickedButton)
{
    MessageBox* shown = nullptr;
    Dialogs::setModalAnswerer([&](QWidget& dialog) {
        // The dialog shown is a MessageBox. An ASSERT inside the lambda only returns from the
        // lambda, not from the test.
        shown = dynamic_cast<MessageBox*>(&dialog);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(dialog.isVisible());
        // The box is checked before the button is clicked, and the answer must report both.
        QTest::mouseClick(dialog.findChild<QCheckBox*>(), Qt::LeftButton);
        // The button's text has && because a single & would mark a mnemonic; the caption returned
        // in the answer has just one &.
        QTest::mouseClick(buttonCaptioned(dialog, QStringLiteral("Don’t Save && Close")), Qt::LeftButton);
    });
    MessageRequest request = saveQuestion();
    request.checkBoxText = QStringLiteral("Don't show this message again");
    request.icon = MessageRequest::Icon::Stop;

    const MessageAnswer answer = Dialogs::showMessage(request);
    EXPECT_EQ(answer.button, QStringLiteral("Don’t Save & Close"));
    EXPECT_TRUE(answer.checkBoxChecked);
}

TEST_F(DialogsTest, ReturnAndEscapePushTheDefaultAndCancelButtons)
{
    for (const auto& [key, expected] : {std::pair{Qt::Key_Return, QStringLiteral("Save")},
                                        std::pair{Qt::Key_Escape, QStringLiteral("Cancel")}}) {
        // Return pushes the default button and Escape the cancel button, with the key sent to the
        // dialog itself. Before C++20 a structured binding cannot be captured directly, so key is
        // copied into the lambda.
        Dialogs::setModalAnswerer([key = key](QWidget& dialog) { QTest::keyClick(&dialog, key); });
        EXPECT_EQ(Dialogs::showMessage(saveQuestion()).button, expected);
    }
}

TEST_F(DialogsTest, ASheetIsModalToItsWindowOnlyAndReturnsOnceClosed)
{
    guitest::RecordingApplication app;
    QStringList log;
    auto* owner = new guitest::ProbeWindow(log, QStringLiteral("Owner"));
    owner->show();
    QPointer<guitest::ProbeWindow> sheet =
        new guitest::ProbeWindow(log, QStringLiteral("Sheet"), Window::Kind::Sheet, owner);
    Qt::WindowModality modality = Qt::NonModal;
    // Records the modality the sheet was shown with, then closes it from inside the answerer.
    Dialogs::setModalAnswerer([&](QWidget& shown) {
        modality = shown.windowModality();
        log << QStringLiteral("answering");
        shown.close();
    });

    // showModal returns only once the sheet has closed, so the log is complete at this point.
    sheet->showModal();
    // Activation lines depend on window focus, so every line containing "ctivate" is dropped
    // before the order of events is compared.
    log.removeIf([](const QString& line) { return line.contains(QLatin1String("ctivate")); });
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(log,
              (QStringList{"Owner Open", "Sheet Open", "answering", "Sheet CancelClose", "Sheet Close"}));
    delete owner;
}

TEST_F(DialogsTest, AModalWindowThatRefusesToCloseStillLetsTheCallReturn)
{
    guitest::RecordingApplication app;
    QStringList log;
    auto* dialog = new guitest::ProbeWindow(log, QStringLiteral("Stubborn"), Window::Kind::ModalDialog);
    // The probe says no in CancelClose, so the close that would end the modal call is refused.
    dialog->refuseClose = true;
    // An answerer that does nothing; showModal must still return.
    Dialogs::setModalAnswerer([](QWidget&) {});
    dialog->showModal();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->isOpen()) << "hidden, not closed: its CancelClose said no";
    delete dialog;
}

// Without a window manager nothing places a question attached to a window, nor gives the
// window the keyboard back when the question goes: a question opens over its window, and
// afterwards the window is active with the keyboard in the control that had it.
TEST_F(DialogsTest, AQuestionOpensOverItsWindowAndGivesItTheKeyboardBack)
{
    guitest::RecordingApplication app;
    QStringList log;
    auto* owner = new guitest::ProbeWindow(log, QStringLiteral("Owner"));
    // Away from the corner, on the offscreen platform's one screen.
    owner->setGeometry(150, 120, 500, 400);
    auto* field = new QLineEdit(owner->content());
    owner->show();
    // Activates the owner so the field can take the keyboard focus.
    guitest::activate(*owner);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    const struct {
        const char* what;
        std::function<void()> ask;
    } questions[] = {
        {"a sheet",
         [&] {
             // A new sheet is made for each ask, sized 340 by 140 so its centre can be compared
             // with the owner's.
             auto* sheet = new guitest::ProbeWindow(log, QStringLiteral("Sheet"), Window::Kind::Sheet, owner);
             sheet->resize(340, 140);
             sheet->showModal();
         }},
        {"a message box", [&] { Dialogs::showMessage(saveQuestion(owner)); }},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(question.what);
        QRect shownAt;
        Dialogs::setModalAnswerer([&](QWidget& shown) {
            // Pending events are processed before the geometry is read, so the placement made when
            // the question showed has taken effect.
            QCoreApplication::processEvents();
            shownAt = shown.frameGeometry();
            // Hiding the question ends the modal wait, as the refused close in the test above also
            // shows.
            shown.hide();
        });
        question.ask();
        QCoreApplication::processEvents();
        // Centres within a Manhattan distance of 2 pixels count as over the owner, which leaves
        // room for rounding.
        EXPECT_LE((shownAt.center() - owner->frameGeometry().center()).manhattanLength(), 2)
            << shownAt.x() << "," << shownAt.y();
        // After the question goes, the owner is active again and the field that had the focus has
        // it back.
        EXPECT_EQ(QApplication::activeWindow(), owner);
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
    delete owner;
}

} // namespace
