/*
 * Builds the tour toolbar as a row of five items added in order: a stretching spacer, Previous,
 * Help, Next and another stretching spacer, so the three buttons sit centred. The buttons start
 * with no text or picture, and Open must be called afterwards to give them their pictures.
 */
#include "appwindows/RidezuTourToolbar.h"

#include "controls/OVImagesVolume.h"
#include "core/OVFolders.h"
#include "platform/Picture.h"

#include <QAction>
#include <QPixmap>

RidezuTourToolbar::RidezuTourToolbar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("RidezuTourToolbar1"));
    setMovable(false);
    setFloatable(false);
    // Items are placed left to right in call order, so the spacers stay on both sides of the
    // buttons only while this order is kept.
    ToolItem2 = flexibleSpace(QStringLiteral("ToolItem2"));
    PreviousButton = pushButton(QStringLiteral("PreviousButton"), false);
    HelpButton = pushButton(QStringLiteral("HelpButton"), true);
    NextButton = pushButton(QStringLiteral("NextButton"), false);
    ToolItem1 = flexibleSpace(QStringLiteral("ToolItem1"));
}

QWidget* RidezuTourToolbar::flexibleSpace(const QString& name)
{
    auto* space = new QWidget(this);
    space->setObjectName(name);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(space);
    return space;
}

QAction* RidezuTourToolbar::pushButton(const QString& name, bool enabled)
{
    // The empty text leaves the button with only the icon that Open sets.
    QAction* action = addAction(QString());
    action->setObjectName(name);
    action->setEnabled(enabled);
    return action;
}

void RidezuTourToolbar::Open()
{
    OVImagesVolume volume(OVFolders::resourcesFolder().child(QStringLiteral("Toolbar.images")));
    const auto icon = [&volume](const char* name) {
        return QIcon(QPixmap::fromImage(volume.image(QString::fromLatin1(name), true)->toImage()));
    };
    PreviousButton->setIcon(icon("goback_masked.bmp"));
    NextButton->setIcon(icon("goforward_masked.bmp"));
    HelpButton->setIcon(icon("help_masked.tif"));
}
