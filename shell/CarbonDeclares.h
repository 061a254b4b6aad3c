#pragma once

class QString;
class QWidget;

// The system calls the shell offers the rest of the program: whether this program is the
// active one, the attention request on its task-bar entry, and a window's minimise box.
namespace CarbonDeclares {

bool GetIsAppFrontmost();
// Asks for the user's attention, unless a request is already standing; the message is not
// shown by the desktop and may be empty.
void NotifyStart(const QString& message);
// Ends the standing request, so that the next NotifyStart asks again.
void NotifyStop();
// Whether a request is standing.
bool isNotifying();
void SetWindowCollapseWidget(QWidget& window, bool on);

} // namespace CarbonDeclares
