#pragma once

#include "core/OVCrashWatcher.h"

#include <QStringList>

#include <functional>

// The program's crash watcher: when another copy of Hourmark seems to be running, it asks
// the user whether to quit this copy or to let it run. Made by the application's Open with
// OVCrashWatcher::start<BasicCrashWatcher>().
class BasicCrashWatcher final : public OVCrashWatcher {
public:
    BasicCrashWatcher();

    // Where the watcher learns which other processes run; tests stand in a list of names.
    // nullptr puts the system's list back.
    using ProcessLister = std::function<QStringList()>;
    static void setProcessLister(ProcessLister lister);

    static QString kMessage();
    static QString kExplanation();
    static QString kButtonQuit();
    static QString kButtonLetMeIn();

protected:
    // True lets this copy run. Asks the user unless several copies are allowed.
    bool SecondInstanceOpened(bool allowMultiples) override;
    QStringList otherProcessNames() const override;
};
