/*
 * A tool button bound to an OVListWithEditors; a click passes actionType to the list's
 * performButtonAction. The icon for add, remove or edit is loaded when the lifecycle opens the
 * button, and the list is unbound when it closes. QPointer also clears the binding if the list is
 * destroyed first.
 */
#include "controls/listButtonBevel.h"

#include "controls/OVFrameworkImages.h"
#include "controls/OVListWithEditors.h"
#include "platform/ControlLifecycle.h"

#include <QIcon>
#include <QPixmap>

namespace {

// The icon's white becomes transparent, so the bevel shows through around the symbol.
QPixmap withoutWhite(const platform::Picture& picture)
{
    // Converted so that every pixel is a QRgb. A pixel whose colour is pure white becomes fully
    // transparent, whatever its alpha.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00ffffffu) == 0x00ffffffu)
                line[x] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

listButtonBevel::listButtonBevel(QWidget* parent) : QToolButton(parent)
{
    // A press must not take the focus from the list: the list would disable this button.
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    resize(22, 22);
    connect(this, &QToolButton::clicked, this, [this] { doAction(); });
    m_life = new platform::ControlLifecycle(
        *this, [this] { openButton(); }, [this] { closeButton(); });
}

void listButtonBevel::setList(OVListWithEditors* list)
{
    myList = list;
}

OVListWithEditors* listButtonBevel::boundList() const
{
    return myList.data();
}

void listButtonBevel::enable(bool value)
{
    setEnabled(value);
}

void listButtonBevel::doAction()
{
    if (myList)
        myList->performButtonAction(actionType);
}

void listButtonBevel::openButton()
{
    // Lowercased, so "Add" also finds iconadd.tif; any other action leaves the button without an
    // icon.
    const QString action = actionType.toLower();
    if (action == QLatin1String("add") || action == QLatin1String("remove") ||
        action == QLatin1String("edit")) {
        const platform::PicturePtr icon =
            OVFrameworkImages::image(QStringLiteral("Control Images/icon%1.tif").arg(action));
        setIcon(QIcon(withoutWhite(*icon)));
        setIconSize(icon->size());
    }
    if (Open)
        Open();
}

void listButtonBevel::closeButton()
{
    // Unbinding makes later clicks do nothing.
    myList = nullptr;
}
