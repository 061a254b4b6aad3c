#include "sheets/WindowHider.h"

#include "platform/AlertWindows.h"
#include "platform/Attention.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/CarbonDeclares.h"

#include <QWidget>
#include <optional>

namespace WindowHider {

namespace {

constexpr qint64 kQuietTicks = 300;

// The tick of the last alert that was not hidden; none yet at launch, so the first alert
// always counts as long after the previous one (the system's tick count since boot did that).
std::optional<qint64>& lastErrorBeep()
{
    static std::optional<qint64> last;
    return last;
}

bool prefIsTrue(const char* key)
{
    return OVModelGlobals::displayPrefsModel()->OVValue(QString::fromLatin1(key)).toBool();
}

} // namespace

qint64 ticks()
{
    return platform::Clock::current().elapsedMs() * 60 / 1000;
}

void forgetLastAlert()
{
    lastErrorBeep().reset();
}

void showAsError(QWidget* window)
{
    if (!window)
        throw platform::NilObjectException(QStringLiteral("WindowHider.showAsError"));
    if (!CarbonDeclares::GetIsAppFrontmost()) {
        if (!prefIsTrue("alertInBG")) {
            window->hide();
            return;
        }
        CarbonDeclares::NotifyStop();
        CarbonDeclares::NotifyStart(QString());
    }
    const qint64 now = ticks();
    const bool quietOver = !lastErrorBeep() || now - *lastErrorBeep() > kQuietTicks;
    if (prefIsTrue("BeepOnError") && quietOver)
        platform::Attention::beep();
    if (!window->isVisible() || quietOver)
        platform::AlertWindows::present(*window);
    lastErrorBeep() = now;
}

} // namespace WindowHider
