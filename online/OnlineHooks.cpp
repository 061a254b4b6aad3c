/*
 * Keeps the two installed hooks in function-local statics and falls back to defaults when they are
 * empty.
 */
#include "online/OnlineHooks.h"

#include <QWidget>

namespace OnlineHooks {

namespace {

std::function<bool()>& networkTest()
{
    static std::function<bool()> test;
    return test;
}

std::function<void(QWidget&)>& alertPresenter()
{
    static std::function<void(QWidget&)> presenter;
    return presenter;
}

} // namespace

void installNetworkTest(std::function<bool()> connected)
{
    networkTest() = std::move(connected);
}

bool networkConnected()
{
    // An empty test counts as no connection, and checking it first avoids calling an empty
    // std::function, which would throw.
    return networkTest() && networkTest()();
}

void installAlertPresenter(std::function<void(QWidget&)> presenter)
{
    alertPresenter() = std::move(presenter);
}

void showAsError(QWidget& window)
{
    if (alertPresenter()) {
        alertPresenter()(window);
        return;
    }
    window.show();
    window.raise();
}

} // namespace OnlineHooks
