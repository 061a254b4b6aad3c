#pragma once

#include "platform/Window.h"
#include "sheets/LockedWindow.h"

class OVCheckbox;
class OVPopupMenu;
class QLabel;
class QPushButton;

// How errors reach the user: which levels open the error window, debug mode, the beep, and
// the attention request in the background, each bound to its display preference and saved
// the moment it changes; and the reset of every "Don't show this message again".
class ErrorOptions final : public LockedWindow<platform::Window> {
public:
    explicit ErrorOptions(QWidget* parent);

    // Shows the implicit instance as a sheet of parent and waits until Done closes it.
    static void showWithin(QWidget* parent);
    // A new instance as a sheet of parent, without waiting.
    static ErrorOptions* showWithinWithoutWaiting(QWidget* parent);
    static ErrorOptions* existing();

    OVPopupMenu* errorWindowLevel() const { return m_level; }
    OVCheckbox* debugMode() const { return m_debug; }
    OVCheckbox* beepOnError() const { return m_beep; }
    OVCheckbox* alertInBG() const { return m_alertInBG; }
    QPushButton* resetButton() const { return m_reset; }
    QLabel* resetDone() const { return m_resetDone; }
    QPushButton* doneButton() const { return m_done; }

    void resetButton_Action();

protected:
    void onOpen() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ErrorWindowLevel_Change();

    QLabel* m_label = nullptr;
    OVPopupMenu* m_level = nullptr;
    OVCheckbox* m_debug = nullptr;
    OVCheckbox* m_beep = nullptr;
    OVCheckbox* m_alertInBG = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_resetDone = nullptr;
    QPushButton* m_done = nullptr;
};
