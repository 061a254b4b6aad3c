#pragma once

#include "platform/RuntimeException.h"
#include "platform/TextDictionary.h"

#include <QStringList>
#include <QVariant>
#include <exception>
#include <optional>

// The program's exception: a level, a report flag, the trail of locations it passed
// through, and the foreign exception it wraps, if any. Code passes it on with
// OVLog::process, which adds each catcher's location, and ends its life with handle().
class OVException : public platform::RuntimeException {
public:
    OVException();
    explicit OVException(const QString& message);
    OVException(std::exception_ptr originalException, const QString& location, const QString& message = {});
    ~OVException() override;

    QString typeName() const override { return QStringLiteral("OVException"); }

    void addLocation(const QString& location);
    void addNamedParameter(const QString& name, const QVariant& value);
    // Nil when nothing is stored under the name.
    QVariant namedParameter(const QString& name) const;

    // The stored level, or the subclass's answer while 0 is stored.
    int level() const;
    void setLevel(int level);
    // The flag once set; until then, true exactly above level 4.
    bool report() const;
    void setReport(bool report);
    void setSuppressDebugInfo(bool suppress) { mySuppressDebugInfo = suppress; }

    // The text a log entry of this exception carries, with debug details where they belong.
    QString FullMessage() const;
    // Ends the exception as a log entry of its level, or quits the program at level 7 or
    // when it wraps a QuittingNow. The entry's "err" is self when given (the thrown object,
    // with its own class), else a copy.
    void handle(std::exception_ptr self = nullptr);

    // The wrapped exception when it is one of the framework's run-time kinds, else nil.
    const platform::RuntimeException* originalRuntimeException() const;
    // The wrapped exception's message; "" when nothing is wrapped.
    QString originalMessage() const;
    // What a failure says of itself: the message of the framework's kinds and ours, the text of
    // a standard exception; "" for anything else or nothing.
    static QString messageOf(const std::exception_ptr& error);
    bool wrapsQuittingNow() const;

    static QString errMessage();
    static QString kError();
    static QString kWarning();

    // The exception this one wraps; null when none.
    std::exception_ptr originalException;
    // The trail: the locations the exception passed through, first added first.
    QStringList stack;

protected:
    // Hooks for subclasses; unanswered they give 0 or "".
    virtual int getErrorLevel() const { return 0; }
    virtual QString getErrorType() const { return {}; }
    virtual QString getfullmessage() const { return {}; }
    // C++ does not dispatch to a subclass while the base is being built, so a subclass that
    // answers getErrorLevel calls this at the end of its own constructor.
    void adoptHookLevel();

    QString fullStackTrace() const;

    bool mySuppressDebugInfo = false;
    platform::TextDictionary parameters;

private:
    QString errorType() const;

    int myLevel = 0;
    std::optional<bool> myReport;
};

// An error meant for the user: level 4, its message always shown bare.
class OVError : public OVException {
public:
    OVError(const QString& message, bool report);
    QString typeName() const override { return QStringLiteral("OVError"); }
};

// An error meant for the user about a step that cannot be taken now but can be once the user
// has done something first (closed an editor): whatever recorded the step keeps it, to be
// tried again.
class OVNotNow final : public OVError {
public:
    explicit OVNotNow(const QString& message) : OVError(message, false) {}
    QString typeName() const override { return QStringLiteral("OVNotNow"); }
};

// The exception of a failed check; OVLog::assertThat raises it.
class OVAssertion final : public OVException {
public:
    OVAssertion() { setLevel(0); }
    QString typeName() const override { return QStringLiteral("OVAssertion"); }

    // Sets the message and level; a false condition raises this assertion, or with raise
    // false logs it at once.
    void test(bool condition, const QString& message, int level, bool raise);

protected:
    QString getErrorType() const override { return QStringLiteral("FailedAssertion"); }
    QString getfullmessage() const override { return message(); }
};
