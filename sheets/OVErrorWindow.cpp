/*
 * Collects error and warning log entries in one implicit window and lets the user step through
 * them. tell hands each entry to addError, which keeps a copy of the entry together with the log
 * text captured at that moment, so both lists stay index-aligned, then shows the newest entry.
 * showEntry fills the time, the message, the title, the arrow buttons and the check box for the
 * entry at currentError. Report builds a mailto URL from the current entry and its log snapshot,
 * and Copy, the context menu and drag all use MessageForClipboard. As the message label grows,
 * growAround lengthens the window, and the controls locked to the bottom move down with it.
 */
#include "sheets/OVErrorWindow.h"

#include "controls/IconCanvas.h"
#include "controls/OVButton.h"
#include "core/CommonStrings.h"
#include "core/OVAppLog.h"
#include "core/OVException.h"
#include "core/OVLog.h"
#include "core/OVLogEntry.h"
#include "core/OVOSVersion.h"
#include "editors/OVStaticText.h"
#include "platform/Attention.h"
#include "platform/DateText.h"
#include "platform/DesktopServices.h"
#include "platform/LocalizedText.h"
#include "platform/MenuItem.h"
#include "platform/TextCuts.h"
#include "sheets/ButtonRowSheet.h"
#include "sheets/ErrorOptions.h"
#include "sheets/LogWindow.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "sheets/SheetPictures.h"
#include "sheets/WindowHider.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/MenuItemGetters.h"
#include "shell/OVFramework.h"
#include "shell/WindowGeometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

// Only the window's position is stored under this key: its width is fixed and its height follows
// the message.
const QString kErrorWindowBoundsKey = QStringLiteral("OVErrorWindow");
// The limit handed to platform::firstCharacters for the log snapshot placed in a report's body.
constexpr qsizetype kActivityCharacters = 5120;
// Mail bodies use CRLF line ends; two in a row make the blank line between sections.
const QString kCrLf = QStringLiteral("\r\n");

QString kReport()
{
    return platform::localized("OVErrorWindow.kReport", "Report");
}
QString kLog()
{
    return platform::localized("OVErrorWindow.kLog", "Log");
}
QString kDontShowMessage()
{
    return platform::localized("OVErrorWindow.kDontShowMessage", "Don't show this message again");
}
QString sc_error_title()
{
    return platform::localized("OVErrorWindow.sc_error_title", "\\1 \\2");
}
// The placeholders are, in order, the app name, the kind, the 1-based index and the count, for
// example "App Error 2 of 3".
QString sc_error_xofy()
{
    return platform::localized("OVErrorWindow.sc_error_xofy", "\\1 \\2 \\3 of \\4");
}

QString appName()
{
    return DesktopAppGlobals::framework().name();
}

QString longVersion()
{
    return BuildSettings::version().longVersion();
}

QString supportPage()
{
    // Only spaces are encoded, so a product named "My App" gives "product=My%20App".
    return BuildSettings::applicationServer() + QStringLiteral("/support.php?product=") +
           QString(appName()).replace(QLatin1Char(' '), QStringLiteral("%20"));
}

