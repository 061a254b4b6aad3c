#pragma once

#include "platform/MenuCommandTarget.h"

#include <QLineEdit>
#include <functional>
#include <memory>

namespace platform {
class MenuItem;
}

// The text field of the in-place label editor. Return, Enter and Tab keep the new label,
// Escape cancels; so do Tag > Edit Label (keep) while it has the focus, and Edit > Undo Edit
// Label (cancel) while it has the focus and nothing typed to undo: what was typed is undone
// first, in the field, as in any text field. Losing the focus does neither.
class HMTagEditorTextField final : public QLineEdit, public platform::MenuCommandTarget {
public:
    explicit HMTagEditorTextField(QWidget* parent = nullptr);

    // Raised with true to keep the label, false to cancel.
    std::function<void(bool keep)> DoneEditing;

    static QString kUndo();
    // The application menu bar's item of that name; null without an application or item.
    static std::shared_ptr<platform::MenuItem> menuItem(const char* name);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void onEnableMenuItems() override;

private:
    void raiseDoneEditing(bool keep);
};
