#include "appwindows/OVTipsSchedule.h"

#include "appwindows/OVTips.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"

#include <cmath>

namespace {

const QString kLastTipDisplay = QStringLiteral("OVLastTipDisplay");

} // namespace

OVTipsSchedule::OVTipsSchedule(int days) : OVSchedulePeriod(QStringLiteral("OVTipsSchedule"))
{
    setPeriod(900);
    setAccuracy(180.0);
    setOffTimeTriggersAction(true);
    setTipFrequency(days);
}

void OVTipsSchedule::Action()
{
    const auto prefs = OVModelGlobals::displayPrefsModel();
    double last = prefs->OVValue(kLastTipDisplay).toDouble();
    if (!std::isfinite(last))
        last = 0;
    const double now = platform::DateText::totalSeconds(platform::Clock::current().now());
    // A last display later than now is no moment a tip was shown (the clock went back, or
    // the value is damaged); counting from it could hold tips back for ever, so the wait
    // starts again from now.
    if (last > now) {
        prefs->setOVValue(kLastTipDisplay, now);
        return;
    }
    // In 64 bits: days times 86400 leaves 32 bits above 24855 days.
    const double threshold = static_cast<double>(static_cast<qint64>(myTipFrequency) * 24 * 60 * 60);
    if (now - last > threshold) {
        OVTips::ShowNextTip(false);
        prefs->setOVValue(kLastTipDisplay, now);
    }
}
