#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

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

// Hears what was missing when an address could not be opened, in words for the user.
using CannotOpen = std::function<void(const QString& missing)>;
// Hands the address to the desktop's opener ("xdg-open"), which starts the browser or
// whatever program the desktop keeps for it, and waits for its answer without blocking.
// When the address cannot be opened, cannotOpen hears why: at once when there is no opener,
// later, from the event loop, when the opener found no program for it or failed. The cursor
// is busy until the page shows, as far as that can be told, or what cannotOpen shows is up.
void open(const QUrl& url, CannotOpen cannotOpen);
// As open, and a failure is shown to the user in a message that names the address and
// what was missing.
void openOrTell(const QUrl& url);
// The message openOrTell shows.
QString cannotOpenMessage(const QUrl& url, const QString& missing);

// Receives every address in place of the system; nullptr puts the system back. On the
// offscreen platform without an opener nothing is opened and the answer is false, so test
// runs never start a browser.
void setUrlOpener(std::function<bool(const QUrl&)> opener);
// The folders searched for the desktop's opener in place of PATH; an empty list is a
// machine without one, nullopt puts PATH back (which the offscreen platform never searches).
void setOpenerFolders(std::optional<QStringList> folders);

QString kNoOpener();
QString kNoProgram();
QString kOpenerFailed();
QString kCannotOpen();

} // namespace DesktopServices

} // namespace platform
