#pragma once

#include "shell/WindowMenuWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// A debugging window, "Memory Usage": on demand it lists the live objects, optionally only
// those of one class, with the memory in use and the number of live objects. The Window
// menu's "Memory Window" item, shown only in debug mode, opens it.
class memoryWin final : public WindowMenuWindow {
    Q_OBJECT
public:
    memoryWin();

    // The implicit instance: made and shown on the first reference, and again after a close.
    static memoryWin& instance();

    // Refills the list, the summary and the row count.
    void refreshReport();

    QLineEdit& findfield() const { return *m_findfield; }
    QLabel& listCount() const { return *m_listCount; }
    QTreeWidget& ListBox1() const { return *m_list; }
    QLineEdit& EditField1() const { return *m_summary; }
    QPushButton& PushButton1() const { return *m_showButton; }

protected:
    bool AlwaysInMenu() override { return true; }
    void Open() override;
    void Close() override;

private:
    QLineEdit* m_findfield = nullptr;
    QLabel* m_listCount = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_summary = nullptr;
    QPushButton* m_showButton = nullptr;
};
