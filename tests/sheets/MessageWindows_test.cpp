#include "SheetsFixture.h"
#include "platform/WindowList.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/OVErrorWindowPopper.h"
#include "sheets/OVSheet.h"
#include "sheets/SaveChangesSheet.h"
#include "sheets/sheetDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace sheetstest {
namespace {

// An export under a folder that is missing: a path of 1,652 characters without a blank, the
// cause at its end.
QString longPath()
{
    QString path = QStringLiteral("/home/user/Exports");
    for (int i = 0; path.size() < 1640; ++i)
        path += QStringLiteral("/folder-%1").arg(i, 3, 10, QLatin1Char('0'));
    path = path.left(1640) + QStringLiteral("/report.txt");
    return path;
}

QString failure()
{
    return QStringLiteral("Could not write the file ") + longPath() +
           QStringLiteral(": No such file or directory (the folder it goes in is missing)");
}

// The control of the window that shows the text: the visible one that holds its start.
QWidget* showing(QWidget& window, const QString& text)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QString shown =
            control->property("plainText").toString() + control->property("text").toString();
        if (control->isVisible() && shown.contains(text.left(60)))
            return control;
    }
    return nullptr;
}

class MessageWindowsTest : public SheetsTest {
protected:
    void SetUp() override
    {
        SheetsTest::SetUp();
        main = new guitest::ProbeWindow(log, QStringLiteral("Main"));
        main->setGeometry(200, 150, 600, 400);
        main->show();
    }

    // What the user sees and can do with the window's long message: it lies within the
    // screen, wraps inside the path, scrolls to its end, and selecting all of it by the keys
    // copies it whole.
    void readAndCopy(QWidget& window, const QString& text)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(window.geometry())) << window.y() << " + " << window.height();
        QWidget* control = showing(window, text);
        ASSERT_NE(control, nullptr) << "the message shows";
        auto* scrolled = qobject_cast<QPlainTextEdit*>(control);
        ASSERT_NE(scrolled, nullptr) << "the message wraps and scrolls";
        EXPECT_TRUE(QRect(control->mapTo(&window, QPoint()), control->size()).intersects(window.rect()));
        const int width = scrolled->viewport()->width();
        for (QTextBlock block = scrolled->document()->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; block.layout() && i < block.layout()->lineCount(); ++i)
                EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), width + 1)
                    << "no line runs past the edge";
        }
        // Scrolled to the end, the cause shows.
        scrolled->verticalScrollBar()->setValue(scrolled->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QTextCursor end(scrolled->document());
        end.movePosition(QTextCursor::End);
        EXPECT_TRUE(scrolled->viewport()->rect().contains(scrolled->cursorRect(end).center()))
            << "the end of the text is in view";

        QApplication::clipboard()->clear();
        QTest::mouseClick(scrolled->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), text);
    }

    // Panels above and below: the offscreen platform keeps a frame off the screen's very edge.
    const QRect area{0, 30, 1280, 740};
    const guitest::ScreensForTest screens{{{QRect(0, 0, 1280, 800), area}}};
    QStringList log;
    guitest::ProbeWindow* main = nullptr;
};

// Every window that shows the user a message lets a long one be read to its end, selected and
// copied, and keeps within the screen: the message sheet, the question sheet, the save-changes
// question, the alert, and the error window.
TEST_F(MessageWindowsTest, ALongMessageCanBeReadToItsEndAndCopied)
{
    const QString text = failure();
    const struct {
        const char* what;
        QString shown;
        std::function<void()> ask;
    } questions[] = {
        {"the message sheet", text,
         [&] {
             auto* sheet = new OVSheet(main);
             sheet->setButtons(QStringLiteral("D:OK|C:Cancel"));
             sheet->setMessage(text);
             sheet->ShowSheet(main);
         }},
        {"the question sheet", text,
         [&] {
             sheetDialog::instance().Ask(text, QStringLiteral("Stop"), QStringLiteral("D:OK|C:Cancel"), false,
                                         main);
         }},
        {"the save-changes question",
         QString(SaveChangesSheet::kSaveChanges()).replace(QStringLiteral("\\1"), longPath()),
         [&] {
             main->setTitle(longPath());
             (new SaveChangesSheet(main))->askToSave(*main, false);
         }},
        {"the alert", text,
         [&] {
             platform::MessageRequest alert;
             alert.message = text;
             alert.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
             alert.defaultButton = 0;
             alert.cancelButton = 1;
             platform::Dialogs::showMessage(alert);
         }},
    };
    for (const auto& question : questions) {
        SCOPED_TRACE(question.what);
        bool asked = false;
        answer([&](QWidget& shown) {
            asked = true;
            readAndCopy(shown, question.shown);
            shown.hide();
        });
        question.ask();
        EXPECT_TRUE(asked);
    }

    SCOPED_TRACE("the error window");
    OVLog::AddHandler(std::make_shared<OVErrorWindowPopper>());
    OVLog::AddLogEntry(text, 4);
    OVErrorWindow* errors = OVErrorWindow::existing();
    ASSERT_NE(errors, nullptr);
    readAndCopy(*errors, text);
}

