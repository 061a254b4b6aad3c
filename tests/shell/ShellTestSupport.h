#pragma once

#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "shell/BuildSettings.h"

#include <QByteArray>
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

// A user's own settings, as a first run may find them beside it, and a line that is not text
// to append when the file is to be damaged.
inline const QByteArray kUsersSettings =
    "TagTextSize\n24\nTagColorOff\n255\nTagColorOn\n65280\nStopTagsOnSleep\nfalse\n";
inline const QByteArray kNotTextLine = "City\nCaf\xe9\n";

// Whether a settings model holds the user's own settings, with the first-run value where the
// user had none.
inline bool holdsTheUsersSettings(const OVModel& settings, QString& whyNot)
{
    const QList<std::pair<QString, QString>> expected{{"TagTextSize", "24"},
                                                      {"TagColorOff", "255"},
                                                      {"TagColorOn", "65280"},
                                                      {"StopTagsOnSleep", "false"},
                                                      {"interruptOnScreenSaver", "false"}};
    for (const auto& [key, value] : expected) {
        const QString held = settings.OVValue(key).toString();
        if (held != value)
            whyNot +=
                key + QStringLiteral(" is ") + held + QStringLiteral(", not ") + value + QLatin1Char(' ');
    }
    return whyNot.isEmpty();
}

} // namespace shelltest
