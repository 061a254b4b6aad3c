#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>

namespace platform {

// The framework's run-time exception: a message and the call stack recorded when it was
// raised (empty unless the raiser recorded one). Its kinds below are raised where the
// framework would raise them, never as a null dereference.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {});
    ~RuntimeException() override;

    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    // The framework's recorded call stack; our code records none, so it is empty unless set.
    const QStringList& callStack() const { return m_callStack; }
    void setCallStack(const QStringList& stack) { m_callStack = stack; }
    // The class name, as error texts show it.
    virtual QString typeName() const { return QStringLiteral("RuntimeException"); }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QStringList m_callStack;
    QByteArray m_what;
};

#define HM_RUNTIME_KIND(Name)                                                                                \
    class Name : public RuntimeException {                                                                   \
    public:                                                                                                  \
        using RuntimeException::RuntimeException;                                                            \
        QString typeName() const override { return QStringLiteral(#Name); }                                  \
    };

HM_RUNTIME_KIND(NilObjectException)
HM_RUNTIME_KIND(IllegalCastException)
HM_RUNTIME_KIND(OutOfBoundsException)
HM_RUNTIME_KIND(RegExException)
HM_RUNTIME_KIND(StackOverflowException)
HM_RUNTIME_KIND(TypeMismatchException)
HM_RUNTIME_KIND(OutOfMemoryException)
HM_RUNTIME_KIND(KeyNotFoundException)
HM_RUNTIME_KIND(XmlDomException)
HM_RUNTIME_KIND(XmlException)
HM_RUNTIME_KIND(XmlReaderException)
HM_RUNTIME_KIND(ThreadEndException)
HM_RUNTIME_KIND(FunctionNotFoundException)
HM_RUNTIME_KIND(IOException)

#undef HM_RUNTIME_KIND

// Raises NilObjectException when the pointer is null; the framework's guard before a call.
template <typename T> T& deref(T* object, const char* what = "object")
{
    if (!object)
        throw NilObjectException(QStringLiteral("nil %1").arg(QLatin1String(what)));
    return *object;
}

} // namespace platform