// Everything but the unreserved characters of RFC 3986, as "mailto:" header values need.
QString headerValue(const QString& text)
{
    // toPercentEncoding leaves only the unreserved characters, so an '&', '=' or '?' in a message
    // cannot end the subject or body field early.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QToolButton* stepButton(QWidget* parent, const QString& arrow)
{
    auto* button = new QToolButton(parent);
    button->setText(arrow);
    button->setAutoRaise(false);
    return button;
}

QPushButton* pushButton(QWidget* parent, QString caption)
{
    // '&' is doubled so it shows as text, and auto-default is off so a focused button never takes
    // Return, which keyPressEvent sends to Close.
    auto* button = new QPushButton(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

QString OVErrorWindow::kError()
{
    return platform::localized("OVErrorWindow.kError", "Error");
}
QString OVErrorWindow::kWarning()
{
    return platform::localized("OVErrorWindow.kWarning", "Warning");
}
QString OVErrorWindow::pleasereport()
{
    return platform::localized("OVErrorWindow.pleasereport",
                               "Please report this error by clicking the \"Report\" button below.");
}
QString OVErrorWindow::kDragPrefix()
{
    return platform::localized("OVErrorWindow.kDragPrefix", "Error from \\1 v \\2 \\3:");
}
QString OVErrorWindow::CopyToClipboard()
{
    return platform::localized("OVErrorWindow.CopyToClipboard", "Copy to clipboard");
}

OVErrorWindow::OVErrorWindow() : LockedWindow<WindowMenuWindow>(QSize(409, 162), Kind::Document)
{
    setHasZoomBox(false);
    setMinimumHeight(162);
    setMaximumHeight(32000);
    // Width is fixed at 409 while the height may grow from 162, which leaves room for a long
    // message.
    setFixedWidth(409);
    setTitle(kError());
    // A message: Escape puts it away as its Close button does.
    setClosesOnEscape(true);

    m_canvas = place(new IconCanvas(content()), 20, 14, 64, 64);
    m_errorTime = place(new QLabel(content()), 104, 14, 285, 18);
    m_errorTime->setWordWrap(true);
    m_errortext = place(ButtonRowSheet::messageLabel(content()), 104, 44, 285, 16);
    m_errortext->resizeMe = true;
    // A change in the label's height resizes the window by the same amount around the label; the
    // bottom-locked controls below then move with the window's edge.
    m_errortext->onResized = [this](int delta) { growAround(m_errortext, delta); };
    // The message is selected as any text; what is selected is dragged out as the whole
    // message, headed by where it comes from.
    m_errortext->dragText = [this] { return MessageForClipboard(); };
    m_errortext->setContextMenuPolicy(Qt::CustomContextMenu);
    // The chosen action is dispatched by comparing its caption, so contextualMenuItems and
    // contextualMenuAction must use the same strings.
    QObject::connect(m_errortext, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (const QString& item : contextualMenuItems())
            menu.addAction(item);
        if (const QAction* chosen = menu.exec(m_errortext->mapToGlobal(at)))
            contextualMenuAction(chosen->text());
    });
    // Locked to the bottom edge, so it moves down as the message lengthens the window.
    m_dontShow = place(new QCheckBox(kDontShowMessage(), content()), 147, 81, 203, 20, Qt::BottomEdge);
    m_dontShow->setFont(ButtonRowSheet::smallSystemFont());
    m_prefButton = place(new OVButton(content()), 20, 119, 27, 23, Qt::BottomEdge);
    m_prefButton->handlers.getUpImage = [] { return SheetPictures::preferencesPicture(); };
    m_goback = place(stepButton(content(), QStringLiteral("\u21E0")), 58, 119, 20, 20, Qt::BottomEdge);
    m_goforward = place(stepButton(content(), QStringLiteral("\u21E2")), 88, 119, 20, 20, Qt::BottomEdge);
    m_reportButton = place(pushButton(content(), kReport()), 125, 119, 80, 20, Qt::BottomEdge);
    m_logButton = place(pushButton(content(), kLog()), 217, 119, 80, 20, Qt::BottomEdge);
    m_closeButton = place(pushButton(content(), CommonStrings::kClose()), 309, 119, 80, 20, Qt::BottomEdge);
    m_closeButton->setDefault(true);

    // Only the user's click marks a message: showing an entry writes nothing.
    QObject::connect(m_dontShow, &QCheckBox::clicked, this, [this](bool checked) {
        // currentError is -1 until an entry is shown, so a click made then marks nothing.
        if (currentError >= 0 && currentError < errors.size())
            OVLogInterfaceGlobals::setSkipped(errors[currentError]->message(), checked);
    });
    QObject::connect(m_goback, &QToolButton::clicked, this, [this] { prevError(); });
    QObject::connect(m_goforward, &QToolButton::clicked, this, [this] { nextError(); });
    QObject::connect(m_reportButton, &QPushButton::clicked, this, [this] { report(); });
    QObject::connect(m_logButton, &QPushButton::clicked, this, [] { LogWindow::instance().bringToFront(); });
    QObject::connect(m_closeButton, &QPushButton::clicked, this, [this] { close(); });
    m_prefButton->handlers.Action = [this] { ErrorOptions::showWithin(this); };
    // Answers true to report that EditCopy was handled here.
    bindMenuHandler(QStringLiteral("EditCopy"), [this] {
        CopyMessage();
        return true;
    });
}

OVErrorWindow::~OVErrorWindow() = default;

OVErrorWindow& OVErrorWindow::instance()
{
    return ImplicitWindow<OVErrorWindow>::get();
}

OVErrorWindow* OVErrorWindow::existing()
{
    return ImplicitWindow<OVErrorWindow>::existing();
}

void OVErrorWindow::tell(const OVLogEntry& entry)
{
    ImplicitWindow<OVErrorWindow>::made().addError(entry);
}

void OVErrorWindow::addError(const OVLogEntry& entry)
{
    // The entry is copied, and the log text is captured at the same index, so a report on entry i
    // describes the activity up to the moment that entry arrived.
    errors.append(std::make_shared<OVLogEntry>(entry));
    logs.append(OVLog::log().text());
    goToError(int(errors.size()) - 1);
    WindowHider::showAsError(this);
}

void OVErrorWindow::goToError(int index)
{
    try {
        // Any exception while showing an entry is passed to OVLog::reraise with this method's name
        // as its context.
        showEntry(index);
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("ErrorWindow.goToError"));
    }
}

void OVErrorWindow::showEntry(int index)
{
    // An index out of range only beeps and leaves the shown entry as it was: with three entries,
    // stepping forward from index 2 asks for 3 and beeps.
    if (index < 0 || index >= errors.size()) {
        platform::Attention::beep();
        return;
    }
    const OVLogEntry& entry = *errors[index];
    // Level 3 is shown as a warning; every other level is shown as an error.
    const bool warning = entry.level() == 3;
    const QString kind = warning ? kWarning() : kError();
    const QLocale locale = QLocale::system();
    // Formatted from the entry's own moment, whose zone names the offset: a time of day alone
    // takes the offset of another moment, and in an hour the clocks repeat that is the wrong one.
    const QString format =
        locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + locale.timeFormat(QLocale::LongFormat);
    m_errorTime->setText(locale.toString(platform::DateText::held(entry.time()), format));
    // The whole message: the path and the cause of a failure may stand anywhere in it.
    const QString shown = entry.message();
    // An entry flagged for reporting gets the "please report" sentence added and shows the Report
    // button; otherwise that button is hidden.
    if (entry.report()) {
        m_reportButton->setVisible(true);
        m_errortext->setOVValue(shown + QLatin1Char(' ') + pleasereport());
    } else {
        m_errortext->setOVValue(shown);
        m_reportButton->setVisible(false);
    }
    currentError = index;
    // With a single entry the arrows are hidden and the title carries no count; with three entries
    // at index 1, the title ends "2 of 3" and both arrows are enabled.
    if (errors.size() == 1) {
        m_goback->setVisible(false);
        m_goforward->setVisible(false);
        setTitle(OVLog::fillintheBlanks(sc_error_title(), {appName(), kind}));
    } else {
        setTitle(OVLog::fillintheBlanks(
            sc_error_xofy(), {appName(), kind, QString::number(index + 1), QString::number(errors.size())}));
        m_goback->setVisible(true);
        m_goforward->setVisible(true);
        m_goback->setEnabled(index > 0);
        m_goforward->setEnabled(index < errors.size() - 1);
    }
    m_dontShow->setChecked(OVLogInterfaceGlobals::isSkipped(entry.message()));
    // The canvas shows the error picture for anything that is not a warning.
    m_canvas->setError(!warning);
}

void OVErrorWindow::nextError()
{
    goToError(currentError + 1);
}

void OVErrorWindow::prevError()
{
    goToError(currentError - 1);
}

QString OVErrorWindow::MessageForClipboard() const
{
    const QString header =
        OVLog::fillintheBlanks(kDragPrefix(), {appName(), longVersion(), OVOSVersion().Name()});
    // The label's text is used, so the "please report" sentence comes along when it was added; the
    // header names the app, its long version and the OS.
    return header + QLatin1Char('\n') + m_errortext->text();
}

void OVErrorWindow::CopyMessage()
{
    QApplication::clipboard()->setText(MessageForClipboard());
}

QString OVErrorWindow::reportMailText() const
{
    const QString address = OVLog::bugReportAddress();
    // With no address set, a level-5 exception is thrown before any URL is built or opened.
    if (address.isEmpty()) {
        OVException error(
            QStringLiteral("Developer: assign an email address to app.framework.bugReportAddress."));
        error.setLevel(5);
        throw error;
    }
    if (currentError < 0 || currentError >= errors.size())
        throw OVException(QStringLiteral("The error window holds no entry to report."));
    const QString osName = OVOSVersion().Name();
    const QString message = errors[currentError]->message();
    // The subject repeats the raw message, without the "please report" sentence.
    const QString subject = appName() + QLatin1Char(' ') + longVersion() + QStringLiteral(": ") + message;
    const QString blank = kCrLf + kCrLf;
    const QString body =
        QStringLiteral(
            "IMPORTANT: You will NOT receive a response to this email. If you need a reply, please send "
            "this email and then submit a Help Request at ") +
        supportPage() + blank + QStringLiteral("Please include information about what ") + appName() +
        QStringLiteral(" was doing when the error occurred. ") + blank +
        QStringLiteral("Received this error in ") + appName() + QLatin1Char(' ') + longVersion() + blank +
        message + blank + osName + blank + QStringLiteral("Recent activity:") + blank +
        platform::firstCharacters(logs[currentError], kActivityCharacters);
    // The address goes in as it is; only the subject and the body are percent-encoded.
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + headerValue(subject) +
           QStringLiteral("&Body=") + headerValue(body);
}

void OVErrorWindow::report()
{
    // Any exception from reportMailText leaves this method before any URL is opened.
    platform::DesktopServices::openUrl(QUrl(reportMailText(), QUrl::TolerantMode));
}

QStringList OVErrorWindow::contextualMenuItems() const
{
    return {CopyToClipboard()};
}

bool OVErrorWindow::contextualMenuAction(const QString& chosen)
{
    // Any other caption is ignored, but the method answers true all the same.
    if (chosen == CopyToClipboard())
        CopyMessage();
    return true;
}

void OVErrorWindow::Open()
{
    // The menu bar above the content takes its height from the window, not from the controls.
    if (!m_grownForMenuBar) {
        // Done only once: later opens would otherwise add the menu bar's height again. For a
        // 22-pixel bar the minimum becomes 184, so the content area keeps its designed 162.
        m_grownForMenuBar = true;
        const int chrome = chromeHeight();
        setMinimumHeight(162 + chrome);
        resizeTo(width(), height() + chrome);
    }
    WindowGeometry::setPosition(*this, kErrorWindowBoundsKey);
}

void OVErrorWindow::Close()
{
    WindowGeometry::savePosition(*this, kErrorWindowBoundsKey);
}

void OVErrorWindow::Activate()
{
    m_prefButton->setEnabled(true);
}

void OVErrorWindow::Deactivate()
{
    m_prefButton->setEnabled(false);
}

void OVErrorWindow::EnableMenuItems()
{
    // Copy is always enabled here, because there is always a message to copy.
    if (const auto copy = MenuItemGetters::find(QStringLiteral("EditCopy")))
        copy->setEnabled(true);
}

bool OVErrorWindow::event(QEvent* event)
{
    // Accepting the override keeps any shortcut from claiming Return or Enter, so the key reaches
    // keyPressEvent, which clicks Close.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return LockedWindow<WindowMenuWindow>::event(event);
}

void OVErrorWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_closeButton->click();
        event->accept();
        return;
    }
    LockedWindow<WindowMenuWindow>::keyPressEvent(event);
}
