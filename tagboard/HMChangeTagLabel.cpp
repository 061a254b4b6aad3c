/*
 * Performs and undoes a relabel by setting the text of the tag's view item, then redraws the whole
 * board without erasing it.
 */
#include "tagboard/HMChangeTagLabel.h"

#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagInfo.h"
#include "tracking/HMTag.h"

HMChangeTagLabel::HMChangeTagLabel(hmTagBoard& canvas, std::shared_ptr<HMTag> tag, QString newLabel)
    : myNewLabel(std::move(newLabel)), myTag(std::move(tag)), myView(canvas.handle())
{
    // The old label is read once, here, so Undo restores the label the tag had when the action was
    // made; a null tag raises at construction.
    myOldLabel = platform::deref(myTag.get(), "tag").label();
}

QString HMChangeTagLabel::Description()
{
    return kDescription();
}

void HMChangeTagLabel::relabel(const QString& label)
{
    // The tag list may have deleted the tag since: that is refused by the tag's name.
    platform::deref(myTag.get(), "tag").refuseIfDeleted();
    const std::shared_ptr<HMTagInfo> item = myView->TagViewItem(myTag);
    // A tag the board does not show has no view item, and deref raises.
    platform::deref(item.get(), "view item").setText(label);
}

void HMChangeTagLabel::Perform()
{
    relabel(myNewLabel);
    myView->Refresh(false);
}

void HMChangeTagLabel::Undo()
{
    relabel(myOldLabel);
    myView->Refresh(false);
}

QString HMChangeTagLabel::kDescription()
{
    return platform::localized("HMChangeTagLabel.kDescription", "Change Tag Label");
}
