/*
 * Each caption is looked up through platform::localized under a key of the form
 * "CommonStrings.<function>", with its English text passed alongside.
 */
#include "core/CommonStrings.h"

#include "platform/LocalizedText.h"

namespace CommonStrings {

QString okbutton()
{
    return platform::localized("CommonStrings.okbutton", "OK");
}
QString cancelbutton()
{
    return platform::localized("CommonStrings.cancelbutton", "Cancel");
}
QString kClose()
{
    return platform::localized("CommonStrings.kClose", "Close");
}
QString kDone()
{
    return platform::localized("CommonStrings.kDone", "Done");
}
QString kRemove()
{
    return platform::localized("CommonStrings.kRemove", "Remove");
}
QString kUntitled()
{
    return platform::localized("CommonStrings.kUntitled", "Untitled");
}

} // namespace CommonStrings
