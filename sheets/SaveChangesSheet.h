#pragma once

#include "platform/Window.h"
#include "sheets/LockedWindow.h"

class IconCanvas;
class QLabel;
class QPushButton;
class OVStaticText;

// Asks, in a sheet over a window with unsaved changes, whether to save them: 1 Save (or
// "Save…"), 2 Cancel, 3 Don't Save, 0 when the sheet went away unanswered. It only asks;
// saving or discarding is the caller's. A new sheet serves each question.
class SaveChangesSheet final : public LockedWindow<platform::Window> {
public:
    explicit SaveChangesSheet(QWidget* parent);

    // Raises what fails on the way, with "SaveChangesSheet.askToSave" on its trail.
    int askToSave(platform::Window& window, bool saveAs);

    static QString kSaveChanges();
    static QString kAreYouStupid();
    static QString kSave();
    static QString kSaveAs();
    static QString kCancel();
    static QString kDontSave();

    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* dontSaveButton() const { return m_dontSave; }
    OVStaticText* question() const { return m_label1; }
    QLabel* warning() const { return m_label2; }

protected:
    bool onCancelClose(bool appQuitting) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void push(int answer);

    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_dontSave = nullptr;
    IconCanvas* m_icon = nullptr;
    OVStaticText* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    std::shared_ptr<int> m_buttonClicked = std::make_shared<int>(0);
    bool m_finished = false;
};
