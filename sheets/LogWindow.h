#pragma once

#include "sheets/LockedWindow.h"
#include "shell/WindowMenuWindow.h"

#include <QVariantList>

class OVLogEditField;
class OVCheckbox;
class OVPopupMenu;
class QLabel;
class OVButton;
class QToolButton;

// The application log for the user: the entries the log keeps and every new one, from the
// level chosen in "Show: … and worse". Debug mode decides the rows; the chosen row's index
// ("logWindowDisplay") and the window's bounds ("OVLogWindow") outlive the window in the
// display preferences. One implicit instance, shown by Window > Log Window.
class LogWindow final : public LockedWindow<WindowMenuWindow> {
public:
    LogWindow();
    ~LogWindow() override;

    // The open log window, or a new one.
    static LogWindow& instance();
    static LogWindow* existing();

    OVPopupMenu* showPopup() const { return m_showPopup; }
    OVLogEditField* logfield() const { return m_logfield; }
    OVButton* prefbutton() const { return m_prefbutton; }

    static QString kLog();

protected:
    void Open() override;
    void Close() override;
    void Activate() override;
    void Deactivate() override;
    bool AlwaysInMenu() override { return true; }

private:
    void setMenu();
    int selectedLevel() const;
    void showPopup_Change();
    void DebugMode_Action();

    OVPopupMenu* m_showPopup = nullptr;
    OVLogEditField* m_logfield = nullptr;
    QLabel* m_show = nullptr;
    QLabel* m_andWorse = nullptr;
    OVCheckbox* m_debugMode = nullptr;
    OVButton* m_prefbutton = nullptr;
    // The debug mode the rows were built for.
    bool m_rowsForDebug = false;
    QVariantList m_levels;
};
