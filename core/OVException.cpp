/*
 * Carries a program failure from where it is raised to its end as a log entry or a quit. A level,
 * read from the stored value or from the subclass's hook, decides the report default, how much
 * detail the message shows and whether handle() logs or quits. The wrapped foreign exception, kept
 * as an exception_ptr and reached by rethrowing it, supplies the message, type word and call stack
 * when present. OVError and OVAssertion fix their level and message in their own ways.
 */
#include "core/OVException.h"

#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/QuittingNow.h"
#include "platform/ApplicationQuit.h"
#include "platform/LocalizedText.h"

#include <typeinfo>

namespace {

// The class of a wrapped framework exception, as error texts name it.
QString typeWordOf(const platform::RuntimeException* original)
{
    using namespace platform;
    // Checked in this order and the first match wins, so a class deriving from two listed kinds
    // gets the earlier word.
    if (!original)
        return {};
    if (dynamic_cast<const NilObjectException*>(original))
        return QStringLiteral("nilobject");
    if (dynamic_cast<const IllegalCastException*>(original))
        return QStringLiteral("illegalCast");
    if (dynamic_cast<const OutOfBoundsException*>(original))
        return QStringLiteral("outofbounds");
    if (dynamic_cast<const RegExException*>(original))
        return QStringLiteral("regEx");
    if (dynamic_cast<const StackOverflowException*>(original))
        return QStringLiteral("stackOverflow");
    if (dynamic_cast<const TypeMismatchException*>(original))
        return QStringLiteral("typeMismatch");
    if (dynamic_cast<const OutOfMemoryException*>(original))
        return QStringLiteral("outOfMemory");
    if (dynamic_cast<const KeyNotFoundException*>(original))
        return QStringLiteral("KeyNotFound");
    if (dynamic_cast<const XmlDomException*>(original))
        return QStringLiteral("XMLDom");
    if (dynamic_cast<const XmlException*>(original))
        return QStringLiteral("XML");
    if (dynamic_cast<const XmlReaderException*>(original))
        return QStringLiteral("XMLReader");
    return {};
}

} // namespace

OVException::OVException() : OVException(nullptr, QString(), QString())
{
}

OVException::OVException(const QString& message) : OVException(nullptr, QString(), message)
{
}

OVException::OVException(std::exception_ptr original, const QString& location, const QString& message)
    : originalException(std::move(original))
{
    addLocation(location);
    setMessage(message);
    // Every exception starts at level 6, whatever its hooks answer; see adoptHookLevel.
    setLevel(6);
}

OVException::~OVException() = default;

void OVException::adoptHookLevel()
{
    const int hookLevel = getErrorLevel();
    // A hook that answers 0 leaves the default 6 in place.
    setLevel(hookLevel == 0 ? 6 : hookLevel);
}

void OVException::addLocation(const QString& location)
{
    if (!location.isEmpty())
        stack.append(location);
}

void OVException::addNamedParameter(const QString& name, const QVariant& value)
{
    parameters.setValue(name, value);
}

QVariant OVException::namedParameter(const QString& name) const
{
    return parameters.lookup(name);
}

int OVException::level() const
{
    // A stored 0, as OVAssertion's constructor sets, defers to getErrorLevel.
    return myLevel != 0 ? myLevel : getErrorLevel();
}

void OVException::setLevel(int level)
{
    myLevel = level;
}

bool OVException::report() const
{
    // Example: at level 5 with no flag set the exception reports; at level 4 it does not.
    return myReport.value_or(level() > 4);
}

void OVException::setReport(bool report)
{
    myReport = report;
}

const platform::RuntimeException* OVException::originalRuntimeException() const
{
    if (!originalException)
        return nullptr;
    try {
        // Rethrowing is the only way to test the type inside an exception_ptr; the catch by
        // reference yields the stored object itself.
        std::rethrow_exception(originalException);
    } catch (const platform::RuntimeException& e) {
        // The object lives as long as originalException holds it.
        return &e;
    } catch (...) {
        return nullptr;
    }
}

QString OVException::originalMessage() const
{
    return messageOf(originalException);
}

QString OVException::messageOf(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const platform::RuntimeException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

bool OVException::wrapsQuittingNow() const
{
    return dynamic_cast<const QuittingNow*>(originalRuntimeException()) != nullptr;
}

QString OVException::errorType() const
{
    const QString hooked = getErrorType();
    if (!hooked.isEmpty())
        return hooked;
    // Precedence: the subclass's hook, then the wrapped framework kind, then Developer at level 5
    // and Unknown otherwise.
    const QString wrapped = typeWordOf(originalRuntimeException());
    if (!wrapped.isEmpty())
        return wrapped;
    return level() == 5 ? QStringLiteral("Developer") : QStringLiteral("Unknown");
}

QString OVException::fullStackTrace() const
{
    QStringList all = stack;
    const platform::RuntimeException* original = originalRuntimeException();
    // Own trail first, then the wrapped framework exception's call stack. A wrapped foreign
    // exception adds nothing, and with nothing wrapped the exception's own call stack follows.
    // Example: trail a, b and stack c give "a < b < c".
    all += originalException ? (original ? original->callStack() : QStringList()) : callStack();
    return all.join(QStringLiteral(" < "));
}

QString OVException::FullMessage() const
{
    QString text = getfullmessage();
    if (text.isEmpty())
        text = originalException ? originalMessage() : message();
    // Details show above level 4, or at any level in debug mode, unless suppressed as OVError
    // does.
    const bool details = !mySuppressDebugInfo && (level() > 4 || OVLog::debugMode());
    if (!details)
        return text;
    const QString kind = level() == 3 ? kWarning() : kError();
    // Fills \1 to \4 in order, e.g. type Developer and kind error give "There was a Developer
    // error: text trace."
    return OVLog::fillintheBlanks(errMessage(), {errorType(), kind, text, fullStackTrace()});
}

void OVException::handle(std::exception_ptr self)
{
    const QString full = FullMessage();
    // Quitting comes before logging: the message is built but never logged.
    if (level() == 7 || wrapsQuittingNow()) {
        platform::requestQuit(0);
        return;
    }
    // An empty text is dropped unless the level is 6, which is logged even bare.
    if (full.isEmpty() && level() != 6)
        return;
    auto entry = OVLog::makeLogEntry(full, level());
    entry->setReport(report());
    entry->setErr(self ? self : std::make_exception_ptr(*this));
    entry->broadcast();
}

QString OVException::errMessage()
{
    return platform::localized("OVException.errMessage", "There was a \\1 \\2: \\3 \\4.");
}

QString OVException::kError()
{
    return platform::localized("OVException.kError", "error");
}

QString OVException::kWarning()
{
    return platform::localized("OVException.kWarning", "warning");
}

OVError::OVError(const QString& message, bool report) : OVException(message)
{
    setLevel(4);
    // With details suppressed, FullMessage gives the bare message at any level, even in debug
    // mode.
    setSuppressDebugInfo(true);
    setReport(report);
}

void OVAssertion::test(bool condition, const QString& message, int level, bool raise)
{
    // Message and level are set even when the check passes, so the object carries the last test
    // made.
    setMessage(message);
    setLevel(level);
    if (condition)
        return;
    // Throws a copy of this assertion; logging instead passes the message as the location and does
    // not raise.
    if (raise)
        throw *this;
    OVLog::process(std::make_exception_ptr(*this), message, false);
}
