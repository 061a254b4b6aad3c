#pragma once

#include "records/OVSchedule.h"

#include <QDateTime>

// A schedule whose test comes true once every Period seconds, measured from the tick that
// ran the job. Time spent asleep is handled by one of three policies: the period starts
// again when the wake delay ends (ResetTimerOnWake), the time asleep does not count
// (OffTimeTriggersAction false), or it counts and an expired period fires at once (the
// default). A clock set back holds the job until it reaches the last action plus a period.
class OVSchedulePeriod : public OVSchedule {
public:
    explicit OVSchedulePeriod(const QString& name = QStringLiteral("Untitled OVSchedulePeriod"));

    int Period() const { return myPeriod; }
    void setPeriod(int seconds) { myPeriod = seconds; }
    // True also clears OffTimeTriggersAction; false leaves it as it is.
    void setResetTimerOnWake(bool reset);
    void setOffTimeTriggersAction(bool triggers) { myOffTimeTriggersAction = triggers; }
    // The next action comes one full period from now.
    void Restart();
    // A full period has passed on the wall clock since the last action, whether or not a tick
    // has come since to run the next one.
    bool isDue() const { return nowSeconds() - myLastAction >= myPeriod; }

protected:
    // Raised at every tick while the clock reads earlier than the last action.
    virtual void DateChanged(const QDateTime& /*lastAction*/) {}

    // The period test and the wake policy are this class's own.
    void ComputerWasOff(double gapSeconds) final;
    bool GetTestResult() final;

private:
    int myPeriod = 0;
    double myLastAction = 0;
    bool myResetOnWake = false;
    bool myOffTimeTriggersAction = true;
};