// A message the screen can hold shows whole, without a scroll bar, in every message window.
TEST_F(MessageWindowsTest, AMessageTheScreenCanHoldShowsWhole)
{
    const QString text = QStringLiteral(
        "Hourmark was not quit properly the last time it was run. This probably doesn't indicate a "
        "serious problem, but if you are having trouble with Hourmark, please contact tech support.");
    const auto showsWhole = [&](QWidget& window) {
        QCoreApplication::processEvents();
        auto* shown = qobject_cast<QPlainTextEdit*>(showing(window, text));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->verticalScrollBar()->maximum(), 0) << window.windowTitle().toStdString();
        EXPECT_FALSE(shown->verticalScrollBar()->isVisible());
    };
    answer([&](QWidget& shown) {
        showsWhole(shown);
        shown.hide();
    });
    auto* sheet = new OVSheet(main);
    sheet->setButtons(QStringLiteral("D:OK"));
    sheet->setMessage(text);
    sheet->setExplanation(text);
    sheet->ShowSheet(main);
    platform::MessageRequest alert;
    alert.message = text;
    alert.explanation = text;
    alert.buttons = {QStringLiteral("OK")};
    platform::Dialogs::showMessage(alert);

    OVLog::AddHandler(std::make_shared<OVErrorWindowPopper>());
    OVLog::AddLogEntry(text, 3);
    ASSERT_NE(OVErrorWindow::existing(), nullptr);
    showsWhole(*OVErrorWindow::existing());
}

// A message the program raises by itself stays in front, with the keyboard, while the program
// brings its own windows forward (the main window at launch, after the midnight split), until
// the user acts; closed, it gives the keyboard back to the control that had it.
TEST_F(MessageWindowsTest, AMessageThatAppearsByItselfIsInFrontAndGivesTheKeyboardBack)
{
    OVLog::AddHandler(std::make_shared<OVErrorWindowPopper>());
    auto* field = new QLineEdit(main->content());
    field->show();
    guitest::activate(*main);
    field->setFocus();
    const auto closeByItsButton = [&](OVErrorWindow& errors) {
        QTest::mouseClick(errors.closeButton(), Qt::LeftButton);
        guitest::settle();
        EXPECT_EQ(QApplication::activeWindow(), main) << "the keyboard goes back to the window below";
        EXPECT_EQ(QApplication::focusWidget(), field);
    };

    // A warning while the main window works, then the program brings the main window forward.
    clock->advance(10'000);
    OVLog::AddLogEntry(QStringLiteral("The slice could not be split at midnight"), 4);
    OVErrorWindow* errors = OVErrorWindow::existing();
    ASSERT_NE(errors, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), errors);
    main->bringToFront();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), errors) << "the message stays in front";
    EXPECT_EQ(platform::WindowList::front(), errors);
    closeByItsButton(*errors);

    // A warning before the window it would hide behind opens: at launch, after a bad quit.
    main->hide();
    clock->advance(10'000);
    OVLog::AddLogEntry(QStringLiteral("Hourmark was not quit properly the last time it was run."), 3);
    errors = OVErrorWindow::existing();
    ASSERT_NE(errors, nullptr);
    main->bringToFront();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), errors) << "the message stays in front";
    EXPECT_EQ(platform::WindowList::front(), errors);
    // Once the user has acted, the windows go where the user puts them.
    QTest::mouseClick(field, Qt::LeftButton);
    main->bringToFront();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main);
    errors->bringToFront();
    QCoreApplication::processEvents();
    closeByItsButton(*errors);

    // An alert of no window's: the program's own bringing forward leaves it in front.
    bool asked = false;
    answer([&](QWidget& alert) {
        asked = true;
        QCoreApplication::processEvents();
        main->bringToFront();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &alert);
        alert.hide();
    });
    platform::Dialogs::showNotice(QStringLiteral("The file could not be read."));
    EXPECT_TRUE(asked);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main);
}

} // namespace
} // namespace sheetstest
