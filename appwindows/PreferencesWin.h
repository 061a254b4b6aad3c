#pragma once

#include "shell/WindowMenuWindow.h"

class HelpButton;
class OVCheckbox;
class OVColorPicker;
class OVEditField;
class OVLittleArrows;
class QFrame;
class QLabel;

// "Preferences": the two idle reactions and the look of tags (colours when on and off, label
// size). Every control is a bound editor of the application settings, which save each change
// the moment it is made, so the window has no OK step and never asks to save. Only its width
// can change; its bounds are kept in the display preferences under its title.
class PreferencesWin final : public WindowMenuWindow {
    Q_OBJECT
public:
    PreferencesWin();

    // The open window, else a new one; there is never a second.
    static PreferencesWin& instance();
    static PreferencesWin* existing();

    static QString appearance();
    static QString IdleSettings();
    static QString kStartInterruptionOnScreensaver();
    static QString kStopOnSleep();
    static QString kTagColor();
    static QString kTagColorOn();
    static QString kTagTextSize();

    HelpButton& BevelButton9() const { return *m_help; }
    OVColorPicker& TagColor() const { return *m_colorOn; }
    OVColorPicker& TagColor1() const { return *m_colorOff; }
    OVEditField& TagTextSize() const { return *m_textSize; }
    OVLittleArrows& OVLittleArrows1() const { return *m_arrows; }
    OVCheckbox& interruptOnScreenSaver() const { return *m_interrupt; }
    OVCheckbox& StopTagsOnSleep() const { return *m_stopOnSleep; }

protected:
    void Open() override;
    void Close() override;
    bool CancelClose(bool appQuitting) override;
    bool Help() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* makeLabel(const QString& text, const QRect& place, Qt::Alignment alignment, bool bold);
    void followWidth();

    HelpButton* m_help = nullptr;
    OVColorPicker* m_colorOn = nullptr;
    OVEditField* m_textSize = nullptr;
    OVColorPicker* m_colorOff = nullptr;
    OVLittleArrows* m_arrows = nullptr;
    OVCheckbox* m_interrupt = nullptr;
    OVCheckbox* m_stopOnSleep = nullptr;
    QFrame* m_separator = nullptr;
};
