#pragma once

#include "platform/Window.h"

#include <QPointer>

class OVCheckbox;
class OVStaticText;
class IconCanvas;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class versionInfo;

// The small floating window that announces a newer version: what is installed and what is
// available, the new features, a button to the download page and the two ways not to be
// reminded. Outside the Window menu; one instance, made by the first announcement and
// discarded when closed.
class versionWin final : public platform::Window {
    Q_OBJECT
public:
    versionWin();
    ~versionWin() override;

    // Fills the one window (making it when there is none) and shows it by the alert rule.
    static void announce(const versionInfo& info);
    // The open window, or nullptr.
    static versionWin* existing();

    void announceVersion(const versionInfo& info);

    double version = 0;
    QString versionString;

    OVStaticText* announcelabel = nullptr;
    QPushButton* getit = nullptr;
    QLabel* featurelabel = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    OVCheckbox* DontAnnounceNewVersions = nullptr;
    QPlainTextEdit* featurelist = nullptr;
    IconCanvas* IconCanvas1 = nullptr;

    static QString announce();
    static QString features();
    static QString kgetit();
    static QString kDontRemindThis();
    static QString kDontRemindAny();

protected:
    void onOpen() override;
    void onClose() override;

private:
    void getitAction();
    void CheckBox1Action();
};
