#pragma once

#include "platform/Dialogs.h"
#include "platform/GuiTestSupport.h"
#include "platform/MenuBar.h"
#include "platform/WindowList.h"
#include "shell/OVBasicMenuBar.h"
#include "shell/SaveChangesQuestion.h"
#include "shell/WindowMenuItem.h"
#include "shell/WindowMenuWindow.h"
#include "support/OpenWindows.h"

#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>

namespace shelltest {

// A window of the window base that writes its hooks into a log under its title and
// answers the hooks as the test says.
class ProbeWindow : public WindowMenuWindow {
public:
    ProbeWindow(QStringList& log, const QString& title, Kind kind = Kind::Document, QWidget* parent = nullptr)
        : WindowMenuWindow(kind, parent), m_log(log)
    {
        setTitle(title);
        resize(300, 200);
    }

    bool alwaysInMenu = false;
    QString fixedItem;
    bool keepOpen = false;
    bool saves = false;
    bool hasHelp = false;

protected:
    void Open() override
    {
        note(QStringLiteral("Open"));
        if (!fixedItem.isEmpty())
            adoptFixedMenuItem(fixedItem);
    }
    void Close() override { note(QStringLiteral("Close")); }
    bool AlwaysInMenu() override { return alwaysInMenu; }
    bool CancelClose(bool appQuitting) override
    {
        note(appQuitting ? QStringLiteral("CancelClose quitting") : QStringLiteral("CancelClose"));
        return keepOpen;
    }
    bool saved() override
    {
        note(QStringLiteral("saved"));
        return saves;
    }
    bool Help() override
    {
        note(QStringLiteral("Help"));
        return hasHelp;
    }

private:
    void note(const QString& what) { m_log << title() + QLatin1Char(' ') + what; }
    QStringList& m_log;
};

// An application whose menu bar is the shared basic bar, with the windows the test opens
// closed and discarded afterwards, and the questions answered by the test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { app.setMenuBar(OVBasicMenuBar::instance()); }

    void TearDown() override
    {
        platform::Dialogs::setMessageAnswerer(nullptr);
        SaveChangesQuestion::install(nullptr);
        // A sheet goes with the window it belongs to.
        testsupport::deleteEveryWindow();
        // Items of windows that went away leave the shared bar at the next update.
        app.updateMenus();
    }

    ProbeWindow* open(const QString& title, platform::Window::Kind kind = platform::Window::Kind::Document)
    {
        auto* window = new ProbeWindow(log, title, kind);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // The user's answers to the next save-changes questions, by button caption; each
    // question asked is written down with its message.
    void answerWith(QStringList buttons)
    {
        pendingAnswers = std::move(buttons);
        platform::Dialogs::setMessageAnswerer([this](const platform::MessageRequest& request) {
            questions << request.message;
            platform::MessageAnswer answer;
            if (!pendingAnswers.isEmpty())
                answer.button = pendingAnswers.takeFirst();
            return answer;
        });
    }

    std::shared_ptr<platform::MenuItem> item(const QString& name) const
    {
        return OVBasicMenuBar::instance()->requiredItem(name);
    }

    // The captions of the Window menu's window-list items, in menu order.
    QStringList windowListCaptions() const
    {
        QStringList captions;
        const auto menu = item(QStringLiteral("WindowMenu"));
        for (int i = 0; i < menu->count(); ++i) {
            const auto entry = std::dynamic_pointer_cast<WindowMenuItem>(menu->item(i));
            if (entry && entry->isWindowListItem())
                captions << entry->caption();
        }
        return captions;
    }

    guitest::RecordingApplication app;
    QStringList log;
    QStringList questions;
    QStringList pendingAnswers;
};

} // namespace shelltest
