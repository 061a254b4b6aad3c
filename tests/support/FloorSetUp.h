#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>

// What a floor's test support adds to every test program that stands on that floor: work
// around the program's application object, once a process, as the program's own launch takes
// it; work before each test (its registries as a fresh process finds them); and a fuller
// description of its exceptions. Each floor's <Floor>TestSetUp.cpp registers its part with a static object,
// and the test programs link the parts of their floor and those below.
namespace testsupport {

// The test main runs each `before` before it makes the application object and each `after`
// once it is made, in the order they were registered.
void addProcessSetUp(std::function<void()> before, std::function<void()> after);
void runProcessSetUpsBeforeApplication();
void runProcessSetUpsAfterApplication();

void addPerTestSetUp(std::function<void()> setUp);
// Runs every registered set-up, in the order they were registered.
void runPerTestSetUps();

// A describer answers for the exceptions it knows and leaves the others (nullopt).
using ExceptionDescriber = std::function<std::optional<QString>(std::exception_ptr)>;
void addExceptionDescriber(ExceptionDescriber describe);
// The first answer of a registered describer; nullopt when none knows the exception.
std::optional<QString> describeByFloor(std::exception_ptr error);

} // namespace testsupport
