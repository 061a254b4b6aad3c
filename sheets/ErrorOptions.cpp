/*
 * Builds the error-options sheet: a pop-up choosing which log levels open the error window, three
 * check boxes, a reset button with a label that replaces it, and Done. Each bound control is named
 * after its display-preference key, and onOpen attaches them all to that model, so a choice takes
 * effect as it is made. The level pop-up also pushes its row's tag to the error-window log handler
 * at once. showWithin keeps one implicit instance through a QPointer and runs it modally, while
 * showWithinWithoutWaiting makes an untracked one. Return and Enter push Done.
 */
#include "sheets/ErrorOptions.h"

#include "core/CommonStrings.h"
#include "core/OVLog.h"
#include "core/OVLogEventHandler.h"
#include "editors/OVCheckbox.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVPopupMenu.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "sheets/ButtonRowSheet.h"
#include "sheets/OVErrorWindowPopper.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The \1 placeholder is filled with the framework's name where the check box gets its caption in
// the constructor.
QString errorwindow_alertinbg()
{
    return platform::localized("ErrorOptions.errorwindow_alertinbg",
                               "Alert me to errors when \\1 is in the background");
}
QString kShowWindowFor()
{
    return platform::localized("ErrorOptions.kShowWindowFor", "Show error window for:");
}
QString kErrors()
{
    return platform::localized("ErrorOptions.kErrors", "Errors only");
}
QString kErrorsAndWarnings()
{
    return platform::localized("ErrorOptions.kErrorsAndWarnings", "Errors and Warnings");
}
QString kShowDebug()
{
    return platform::localized("ErrorOptions.kShowDebug", "Show debugging info in errors and log");
}
QString kBeep()
{
    return platform::localized("ErrorOptions.kBeep", "Beep when showing errors");
}
QString kResetErrors()
{
    return platform::localized("ErrorOptions.kResetErrors", "Reset to show all future errors");
}
QString kAllWillBeShown()
{
    return platform::localized("ErrorOptions.kAllWillBeShown", "All errors will be shown");
}

// A QPointer turns null by itself once the sheet is deleted; existing() also treats a sheet that
// is still alive but closed as absent.
QPointer<ErrorOptions>& implicitInstance()
{
    static QPointer<ErrorOptions> current;
    return current;
}

