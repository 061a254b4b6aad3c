#pragma once

#include "SheetAnswers.h"
#include "controls/OVCueText.h"
#include "editors/OVTextField.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/NoteEditor.h"
#include "platform/Dialogs.h"
#include "platform/GuiTestSupport.h"
#include "platform/Keyboard.h"
#include "platform/MenuBar.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "reports/HMTodaysList.h"
#include "sheets/OVSheet.h"
#include "shell/HMMenus.h"
#include "shell/OVBasicMenuBar.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/HMTagStatusActionNEW.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"
#include "tracking/HMViewsTable.h"
#include "tracking/SessionTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace mainwindowtest {

// The main window over a session on the virtual clock and a data file of the test's own,
// with the menu bar the program builds at launch (the product's File, Tag and View menus and
// Edit Current Slice merged into the shared bar) and no modifier key held.
class MainWindowTest : public sessiontest::SessionTest {
protected:
    void SetUp() override
    {
        sessiontest::SessionTest::SetUp();
        platform::Keyboard::setModifiersForTesting(Qt::NoModifier);
        app.setMenuBar(productBar());
    }

    void TearDown() override
    {
        platform::Dialogs::setModalAnswerer(nullptr);
        delete window.data();
        guitest::settle();
        platform::Keyboard::setModifiersForTesting(std::nullopt);
        sessiontest::SessionTest::TearDown();
    }

    // Each test starts with a fresh shared bar, so every test merges into its own.
    static std::shared_ptr<platform::MenuBar> productBar()
    {
        const auto bar = OVBasicMenuBar::instance();
        HMMenus product;
        bar->remove(0);
        bar->insert(0, product.requiredChild(QStringLiteral("FileMenu")));
        bar->insert(2, product.requiredChild(QStringLiteral("View")));
        bar->insert(2, product.requiredChild(QStringLiteral("Tag")));
        bar->requiredChild(QStringLiteral("EditMenu"))
            ->append(
                product.requiredChild(QStringLiteral("Extra"))->requiredChild(QStringLiteral("EditSlice")));
        return bar;
    }

    static std::shared_ptr<OVModel> prefs() { return OVModelGlobals::displayPrefsModel(); }

    MainWindow& openWindow()
    {
        window = new MainWindow(programHistory);
        window->show();
        guitest::activate(*window);
        settle();
        return *window;
    }
    // Lets queued layout requests and repaints run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Gives the content area the height the worked examples use, whatever the menu bar takes.
    void setContentHeight(int height)
    {
        const int chrome = window->height() - window->content()->height();
        window->resize(window->width(), height + chrome);
        settle();
    }

    QWidget& control(const char* name) const
    {
        auto* found = window->findChild<QWidget*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }
    HMTodaysList& list() const { return *window->timeList(); }
    QStringList listIDs() const
    {
        QStringList ids;
        for (int row = 0; row < list().listCount(); ++row)
            ids << QString::number(list().IDofRow(row));
        return ids;
    }
    void selectSlice(int id)
    {
        list().setListIndex(list().rowOfID(id));
        QApplication::processEvents();
    }
    void push(const char* button)
    {
        QTest::mouseClick(&control(button), Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
        QApplication::processEvents();
    }

    std::shared_ptr<platform::MenuItem> item(const char* name) const
    {
        return app.menuBar()->requiredItem(QString::fromLatin1(name));
    }
    // A menu command as the user would choose it, after the menus were enabled.
    bool choose(const char* name)
    {
        app.updateMenus();
        return app.dispatchMenuCommand(QString::fromLatin1(name));
    }

    // The next sheet is answered by pushing the button with that caption; what it asked is
    // kept.
    void answerSheet(const QString& caption) { sheettest::answerSheets(caption, askedMessages); }

    // A stopped slice of today with one tag, as a tag switch after the editable window leaves
    // it; the next slice runs on.
    int stoppedTaggedSlice(const QString& label = QStringLiteral("Email"))
    {
        session->setTagStatus(tag(label), true);
        const int id = session->ActiveSlice()->id();
        advanceSeconds(60);
        session->StopActiveSlice();
        return id;
    }

    // A tag on the main view's board, placed before the window opens.
    std::shared_ptr<HMTag> boardTag(const QString& label, int x, int y)
    {
        auto view = Models::ViewsModel()->Table()->RecordByName(QStringLiteral("MainView"));
        if (!view->exists())
            view->save();
        auto made = tag(label);
        const auto item = std::make_shared<HMTagInfo>(view->id(), made);
        item->setX(x);
        item->setY(y);
        item->save();
        return made;
    }

    // A click on the tag's pill on the board, as the user makes it.
    void clickPill(const QString& label)
    {
        HMTagCanvas& board = *window->tagCanvas();
        const auto item = board.TagViewItem(tag(label));
        ASSERT_TRUE(item) << label.toStdString();
        const QPointF at(item->x() + 5, item->y() + 5);
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, board.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&board, &event);
        }
        QApplication::processEvents();
    }

    // A tag switch as a click on its pill makes it: through the window, into its history.
    void switchTag(const QString& label, bool on)
    {
        window->tagCanvas()->PerformUserAction(
            std::make_shared<HMTagStatusActionNEW>(tag(label), session, on));
        QApplication::processEvents();
    }

    // The notes of each slice in the file, as "slice|notes".
    QStringList storedNotes() const
    {
        QStringList notes;
        for (const QStringList& row : fileRows(
                 QStringLiteral("select time_slice_id, notes from time_slice_notes order by time_slice_id")))
            notes << row.join(QLatin1Char('|'));
        return notes;
    }

    guitest::RecordingApplication app;
    // The program's history, which outlives its windows.
    std::shared_ptr<OVUserActionHistory> programHistory = std::make_shared<OVUserActionHistory>();
    QPointer<MainWindow> window;
    QStringList askedMessages;
};

} // namespace mainwindowtest
