#pragma once

#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/BuildSettings.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace shelltest {

// A log sink that keeps every entry from the debug level up, with its level.
class LogRecorder final : public OVLogEventHandler {
public:
    LogRecorder() : OVLogEventHandler(1) {}

    QList<std::pair<int, QString>> entries;

    // The entries whose message contains the text.
    QList<std::pair<int, QString>> containing(const QString& text) const
    {
        QList<std::pair<int, QString>> found;
        for (const auto& entry : entries) {
            if (entry.second.contains(text))
                found.append(entry);
        }
        return found;
    }

protected:
    void report(const OVLogEntry& entry) override { entries.append({entry.level(), entry.message()}); }
};

// Fresh, empty display preferences with no file behind them.
inline std::shared_ptr<OVModel> freshDisplayPrefs()
{
    auto prefs = std::make_shared<OVModel>();
    OVModelGlobals::setModel(QString::fromLatin1(OVModelGlobals::kDisplayPrefsName), prefs);
    return prefs;
}

inline BuildSettings::Version build(int major, int minor, int bugFix, int stage, int nonRelease = 0)
{
    return BuildSettings::Version{major, minor, bugFix, stage, nonRelease};
}

} // namespace shelltest
