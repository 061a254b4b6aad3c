#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// Handing an address to the system: web pages to the browser, "mailto:" addresses to the
// user's mail program.
namespace DesktopServices {

// True when the system accepted the address; nothing more is known of the outcome.
bool openUrl(const QUrl& url);
// A "mailto:" address whose subject and body arrive as given: every character that means
// something in an address ("&", "=", "#", "%", line ends) is percent-encoded, so that text
// from a log can neither end the subject early nor add recipients or headers.
QUrl mailUrl(const QString& address, const QString& subject, const QString& body);
bool openMail(const QString& address, const QString& subject, const QString& body);

// Receives every address in place of the system; nullptr puts the system back. On the
// offscreen platform without an opener nothing is opened and the answer is false, so test
// runs never start a browser.
void setUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace DesktopServices

} // namespace platform
