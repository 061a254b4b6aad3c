#include "appwindows/PreferencesWin.h"

#include "appwindows/HelpButton.h"
#include "appwindows/HelpRunner.h"
#include "core/OVLog.h"
#include "editors/OVCheckbox.h"
#include "editors/OVColorPicker.h"
#include "editors/OVEditField.h"
#include "editors/OVLittleArrows.h"
#include "editors/OVModelEditorGlobals.h"
#include "platform/LocalizedText.h"
#include "sheets/sheetDialog.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/ImplicitWindow.h"
#include "shell/OVFramework.h"
#include "shell/WindowGeometry.h"

#include <QFrame>
#include <QLabel>

namespace {

constexpr int kWidth = 550;
constexpr int kHeight = 230;
constexpr int kMaxWidth = 900;

} // namespace

QString PreferencesWin::appearance()
{
    return platform::localized("PreferencesWin.appearance", "Tag Appearance:");
}

QString PreferencesWin::IdleSettings()
{
    return platform::localized("PreferencesWin.IdleSettings", "Idle Settings:");
}

QString PreferencesWin::kStartInterruptionOnScreensaver()
{
    return platform::localized("PreferencesWin.kStartInterruptionOnScreensaver",
                               "Start Interruption When Screensaver Starts");
}

QString PreferencesWin::kStopOnSleep()
{
    return platform::localized("PreferencesWin.kStopOnSleep", "Turn Off All Tags When Sleeping");
}

QString PreferencesWin::kTagColor()
{
    return platform::localized("PreferencesWin.kTagColor", "Color When Off");
}

QString PreferencesWin::kTagColorOn()
{
    return platform::localized("PreferencesWin.kTagColorOn", "Color When On");
}

QString PreferencesWin::kTagTextSize()
{
    return platform::localized("PreferencesWin.kTagTextSize", "Text Size");
}

