/*
 * Sends each exception that reaches the last-chance handler to the live collector, or fails the
 * test when no collector lives. A function-local static pointer names the current collector. The
 * constructor sets it, and the destructor clears it only while it still points at that object.
 * watch installs the witness, which asks the floors' describers for a message first and falls back
 * to the exception's own text.
 */
#include "support/ExpectedUnhandledExceptions.h"

#include "platform/RuntimeException.h"
#include "platform/UnhandledException.h"
#include "support/FloorSetUp.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Returns a reference so that the constructor and destructor can assign the slot itself.
ExpectedUnhandledExceptions*& expecting()
{
    static ExpectedUnhandledExceptions* current = nullptr;
    return current;
}

QString describe(std::exception_ptr error)
{
    // A floor's describer is asked first, so its fuller text takes precedence over the generic
    // clauses below.
    if (std::optional<QString> text = describeByFloor(error))
        return *text;
    try {
        std::rethrow_exception(error);
    } catch (const platform::RuntimeException& e) {
        return e.typeName() + QStringLiteral(": ") + e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an exception of unknown type");
    }
}

} // namespace

ExpectedUnhandledExceptions::ExpectedUnhandledExceptions()
{
    // A second collector is reported but still takes the slot; the first then finds the slot is
    // not its own when it goes, and leaves it alone.
    if (expecting())
        ADD_FAILURE() << "expected unhandled exceptions are already being collected";
    expecting() = this;
}

ExpectedUnhandledExceptions::~ExpectedUnhandledExceptions()
{
    if (expecting() == this)
        expecting() = nullptr;
}

void ExpectedUnhandledExceptions::watch()
{
    platform::setUnhandledExceptionWitness([](std::exception_ptr error) {
        const QString message = describe(error);
        if (ExpectedUnhandledExceptions* collector = expecting()) {
            collector->m_messages.append(message);
            return;
        }
        ADD_FAILURE() << "An exception the test did not expect reached the last-chance handler: "
                      << message.toStdString();
    });
}

} // namespace testsupport
