/*
 * Builds the main window's toolbar. The constructor adds the items left to right in the order of
 * its calls, through three helpers that each append one QAction and name it after the member that
 * holds it, so that items can be found by objectName. Flexible spaces are expanding widgets that
 * push the button groups apart. Push buttons take a caption, a tooltip and a starting enabled
 * state. The drop-down button is a push button whose tool button opens its menu on a press.
 */
#include "mainwindow/MainToolbar.h"

#include "shell/HMStrings.h"
#include "shell/MenuStrings.h"

#include <QAction>
#include <QSizePolicy>
#include <QToolButton>
#include <QWidget>

MainToolbar::MainToolbar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setContextMenuPolicy(Qt::PreventContextMenu);

    ToolItem10 = flexibleSpace(QStringLiteral("ToolItem10"));
    new_tag = pushButton(QStringLiteral("new_tag"), HMStrings::kMenuNewTagContextual(),
                         HMStrings::kHelpNewTag(), true);
    ToolItem11 = flexibleSpace(QStringLiteral("ToolItem11"));
    // All Off and Interruption start disabled; CustomMainToolbar's updateEnabling turns them on
    // once the session can act on them.
    all_off =
        pushButton(QStringLiteral("all_off"), HMStrings::kToolbarAllOff(), HMStrings::kHelpAllOff(), false);
    interruption = pushButton(QStringLiteral("interruption"), HMStrings::kToolbarInterruption(),
                              HMStrings::kHelpInterruption(), false);
    recent = dropDownButton(QStringLiteral("recent"), HMStrings::kRecent(), HMStrings::kHelpRecent());
    ToolItem6 = flexibleSpace(QStringLiteral("ToolItem6"));
    reports =
        pushButton(QStringLiteral("reports"), HMStrings::kMenuReports(), HMStrings::kHelpReports(), true);
    preferences = pushButton(QStringLiteral("preferences"), MenuStrings::kPreferencesNoEllipsis(),
                             HMStrings::kHelpPreferences(), true);
    help = pushButton(QStringLiteral("help"), MenuStrings::kHelp(), HMStrings::kHelpHelp(), true);
    ToolItem9 = flexibleSpace(QStringLiteral("ToolItem9"));
}

QAction* MainToolbar::flexibleSpace(const QString& name)
{
    auto* space = new QWidget(this);
    space->setObjectName(name);
    // Every space expands horizontally, so the spaces share the leftover width and keep the three
    // groups spread across the bar at any window width.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QAction* item = addWidget(space);
    item->setObjectName(name);
    item->setText(QStringLiteral("Untitled"));
    return item;
}

QAction* MainToolbar::pushButton(const QString& name, const QString& caption, const QString& helpTag,
                                 bool enabled)
{
    QAction* item = addAction(caption);
    item->setObjectName(name);
    item->setToolTip(helpTag);
    item->setEnabled(enabled);
    // The button widget takes the same name as its action; when widgetForAction finds no widget,
    // only the action is named.
    if (QWidget* button = widgetForAction(item))
        button->setObjectName(name);
    return item;
}

QAction* MainToolbar::dropDownButton(const QString& name, const QString& caption, const QString& helpTag)
{
    QAction* item = pushButton(name, caption, helpTag, true);
    // A press opens the menu at once; the button has no action of its own.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(item)))
        button->setPopupMode(QToolButton::InstantPopup);
    return item;
}
