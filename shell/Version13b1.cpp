/*
 * On upgrade, sets the display preference NotesHeight to 27, whatever the previous version.
 */
#include "shell/Version13b1.h"

#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

void Version13b1::onApplyUpgrade(const OVAppVersion*)
{
    OVModelGlobals::displayPrefsModel()->setOVValue(QStringLiteral("NotesHeight"), 27);
}
