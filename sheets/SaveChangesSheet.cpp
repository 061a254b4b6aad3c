/*
 * Builds a sheet with three buttons, an icon and two texts, and asks its question modally over a
 * window through askToSave. Each button stores its answer (1 Save, 2 Cancel, 3 Don't Save) in a
 * shared int and hides the sheet. askToSave then closes the sheet and returns that int, which
 * stays 0 if no button was pushed. onCancelClose keeps an unanswered sheet open. The key handlers
 * map Return and Enter, Escape, and Control with the first letter of Don't Save onto the buttons.
 */
#include "sheets/SaveChangesSheet.h"

#include "controls/IconCanvas.h"
#include "core/OVLog.h"
#include "editors/OVStaticText.h"
#include "platform/Attention.h"
#include "platform/Dialogs.h"
#include "platform/LocalizedText.h"
#include "sheets/ButtonRowSheet.h"
#include "sheets/ForcedQuitSeam.h"
#include "shell/CarbonDeclares.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

QString SaveChangesSheet::kSaveChanges()
{
    // askToSave replaces the "\1" in this text with the window's title.
    return platform::localized("SaveChangesSheet.kSaveChanges",
                               "Do you want to save the changes you made in the window \u201c\\1\u201d?");
}
QString SaveChangesSheet::kAreYouStupid()
{
    return platform::localized("SaveChangesSheet.kAreYouStupid",
                               "Your changes will be lost if you don\u2019t save them.");
}
QString SaveChangesSheet::kSave()
{
    return platform::localized("SaveChangesSheet.kSave", "Save");
}
QString SaveChangesSheet::kSaveAs()
{
    return platform::localized("SaveChangesSheet.kSaveAs", "Save\u2026");
}
QString SaveChangesSheet::kCancel()
{
    return platform::localized("SaveChangesSheet.kCancel", "Cancel");
}
QString SaveChangesSheet::kDontSave()
{
    return platform::localized("SaveChangesSheet.kDontSave", "Don\u2019t Save");
}

namespace {
QPushButton* button(QWidget* parent, const QString& caption)
{
    auto* made = new QPushButton(parent);
    QString shown = caption;
    // An ampersand is doubled so that it shows as written instead of marking a mnemonic.
    made->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    // No button becomes the default through focus, so Return and Enter are left to keyPressEvent.
    made->setAutoDefault(false);
    return made;
}
} // namespace

SaveChangesSheet::SaveChangesSheet(QWidget* parent)
    : LockedWindow<platform::Window>(QSize(450, 131), Kind::Sheet, parent)
{
    setTitle(QStringLiteral("Save Changes?"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // Locked to the bottom edge, the button row keeps its distance to the bottom when the question
    // makes the sheet taller.
    m_save = place(button(content(), kSave()), 345, 92, 85, 20, Qt::BottomEdge);
    m_cancel = place(button(content(), kCancel()), 248, 92, 85, 20, Qt::BottomEdge);
    m_dontSave = place(button(content(), kDontSave()), 104, 92, 110, 20, Qt::BottomEdge);
    m_icon = place(new IconCanvas(content()), 20, 14, 64, 64);
    m_label1 = place(ButtonRowSheet::messageLabel(content()), 104, 14, 326, 37);
    m_label1->setFont(ButtonRowSheet::systemFont(true));
    m_label1->setText(kSaveChanges());
    // The sheet grows with the question through its own edge locks, which follow a sheet
    // that is still hidden.
    m_label1->resizeMe = true;
    m_label1->onResized = [this](int delta) { growAround(m_label1, delta); };
    m_label2 = place(new QLabel(kAreYouStupid(), content()), 104, 58, 326, 16, Qt::BottomEdge);
    m_label2->setTextFormat(Qt::PlainText);
    m_label2->setWordWrap(true);
    m_label2->setFont(ButtonRowSheet::smallSystemFont());
    QObject::connect(m_save, &QPushButton::clicked, this, [this] { push(1); });
    QObject::connect(m_cancel, &QPushButton::clicked, this, [this] { push(2); });
    QObject::connect(m_dontSave, &QPushButton::clicked, this, [this] { push(3); });
}

// The answer goes into the shared int, which askToSave reads after the modal run.
void SaveChangesSheet::push(int answer)
{
    *m_buttonClicked = answer;
    hide();
}

int SaveChangesSheet::askToSave(platform::Window& window, bool saveAs)
{
    try {
        // Copies taken before the modal run: the answer stays readable even if the sheet is
        // deleted meanwhile, and self tells whether it still exists to be closed.
        const std::shared_ptr<int> answer = m_buttonClicked;
        const QPointer<SaveChangesSheet> self(this);
        setVisible(false);
        // The title is one value even when it holds "|", which the filler would split.
        m_label1->setOVValue(QString(kSaveChanges()).replace(QStringLiteral("\\1"), window.title()));
        // Only the caption changes; pushing it still answers 1.
        if (saveAs)
            m_save->setText(kSaveAs());
        if (!CarbonDeclares::GetIsAppFrontmost()) {
            platform::Attention::beep();
            CarbonDeclares::NotifyStop();
            CarbonDeclares::NotifyStart(QString());
        }
        // Passing the current window flags keeps the sheet's window kind; a plain setParent would
        // reset them.
        if (parentWidget() != &window)
            setParent(&window, windowFlags());
        setWindowModality(Qt::WindowModal);
        platform::Dialogs::runModal(*this);
        // m_finished is set first, so that onCancelClose lets this close through.
        if (self) {
            m_finished = true;
            close();
        }
        return *answer;
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("SaveChangesSheet.askToSave"));
    }
}

bool SaveChangesSheet::onCancelClose(bool appQuitting)
{
    // Once askToSave has finished or any answer is stored, this answers false. An unanswered sheet
    // answers true unless the application is quitting by a forced quit.
    if (m_finished || *m_buttonClicked != 0)
        return false;
    return !(appQuitting && ForcedQuitSeam::isForcedQuit());
}

bool SaveChangesSheet::event(QEvent* event)
{
    // Accepting the override makes these keys arrive here as key presses instead of firing menu
    // shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier) || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return LockedWindow<platform::Window>::event(event);
}

void SaveChangesSheet::keyPressEvent(QKeyEvent* event)
{
    const QString dontSave = kDontSave();
    const int code = event->key();
    // Only codes from 0x20 up to Qt's special keys become a character; Qt gives letters as
    // upper-case codes, so Control-d yields "D", which matches the "D" of "Don’t Save" ignoring
    // case.
    const QString pressed =
        code >= 0x20 && code < Qt::Key_Escape ? QString(QChar(char16_t(code))) : QString();
    // An empty localized caption leaves no letter to match, and the key falls through.
    if (event->modifiers().testFlag(Qt::ControlModifier) && !pressed.isEmpty() && !dontSave.isEmpty() &&
        pressed.compare(dontSave.left(1), Qt::CaseInsensitive) == 0) {
        m_dontSave->click();
        event->accept();
        return;
    }
    // The default button (Save) and the cancel button (Cancel), by the usual keys.
    if (code == Qt::Key_Return || code == Qt::Key_Enter) {
        m_save->click();
        event->accept();
        return;
    }
    if (code == Qt::Key_Escape) {
        m_cancel->click();
        event->accept();
        return;
    }
    LockedWindow<platform::Window>::keyPressEvent(event);
}
