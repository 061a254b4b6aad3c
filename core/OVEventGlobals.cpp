/*
 * Keeps the bus's two tables: each registered broadcaster with its listener group, and listeners
 * parted from a broadcaster that wait under that broadcaster's name to be joined again. ListenTo
 * registers the broadcaster on demand and adds the listener to its group. broadcastEvent hands the
 * event to that group, so an unregistered broadcaster's events reach no one. When a broadcaster
 * registers, each orphan waiting for its name (compared without case) is listened to it again and
 * leaves the orphan table. Failures go to processEventError with a location, and the destructors
 * of both interfaces take their object out of the tables.
 */
#include "core/OVEventGlobals.h"

#include "core/OVBroadcasterInterface.h"
#include "core/OVListenerGroup.h"
#include "core/OVListenerInterface.h"
#include "core/OVLog.h"
#include "platform/RuntimeException.h"

#include <QList>
#include <memory>

namespace OVEventGlobals {

namespace {

struct Registration {
    OVBroadcasterInterface* broadcaster;
    // Shared so that a delivery in progress keeps its group while the source stops.
    std::shared_ptr<OVListenerGroup> group;
};

struct Orphan {
    OVListenerInterface* listener;
    QString broadcasterName;
};

// The tables outlive every other static, so that objects released at exit (the
// application log above all) still find them when they leave the bus.
QList<Registration>& registry()
{
    static auto* table = new QList<Registration>;
    return *table;
}

QList<Orphan>& orphans()
{
    static auto* table = new QList<Orphan>;
    return *table;
}

// A linear search by pointer identity; -1 when the broadcaster has no registration.
qsizetype registrationIndex(OVBroadcasterInterface* broadcaster)
{
    const auto& table = registry();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table[i].broadcaster == broadcaster)
            return i;
    }
    return -1;
}

// Answers a copy of the shared pointer, so the group outlives a removal of its registration while
// the caller holds it.
std::shared_ptr<OVListenerGroup> sharedGroup(OVBroadcasterInterface* broadcaster)
{
    const qsizetype index = registrationIndex(broadcaster);
    return index < 0 ? nullptr : registry()[index].group;
}

void reconnectToOrphans(OVBroadcasterInterface* broadcaster)
{
    auto& table = orphans();
    const QString name = broadcaster->getBroadcasterName();
    // Walks backwards and checks the bound on each pass because the calls made for one entry may
    // change the table; removeIf drops every entry of the listener, not just this one.
    for (qsizetype i = table.size() - 1; i >= 0; --i) {
        if (i >= table.size())
            continue;
        // Copied, since the entry's values are still needed after ListenTo and the removal have
        // run.
        const Orphan orphan = table[i];
        if (orphan.broadcasterName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        ListenTo(orphan.listener, broadcaster);
        table.removeIf([&](const Orphan& o) { return o.listener == orphan.listener; });
    }
}

} // namespace

void processEventError(std::exception_ptr error, const QString& location, bool reraise)
{
    OVLog::process(error, location, reraise);
}

OVListenerGroup* getBroadcastersGroup(OVBroadcasterInterface* broadcaster)
{
    try {
        // The raw pointer stays good only while the registration holds the group.
        return sharedGroup(broadcaster).get();
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("global:getBroadcastersGroup"), true);
        // Reached only when processEventError returns instead of raising.
        return nullptr;
    }
}

void ListenTo(OVListenerInterface* listener, OVBroadcasterInterface* broadcaster)
{
    // A nil listener would only fail at the next broadcast, far from the caller's mistake.
    if (!listener || !broadcaster)
        throw platform::NilObjectException(
            QStringLiteral("OVEventGlobals.ListenTo: the %1 is nil")
                .arg(listener ? QStringLiteral("broadcaster") : QStringLiteral("listener")));
    try {
        // Registers the broadcaster if it is not yet registered, which may also bring back its
        // orphans before this listener joins.
        startBroadcasting(broadcaster);
        auto group = sharedGroup(broadcaster);
        OVLog::assertThat(
            group != nullptr,
            QStringLiteral("OVEventGlobals.ListenTo: the group was nil; something bad has happened"), 5);
        group->addListener(listener);
        broadcaster->listenerAdded(listener);
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("global:AddListener"), true);
    }
}

