#pragma once

#include "shell/OVAppVersion.h"

// Version 1.2b2 brought the main window's toolbar switch and the removal of tags unused for
// some weeks; users coming from before it get both settings.
class Version12b2 final : public OVAppVersion {
public:
    Version12b2() : OVAppVersion(QStringLiteral("1.2b2")) {}

protected:
    void onApplyUpgrade(const OVAppVersion* previous) override;
};
