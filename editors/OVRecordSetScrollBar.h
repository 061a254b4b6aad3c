#pragma once

#include <QPointer>
#include <QScrollBar>
#include <functional>

class OVRecordSetRect;

namespace platform {
class ControlLifecycle;
}

// The vertical scroll bar beside a record set rect: the user's moves scroll the stack, and
// the values the set rect itself sets are never passed back to it.
class OVRecordSetScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    explicit OVRecordSetScrollBar(QWidget* parent = nullptr);

    std::function<void()> onClose;
    QPointer<OVRecordSetRect> myRecordSetRect;

    // The set rect's own settings, in whole pixels.
    void setMaxValue(double value);
    void setScrollValue(double value);

    platform::ControlLifecycle& lifecycle() const { return *myLife; }

private:
    void valueChangedByUser(int value);

    bool dontupdate = false;
    platform::ControlLifecycle* myLife = nullptr;
};
