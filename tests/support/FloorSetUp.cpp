/*
 * Keeps three process-wide registries, which static objects in each floor's set-up file fill and
 * the test main and test support read. Each list is a function-local static, so a registration
 * made from another file's static initializer finds the list already built, whatever order the
 * files initialize in. Each run loop calls the entries in the order they were added.
 */
#include "support/FloorSetUp.h"

#include <QList>

namespace testsupport {

namespace {

struct ProcessSetUp {
    std::function<void()> before;
    std::function<void()> after;
};

QList<ProcessSetUp>& processSetUps()
{
    static QList<ProcessSetUp> theSetUps;
    return theSetUps;
}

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

void addProcessSetUp(std::function<void()> before, std::function<void()> after)
{
    processSetUps().append({std::move(before), std::move(after)});
}

void runProcessSetUpsBeforeApplication()
{
    for (const ProcessSetUp& setUp : std::as_const(processSetUps()))
        setUp.before();
}

void runProcessSetUpsAfterApplication()
{
    for (const ProcessSetUp& setUp : std::as_const(processSetUps()))
        setUp.after();
}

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
        // The first describer that returns a value wins, and later ones are never asked.
        if (std::optional<QString> text = describe(error))
            return text;
    }
    return std::nullopt;
}

} // namespace testsupport