PreferencesWin::PreferencesWin()
{
    setTitle(QStringLiteral("Preferences"));
    setHasZoomBox(false);
    // Every change is saved as it is made: closing only puts the window away.
    setClosesOnEscape(true);
    // The layout is the area under the menu bar, which the window carries like every other, so
    // that the Edit menu acts on its fields.
    refreshMenuBarView();
    resize(kWidth, kHeight + menuBarHeight());
    // The height limit comes at Open, after stored bounds were looked at.
    setMinimumSize(kWidth, kHeight + menuBarHeight());
    setMaximumWidth(kMaxWidth);

    m_help = new HelpButton(content());
    m_help->setObjectName(QStringLiteral("BevelButton9"));
    m_help->setGeometry(517, 191, 25, 25);
    m_help->handlers.Open = [] { return false; };
    // The window's page is found by title, never by the button's own page name.
    m_help->handlers.Action = [this] {
        GetHelp();
        return true;
    };

    makeLabel(kTagTextSize(), QRect(268, 154, 262, 20), Qt::AlignLeft, false)
        ->setObjectName(QStringLiteral("StaticText1"));

    m_colorOn = new OVColorPicker(content());
    m_colorOn->setObjectName(QStringLiteral("TagColor"));
    m_colorOn->setKeyNameDefault(QStringLiteral("TagColorOn"));
    m_colorOn->move(192, 123);

    m_textSize = new OVEditField(content());
    m_textSize->setObjectName(QStringLiteral("TagTextSize"));
    m_textSize->setGeometry(192, 154, 44, 22);
    m_textSize->setMask(QStringLiteral("##"));
    m_textSize->setAlignment(Qt::AlignCenter);
    m_textSize->setFrame(true);

    m_colorOff = new OVColorPicker(content());
    m_colorOff->setObjectName(QStringLiteral("TagColor1"));
    m_colorOff->setKeyNameDefault(QStringLiteral("TagColorOff"));
    m_colorOff->move(192, 93);

    m_arrows = new OVLittleArrows(content());
    m_arrows->setObjectName(QStringLiteral("OVLittleArrows1"));
    m_arrows->setGeometry(243, 154, 13, 23);
    m_arrows->min = 9;
    m_arrows->max = 36;
    m_arrows->myEditField = m_textSize;

    makeLabel(kTagColorOn(), QRect(246, 123, 284, 20), Qt::AlignLeft, false)
        ->setObjectName(QStringLiteral("StaticText2"));
    makeLabel(kTagColor(), QRect(246, 93, 284, 20), Qt::AlignLeft, false)
        ->setObjectName(QStringLiteral("StaticText3"));

    m_interrupt = new OVCheckbox(content());
    m_interrupt->setObjectName(QStringLiteral("interruptOnScreenSaver"));
    m_interrupt->setText(kStartInterruptionOnScreensaver());
    m_interrupt->setGeometry(190, 21, 340, 20);
    m_stopOnSleep = new OVCheckbox(content());
    m_stopOnSleep->setObjectName(QStringLiteral("StopTagsOnSleep"));
    m_stopOnSleep->setText(kStopOnSleep());
    m_stopOnSleep->setGeometry(190, 45, 340, 20);

    makeLabel(IdleSettings(), QRect(20, 21, 162, 20), Qt::AlignRight, true)
        ->setObjectName(QStringLiteral("StaticText4"));
    makeLabel(appearance(), QRect(20, 93, 162, 20), Qt::AlignRight, true)
        ->setObjectName(QStringLiteral("StaticText5"));

    m_separator = new QFrame(content());
    m_separator->setObjectName(QStringLiteral("Separator1"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->setGeometry(20, 77, 510, 4);
}

PreferencesWin& PreferencesWin::instance()
{
    return ImplicitWindow<PreferencesWin>::get();
}

PreferencesWin* PreferencesWin::existing()
{
    return ImplicitWindow<PreferencesWin>::existing();
}

QLabel* PreferencesWin::makeLabel(const QString& text, const QRect& place, Qt::Alignment alignment, bool bold)
{
    auto* label = new QLabel(text, content());
    label->setGeometry(place);
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

void PreferencesWin::Open()
{
    try {
        WindowGeometry::setBounds(*this);
        // Only the width is the user's: a stored taller window comes back at the layout's size.
        const int fullHeight = kHeight + menuBarHeight();
        if (height() > fullHeight)
            resize(kWidth, fullHeight);
        setMaximumHeight(fullHeight);
        OVModelEditorGlobals::AttachEditorsToModel(*this, DesktopAppGlobals::framework().settingsModel(true));
        OVModelEditorGlobals::setModified(this, false);
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("NotificationWindow.open"));
    }
}

void PreferencesWin::Close()
{
    WindowGeometry::saveBounds(*this);
}

bool PreferencesWin::CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    // The settings save every change at once, so the mark stays clear and nothing is asked;
    // the question stays for a window that was marked all the same.
    if (!OVModelEditorGlobals::modified(this))
        return false;
    const QString answer = sheetDialog::instance().Ask(
        platform::localized("PreferencesWin.kSaveChanges", "Save changes to your preferences?"),
        QStringLiteral("warn"), QStringLiteral("D:Save|Cancel||Don't Save"), false, this);
    if (answer == QLatin1String("Cancel"))
        return true;
    // Save and Don't Save have nothing to do: the values are stored already. The mark goes,
    // so that the window closes without a second question.
    OVModelEditorGlobals::setModified(this, false);
    return false;
}

bool PreferencesWin::Help()
{
    HelpRunner::OpenHelpPage(QStringLiteral("Preferences"));
    return true;
}

void PreferencesWin::resizeEvent(QResizeEvent* event)
{
    WindowMenuWindow::resizeEvent(event);
    followWidth();
}

void PreferencesWin::followWidth()
{
    if (!m_separator)
        return;
    // The help button keeps to the lower right corner; the check boxes and the separator
    // widen with the window; everything else keeps its place.
    const int grow = width() - kWidth;
    const int drop = height() - menuBarHeight() - kHeight;
    m_help->move(517 + grow, 191 + drop);
    m_interrupt->resize(340 + grow, m_interrupt->height());
    m_stopOnSleep->resize(340 + grow, m_stopOnSleep->height());
    m_separator->resize(510 + grow, m_separator->height());
}
