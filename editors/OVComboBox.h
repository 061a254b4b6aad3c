#pragma once

#include "editors/OVModelEditorInterface.h"
#include "editors/ovTypingTarget.h"

#include <QComboBox>
#include <functional>
#include <memory>

class OVEditFieldTimer;

namespace platform {
class ControlLifecycle;
}

// The bound combo box: a list of rows plus an editable text, whose value is the text.
// Choosing a row, or typing a row's text, selects it and commits at once; other typed text
// is committed at once under save mode 2, otherwise after the typing pause, on leaving the
// box, and when the box closes.
class OVComboBox : public QComboBox, public OVModelEditorInterface, public ovTypingTarget {
public:
    explicit OVComboBox(QWidget* parent = nullptr);
    ~OVComboBox() override;

    std::function<void()> onOpen;
    std::function<void()> onClose;
    // A change of the selected row; after the commit.
    std::function<void()> onChange;
    std::function<void()> onDoneTyping;
    std::function<void()> onLostFocus;
    // A change of the text that matches no row.
    std::function<void()> onTextChanged;

    QVariant OVValue() override { return currentText(); }
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVComboBox*>(this); }
    void TypeTimerAction() override;
    platform::ControlLifecycle& lifecycle() { return *m_life; }

    // Fills the rows from a comma-separated list ("-" is a separator) and selects a row.
    void populate(const QString& list, int index);
    // The selected row, or -1 for none. A row shows its text; -1 keeps the text.
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int row);

    // The typing timer: nil until the first typed text that needs it, nil again after Close.
    // A subclass may lengthen its period.
    std::unique_ptr<OVEditFieldTimer> myTimer;

protected:
    // The text changed and matches no row; raised after the timer was made or restarted.
    virtual void textChangedHook();
    void focusOutEvent(QFocusEvent* event) override;
    // The box's own part of Close; a subclass that closes earlier calls it from its destructor.
    void closeControl();
    // Sets the text the way typing does, keeping the selection rule.
    void setBoxText(const QString& text);

private:
    int rowNumberOfText(const QString& text) const;
    void selectKeepingText(int row);
    void handleTextChanged();
    void handleChange();
    void handleClose();

    platform::ControlLifecycle* m_life = nullptr;
    bool m_settingRow = false;
};
