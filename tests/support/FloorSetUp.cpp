#include "support/FloorSetUp.h"

#include <QList>

namespace testsupport {

namespace {

QList<std::function<void()>>& setUps()
{
    static QList<std::function<void()>> theSetUps;
    return theSetUps;
}

QList<ExceptionDescriber>& describers()
{
    static QList<ExceptionDescriber> theDescribers;
    return theDescribers;
}

} // namespace

void addPerTestSetUp(std::function<void()> setUp)
{
    setUps().append(std::move(setUp));
}

void runPerTestSetUps()
{
    for (const auto& setUp : std::as_const(setUps()))
        setUp();
}

void addExceptionDescriber(ExceptionDescriber describe)
{
    describers().append(std::move(describe));
}

std::optional<QString> describeByFloor(std::exception_ptr error)
{
    for (const auto& describe : std::as_const(describers())) {
        if (std::optional<QString> text = describe(error))
            return text;
    }
    return std::nullopt;
}

} // namespace testsupport
