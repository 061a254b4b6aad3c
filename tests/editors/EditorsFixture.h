#pragma once

#include "core/OVEvent.h"
#include "core/OVEventGlobals.h"
#include "core/OVListenerInterface.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"
#include "records/OVModel.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace editorstest {

// Hears a model's changes: each "ModelKeyChanged" as "key=value", in order.
class ModelWrites final : public OVListenerInterface {
public:
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface*) override
    {
        if (event.name.compare(OVModel::kModelKeyChanged, Qt::CaseInsensitive) == 0) {
            const QString write = event.getNamedParameter(QStringLiteral("key")).toString() +
                                  QLatin1Char('=') +
                                  event.getNamedParameter(QStringLiteral("value")).toString();
            writes << write;
            if (alsoTo)
                *alsoTo << QStringLiteral("commit ") + write;
        }
    }
    QStringList writes;
    // A shared log of the test, where commits take their place among the control's events.
    QStringList* alsoTo = nullptr;
};

// A document window on the virtual clock, with a model that saves at every change.
class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::install(clock);
        window = new platform::Window();
        window->setTitle(QStringLiteral("Editors"));
        window->resize(400, 300);
        OVEventGlobals::ListenTo(&writes, model.get());
        writes.alsoTo = &log;
    }
    void TearDown() override
    {
        delete window.data();
        platform::Clock::install(nullptr);
    }

    QWidget* content() const { return window->content(); }
    void showWindow()
    {
        window->show();
        QApplication::processEvents();
    }
    // Moves the keyboard focus the way the event loop delivers it.
    void focus(QWidget& widget)
    {
        window->activateWindow();
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::shared_ptr<OVModel> model = std::make_shared<OVModel>();
    QStringList log;
    ModelWrites writes;
    // Closing a window deletes it soon after; the pointer follows.
    QPointer<platform::Window> window;
};

} // namespace editorstest
