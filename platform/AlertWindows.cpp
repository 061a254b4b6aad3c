#include "platform/AlertWindows.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/WindowList.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace platform::AlertWindows {

namespace {

// The moment a message began to wait, kept on the message itself: it goes with its window.
constexpr const char* kWaitingSince = "hmAlertWaitingSince";

QList<QWidget*> waitingAlerts()
{
    QList<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && isWaiting(*window))
            found.append(window);
    }
    std::stable_sort(found.begin(), found.end(), [](const QWidget* a, const QWidget* b) {
        return a->property(kWaitingSince).toLongLong() < b->property(kWaitingSince).toLongLong();
    });
    return found;
}

// Gives the keyboard back to the window the user types in, should the window system give it to
// a message shown without it all the same (the offscreen platform activates every window it
// shows; so do window managers that ignore the request). Only until the user acts: after
// that, the message has the keyboard because the user gave it to it.
class KeyboardStaysWithTyping final : public QObject {
public:
    KeyboardStaysWithTyping(QWidget& alert, QWidget& typedInto) : QObject(&alert), myTypedInto(&typedInto)
    {
        setObjectName(kName);
        alert.installEventFilter(this);
    }

    // The one a message holds; nil when none.
    static KeyboardStaysWithTyping* of(const QWidget& alert)
    {
        return dynamic_cast<KeyboardStaysWithTyping*>(
            alert.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && myTypedInto) {
            myTypedInto->activateWindow();
            // A window manager raises the window it activates: the message stays above it.
            if (auto* alert = qobject_cast<QWidget*>(parent()))
                alert->raise();
            setObjectName(QString());
            deleteLater();
        }
        return false;
    }

private:
    static constexpr QLatin1String kName{"hmKeyboardStaysWithTyping"};
    QPointer<QWidget> myTypedInto;
};

// The window the user types in: they type into a text field of one of the program's windows
// other than the message. Nil for a modal message, which takes every key anyway.
QWidget* typedInto(const QWidget& alert)
{
    const Application* app = Application::instance();
    QWidget* holder = QApplication::activeWindow();
    if (!app || !app->userTypesText() || !holder || holder == &alert || alert.isModal())
        return nullptr;
    return holder;
}

void comeForwardWithoutTheKeyboard(QWidget& alert, QWidget& typing)
{
    alert.setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (alert.isMinimized())
        alert.showNormal();
    else
        alert.show();
    alert.raise();
    if (auto* ours = qobject_cast<Window*>(&alert); ours && ours->isOpen())
        WindowList::moveToFront(*ours);
    if (!KeyboardStaysWithTyping::of(alert))
        new KeyboardStaysWithTyping(alert, typing);
}

void bringForward(QWidget& alert)
{
    if (QWidget* typing = typedInto(alert)) {
        comeForwardWithoutTheKeyboard(alert, *typing);
        return;
    }
    alert.setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (auto* ours = qobject_cast<Window*>(&alert)) {
        ours->bringToFront();
        return;
    }
    alert.show();
    alert.raise();
    alert.activateWindow();
}

} // namespace

void present(QWidget& alert)
{
    waitInFront(alert);
    bringForward(alert);
}

void waitInFront(QWidget& alert)
{
    alert.setProperty(kWaitingSince, Clock::current().elapsedMs());
}

bool isWaiting(const QWidget& alert)
{
    return alert.property(kWaitingSince).isValid();
}

void keepInFront()
{
    // The latest comes last: it ends in front, with the keyboard.
    for (QWidget* alert : waitingAlerts())
        bringForward(*alert);
}

void userActed()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isWaiting(*window))
            window->setProperty(kWaitingSince, QVariant());
        delete KeyboardStaysWithTyping::of(*window);
    }
}

} // namespace platform::AlertWindows
