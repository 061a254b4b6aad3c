#pragma once

#include "platform/Application.h"
#include "platform/RuntimeException.h"
#include "platform/Screens.h"
#include "platform/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <exception>
#include <functional>

namespace guitest {

// Makes the window the active one, as a click on it would; the offscreen platform reports
// the activation through the event loop.
inline void activate(QWidget& window)
{
    window.activateWindow();
    QCoreApplication::processEvents();
}

// Lets closed windows go, as the event loop would between two user actions.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Screens of the test's own while it lives, the real ones again afterwards, however the test
// ends. Windows keep within their screen: one larger than the offscreen platform's own screen
// needs a screen that holds it.
class ScreensForTest final {
public:
    explicit ScreensForTest(const QList<platform::ScreenArea>& screens)
    {
        platform::Screens::setForTesting(screens);
    }
    ~ScreensForTest() { platform::Screens::setForTesting({}); }
    ScreensForTest(const ScreensForTest&) = delete;
    ScreensForTest& operator=(const ScreensForTest&) = delete;
};

inline QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const platform::RuntimeException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// An application that writes down its events and keeps the unhandled exceptions it hears.
class RecordingApplication : public platform::Application {
public:
    QStringList events;
    QStringList unhandled;
    bool handlesUnhandled = true;
    // Hears each unhandled exception too, as the program's application does (the log).
    std::function<void(std::exception_ptr)> whenUnhandled;
    std::function<void()> whenOpened;
    std::function<void()> whenEnablingMenus;

protected:
    void onOpen() override
    {
        events << QStringLiteral("Open");
        if (whenOpened)
            whenOpened();
    }
    void onNewDocument() override { events << QStringLiteral("NewDocument"); }
    void onOpenDocument(const QString& path) override { events << QStringLiteral("OpenDocument ") + path; }
    void onClose() override { events << QStringLiteral("Close"); }
    void onEnableMenuItems() override
    {
        if (whenEnablingMenus)
            whenEnablingMenus();
    }
    bool onUnhandledException(std::exception_ptr error) override
    {
        unhandled << messageOf(error);
        if (whenUnhandled)
            whenUnhandled(error);
        return handlesUnhandled;
    }
};

// A window that writes its hooks into a shared log, under its title.
class ProbeWindow : public platform::Window {
public:
    ProbeWindow(QStringList& log, const QString& title, Kind kind = Kind::Document, QWidget* parent = nullptr)
        : Window(kind, parent), m_log(log)
    {
        setTitle(title);
        resize(300, 200);
    }

    bool refuseClose = false;
    std::function<void()> whenEnablingMenus;

protected:
    void onOpen() override { note(QStringLiteral("Open")); }
    void onClose() override { note(QStringLiteral("Close")); }
    bool onCancelClose(bool appQuitting) override
    {
        note(appQuitting ? QStringLiteral("CancelClose quitting") : QStringLiteral("CancelClose"));
        return refuseClose;
    }
    void onActivate() override { note(QStringLiteral("Activate")); }
    void onDeactivate() override { note(QStringLiteral("Deactivate")); }
    void onEnableMenuItems() override
    {
        if (whenEnablingMenus)
            whenEnablingMenus();
    }

private:
    void note(const QString& what) { m_log << title() + QLatin1Char(' ') + what; }
    QStringList& m_log;
};

} // namespace guitest
