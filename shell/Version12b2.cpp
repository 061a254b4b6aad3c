/*
 * On upgrade, sets the display preferences toolbar_Hourmark to true and weeksUnused to 8, whatever
 * the previous version.
 */
#include "shell/Version12b2.h"

#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

void Version12b2::onApplyUpgrade(const OVAppVersion*)
{
    const auto prefs = OVModelGlobals::displayPrefsModel();
    prefs->setOVValue(QStringLiteral("toolbar_Hourmark"), true);
    prefs->setOVValue(QStringLiteral("weeksUnused"), 8);
}
