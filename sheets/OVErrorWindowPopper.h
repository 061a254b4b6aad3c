#pragma once

#include "core/OVLogEventHandler.h"

// The log sink that shows the user the entries meant for them in the error window: entries
// at or above its level ("ErrorWindowLevel": 3 warnings and errors, 4 errors only), those of
// level 5 and above only in debug mode, and never a message the user chose not to see again.
// Registered as "ErrorWindowPopper".
class OVErrorWindowPopper final : public OVLogEventHandler {
public:
    // Takes its level from "ErrorWindowLevel"; unset or 0 gives 3.
    OVErrorWindowPopper();

    static QString kName() { return QStringLiteral("ErrorWindowPopper"); }

    // Stores the level under "ErrorWindowLevel", then takes it; a failed store changes
    // nothing.
    void setLevel(int level);

    bool showUnexpectedErrorsOnlyWhenDebugging = true;

protected:
    QString myName() const override { return kName(); }
    void report(const OVLogEntry& entry) override;

private:
    // While an entry is on its way to the error window: a failure there is logged, and that
    // entry does not come back to the window.
    bool m_reporting = false;
};
