#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace testsupport {

// The process's local time zone while it lives (an Olson name such as "America/Santiago"),
// then the zone it found. Dates of local time made while it lives belong to that zone: make
// the clock's moments after it.
class LocalZone final {
public:
    explicit LocalZone(const char* zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~LocalZone()
    {
        if (m_old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        ::tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray m_old;
};

} // namespace testsupport
