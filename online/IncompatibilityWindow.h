#pragma once

#include "online/IncompatibilityModule.h"
#include "shell/WindowMenuWindow.h"

class IncompatibilityList;
class OVStaticText;
class QLabel;
class URLCanvas;

// Lists the incompatibilities the check detected, the new ones in bold, with the summary
// and link of the selected one. One instance, made by the check and discarded when closed.
class IncompatibilityWindow final : public WindowMenuWindow {
    Q_OBJECT
public:
    IncompatibilityWindow();
    ~IncompatibilityWindow() override;

    // The open window, made when there is none.
    static IncompatibilityWindow& instance();
    static IncompatibilityWindow* existing();

    // Fills the window and shows it, by the alert rule when asAlert.
    void setIncompatibilities(bool asAlert, const IncompatibilityList_t& entries);

    IncompatibilityList* iList = nullptr;
    QLabel* StaticText1 = nullptr;
    OVStaticText* details = nullptr;
    URLCanvas* helpURL = nullptr;

    static QString kHeadline();
    static QString kClickAnItem();

protected:
    void Open() override;
    void Close() override;

private:
    void iListShowDetails(const std::shared_ptr<SoftwareIncompatibility>& entry);
};
