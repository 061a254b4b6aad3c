#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

// A message with buttons, shown as a sheet over a window or, without one, as an
// application-modal alert. Buttons are given by caption, in the order shown; an empty
// caption shows no button.
struct MessageRequest {
    enum class Icon { None, Note, Caution, Stop };

    QWidget* parent = nullptr;
    // The alert's window title; sheets have none to show.
    QString title;
    QString message;
    QString explanation;
    QStringList buttons;
    // Indexes into buttons, -1 for none: Return pushes the default button, Escape the cancel one.
    int defaultButton = -1;
    int cancelButton = -1;
    Icon icon = Icon::None;
    // A check box under the texts when not empty ("Don't show this again").
    QString checkBoxText;
    bool checkBoxChecked = false;
};

struct MessageAnswer {
    // The caption of the pushed button; empty when the message went away without one.
    QString button;
    bool checkBoxChecked = false;
};

// Synchronous modal dialogs. Each call returns only when the user has answered, so the
// caller reads the answer on the next line, as the original framework's sheets did. Tests
// and offscreen runs answer through seams instead of a person, so nothing ever blocks there.
namespace Dialogs {

MessageAnswer showMessage(const MessageRequest& request);
// The message that only informs: its one button, OK unless named, is the default.
void showNotice(const QString& message, MessageRequest::Icon icon = MessageRequest::Icon::None,
                const QString& button = QStringLiteral("OK"));
// Answers every message in place of the dialog; nullptr puts the dialog back.
using MessageAnswerer = std::function<MessageAnswer(const MessageRequest&)>;
void setMessageAnswerer(MessageAnswerer answerer);

// Shows a window modally and returns once it is closed or hidden: a sheet (window-modal)
// when its modality says so, otherwise application-modal. A dialog's result code is then
// in the dialog.
void runModal(QWidget& window);
// Called with the shown window from inside its modal loop, in place of the user; what it
// leaves open is then dismissed (a dialog rejected, a window closed, or hidden if it refuses
// to close), so the call always returns.
using ModalAnswerer = std::function<void(QWidget& window)>;
void setModalAnswerer(ModalAnswerer answerer);

// Qt's own file dialog keeps its history, last folder and side bar in Qt's settings file
// ("QtProject.conf" in the user's configuration folder). This puts that file in the
// preferences root, so that with HOURMARK_HOME set nothing is written outside it; call it
// before making a QFileDialog, which reads the file when made and writes it when destroyed.
// Qt reads that file with a plain open, whole: one that is no regular file, or far longer
// than a dialog's memory, is kept aside first, and what the user is to be told of that is
// answered ("Could not open <path>: <cause>. It was kept as <aside>."); empty otherwise.
QString placeFileDialogSettings();

// True while no person can answer: the offscreen platform without an answerer installed.
// Then a message takes its default button and any other modal window is dismissed at once.
bool answersWithoutUser();

} // namespace Dialogs

} // namespace platform
