#pragma once

#include "appwindows/OVTipsWindowClass.h"

#include <QString>
#include <functional>

class OVCheckbox;
class OVRecordRect;
class OVStaticText;
class QPushButton;
class URLCanvas;

// The tip of the day, in a small floating window: the tip's text in bold, its further text
// below, "Another Tip", "More Help" for a tip that names a help page, and a check box that
// switches scheduled tips off. Each texts fits its height, and the window's, to the tip. The
// window has one implicit instance (ImplicitWindow<OVTipsWindow>), never appears in the
// Window menu, and remembers its position under "OVTipsWindow".
class OVTipsWindow final : public OVTipsWindowClass {
    Q_OBJECT
public:
    OVTipsWindow();
    ~OVTipsWindow() override;

    static QString kDontShow();
    static QString kOpenWindow();
    static QString kShowAll();
    static QString kShowAnother();
    static QString kTellMore();
    static QString kTipTitle();

    // How "More Help" reaches help: whether help is available and how a page opens by its
    // title. By default the application's help services; tests put their own in.
    struct HelpAccess {
        std::function<bool()> registered;
        std::function<void(const QString& title)> openPage;
    };
    static void setHelpAccess(HelpAccess access);

    OVRecordRect* recrect() const { return myRecrect; }
    OVStaticText* body() const { return myBody; }
    OVStaticText* bodyExtended() const { return myBodyExtended; }
    QPushButton* showButton() const { return myShowButton; }
    QPushButton* helpButton() const { return myHelpButton; }
    OVCheckbox* dontShowTips() const { return myDontShowTips; }

protected:
    void Open() override;
    void Close() override;
    bool AlwaysInMenu() override { return true; }
    void TipChanged(const std::shared_ptr<OVTipRecord>& tip) override;

private:
    void CreateControls();
    void showButton_Action();
    void helpButton_Action();
    void DontShowTips_Action();

    OVRecordRect* myRecrect = nullptr;
    OVStaticText* myBody = nullptr;
    OVStaticText* myBodyExtended = nullptr;
    QPushButton* myShowButton = nullptr;
    QPushButton* myHelpButton = nullptr;
    URLCanvas* myCanvas1 = nullptr;
    OVCheckbox* myDontShowTips = nullptr;
};
