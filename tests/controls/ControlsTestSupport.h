#pragma once

#include "core/CoreTestSupport.h"
#include "platform/VirtualClock.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <memory>

namespace controlstest {

// Virtual time, a clean log with a recording sink, and a shown host window for controls.
class ControlsFixture {
public:
    ControlsFixture()
    {
        platform::Clock::install(clock);
        OVLog::AddHandler(sink);
        host.resize(400, 300);
    }
    ~ControlsFixture()
    {
        OVLog::RemoveHandler(sink->name());
        platform::Clock::install(nullptr);
    }

    void showHost()
    {
        host.show();
        host.activateWindow();
        QApplication::processEvents();
    }

    // Controls go before the test's own members do: their handlers point at those members.
    void clearHost() { qDeleteAll(host.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)); }

    // True when any message the sink heard contains the text.
    bool logged(const QString& text) const
    {
        for (const QString& message : sink->messages) {
            if (message.contains(text))
                return true;
        }
        return false;
    }

    coretest::LogFixture logState;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<coretest::RecordingSink> sink = std::make_shared<coretest::RecordingSink>(1);
    QWidget host;
};

// The darkest pixel of an area: text drawn there shows as its darkest antialiased pixel.
inline int darkestGrey(const QImage& image, const QRect& area)
{
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

} // namespace controlstest
