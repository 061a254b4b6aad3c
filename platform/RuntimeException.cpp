/*
 * Keeps the message together with its UTF-8 bytes, so what() can return a pointer that outlives
 * each call.
 */
#include "platform/RuntimeException.h"

namespace platform {

RuntimeException::RuntimeException(QString message)
    : m_message(std::move(message)), m_what(m_message.toUtf8())
{
}

RuntimeException::~RuntimeException() = default;

void RuntimeException::setMessage(const QString& message)
{
    m_message = message;
    // Both are reset together, so what() always shows the message that message() returns.
    m_what = message.toUtf8();
}

} // namespace platform
