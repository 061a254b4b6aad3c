#include "reports/TagPickerSheet.h"

#include "core/CommonStrings.h"
#include "platform/Dialogs.h"
#include "platform/EdgeLocks.h"
#include "tagboard/HMTagListbox.h"
#include "tracking/HMTag.h"

#include <QKeyEvent>
#include <QPushButton>

using platform::EdgeLocks;

TagPickerSheet::TagPickerSheet(QWidget* parent) : platform::Window(Kind::Sheet, parent)
{
    resize(520, 391);
    QWidget* area = content();

    // The tag list places itself: label, last use and total, several rows selectable.
    m_list = new HMTagListbox(area);
    m_list->setObjectName(QStringLiteral("tagslist"));
    m_list->setGeometry(20, 14, 480, 315);
    m_list->tagHandlers.Open = [this] { m_list->FindAll(); };
    // Opening the selected rows (a double click, Return or OK) confirms the choice; the tag
    // records themselves have nothing to open.
    m_list->queryHandlers.openSelectedRowEvent = [this] {
        confirm();
        return true;
    };
    EdgeLocks::of(*area).setLocks(*m_list,
                                  EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);

    m_cancel = new QPushButton(CommonStrings::cancelbutton(), area);
    m_cancel->setObjectName(QStringLiteral("PushButton2"));
    m_cancel->setGeometry(174, 351, 80, 20);
    connect(m_cancel, &QPushButton::clicked, this, [this] { hide(); });
    m_ok = new QPushButton(CommonStrings::okbutton(), area);
    m_ok->setObjectName(QStringLiteral("PushButton1"));
    m_ok->setGeometry(266, 351, 80, 20);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_list->openSelectedRow(); });
    for (QPushButton* button : {m_cancel, m_ok})
        EdgeLocks::of(*area).setLocks(*button, EdgeLocks::Right | EdgeLocks::Bottom);
}

TagPickerSheet::~TagPickerSheet() = default;

void TagPickerSheet::onOpen()
{
    if (QWidget* owner = parentWidget())
        resize(width(), std::max(0, owner->window()->height() - 20));
}

void TagPickerSheet::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels the sheet, as it dismisses a message; the list passes it on.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        m_cancel->click();
        return;
    }
    platform::Window::keyPressEvent(event);
}

void TagPickerSheet::confirm()
{
    tags = m_list->selectedTags();
    hide();
}

QList<std::shared_ptr<HMTag>> TagPickerSheet::getTags()
{
    platform::Dialogs::runModal(*this);
    return tags;
}
