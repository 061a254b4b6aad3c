/*
 * Routes the attention request, the beep and the active-application check either to a test handler
 * or to the real Qt call. Each handler lives in a function-local static. When a handler is
 * non-empty it replaces the real call entirely, and setting it empty brings the real call back.
 */
#include "platform/Attention.h"

#include "platform/Application.h"
#include "platform/Window.h"

#include <QApplication>

namespace platform::Attention {

namespace {

std::function<void(QWidget*)>& requestHandler()
{
    static std::function<void(QWidget*)> handler;
    return handler;
}

std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<bool()>& activeHandler()
{
    static std::function<bool()> handler;
    return handler;
}

} // namespace

bool applicationIsActive()
{
    if (const auto handler = activeHandler())
        return handler();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void request(QWidget* window)
{
    // A missing window falls back to the Application's front window. It can still be nullptr when
    // no application object exists or no window is in front, and a set handler then receives
    // nullptr.
    if (!window) {
        if (Application* app = Application::instance())
            window = app->frontWindow();
    }
    if (const auto handler = requestHandler()) {
        handler(window);
        return;
    }
    // With no window of ours there is nothing for the window system to point at.
    if (window)
        QApplication::alert(window, 0);
}

void beep()
{
    if (const auto handler = beepHandler()) {
        handler();
        return;
    }
    QApplication::beep();
}

void setRequestHandler(std::function<void(QWidget*)> handler)
{
    requestHandler() = std::move(handler);
}

void setBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}

void setActiveHandler(std::function<bool()> handler)
{
    activeHandler() = std::move(handler);
}

} // namespace platform::Attention
