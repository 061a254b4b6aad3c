/*
 * The default behaviour of a bound editor. The key and model setters store their value and then
 * load the shown value through FromModel. handleOVEvent applies the model's event before the
 * control's own receivedEvent runs. attachLifecycle binds on Open and detaches on Close.
 * closeTyping and typedChange own the typing timer's life.
 */
#include "editors/OVModelEditorInterface.h"

#include "core/OVEventGlobals.h"
#include "editors/OVEditFieldTimer.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVRecordRectInterface.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"

#include <QWidget>

OVModelEditorInterface::~OVModelEditorInterface() = default;

void OVModelEditorInterface::setOVkey(const QString& key)
{
    myKey = key;
    // The key is stored before the load, so FromModel reads the new key.
    OVModelEditorGlobals::FromModel(*this);
}

void OVModelEditorInterface::setOVmodel(std::shared_ptr<OVModel> model)
{
    storeModel(std::move(model));
    OVModelEditorGlobals::FromModel(*this);
}

void OVModelEditorInterface::storeModel(std::shared_ptr<OVModel> model)
{
    myModel = std::move(model);
    OVEventGlobals::ListenTo(this, myModel.get());
}

QWidget* OVModelEditorInterface::parentWindow() const
{
    return editorWidget()->window();
}

void OVModelEditorInterface::setRecordEditor(OVRecordRectInterface* rect)
{
    myRecordEditor = rect;
    // The rect is given the editor on each call; a null rect only clears the link.
    if (rect)
        rect->addControl(this);
}

void OVModelEditorInterface::handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    OVModelEditorGlobals::handleEventForMe(*this, event, broadcaster);
    receivedEvent(event, broadcaster);
}

void OVModelEditorInterface::receivedEvent(const OVEvent&, OVBroadcasterInterface*)
{
}

void OVModelEditorInterface::detachEditor()
{
    // Stops listening to the model, then leaves the rect and clears the link to it.
    OVEventGlobals::stopListening(this);
    setRecordEditor(nullptr);
}

platform::ControlLifecycle* OVModelEditorInterface::attachLifecycle(QWidget& control,
                                                                    const std::function<void()>& onOpen,
                                                                    const std::function<void()>& onClose)
{
    // Open raises the owner's event before binding; Close detaches before the owner's event.
    return new platform::ControlLifecycle(
        control,
        [this, &onOpen] {
            if (onOpen)
                onOpen();
            OVModelEditorGlobals::OpenEditor(*this);
        },
        [this, &onClose] {
            detachEditor();
            if (onClose)
                onClose();
        });
}

namespace {

void dropTimer(std::unique_ptr<OVEditFieldTimer>& timer)
{
    // destroy clears the timer's target first, so the countdown cannot call into the control.
    if (timer)
        timer->destroy();
    timer.reset();
}

} // namespace

void OVModelEditorInterface::closeTyping(std::unique_ptr<OVEditFieldTimer>& timer)
{
    // Pending is read before the timer is dropped, since dropping the timer loses its mode.
    const bool pending = timer && timer->Mode() == 1;
    dropTimer(timer);
    // The commit may rewrite the text (a date field shows what it read in its own form), and
    // a changed text makes a new timer: that one goes too, before it can fire into the
    // closed control.
    try {
        if (pending)
            OVModelEditorGlobals::VisibleValueChanged(*this);
    } catch (...) {
        // On failure the timer and the binding are still torn down before the error is passed on.
        dropTimer(timer);
        detachEditor();
        throw;
    }
    dropTimer(timer);
    detachEditor();
}

void OVModelEditorInterface::typedChange(std::unique_ptr<OVEditFieldTimer>& timer, ovTypingTarget* target)
{
    if (!readyForUser())
        return;
    if (platform::deref(OVmodel().get(), "model").savemode() == 2) {
        OVModelEditorGlobals::VisibleValueChanged(*this);
        return;
    }
    if (!timer)
        timer = std::make_unique<OVEditFieldTimer>(target);
    // Each change restarts the full 750 ms. For example, keys typed at 0, 500 and 1000 ms give one
    // commit at 1750 ms.
    timer->Reset();
}
