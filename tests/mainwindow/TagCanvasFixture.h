/*
 * Gives each test a main window over a fresh data file, a virtual clock, fixed tag settings, empty
 * display prefs and a menu bar like the program's. Tests store tags with board places through
 * storedTag before openWindow, so those places are already in the file when the window is created.
 * The mouse and drop helpers send synthetic events straight to the canvas. rows and column read
 * the file at path through testsupport::fileRows, not through the models. TearDown undoes SetUp
 * roughly in reverse, with the clock uninstalled last.
 */
#pragma once

#include "core/OVFileTypes.h"
#include "mainwindow/MainWindow.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/MenuBar.h"
#include "platform/Picture.h"
#include "platform/UnhandledException.h"
#include "platform/VirtualClock.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/HMMenus.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/OVFramework.h"
#include "support/FileRows.h"
#include "support/TestApplication.h"
#include "tagboard/HMTagCanvas.h"
#include "tagboard/HMTagInfo.h"
#include "tagboard/OVUserActionHistory.h"
#include "tracking/HMTag.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"
#include "tracking/HMViewsTable.h"
#include "tracking/Models.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace canvastest {

// The main window with its board on a data file of the test's own, time on a virtual clock,
// no modifier key held, and a menu bar like the program's: Edit with Undo and Redo, and the
// product's Tag and View menus.
class TagCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The virtual clock is installed before anything else is built, so all later code reads
        // its time; TearDown removes it last.
        platform::Clock::install(clock);
        OVFileTypes::_Initialize();
        OVFramework& framework = DesktopAppGlobals::framework();
        framework.setName(QStringLiteral("Hourmark"));
        auto settings = std::make_shared<OVModel>();
        settings->setOVValue(QStringLiteral("TagTextSize"), 13);
        settings->setOVValue(QStringLiteral("TagColorOff"), quint32(0xBAE2F5));
        settings->setOVValue(QStringLiteral("TagColorOn"), quint32(0x3F7CF0));
        framework.setSettingsModel(settings);
        prefs = std::make_shared<OVModel>();
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), prefs);
        OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kErrorSkipModelName),
                                 std::make_shared<OVModel>());
        // Every run starts with no data file: the models are released, then the database and its
        // SQLite companions (write-ahead log, shared memory, rollback journal) are removed.
        Models::releaseAll();
        const QString file = Models::dataFilePath();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
        path = file;
        // With no modifier held, clicks are read as plain clicks; hold() changes this, and
        // TearDown passes nullopt to end the override.
        platform::Keyboard::setModifiersForTesting(Qt::NoModifier);
        app = std::make_unique<testsupport::TestApplication>();
        bar = makeBar();
        app->setMenuBar(bar);
    }

    void TearDown() override
    {
        // The window goes first, while the application and models it was created with still exist.
        delete window.data();
        // The canvas's menu and drag runners are class-wide hooks, so they are cleared here or a
        // hook a test set would reach the next test.
        HMTagCanvas::setMenuRunner(nullptr);
        HMTagCanvas::setDragRunner(nullptr);
        app.reset();
        Models::releaseAll();
        platform::Keyboard::setModifiersForTesting(std::nullopt);
        platform::Clock::install(nullptr);
    }

    // The program's shared bar with the product's Tag and View menus merged in, as the
    // application does at launch; each test starts with a fresh shared bar.
    static std::shared_ptr<platform::MenuBar> makeBar()
    {
        // Both menus go in at index 2 and Tag goes in second, so the bar reads: its first two
        // items, then Tag, then View.
        const auto shared = OVBasicMenuBar::instance();
        HMMenus product;
        shared->insert(2, product.requiredChild(QStringLiteral("View")));
        shared->insert(2, product.requiredChild(QStringLiteral("Tag")));
        return shared;
    }

    // Rows of view_items of the main view, before the window exists.
    int mainViewID()
    {
        // The MainView record is fetched by name and saved if new, so view items stored before any
        // window exists have a view id.
        auto view = Models::ViewsModel()->Table()->RecordByName(QStringLiteral("MainView"));
        if (!view->exists())
            view->save();
        return view->id();
    }

    std::shared_ptr<HMTag> storedTag(const QString& label, int x, int y, int z = 0)
    {
        // The tag is placed on the main view at x, y and z and saved at once; the tag is returned
        // so slices can be attached to it.
        auto tag = HMTag::create(label);
        const auto item = std::make_shared<HMTagInfo>(mainViewID(), tag);
        item->setX(x);
        item->setY(y);
        item->setZ(z);
        item->save();
        return tag;
    }

    MainWindow& openWindow()
    {
        // Each window gets an undo history of its own, so history() starts empty.
        window = new MainWindow(std::make_shared<OVUserActionHistory>());
        window->show();
        // Processing events lets the shown window finish its setup before the test acts on it.
        QApplication::processEvents();
        return *window;
    }

    // Closes the window as a quit does and opens a new one on the same file, as a relaunch
    // would: the models, their caches and the session of the first start are gone.
    MainWindow& reopenWindow()
    {
        // Closing and processing events runs the window's quit handling before it is deleted;
        // releasing the models makes the new window load from the file alone.
        window->close();
        QApplication::processEvents();
        delete window.data();
        Models::releaseAll();
        return openWindow();
    }

    HMTagCanvas& canvas() const { return *window->tagCanvas(); }
    OVUserActionHistory& history() const { return window->history(); }

    std::shared_ptr<HMTagInfo> item(const std::shared_ptr<HMTag>& tag) const
    {
        return canvas().TagViewItem(tag);
    }
    QRect pill(const std::shared_ptr<HMTag>& tag) const
    {
        const auto viewItem = item(tag);
        // The pill's size is that of the tag's picture, so it follows the drawn size; inside() is
        // 5 pixels in from its top left.
        return QRect(QPoint(viewItem->x(), viewItem->y()), viewItem->Pic()->size());
    }
    QPoint inside(const std::shared_ptr<HMTag>& tag) const { return pill(tag).topLeft() + QPoint(5, 5); }

    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The global position is mapped from the canvas point, and sendEvent delivers the event at
        // once, before the call returns.
        QMouseEvent event(type, QPointF(at), QPointF(canvas().mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &event);
    }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, at, button, button);
    }
    // A move reports no button of its own, with the left button held.
    void drag(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint at)
    {
        press(at);
        release(at);
    }
    void hold(Qt::KeyboardModifiers keys) { platform::Keyboard::setModifiersForTesting(keys); }
    // Tag drag data dropped at the point; Qt delivers a drop to the widget that took the
    // drag's entry.
    void drop(const QByteArray& text, QPoint at)
    {
        QMimeData data;
        data.setData(HMTagCanvas::kDragType(), text);
        // The drag enter comes first, so the canvas has taken the drag before the drop at the same
        // point.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &event);
    }
    void menuCommand(const char* name) { window->handleMenuCommand(QString::fromLatin1(name)); }

    QList<QStringList> rows(const QString& select) const { return testsupport::fileRows(path, select); }
    QStringList column(const QString& select) const
    {
        QStringList values;
        // Only the first field of each row is kept; value(0) gives an empty string for an empty
        // row.
        for (const QStringList& row : rows(select))
            values << row.value(0);
        return values;
    }
    // A view item's stored x and y.
    QStringList storedPlace(const std::shared_ptr<HMTag>& tag) const
    {
        // value(0) gives an empty list for a tag with no view item.
        return rows(QStringLiteral("select x, y from view_items where tag_id = %1").arg(tag->id())).value(0);
    }
    QStringList timeTags() const
    {
        return column(QStringLiteral("select tag_id from time_tags order by tag_id"));
    }
    QStringList labelsOnBoard() const
    {
        QStringList labels;
        for (const auto& tag : canvas().tags())
            labels << tag->label();
        return labels;
    }
    QStringList selectedLabels() const
    {
        QStringList labels;
        for (const auto& tag : canvas().SelectedTags())
            labels << tag->label();
        return labels;
    }
    std::shared_ptr<platform::MenuItem> barItem(const char* name) const
    {
        return bar->requiredItem(QString::fromLatin1(name));
    }
    void updateMenus() { app->updateMenus(); }

    // The clock is created along with the fixture, so SetUp can install it first.
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<OVModel> prefs;
    std::unique_ptr<platform::Application> app;
    std::shared_ptr<platform::MenuBar> bar;
    QPointer<MainWindow> window;
    QString path;
};

} // namespace canvastest
