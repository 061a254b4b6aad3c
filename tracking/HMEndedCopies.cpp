#include "tracking/HMEndedCopies.h"

#include "core/OVLog.h"
#include "platform/LockFile.h"
#include "platform/Timer.h"
#include "tracking/HMAliveMark.h"
#include "tracking/HMSession.h"
#include "tracking/Models.h"

#include <utility>
#include <vector>

HMEndedCopies::HMEndedCopies(QString trackerPath, QString ownMark)
    : myTrackerPath(std::move(trackerPath)), myOwnMark(std::move(ownMark))
{
}

HMEndedCopies::~HMEndedCopies() = default;

bool HMEndedCopies::putInOrder()
{
    // Each ended copy's mark is held while its slices are put in order, so that no other
    // copy looking at the same time does it twice.
    std::vector<std::unique_ptr<platform::LockFile>> ended;
    QDateTime lastAlive;
    QDateTime launched;
    for (const QString& mark : HMAliveMark::marksBeside(myTrackerPath)) {
        if (mark == myOwnMark)
            continue;
        auto held = std::make_unique<platform::LockFile>(mark);
        const platform::LockFile::Found found = held->claim();
        if (found == platform::LockFile::Found::Held)
            return false; // another copy runs
        if (found == platform::LockFile::Found::Created) {
            held->releaseAndRemoveIfLast(); // put in order by another copy just now
            continue;
        }
        // Copies found ended together died together (a power cut): the latest mark serves.
        const QDateTime itsMark = HMAliveMark::lastMark(mark);
        const QDateTime itsLaunch = HMAliveMark::launchOf(mark);
        if (!lastAlive.isValid() || itsMark > lastAlive)
            lastAlive = itsMark;
        if (!launched.isValid() || itsLaunch < launched)
            launched = itsLaunch;
        ended.push_back(std::move(held));
    }
    if (ended.empty())
        return false;
    Models::Session()->StopSlicesLeftRunning(lastAlive, launched);
    for (const auto& mark : ended)
        mark->releaseAndRemoveIfLast();
    return true;
}

void HMEndedCopies::watch()
{
    if (!myTimer) {
        myTimer = std::make_unique<platform::Timer>([this] { lookAgain(); });
        myTimer->setPeriod(qint64(kLookSeconds) * 1000);
    }
    myTimer->setMode(platform::Timer::Mode::Multiple);
}

void HMEndedCopies::lookAgain()
{
    try {
        putInOrder();
        myFailing = false;
    } catch (const std::exception&) {
        if (std::exchange(myFailing, true))
            return;
        OVLog::process(std::current_exception(), QStringLiteral("HMEndedCopies.lookAgain"), false);
    }
}
