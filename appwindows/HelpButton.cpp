/*
 * Wires the "?" button to its behaviour: a control lifecycle calls EventOpen when the control
 * opens, and the clicked signal runs EventAction. Each step first offers the window's handler a
 * turn and goes on only if that handler is missing or answers false.
 */
#include "appwindows/HelpButton.h"

#include "appwindows/HelpRunner.h"
#include "platform/ControlLifecycle.h"

HelpButton::HelpButton(QWidget* parent) : QPushButton(parent)
{
    m_life = new platform::ControlLifecycle(
        *this, [this] { EventOpen(); }, [] {});
    connect(this, &QPushButton::clicked, this, [this] { EventAction(); });
}

HelpButton::~HelpButton()
{
    // Closes the lifecycle from the button's own destructor.
    m_life->closeFromDestructor();
}

void HelpButton::Push()
{
    HelpRunner::openHelpFile(helpPage);
}

void HelpButton::EventOpen()
{
    if (handlers.Open && handlers.Open())
        return;
    setText(QStringLiteral("?"));
    QFont look = font();
    look.setPointSize(14);
    look.setBold(true);
    setFont(look);
    resize(23, height());
    // Enabled state follows help registration only at opening.
    setEnabled(HelpRunner::Registered());
}

void HelpButton::EventAction()
{
    if (handlers.Action && handlers.Action())
        return;
    Push();
}
