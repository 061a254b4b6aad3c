#pragma once

#include "shell/OVAppVersion.h"

// Version 1.3b1 brought the notes pane of the main window; users coming from before it get
// its height.
class Version13b1 final : public OVAppVersion {
public:
    Version13b1() : OVAppVersion(QStringLiteral("1.3b1")) {}

protected:
    void onApplyUpgrade(const OVAppVersion* previous) override;
};
