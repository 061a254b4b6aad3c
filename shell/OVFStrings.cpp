/*
 * Supplies a localized support-contact title, with an English fallback.
 */
#include "shell/OVFStrings.h"

#include "platform/LocalizedText.h"

namespace OVFStrings {

QString xHelpContact()
{
    return platform::localized("OVFStrings.xHelpContact", "Contact Tech Support");
}

} // namespace OVFStrings
