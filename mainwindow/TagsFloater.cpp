#include "mainwindow/TagsFloater.h"

#include "platform/Application.h"
#include "platform/EdgeLocks.h"
#include "platform/LocalizedText.h"
#include "shell/App.h"
#include "shell/AppServices.h"
#include "shell/ImplicitWindow.h"
#include "shell/WindowGeometry.h"
#include "shell/WindowMenuItem.h"
#include "tagboard/HMTagListbox.h"

#include <QAbstractItemView>

using platform::EdgeLocks;

namespace {

// The application's Tag Summary command closes the window while this is true and shows it
// otherwise, and its check mark follows it. True only while the window is in front, so the
// command brings a window that is open behind others forward and closes one already there.
void noteInFront(bool inFront)
{
    if (auto* app = dynamic_cast<App*>(platform::Application::instance()))
        app->TagsWindowVisible = inFront;
}

} // namespace

TagsFloater::TagsFloater()
{
    Layout();
    CreateControls();
}

TagsFloater::~TagsFloater() = default;

QString TagsFloater::kTags()
{
    return platform::localized("TagsFloater.kTags", "Tags");
}

TagsFloater& TagsFloater::instance()
{
    return ImplicitWindow<TagsFloater>::get();
}

TagsFloater* TagsFloater::existing()
{
    return ImplicitWindow<TagsFloater>::existing();
}

void TagsFloater::install(AppServices& services)
{
    services.showTagsWindow = [] { instance().bringToFront(); };
    services.closeTagsWindow = [] {
        if (TagsFloater* open = existing())
            open->close();
    };
}

void TagsFloater::Layout()
{
    setTitle(kTags());
    resize(530, 317);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setHasZoomBox(false);
    setHasMinimizeBox(true);
    // A tool window beside the main window: a second copy of the menu bar would only take
    // room from the list. The application's shortcuts still work while it is in front.
    setShowsMenuBar(false);
}

void TagsFloater::CreateControls()
{
    QWidget* area = content();
    m_list = new HMTagListbox(area);
    m_list->setObjectName(QStringLiteral("tagslist"));
    // One pixel past the left, top and right edges; a 13-pixel strip stays free below.
    m_list->setGeometry(-1, -1, 532, 305);
    EdgeLocks::of(*area).setLocks(*m_list,
                                  EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
    m_list->setHeadingIndex(-1);
    m_list->AlternateRowColors = false;
    m_list->setHasFocusRing(false);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows may be dragged out of the list, offered as copies; they are not reordered here.
    m_list->setDragReorder(false);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setDefaultDropAction(Qt::CopyAction);
    // Edit > Clear and Edit > Select All are the list's own commands: Clear deletes the tags
    // of the selected rows, and the list refuses to remove every row at once, which would
    // leave their tags behind. The window commands (Minimize, Zoom, Close, Save, Help with
    // this Window) come with the window base.
    m_list->tagHandlers.Open = [this] { tagslist_Open(); };
    setFocusProxy(m_list);
}

void TagsFloater::tagslist_Open()
{
    m_list->FindAll();
}

void TagsFloater::Open()
{
    WindowGeometry::setPosition(*this);
    adoptFixedMenuItem(QStringLiteral("TagsWindow"));
    if (myMenuItem())
        myMenuItem()->setChecked(isActiveWindow());
}

void TagsFloater::Close()
{
    noteInFront(false);
    WindowGeometry::saveBounds(*this);
}

void TagsFloater::Activate()
{
    noteInFront(true);
}

void TagsFloater::Deactivate()
{
    noteInFront(false);
}
