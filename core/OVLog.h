#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

class OVAppLog;
class OVLogEntry;
class OVLogEventHandler;
class QDateTime;

// Log levels shared by entries, exceptions and sinks.
namespace OVLogLevel {
constexpr int Debug = 1;
constexpr int Status = 2;
constexpr int Warning = 3;
constexpr int Error = 4;
constexpr int Developer = 5;
constexpr int Unclassified = 6;
constexpr int Fatal = 7;
} // namespace OVLogLevel

// The log and error operations of the whole program.
namespace OVLog {

// Sends an entry through the application log; levels 1 and below only in debug mode.
void AddLogEntry(const QString& message, int level = OVLogLevel::Status);
void AddDebugEntry(const QString& message);
// Makes an entry without the debug filter and without sending it; the caller completes it.
std::shared_ptr<OVLogEntry> makeLogEntry(const QString& message, int level);

// Raises an OVAssertion carrying the message and level when the condition is false.
void assertThat(bool condition, const QString& message, int level);

// The exception convention: the thread-ending exception passes unchanged; an OVException
// gets the location added to its trail; anything else is wrapped in a new OVException with
// the location. Then it is raised again, or with reraise false handled into a log entry.
void process(std::exception_ptr error, const QString& location, bool reraise = true);
// process with reraise true, for callers whose compiler must know that control ends here.
[[noreturn]] void reraise(std::exception_ptr error, const QString& location);

// The last chance for an exception that escaped every guard; logs it and answers true.
bool HandleUnhandledException(std::exception_ptr error);

OVAppLog& log();

void AddHandler(const std::shared_ptr<OVLogEventHandler>& sink);
std::shared_ptr<OVLogEventHandler> handler(const QString& name);
void RemoveHandler(const QString& name);

bool debugMode();
void setDebugMode(bool on);

QString bugReportAddress();
void setBugReportAddress(const QString& address);

// "\1", "\2"... in the template become the values, as platform::fillBlanks fills them; one
// value holding "|" stands for several.
QString fillintheBlanks(const QString& templateText, const QStringList& values);

QString kUntrapped();
void debugBeep();

// The time of day in the user's long time format, as log lines show it.
QString longTimeText(const QDateTime& when);

} // namespace OVLog
