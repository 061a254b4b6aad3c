#pragma once

#include "core/OVEvent.h"

#include <QDateTime>
#include <exception>
#include <optional>

// One entry of the application log: an event named "OVLog" with the named values
// "message", "level" and "err", its time and its report flag.
class OVLogEntry final : public OVEvent {
public:
    // Every entry goes out and is told apart by this name only, so a misspelt name does not compile.
    static constexpr QLatin1String kOVLog{"OVLog"};
    // Its named values, read and written under these keys only.
    static constexpr QLatin1String kMessageParameter{"message"};
    static constexpr QLatin1String kLevelParameter{"level"};
    static constexpr QLatin1String kErrParameter{"err"};

    OVLogEntry(const QString& message, int level);

    QString message() const;
    void setMessage(const QString& message);
    // -1 when no level is stored.
    int level() const;
    void setLevel(int level);
    // The exception the entry reports; null when none.
    std::exception_ptr err() const;
    void setErr(std::exception_ptr error);
    QDateTime time() const { return mytime; }
    void setTime(const QDateTime& time) { mytime = time; }
    // The flag once set; until then, true exactly above level 4.
    bool report() const;
    void setReport(bool report) { myReport = report; }

    bool isStatus() const { return level() == 2; }
    bool isWarning() const { return level() == 3; }
    bool isError() const { return level() == 4; }
    // The entry's time in the long time format, ": " and the message.
    QString logString() const;
    // Sends the entry through the application log.
    void broadcast();

private:
    QDateTime mytime;
    std::optional<bool> myReport;
};

Q_DECLARE_METATYPE(std::exception_ptr)
