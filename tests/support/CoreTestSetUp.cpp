// Test programs on the core floor and above: an OVException is described with its trail.
#include "core/OVException.h"
#include "support/FloorSetUp.h"

namespace {

std::optional<QString> describeOVException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OVException& e) {
        // A wrapped exception keeps its own text; the trail says where it passed.
        const QString message = e.message().isEmpty() ? e.originalMessage() : e.message();
        return e.typeName() + QStringLiteral(": ") + message + QStringLiteral(" [") +
               e.stack.join(QStringLiteral(" < ")) + QLatin1Char(']');
    } catch (...) {
        return std::nullopt;
    }
}

const bool registered = (testsupport::addExceptionDescriber(describeOVException), true);

} // namespace
