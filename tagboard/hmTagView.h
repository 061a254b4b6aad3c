#pragma once

#include <memory>

class HMTag;
class HMTagInfo;

// What every control that shows tags offers: the tag canvas and the tag list. Nothing calls
// a view through it; it keeps the shape of the two views alike.
class hmTagView {
public:
    virtual ~hmTagView() = default;

    // Redraws what the view shows of this view item.
    virtual void Refresh(const std::shared_ptr<HMTagInfo>& item) = 0;
    // Whether the tag is on, as the view's tag status manager says.
    virtual bool TagStatus(const std::shared_ptr<HMTag>& tag) = 0;
    // The item that shows the tag in this view; nil when the view does not show it.
    virtual std::shared_ptr<HMTagInfo> TagViewItem(const std::shared_ptr<HMTag>& tag) = 0;

protected:
    hmTagView() = default;
    hmTagView(const hmTagView&) = default;
    hmTagView& operator=(const hmTagView&) = default;
};
