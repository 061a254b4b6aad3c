#pragma once

#include "core/OVCrashWatcher.h"

// The program's crash watcher: when another copy of Hourmark runs on the same data, it asks
// the user whether to quit this copy or to let it run. Made by the application's Open with
// OVCrashWatcher::start<BasicCrashWatcher>().
class BasicCrashWatcher final : public OVCrashWatcher {
public:
    BasicCrashWatcher();

    static QString kMessage();
    static QString kExplanation();
    static QString kButtonQuit();
    static QString kButtonLetMeIn();

protected:
    // True lets this copy run. Asks the user unless several copies are allowed; only
    // "Let Me Into This Copy" lets it in, so a question that went away unanswered (closed
    // by the window manager, ended by a signal) quits this copy.
    bool SecondInstanceOpened(bool allowMultiples) override;
};
