#include "core/OVDate.h"

#include "core/OVLog.h"
#include "platform/DateText.h"
#include "platform/LocalDay.h"
#include "platform/RuntimeException.h"

#include <QRegularExpression>
#include <QStringList>

namespace DateText = platform::DateText;
namespace LocalDay = platform::LocalDay;

namespace {

// Fixed English names, whatever the system's language: RFC-822 text is read by machines.
const QStringList kWeekdays =
    QStringLiteral("Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday").split(u',');
const QStringList kMonths =
    QStringLiteral("January,February,March,April,May,June,July,August,September,October,November,December")
        .split(u',');
const QStringList kMonthAbbreviations =
    QStringLiteral("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec").split(u',');

QString weekdayName(const QDateTime& date)
{
    return kWeekdays.at(DateText::dayOfWeek(date) - 1);
}

} // namespace

OVDate::OVDate() : m_date(std::make_shared<QDateTime>(DateText::now()))
{
}

OVDate::OVDate(std::shared_ptr<QDateTime> date) : m_date(std::move(date))
{
}

const QDateTime& OVDate::held() const
{
    return platform::deref(m_date.get(), "date");
}

QString OVDate::toString() const
{
    if (!m_date)
        return QStringLiteral("Unknown date");
    try {
        switch (myFormat) {
        case 0:
            return DateText::abbreviatedDate(held());
        case 1:
            return relativeDateString(false);
        case 2:
            return DateText::sqlDateTime(held());
        case 3:
            return DateText::abbreviatedDate(held()) + u' ' + DateText::shortTime(held());
        case 4:
            return relativeDateString(true);
        default:
            return {};
        }
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVDate.operator_convert"), false);
    }
    return {};
}

void OVDate::parseSQL(const QString& text)
{
    held();
    *m_date = DateText::fromSqlDateTime(text);
}

bool OVDate::parseRFC822(const QString& text)
{
    static const QRegularExpression dayNamePrefix(QStringLiteral("^(\\D{3,3}, )?(.*)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datePattern(
        QStringLiteral("(\\d{1,2}) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\\d{2,4}) (.*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression timePattern(QStringLiteral("(\\d{2,2}):(\\d{2,2}):(\\d{2,2})"));

    const QRegularExpressionMatch prefixed = dayNamePrefix.match(text);
    if (!prefixed.hasMatch())
        return false;
    const QRegularExpressionMatch found = datePattern.match(prefixed.captured(prefixed.lastCapturedIndex()));
    if (!found.hasMatch())
        return false;

    const QDateTime& date = held();
    int year = found.captured(3).toInt();
    if (year < 100)
        year += year > 59 ? 1900 : 2000;
    // Fields are written one by one, as on the framework's date, so a day past the month's
    // end runs on into the next month instead of failing.
    QDate day = QDate(year, getMonthAsDigit(found.captured(2)), 1).addDays(found.captured(1).toInt() - 1);
    QTime timeOfDay = date.time();
    const QRegularExpressionMatch time = timePattern.match(found.captured(4));
    if (time.hasMatch()) {
        const int seconds =
            time.captured(1).toInt() * 3600 + time.captured(2).toInt() * 60 + time.captured(3).toInt();
        day = day.addDays(seconds / 86400);
        timeOfDay = QTime(0, 0).addSecs(seconds % 86400);
    }
    // Read as the stored text of that wall time is: the held date's offset belongs to its own
    // moment, and Qt would take a time the clocks skip as no moment.
    *m_date = DateText::resolveOne(day, timeOfDay, DateText::Resolution::relativeToBefore());
    return true;
}

QString OVDate::RFC822() const
{
    const QDateTime& date = held();
    return QStringList{weekdayName(date).left(3),
                       QString::number(date.date().day()),
                       kMonths.at(date.date().month() - 1).left(3),
                       QString::number(date.date().year()),
                       DateText::longTime(date),
                       QString::number(timezoneCode())}
        .join(u' ');
}

int OVDate::getMonthAsDigit(const QString& name) const
{
    for (qsizetype i = 0; i < kMonthAbbreviations.size(); ++i) {
        if (kMonthAbbreviations.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

QString OVDate::relativeDateString(bool longTime) const
{
    const QDateTime& date = held();
    const QString time = longTime ? DateText::longTime(date) : DateText::shortTime(date);
    const QDateTime now = DateText::now();
    // Calendar days, not 86400 seconds: a day of 23 or 25 hours would take a time of today
    // for yesterday's, or one of the day before.
    const QDateTime yesterday = LocalDay::first(now.date().addDays(-1));
    const QDateTime weekBefore = LocalDay::first(now.date().addDays(-7));

    // Compared as the texts the user sees, as the program always did.
    const QString day = DateText::shortDate(date);
    if (day == DateText::shortDate(now))
        return QStringLiteral("Today, ") + time;
    if (day == DateText::shortDate(yesterday))
        return QStringLiteral("Yesterday, ") + time;
    if (date > weekBefore)
        return weekdayName(date) + QStringLiteral(", ") + time;
    return DateText::abbreviatedDate(date) + QStringLiteral(", ") + time;
}

int OVDate::timezoneCode() const
{
    return gmtOffsetSeconds() / 3600;
}

int OVDate::gmtOffsetSeconds() const
{
    return DateText::now().offsetFromUtc();
}
