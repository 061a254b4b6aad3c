#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

// A date with a display format: the texts the tag list shows for a last use ("Today, 9:41
// AM"), the stored SQL form, and RFC-822-style text read and written. The date object is
// shared, not copied: parsing changes the caller's date too. A nil date shows as
// "Unknown date".
class OVDate {
public:
    // Holds a new date of the current date and time.
    OVDate();
    // Holds the given date itself; it may be nil.
    explicit OVDate(std::shared_ptr<QDateTime> date);
    virtual ~OVDate() = default;

    // 0 abbreviated date, 1 relative with the short time, 2 SQL date-time, 3 abbreviated date
    // and short time, 4 relative with the long time; any other code shows empty text.
    void setFormat(int format) { myFormat = format; }
    // Never raises: a failure becomes a log entry and the text is empty.
    QString toString() const;
    std::shared_ptr<QDateTime> date() const { return m_date; }

    // Raises UnsupportedFormatException for text that is not an SQL date-time, and
    // NilObjectException on a nil date.
    void parseSQL(const QString& text);
    // Reads day, month abbreviation, year and, when it has two-digit fields, the time of day;
    // the zone text is not read. False, leaving the date as it was, when no date is found.
    bool parseRFC822(const QString& text);
    // "Thu 5 Mar 2009 14:07:09 -5": English day and month, the long time and the offset from
    // GMT in whole hours.
    QString RFC822() const;
    // 1 to 12 for "Jan" to "Dec", 0 for anything else.
    int getMonthAsDigit(const QString& name) const;

protected:
    // "Today, ", "Yesterday, ", a weekday within the past week or the abbreviated date, then
    // ", " and the time.
    QString relativeDateString(bool longTime) const;
    // The system's offset from GMT in whole hours, truncated toward zero.
    int timezoneCode() const;
    // The system's offset from GMT in seconds, now.
    virtual int gmtOffsetSeconds() const;

private:
    const QDateTime& held() const;

    std::shared_ptr<QDateTime> m_date;
    int myFormat = 0;
};
