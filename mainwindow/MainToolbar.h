#pragma once

#include <QToolBar>

class QAction;

// The main window's toolbar as it is made: eleven items, left to right, in three groups of
// buttons (New Tag; All Off, Interruption and Recent; Reports, Preferences and Help) with an
// expanding space before, between and after them. Every item is one of the toolbar's actions,
// named (objectName) like the member that holds it; a push button shows as a tool button
// with its caption under its icon and its help tag as tooltip, and "recent" drops its menu
// down at once when pressed. What the items do is the subclass's business.
class MainToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolbar(QWidget* parent = nullptr);

protected:
    QAction* ToolItem10 = nullptr;
    QAction* new_tag = nullptr;
    QAction* ToolItem11 = nullptr;
    QAction* all_off = nullptr;
    QAction* interruption = nullptr;
    QAction* recent = nullptr;
    QAction* ToolItem6 = nullptr;
    QAction* reports = nullptr;
    QAction* preferences = nullptr;
    QAction* help = nullptr;
    QAction* ToolItem9 = nullptr;

private:
    QAction* flexibleSpace(const QString& name);
    QAction* pushButton(const QString& name, const QString& caption, const QString& helpTag, bool enabled);
    QAction* dropDownButton(const QString& name, const QString& caption, const QString& helpTag);
};
