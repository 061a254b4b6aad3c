#pragma once

#include "platform/Picture.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class OVRadioBarButton;

namespace platform {
class ControlLifecycle;
}

// A segmented control: one row of touching segments, each a caption or a small picture, of
// which one is selected. A press selects the segment under the pointer. The selected index
// is kept in the display preferences under the control's object name followed by "_value",
// restored when the bar opens, and reported through Changed after every assignment.
class OVRadioBar : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // First thing at open, before the segments are built: the window may set captions
        // or icons here.
        std::function<void()> Open;
        // After every assignment of the value, changed or not; true when a click made it.
        std::function<void(bool userAction)> Changed;
    };

    explicit OVRadioBar(QWidget* parent = nullptr);
    ~OVRadioBar() override;

    Handlers handlers;
    // The segments' captions separated by ","; used when icons holds no picture.
    QString captions;
    // One segment per picture; null pictures make no segment.
    QList<platform::PicturePtr> icons;

    // The last assigned index, whether or not it names a segment.
    qint32 value() const { return myValue; }
    // Selects the segment (none when the index names none), redraws, stores the index once
    // the bar has opened, and raises Changed.
    void setValue(bool userAction, qint32 index);
    void centerInWindow();

    int segmentCount() const { return int(buttons.size()); }
    OVRadioBarButton& segment(int index) const;
    int totalWidth() const { return m_totalWidth; }
    bool isOpen() const;
    QString valueKey() const;

protected:
    virtual void Open();
    virtual void Changed(bool userAction);
    // Makes one segment; a subclass may make its own kind.
    virtual std::unique_ptr<OVRadioBarButton> makeButton(const QString& caption, int position);
    virtual std::unique_ptr<OVRadioBarButton> makeButton(platform::PicturePtr icon, int position);

    void buildPix();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    std::vector<std::unique_ptr<OVRadioBarButton>> buttons;
    // The left edge of each segment, as the last paint placed them; the hit test uses them.
    QList<int> leftedges;

private:
    void openBar();

    int m_totalWidth = 0;
    qint32 myValue = 0;
    bool myReady = false;
    bool readyForUser = false;
    platform::ControlLifecycle* m_life = nullptr;
};
