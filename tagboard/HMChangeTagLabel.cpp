#include "tagboard/HMChangeTagLabel.h"

#include "core/OVLog.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "tagboard/HMTagInfo.h"
#include "tracking/HMTag.h"

HMChangeTagLabel::HMChangeTagLabel(hmTagBoard& canvas, std::shared_ptr<HMTag> tag, QString newLabel)
    : myNewLabel(std::move(newLabel)), myTag(std::move(tag)), myView(canvas.handle())
{
    myOldLabel = platform::deref(myTag.get(), "tag").label();
}

QString HMChangeTagLabel::Description()
{
    return kDescription();
}

void HMChangeTagLabel::relabel(const QString& label)
{
    const std::shared_ptr<HMTagInfo> item = myView->TagViewItem(myTag);
    HMTagInfo& shown = platform::deref(item.get(), "view item");
    try {
        shown.setText(label);
    } catch (...) {
        // The tag object still holds the label the file refused. It reads its row again, or its
        // pill, the tag lists and whatever undoes a later change of the tag would go by a label
        // that no row has.
        try {
            if (const std::shared_ptr<HMTag> tag = shown.Tag_())
                tag->reload();
        } catch (...) {
            OVLog::process(std::current_exception(), QStringLiteral("HMChangeTagLabel.relabel"), false);
        }
        throw;
    }
}

void HMChangeTagLabel::Perform()
{
    if (!cantRedo) {
        try {
            relabel(myNewLabel);
        } catch (...) {
            cantRedo = true;
            throw;
        }
    }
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
