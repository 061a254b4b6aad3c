/*
 * Holds the program-wide log state in one function-local static: the bug report address, the named
 * sinks and the application log, which is made on first use. It also gives the entry points for
 * logging, assertions and exception handling. Sinks are found by name without regard to case.
 */
#include "core/OVLog.h"

#include "core/OVAppLog.h"
#include "core/OVDisplayPrefs.h"
#include "core/OVEventGlobals.h"
#include "core/OVException.h"
#include "core/OVLogEntry.h"
#include "core/OVLogEventHandler.h"
#include "platform/DateText.h"
#include "platform/LocalizedText.h"
#include "platform/TextDictionary.h"

namespace OVLog {

namespace {

struct LogState {
    QString bugReportAddress;
    QList<std::pair<QString, std::shared_ptr<OVLogEventHandler>>> handlers;
    std::unique_ptr<OVAppLog> appLog;
};

LogState& state()
{
    static LogState s;
    return s;
}

// Compares without case, so "File" and "file" find the same sink; -1 when none matches.
qsizetype handlerIndex(const QString& name)
{
    const auto& handlers = state().handlers;
    for (qsizetype i = 0; i < handlers.size(); ++i) {
        if (handlers[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void AddLogEntry(const QString& message, int level)
{
    // Every level at or below Debug, including 0 and negative ones, is dropped unless debug mode
    // is on.
    if (level <= OVLogLevel::Debug && !debugMode())
        return;
    OVLogEntry(message, level).broadcast();
}

void AddDebugEntry(const QString& message)
{
    AddLogEntry(message, OVLogLevel::Debug);
}

std::shared_ptr<OVLogEntry> makeLogEntry(const QString& message, int level)
{
    return std::make_shared<OVLogEntry>(message, level);
}

void assertThat(bool condition, const QString& message, int level)
{
    OVAssertion assertion;
    assertion.test(condition, message, level, true);
}

void process(std::exception_ptr error, const QString& location, bool reraise)
{
    try {
        // Rethrowing is how the stored exception's type is told apart; each catch below then sees
        // it as its own type.
        std::rethrow_exception(error);
    } catch (const platform::ThreadEndException&) {
        throw;
    } catch (OVException& ovError) {
        // The location goes onto the caught object itself, so the bare throw below carries it on.
        ovError.addLocation(location);
        if (reraise)
            throw;
        ovError.handle(std::current_exception());
    } catch (...) {
        // With reraise it is this wrapper, holding the original and the location, that propagates.
        OVException wrapped(std::current_exception(), location);
        if (reraise)
            throw wrapped;
        wrapped.handle();
    }
}

void reraise(std::exception_ptr error, const QString& location)
{
    process(std::move(error), location, true);
    // process always raises when asked to; this only satisfies the compiler.
    std::terminate();
}

bool HandleUnhandledException(std::exception_ptr error)
{
    QString location = kUntrapped();
    try {
        std::rethrow_exception(error);
    } catch (const OVException& ovError) {
        // An OVException that already has a call stack gets an empty location instead of the
        // untrapped one; anything else keeps it.
        if (!ovError.callStack().isEmpty())
            location.clear();
    } catch (...) {
    }
    process(error, location, false);
    return true;
}

OVAppLog& log()
{
    auto& appLog = state().appLog;
    if (!appLog)
        appLog = std::make_unique<OVAppLog>();
    return *appLog;
}

void AddHandler(const std::shared_ptr<OVLogEventHandler>& sink)
{
    if (!sink)
        return;
    const QString name = sink->name();
    auto& handlers = state().handlers;
    const qsizetype index = handlerIndex(name);
    // A sink named like one already registered replaces it in place and keeps its position.
    if (index >= 0)
        handlers[index].second = sink;
    else
        handlers.append({name, sink});
}

std::shared_ptr<OVLogEventHandler> handler(const QString& name)
{
    const qsizetype index = handlerIndex(name);
    return index < 0 ? nullptr : state().handlers[index].second;
}

void RemoveHandler(const QString& name)
{
    const qsizetype index = handlerIndex(name);
    if (index < 0)
        return;
    // The local copy keeps the sink alive through stopListening, even when the list held its last
    // reference.
    auto sink = state().handlers[index].second;
    OVEventGlobals::stopListening(sink.get());
    state().handlers.removeAt(index);
}

bool debugMode()
{
    return OVDisplayPrefs::value(QStringLiteral("debugMode")).toBool();
}

void setDebugMode(bool on)
{
    OVDisplayPrefs::setValue(QStringLiteral("debugMode"), on);
}

QString bugReportAddress()
{
    return state().bugReportAddress;
}

void setBugReportAddress(const QString& address)
{
    state().bugReportAddress = address;
}

QString fillintheBlanks(const QString& templateText, const QStringList& values)
{
    // e.g. the single value "a|b" fills \1 with a and \2 with b; two or more values are used as
    // given.
    if (values.size() == 1 && values.first().contains(QLatin1Char('|')))
        return platform::fillBlanks(templateText, values.first().split(QLatin1Char('|')));
    return platform::fillBlanks(templateText, values);
}

QString kUntrapped()
{
    return platform::localized("OVLog.kUntrapped", "an untrapped location");
}

void debugBeep()
{
}

QString longTimeText(const QDateTime& when)
{
    return platform::DateText::longTime(when);
}

} // namespace OVLog
