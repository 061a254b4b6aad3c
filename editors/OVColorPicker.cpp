/*
 * Builds a fixed 44x23 colour button whose inner frame shows the current colour, which is also the
 * value it reports to the model. A click runs the chooser; a confirmed colour is kept in m_color,
 * painted into the frame, and then reported as a visible change, which commits it. When the
 * lifecycle opens, it binds the editor to the application settings model, then marks it ready and
 * opens it. When it closes, it detaches the editor before calling the owner's onClose.
 */
#include "editors/OVColorPicker.h"

#include "editors/OVModelEditorGlobals.h"
#include "platform/ColorChooser.h"
#include "platform/ControlLifecycle.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QFrame>
#include <QPushButton>

OVColorPicker::OVColorPicker(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(44, 23);
    BevelButton1 = new QPushButton(this);
    BevelButton1->setGeometry(0, 0, 44, 23);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    Rectangle1 = new QFrame(BevelButton1);
    Rectangle1->setGeometry(5, 5, 34, 13);
    // Clicks on the swatch pass through to the button underneath, so the whole face opens the
    // chooser.
    Rectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Matches the m_color default, so the swatch and the value agree before any value arrives.
    showColor(Qt::white);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { chooseColor(); });
    m_life = new platform::ControlLifecycle(
        *this,
        [this] {
            if (onOpen)
                onOpen();
            setOVmodel(DesktopAppGlobals::framework().settingsModel(true));
            setReadyForUser(true);
            OVModelEditorGlobals::OpenEditor(*this);
        },
        [this] {
            detachEditor();
            if (onClose)
                onClose();
        });
}

OVColorPicker::~OVColorPicker()
{
    m_life->closeFromDestructor();
}

QVariant OVColorPicker::OVValue()
{
    return platform::ColorChooser::toValue(m_color);
}

void OVColorPicker::setOVValue(const QVariant& value)
{
    // Nil and anything that is no colour show white, the swatch's colour before a value.
    showColor(platform::ColorChooser::fromValue(value).value_or(QColor(Qt::white)));
}

void OVColorPicker::showColor(const QColor& color)
{
    m_color = color;
    Rectangle1->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #767676;").arg(color.name()));
}

void OVColorPicker::chooseColor()
{
    const std::optional<QColor> chosen =
        platform::ColorChooser::choose(window(), m_color, QStringLiteral("Select a Color"));
    // A cancelled chooser leaves both the swatch and the key untouched.
    if (!chosen)
        return;
    showColor(*chosen);
    // Reported after showColor, so the commit reads the new colour from m_color.
    OVModelEditorGlobals::VisibleValueChanged(*this);
}
