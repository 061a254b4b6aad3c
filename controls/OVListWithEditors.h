#pragma once

#include "controls/OVList.h"

#include <QMap>
#include <QPointer>
#include <optional>

class ListButtonInterface;

// A list with a bar of buttons under it: the window binds each button by its action name,
// a press becomes the matching list operation ("add": smartAddRow, "remove":
// removeSelectedRows, "edit": openSelectedRow), and the "remove" and "edit" buttons are
// enabled only while a row is selected. A list with a focus ring also disables them when
// it loses the focus, and disabling the list (setEnabled, or a disabled container)
// disables every bound button.
class OVListWithEditors : public OVList {
    Q_OBJECT
public:
    struct EditorHandlers {
        // First thing when the list opens: the window binds its buttons here.
        std::function<void()> Bind;
        // When the list opens, after Bind.
        std::function<void()> Open;
        // When the list loses the focus, after the buttons were set.
        std::function<void()> LostFocus;
    };

    explicit OVListWithEditors(QWidget* parent = nullptr);
    ~OVListWithEditors() override;

    EditorHandlers editorHandlers;

    // Binds a button, which must be a widget, to this list; a second button of the same
    // action takes the first one's place in the table (the first keeps its list).
    void bindTo(ListButtonInterface& button);
    // Performs an action by name, without regard to case; other names do nothing.
    void performButtonAction(const QString& action);
    // Whether the button table exists (after the first bindTo, until the list closes).
    bool hasButtonTable() const { return myButtons.has_value(); }

protected:
    // The control bound for the action; nullptr when none.
    QWidget* button(const QString& action) const;

    virtual void Bind();
    virtual void Open();
    virtual void LostFocus();

    void Change() override;
    void Close() override;

    void onOpen() override;
    void onGotFocus() override;
    void onLostFocus() override;
    void changeEvent(QEvent* event) override;

private:
    struct Bound {
        QPointer<QWidget> control;
        ListButtonInterface* button = nullptr;
    };
    ListButtonInterface* boundButton(const QString& action) const;
    void enableRowButtons(bool value);
    void applyEnabled(bool value);

    std::optional<QMap<QString, Bound>> myButtons;
};
