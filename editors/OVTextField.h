#pragma once

#include "editors/ovTypingTarget.h"
#include "platform/PiecedTextArea.h"

#include <QPointer>
#include <functional>
#include <memory>

class OVCueText;
class OVEditFieldTimer;

namespace platform {
class ControlLifecycle;
}

// A multi-line text area with a grey cue while it is empty and unfocused. It reports a run
// of typing once, when typing pauses for 750 ms or the focus leaves (userTyping true), and a
// change made while it is not focused at once (userTyping false). The cue is an overlay, never
// part of the text. A long paragraph is held in pieces (platform::PiecedTextArea), so that
// typing into a note of a megabyte stays quick. The Edit menu's commands act on it through the
// framework, as on every text field that has the keyboard (platform::TextFieldCommands).
class OVTextField : public platform::PiecedTextArea, public ovTypingTarget {
public:
    explicit OVTextField(QWidget* parent = nullptr);
    ~OVTextField() override;

    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void()> onOpen;
    std::function<void(bool userTyping)> onTextChange;

    // Read each time a cue is made.
    QString CueText;
    bool Focused() const { return m_focused; }

    void TypeTimerAction() override;
    platform::ControlLifecycle& lifecycle() { return *m_life; }
    // The cue overlay while one exists.
    OVCueText* cueOverlay() const { return myCueText; }
    bool typingPending() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowCueText();
    void HideCueText();
    void handleTextChange();
    void handleClose();
    void reportPendingTyping();

    platform::ControlLifecycle* m_life = nullptr;
    QPointer<OVCueText> myCueText;
    std::unique_ptr<OVEditFieldTimer> myTimer;
    bool m_focused = false;
};
