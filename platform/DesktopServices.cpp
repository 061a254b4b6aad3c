#include "platform/DesktopServices.h"

#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <memory>
#include <utility>

namespace platform::DesktopServices {

namespace {

const QString kOpenerName = QStringLiteral("xdg-open");

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

std::optional<QStringList>& openerFolders()
{
    static std::optional<QStringList> folders;
    return folders;
}

bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

QString encoded(const QString& text, const QByteArray& keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

// The desktop's opener, or empty when this machine has none we may start.
QString openerProgram()
{
    if (const std::optional<QStringList>& folders = openerFolders())
        return folders->isEmpty() ? QString() : QStandardPaths::findExecutable(kOpenerName, *folders);
    if (offscreen())
        return {};
    return QStandardPaths::findExecutable(kOpenerName);
}

// The opener's exit code 3 says it found no program for the address.
QString missingAfter(int exitCode, QProcess::ExitStatus status)
{
    if (status == QProcess::NormalExit && exitCode == 3)
        return kNoProgram();
    return kOpenerFailed().replace(QStringLiteral("\\1"), QString::number(exitCode));
}

// The opener can take seconds to answer (on a desktop without a browser it tries every one
// it knows before it gives up, slower still on a loaded machine), so the user sees a busy
// cursor until the page shows. The browser has it when the opener answers, or as a rule when
// another program's window takes the focus; when the opener fails, the caller shows it or
// says why. A browser the opener starts may keep it running for as long as the browser is
// open, and not every desktop gives the browser's window the focus: the cursor goes after a
// minute in any case.
constexpr qint64 kBusyAtMostMs = 60000;

struct BusyCursor {
    BusyCursor()
    {
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            shown = true;
            focusGone = QObject::connect(gui, &QGuiApplication::applicationStateChanged, gui,
                                         [this](Qt::ApplicationState state) {
                                             if (state != Qt::ApplicationActive)
                                                 end();
                                         });
        }
        timeLimit.setAction([this] { end(); });
        timeLimit.setPeriod(kBusyAtMostMs);
        timeLimit.setMode(Timer::Mode::Single);
    }
    ~BusyCursor() { end(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void end()
    {
        timeLimit.setMode(Timer::Mode::Off);
        QObject::disconnect(focusGone);
        if (std::exchange(shown, false))
            QGuiApplication::restoreOverrideCursor();
    }

    // The caller's answer to a failure shows a window of ours, or a message that waits in an
    // event loop of its own: the cursor goes from the event loop once either is up.
    static void endOnceShown(const std::shared_ptr<BusyCursor>& busy)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [busy] { busy->end(); }, Qt::QueuedConnection);
    }

    bool shown = false;
    QMetaObject::Connection focusGone;
    Timer timeLimit;
};

// The opener runs on its own: a browser it starts may keep it running for long, so it is
// never waited for, and only its answer is heard.
void runOpener(const QString& program, const QUrl& url, CannotOpen cannotOpen)
{
    auto busy = std::make_shared<BusyCursor>();
    auto* run = new QProcess(QCoreApplication::instance());
    run->setProgram(program);
    run->setArguments({QString::fromUtf8(url.toEncoded())});
    run->setStandardInputFile(QProcess::nullDevice());
    run->setStandardOutputFile(QProcess::nullDevice());
    run->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(run, &QProcess::finished, run,
                     [run, cannotOpen, busy](int exitCode, QProcess::ExitStatus status) {
                         run->deleteLater();
                         if (status == QProcess::NormalExit && exitCode == 0) {
                             busy->end();
                             return;
                         }
                         BusyCursor::endOnceShown(busy);
                         cannotOpen(missingAfter(exitCode, status));
                     });
    QObject::connect(run, &QProcess::errorOccurred, run,
                     [run, cannotOpen, busy](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         run->deleteLater();
                         BusyCursor::endOnceShown(busy);
                         cannotOpen(kNoOpener());
                     });
    // An opener still waiting on its browser when we quit is left to it: the browser is
    // its child, not ours, and stays open.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, run, [run] {
        run->disconnect();
        run->kill();
        run->waitForFinished(1000);
    });
    run->start();
}

} // namespace

QString kNoOpener()
{
    return platform::localized("DesktopServices.kNoOpener",
                               "the desktop's opener \"xdg-open\" is not installed (package xdg-utils)");
}

QString kNoProgram()
{
    return platform::localized("DesktopServices.kNoProgram",
                               "no web browser or other program for it was found");
}

QString kOpenerFailed()
{
    return platform::localized("DesktopServices.kOpenerFailed", "\"xdg-open\" could not open it (code \\1)");
}

QString kCannotOpen()
{
    return platform::localized("DesktopServices.kCannotOpen", "Could not open \"\\1\": \\2.");
}

bool openUrl(const QUrl& url)
{
    if (const auto opener = urlOpener())
        return opener(url);
    if (offscreen())
        return false;
    return QDesktopServices::openUrl(url);
}

QUrl mailUrl(const QString& address, const QString& subject, const QString& body)
{
    QString text = QStringLiteral("mailto:") + encoded(address, "@");
    QStringList fields;
    if (!subject.isEmpty())
        fields << QStringLiteral("subject=") + encoded(subject);
    if (!body.isEmpty())
        fields << QStringLiteral("body=") + encoded(body);
    if (!fields.isEmpty())
        text += QLatin1Char('?') + fields.join(QLatin1Char('&'));
    return QUrl(text, QUrl::StrictMode);
}

bool openMail(const QString& address, const QString& subject, const QString& body)
{
    return openUrl(mailUrl(address, subject, body));
}

void open(const QUrl& url, CannotOpen cannotOpen)
{
    if (const auto opener = urlOpener()) {
        if (!opener(url))
            cannotOpen(kNoProgram());
        return;
    }
    const QString program = openerProgram();
    if (!program.isEmpty()) {
        runOpener(program, url, std::move(cannotOpen));
        return;
    }
    // Without the opener the system may still know a browser of its own ($BROWSER).
    if (openerFolders() || offscreen() || !QDesktopServices::openUrl(url))
        cannotOpen(kNoOpener());
}

QString cannotOpenMessage(const QUrl& url, const QString& missing)
{
    const QString address = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    return fillBlanks(kCannotOpen(), {address, missing});
}

void openOrTell(const QUrl& url)
{
    open(url, [url](const QString& missing) {
        Dialogs::showNotice(cannotOpenMessage(url, missing), MessageRequest::Icon::Caution);
    });
}

void setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

void setOpenerFolders(std::optional<QStringList> folders)
{
    openerFolders() = std::move(folders);
}

} // namespace platform::DesktopServices