void stopListening(OVListenerInterface* listener)
{
    try {
        auto& table = registry();
        for (qsizetype i = 0; i < table.size(); ++i) {
            // Holds the group while the listener is taken out; the size is read again on each
            // pass.
            auto group = table[i].group;
            group->removeListener(listener);
        }
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("global:removeListener"), true);
    }
}

void startBroadcasting(OVBroadcasterInterface* broadcaster)
{
    try {
        // A second start does nothing, so the existing group and its listeners stay.
        if (registrationIndex(broadcaster) >= 0)
            return;
        registry().append({broadcaster, std::make_shared<OVListenerGroup>()});
        // Only after the registration is in, since ListenTo finds the group through it.
        reconnectToOrphans(broadcaster);
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("global:startBroadcaster"), true);
    }
}

void stopBroadcasting(OVBroadcasterInterface* broadcaster, bool remember)
{
    try {
        auto group = sharedGroup(broadcaster);
        if (!group)
            return;
        // The listeners leave first, and the index is sought again afterwards because the table
        // may change during that call.
        group->removeAllListeners(broadcaster, remember);
        const qsizetype index = registrationIndex(broadcaster);
        if (index >= 0)
            registry().removeAt(index);
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("global:stopBroadcaster"), true);
    }
}

void broadcastEvent(OVBroadcasterInterface* broadcaster, const OVEvent& event)
{
    try {
        // Holding the group here keeps the delivery going even if the broadcaster stops during it.
        if (auto group = sharedGroup(broadcaster))
            group->broadcastEvent(event, broadcaster);
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("global:broadcastEvent"), true);
    }
}

void broadcastEvent(OVBroadcasterInterface* broadcaster, const OVEvent& event, OVListenerInterface* listener)
{
    try {
        if (auto group = sharedGroup(broadcaster))
            group->broadcastEvent(event, broadcaster, listener);
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("global:broadcastEvent"), true);
    }
}

void rememberOrphanedListener(OVBroadcasterInterface* broadcaster, OVListenerInterface* listener)
{
    try {
        // A nameless broadcaster cannot be found again by name, so its listeners are not
        // remembered.
        const QString name = broadcaster->getBroadcasterName();
        if (name.isEmpty())
            return;
        auto& table = orphans();
        // A listener waits for one name at most: a later call replaces the earlier name.
        for (auto& orphan : table) {
            if (orphan.listener == listener) {
                orphan.broadcasterName = name;
                return;
            }
        }
        table.append({listener, name});
    } catch (...) {
        processEventError(std::current_exception(), QStringLiteral("rememberOrphanedListener"), true);
    }
}

bool isRemembered(OVListenerInterface* listener)
{
    for (const auto& orphan : orphans()) {
        if (orphan.listener == listener)
            return true;
    }
    return false;
}

void forgetListener(OVListenerInterface* listener)
{
    // Unlike stopListening, catches nothing; the orphan entry goes too, so a destroyed listener is
    // never reconnected.
    for (const auto& registration : registry())
        registration.group->removeListener(listener);
    orphans().removeIf([&](const Orphan& o) { return o.listener == listener; });
}

void forgetBroadcaster(OVBroadcasterInterface* broadcaster)
{
    // Drops only the registration; a group still held by a delivery stays alive until that
    // delivery ends, and orphans are untouched.
    const qsizetype index = registrationIndex(broadcaster);
    if (index >= 0)
        registry().removeAt(index);
}

} // namespace OVEventGlobals

// Only the registration goes; the broadcaster's listeners are neither told nor remembered here.
OVBroadcasterInterface::~OVBroadcasterInterface()
{
    OVEventGlobals::forgetBroadcaster(this);
}

OVListenerInterface::~OVListenerInterface()
{
    OVEventGlobals::forgetListener(this);
}
