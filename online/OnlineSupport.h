#pragma once

#include <QFont>
#include <QString>
#include <functional>

// Small pieces that both checks and both windows use.
namespace OnlineSupport {

// The system's small font, from the window's own font.
QFont smallFont(QFont font, bool bold = false);
// The modal message with one OK button.
void showOkMessage(const QString& text);
// Runs the action when the application leaves its event loop at quit (once per action's
// first call site: the caller keeps the flag).
void releaseAtQuit(bool& connected, std::function<void()> action);

} // namespace OnlineSupport
