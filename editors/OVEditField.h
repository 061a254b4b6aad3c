#pragma once

#include "editors/OVModelEditorInterface.h"
#include "editors/ovTypingTarget.h"
#include "platform/MenuCommandTarget.h"

#include <QLineEdit>
#include <functional>
#include <memory>

class OVEditFieldTimer;

namespace platform {
class ControlLifecycle;
}

// The single-line text field of the bound editors. Typed text is committed at once under
// save mode 2, otherwise when typing pauses for 750 ms, when the field loses the focus and
// when it closes. It can show a grey cue text while it is empty and unfocused; the cue is
// never part of the value. The Edit menu's commands act on it through the framework, as on
// every text field that has the keyboard (platform::TextFieldCommands).
class OVEditField : public QLineEdit,
                    public OVModelEditorInterface,
                    public ovTypingTarget,
                    public platform::MenuCommandTarget {
public:
    explicit OVEditField(QWidget* parent = nullptr);
    ~OVEditField() override;

    // Events for the owner, raised after the field's own step (DoneTyping before the commit
    // it announces).
    std::function<void()> onOpen;
    std::function<void()> onClose;
    std::function<void()> onDoneTyping;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void()> onTextChange;

    QVariant OVValue() override;
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVEditField*>(this); }
    void TypeTimerAction() override;

    // Opens and closes the field as its window does; for fields made at run time.
    platform::ControlLifecycle& lifecycle() { return *m_life; }

    QString CueText() const { return m_cueText; }
    void setCueText(const QString& cue) { m_cueText = cue; }
    bool isCueShowing() const { return m_cueShowing; }

    // An input mask of "#" signs, one digit each ("##" takes 0 to 99); kept as text.
    QString Mask() const { return m_mask; }
    void setMask(const QString& mask);

    bool Password() const { return echoMode() == QLineEdit::Password; }
    void setPassword(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

    void selectAll();
    // The "EditSelectAll" command while the field has the focus: selects everything and lets
    // the command go on to the next handler.
    bool EditSelectAllAction();
    // Leaves the field as losing the focus does, for code that moves the focus itself.
    void LostFocus();

    bool hasTypingTimer() const { return bool(myTimer); }
    const OVEditFieldTimer* typingTimer() const { return myTimer.get(); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void handleOpen();
    void handleClose();
    void handleTextChange();
    void flushPendingCommit(bool announce);
    void setShowCueText(bool show);
    void setTextColor(const QColor& color);

    platform::ControlLifecycle* m_life = nullptr;
    std::unique_ptr<OVEditFieldTimer> myTimer;
    QString m_cueText;
    QString m_mask;
    bool m_cueShowing = false;
    bool m_cueChanging = false;
};
