/*
 * Sends a log entry to the error window only when it passes every check in turn, and keeps the
 * window's level in the display preferences.
 */
#include "sheets/OVErrorWindowPopper.h"

#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "sheets/OVErrorWindow.h"
#include "sheets/OVLogInterfaceGlobals.h"

namespace {
const QString kLevelKey = QStringLiteral("ErrorWindowLevel");

int storedLevel()
{
    const int level = OVModelGlobals::displayPrefsModel()->OVValue(kLevelKey).toInt();
    return level == 0 ? 3 : level;
}
} // namespace

OVErrorWindowPopper::OVErrorWindowPopper() : OVLogEventHandler(storedLevel())
{
}

void OVErrorWindowPopper::setLevel(int level)
{
    OVModelGlobals::displayPrefsModel()->setOVValue(kLevelKey, level);
    OVLogEventHandler::setLevel(level);
}

void OVErrorWindowPopper::report(const OVLogEntry& entry)
{
    // An entry logged while another is still being told is dropped, so a failure inside the window
    // cannot come back into it.
    if (m_reporting)
        return;
    if (entry.level() < level())
        return;
    // With the level at 3, a level-5 entry outside debug mode stops here unless
    // showUnexpectedErrorsOnlyWhenDebugging was turned off.
    if (entry.level() >= 5 && showUnexpectedErrorsOnlyWhenDebugging && !OVLog::debugMode())
        return;
    if (OVLogInterfaceGlobals::isSkipped(entry.message()))
        return;
    m_reporting = true;
    // Its destructor clears the flag on every way out of report, a thrown exception included.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_reporting};
    try {
        OVErrorWindow::tell(entry);
    } catch (...) {
        // Logged here, while the guard stands, so the failure's own entry stays out of the
        // window instead of failing there again and again.
        OVLog::process(std::current_exception(), QStringLiteral("OVErrorWindowPopper.report"), false);
    }
}
