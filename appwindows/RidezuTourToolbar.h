#pragma once

#include <QToolBar>

class QAction;

// The tour window's toolbar: Previous, Help and Next, held in the middle by a flexible space
// on each side. Previous and Next start disabled.
class RidezuTourToolbar final : public QToolBar {
public:
    explicit RidezuTourToolbar(QWidget* parent = nullptr);

    // Sets the three buttons' pictures from the "Toolbar.images" volume.
    void Open();

    QWidget* ToolItem2 = nullptr;
    QAction* PreviousButton = nullptr;
    QAction* HelpButton = nullptr;
    QAction* NextButton = nullptr;
    QWidget* ToolItem1 = nullptr;

private:
    QWidget* flexibleSpace(const QString& name);
    QAction* pushButton(const QString& name, bool enabled);
};
