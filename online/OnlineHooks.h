#pragma once

#include <functional>

class QWidget;

// What the online checks ask of the parts above them, installed by the composition root:
// whether the computer has a network connection, and how an alert window is put before the
// user. Unset, there is no connection and an alert window is simply shown and raised.
namespace OnlineHooks {

void installNetworkTest(std::function<bool()> connected);
bool networkConnected();

void installAlertPresenter(std::function<void(QWidget&)> presenter);
// The alert-window rule for the version and incompatibility windows.
void showAsError(QWidget& window);

} // namespace OnlineHooks