// Doubles each '&' so Qt shows it as text rather than as a mnemonic marker: "Save & Quit" becomes
// "Save && Quit".
QString asCaption(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ErrorOptions::ErrorOptions(QWidget* parent)
    : LockedWindow<platform::Window>(QSize(324, 234), Kind::Sheet, parent)
{
    // Its one button, Done, only closes it: every choice is saved as it is made.
    setClosesOnEscape(true);
    const QFont small = ButtonRowSheet::smallSystemFont();
    // No control is given edge locks, so each keeps its designed place in the 324 by 234 content
    // area.
    m_label = place(new QLabel(kShowWindowFor(), content()), 20, 20, 140, 20);
    m_level = place(new OVPopupMenu(content()), 164, 18, 140, 24);
    m_debug = place(new OVCheckbox(content()), 20, 56, 284, 20);
    m_debug->setText(asCaption(kShowDebug()));
    m_beep = place(new OVCheckbox(content()), 20, 80, 284, 20);
    m_beep->setText(asCaption(kBeep()));
    m_alertInBG = place(new OVCheckbox(content()), 20, 104, 284, 34);
    // Each control's name is its display-preference key.
    m_level->setObjectName(QStringLiteral("ErrorWindowLevel"));
    m_debug->setObjectName(QStringLiteral("DebugMode"));
    m_beep->setObjectName(QStringLiteral("BeepOnError"));
    m_alertInBG->setObjectName(QStringLiteral("alertInBG"));
    // The reset button and the "All errors will be shown" label share one rectangle; the label
    // stays hidden until a reset succeeds, and then the two swap.
    m_reset = place(new QPushButton(asCaption(kResetErrors()), content()), 20, 150, 284, 22);
    // Without auto-default a focused button would take Return; instead keyPressEvent sends Return
    // and Enter to Done.
    m_reset->setAutoDefault(false);
    m_resetDone = place(new QLabel(kAllWillBeShown(), content()), 20, 150, 284, 22);
    m_resetDone->setAlignment(Qt::AlignCenter);
    m_resetDone->setVisible(false);
    m_done = place(new QPushButton(asCaption(CommonStrings::kDone()), content()), 224, 194, 80, 20);
    m_done->setAutoDefault(false);
    // Every control except Done gets the small system font.
    for (QWidget* control : std::initializer_list<QWidget*>{m_label, m_level, m_debug, m_beep, m_alertInBG,
                                                            m_reset, m_resetDone})
        control->setFont(small);

    // The controls open first, then the window binds them.
    m_alertInBG->setText(
        asCaption(OVLog::fillintheBlanks(errorwindow_alertinbg(), {DesktopAppGlobals::framework().name()})));
    m_level->setValues({kErrors(), kErrorsAndWarnings()});
    // Tag 4 means errors only and tag 3 adds warnings, the level the error window shows as a
    // warning; the tag, not the row index, is what reaches the handler.
    m_level->setRowTags({4, 3});
    // No row is chosen until the binding in onOpen sets the stored one; onChange is assigned only
    // after this, so clearing the row does not report a change.
    m_level->setCurrentIndex(-1);
    m_level->onChange = [this] { ErrorWindowLevel_Change(); };

    QObject::connect(m_reset, &QPushButton::clicked, this, [this] { resetButton_Action(); });
    QObject::connect(m_done, &QPushButton::clicked, this, [this] { close(); });
}

void ErrorOptions::onOpen()
{
    OVModelEditorGlobals::AttachEditorsToModel(*this, OVModelGlobals::displayPrefsModel());
    // The preferences save every change at once: nothing here is left to save.
    OVModelEditorGlobals::setModified(this, false);
}

void ErrorOptions::ErrorWindowLevel_Change()
{
    // An invalid tag, as when no row is chosen, changes nothing.
    const QVariant tag = m_level->OVValue();
    if (!tag.isValid())
        return;
    // The handler is looked up by name; if it is absent or of another type, the cast yields null
    // and no level is pushed.
    const auto sink =
        std::dynamic_pointer_cast<OVErrorWindowPopper>(OVLog::handler(OVErrorWindowPopper::kName()));
    if (sink)
        sink->setLevel(tag.toInt());
}

void ErrorOptions::resetButton_Action()
{
    // Resetting empties the store that holds the messages marked "Don't show again", together with
    // its file when that file can be neither kept out of the way nor deleted.
    const auto store = OVLogInterfaceGlobals::errorSkipModel();
    const auto file = std::dynamic_pointer_cast<OVFlatFileIO>(store->io());
    const QString path = file ? file->file() : QString();
    // remove is tried only when the store has a flat file whose path exists, so a store with no
    // file, or a file already gone, is never counted as stuck.
    const bool stuck = !path.isEmpty() && QFile::exists(path) && !QFile::remove(path);
    // The in-memory entries are cleared before any save, so a successful saveOrRaise writes an
    // empty store over the undeletable file.
    store->data().clear();
    if (stuck) {
        // The file stays: the emptied store goes over it instead.
        try {
            file->saveOrRaise();
        } catch (...) {
            OVLog::AddLogEntry(
                QStringLiteral("The messages chosen not to be shown again could not be reset: ") + path +
                    QStringLiteral(" can be neither deleted nor written."),
                4);
            // What the file still holds goes on counting.
            store->loadAllValues();
            return;
        }
    }
    // Reached after the file was removed, found absent, or overwritten with the empty store; the
    // label swap below happens only on this path, so a failed reset keeps the button available.
    store->loadAllValues();
    m_reset->setVisible(false);
    m_resetDone->setVisible(true);
}

ErrorOptions* ErrorOptions::existing()
{
    const QPointer<ErrorOptions>& current = implicitInstance();
    return current && !current->isClosed() ? current.data() : nullptr;
}

void ErrorOptions::showWithin(QWidget* parent)
{
    // A second request raises the sheet that is already open instead of stacking another one on
    // top.
    if (ErrorOptions* open = existing()) {
        open->raise();
        return;
    }
    auto* sheet = new ErrorOptions(parent);
    // The sheet is recorded before the modal run begins, so a call made while it is showing finds
    // it through existing().
    implicitInstance() = sheet;
    platform::Dialogs::runModal(*sheet);
    // A sheet hidden rather than closed (as tests dismiss it) goes all the same.
    if (implicitInstance() == sheet && sheet->isOpen())
        sheet->close();
}

ErrorOptions* ErrorOptions::showWithinWithoutWaiting(QWidget* parent)
{
    // The sheet is not recorded as the implicit instance, so existing() and showWithin never find
    // it.
    auto* sheet = new ErrorOptions(parent);
    sheet->show();
    return sheet;
}

bool ErrorOptions::event(QEvent* event)
{
    // Accepting the ShortcutOverride for Return or Enter keeps any shortcut from taking the key,
    // so it reaches keyPressEvent as an ordinary key press.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return LockedWindow<platform::Window>::event(event);
}

void ErrorOptions::keyPressEvent(QKeyEvent* event)
{
    // Clicking Done closes the sheet just as a mouse click would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_done->click();
        event->accept();
        return;
    }
    LockedWindow<platform::Window>::keyPressEvent(event);
}
