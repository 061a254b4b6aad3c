#include "platform/AlertWindows.h"

#include "platform/Clock.h"
#include "platform/Window.h"

#include <QApplication>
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

void bringForward(QWidget& alert)
{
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
    }
}

} // namespace platform::AlertWindows
