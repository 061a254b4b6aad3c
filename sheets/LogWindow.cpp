#include "sheets/LogWindow.h"

#include "controls/OVButton.h"
#include "core/OVAppLog.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "editors/OVCheckbox.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVPopupMenu.h"
#include "platform/LocalizedText.h"
#include "records/OVModelGlobals.h"
#include "sheets/ErrorOptions.h"
#include "sheets/OVLogEditField.h"
#include "sheets/SheetPictures.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVFramework.h"
#include "shell/WindowGeometry.h"

#include <QLabel>
#include <QToolButton>

namespace {
const QString kLogWindowBoundsKey = QStringLiteral("OVLogWindow");

QString kShow()
{
    return platform::localized("LogWindow.kShow", "Show:");
}
QString kAndWorse()
{
    return platform::localized("LogWindow.kAndWorse", "and worse");
}
QString allLogTypes()
{
    return platform::localized(
        "LogWindow.allLogTypes",
        "Debug Reports,Status Reports,Warnings,State Errors,Developer Errors,Code Errors");
}
QString someLogTypes()
{
    return platform::localized("LogWindow.someLogTypes", "Status Reports,Warnings,Errors");
}

// Bound as the window is made rather than when the control opens: the pop-up's row gives the
// log field its level before the field opens, and the check box stays hidden, so it never
// opens at all.
void bindToDisplayPrefs(OVModelEditorInterface& editor, const QString& key)
{
    editor.setOVkey(key);
    editor.setOVmodel(OVModelGlobals::displayPrefsModel());
    editor.setReadyForUser(true);
}
} // namespace

QString LogWindow::kLog()
{
    return platform::localized("LogWindow.kLog", "\\1 Log");
}

LogWindow::LogWindow() : LockedWindow<WindowMenuWindow>(QSize(456, 295), Kind::Document)
{
    setMinimumSize(384, 289);
    setMaximumSize(32000, 32000);
    setTitle(kLog());

    m_showPopup = place(new OVPopupMenu(content()), 84, 14, 152, 20);
    m_showPopup->setKeyNameDefault(QStringLiteral("logWindowDisplay"));
    m_logfield = place(new OVLogEditField(content()), -1, 52, 458, 230,
                       Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    m_show = place(new QLabel(kShow(), content()), 4, 14, 75, 20);
    m_show->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_andWorse = place(new QLabel(kAndWorse(), content()), 248, 14, 100, 20);
    m_debugMode = place(new OVCheckbox(content()), 380, 14, 30, 20, Qt::RightEdge);
    m_debugMode->setObjectName(QStringLiteral("DebugMode"));
    m_debugMode->setVisible(false);
    m_prefbutton = place(new OVButton(content()), 409, 13, 27, 23, Qt::RightEdge);
    m_prefbutton->handlers.getUpImage = [] { return SheetPictures::preferencesPicture(); };
    m_prefbutton->setFocusPolicy(Qt::NoFocus);
    m_prefbutton->handlers.Action = [this] { ErrorOptions::showWithin(this); };

    // The controls open in their order: the pop-up first, since the field takes its level.
    setMenu();
    bindToDisplayPrefs(*m_showPopup, m_showPopup->KeyNameDefault());
    // A stored row that this list does not have (stored while more rows were shown).
    if (m_showPopup->currentIndex() < 0)
        m_showPopup->setCurrentIndex(0);
    m_showPopup->onChange = [this] { showPopup_Change(); };
    m_logfield->whenOpening = [this] { m_logfield->setLevel(selectedLevel()); };
    m_logfield->open();
    m_debugMode->onAction = [this] { DebugMode_Action(); };
    bindToDisplayPrefs(*m_debugMode, m_debugMode->objectName());
    // The preferences save every change at once: the log has nothing to save.
    OVModelEditorGlobals::setModified(this, false);
}

LogWindow::~LogWindow() = default;

LogWindow& LogWindow::instance()
{
    return ImplicitWindow<LogWindow>::get();
}

LogWindow* LogWindow::existing()
{
    return ImplicitWindow<LogWindow>::existing();
}

void LogWindow::setMenu()
{
    m_rowsForDebug = OVLog::debugMode();
    const QStringList captions = (m_rowsForDebug ? allLogTypes() : someLogTypes()).split(QLatin1Char(','));
    const QStringList tags =
        (m_rowsForDebug ? QStringLiteral("1,2,3,4,5,6") : QStringLiteral("2,3,4")).split(QLatin1Char(','));
    QVariantList rowTags;
    for (qsizetype i = 0; i < captions.size(); ++i)
        rowTags << (i < tags.size() ? tags[i].toInt() : 0);
    // The rows change without counting as choices; whoever rebuilds chooses a row after.
    const QSignalBlocker quiet(m_showPopup);
    m_showPopup->clear();
    m_showPopup->setValues(captions);
    m_showPopup->setCurrentIndex(-1);
    // The pop-up's value is the row's index; the row's level is kept beside it.
    m_levels = rowTags;
}

int LogWindow::selectedLevel() const
{
    const int row = m_showPopup->currentIndex();
    return row >= 0 && row < m_levels.size() ? m_levels[row].toInt() : 4;
}

void LogWindow::showPopup_Change()
{
    // Mid-rebuild there is no chosen row; the level always comes from one.
    if (m_showPopup->currentIndex() < 0)
        return;
    OVEventGlobals::stopListening(m_logfield);
    m_logfield->setLevel(selectedLevel());
    m_logfield->setPlainText(QString());
    OVEventGlobals::ListenTo(m_logfield, &OVLog::log());
}

void LogWindow::DebugMode_Action()
{
    // Only a real change of debug mode rebuilds the rows: the check box taking the stored
    // value as the window opens leaves the stored row chosen.
    if (OVLog::debugMode() == m_rowsForDebug)
        return;
    setMenu();
    m_showPopup->setCurrentIndex(0);
}

void LogWindow::Open()
{
    WindowGeometry::setBounds(*this, kLogWindowBoundsKey);
    setTitle(OVLog::fillintheBlanks(kLog(), {DesktopAppGlobals::framework().name()}));
    adoptFixedMenuItem(QStringLiteral("WindowLogMenu"));
}

void LogWindow::Close()
{
    WindowGeometry::saveBounds(*this, kLogWindowBoundsKey);
    m_logfield->close();
}

void LogWindow::Activate()
{
    m_prefbutton->setEnabled(true);
}

void LogWindow::Deactivate()
{
    m_prefbutton->setEnabled(false);
}
