/*
 * Implements the segmented control. The lifecycle helper runs openBar when the control opens.
 * openBar calls the Open handler and builds one OVRadioBarButton per picture or caption through
 * the overridable makeButton. It then sizes the widget to the sum of their widths and restores the
 * stored index. Painting composes each segment's colours with its mask and records its left edge.
 * A press maps its x back through those edges to an index for setValue, which sets every segment's
 * state, stores the index once readyForUser is set, and calls Changed.
 */
#include "controls/OVRadioBar.h"

#include "controls/OVRadioBarButton.h"
#include "controls/StoredNumber.h"
#include "core/OVLog.h"
#include "platform/ControlLifecycle.h"
#include "platform/RuntimeException.h"

#include <QMouseEvent>
#include <QPainter>

using platform::PicturePtr;

OVRadioBar::OVRadioBar(QWidget* parent) : QWidget(parent)
{
    m_life = new platform::ControlLifecycle(*this, [this] { openBar(); });
}

OVRadioBar::~OVRadioBar() = default;

QString OVRadioBar::valueKey() const
{
    return objectName() + QStringLiteral("_value");
}

OVRadioBarButton& OVRadioBar::segment(int index) const
{
    // Any index outside 0 to segmentCount() - 1 throws rather than returning a segment.
    if (index < 0 || index >= segmentCount())
        throw platform::OutOfBoundsException(QStringLiteral("no segment %1").arg(index));
    return *buttons[size_t(index)];
}

void OVRadioBar::Open()
{
    if (handlers.Open)
        handlers.Open();
}

void OVRadioBar::Changed(bool userAction)
{
    if (handlers.Changed)
        handlers.Changed(userAction);
}

std::unique_ptr<OVRadioBarButton> OVRadioBar::makeButton(const QString& caption, int position)
{
    return std::make_unique<OVRadioBarButton>(caption, position);
}

std::unique_ptr<OVRadioBarButton> OVRadioBar::makeButton(PicturePtr icon, int position)
{
    return std::make_unique<OVRadioBarButton>(std::move(icon), position);
}

bool OVRadioBar::isOpen() const
{
    return m_life->hasOpened();
}

void OVRadioBar::openBar()
{
    // Open runs first so that captions or icons set by its handler are used by buildPix. The
    // restore goes through setValue with userAction false before readyForUser is set, so it
    // reports a non-user change and does not write the same index back. An exception from any step
    // is passed to OVLog::reraise under this method's name.
    try {
        Open();
        buildPix();
        setValue(false, StoredNumber::read(valueKey()));
        repaint();
        readyForUser = true;
    } catch (...) {
        OVLog::reraise(std::current_exception(), QStringLiteral("OVRadioBar.Open"));
    }
}

void OVRadioBar::buildPix()
{
    // A rebuild discards the previous segments.
    buttons.clear();
    // A segment needs something to show: null pictures are left out.
    QList<PicturePtr> pictures;
    for (const PicturePtr& icon : std::as_const(icons)) {
        if (icon)
            pictures.append(icon);
    }
    // With "Day,Week" there are two segments. An empty captions string splits into one empty
    // caption, so it still makes one segment.
    const QStringList texts = pictures.isEmpty() ? captions.split(QLatin1Char(',')) : QStringList();
    const int count = pictures.isEmpty() ? int(texts.size()) : int(pictures.size());
    m_totalWidth = 0;
    for (int i = 0; i < count; ++i) {
        // Index 0 is tested first, so a lone segment is kFirst. Two segments are kFirst and kLast.
        const int position = i == 0           ? OVRadioBarButton::kFirst
                             : i == count - 1 ? OVRadioBarButton::kLast
                                              : OVRadioBarButton::kMiddle;
        auto button = pictures.isEmpty() ? makeButton(texts[i], position) : makeButton(pictures[i], position);
        m_totalWidth += button->width();
        buttons.push_back(std::move(button));
    }
    // Only the width follows the segments; the height is left as it is.
    if (width() != m_totalWidth)
        resize(m_totalWidth, height());
    myReady = true;
}

void OVRadioBar::setValue(bool userAction, qint32 index)
{
    // An index that names no segment, such as -1, leaves every segment normal, but it is still
    // kept and stored.
    for (int i = 0; i < segmentCount(); ++i)
        buttons[size_t(i)]->setState(i == index ? OVRadioBarButton::kSelected : OVRadioBarButton::kNormal);
    myValue = index;
    repaint();
    if (readyForUser)
        StoredNumber::write(valueKey(), index);
    Changed(userAction);
}

void OVRadioBar::paintEvent(QPaintEvent*)
{
    if (!myReady)
        return;
    // Qt has laid the window's background under the whole control already.
    QPainter g(this);
    // The edges are rebuilt on every paint, so a press before the first paint selects nothing.
    leftedges.clear();
    int x = 0;
    for (const auto& button : buttons) {
        leftedges.append(x);
        const PicturePtr colours = button->Picture();
        const PicturePtr mask = button->Mask();
        // A segment whose composition failed (logged) leaves its place empty but keeps its
        // width and its clicks.
        if (colours && mask) {
            // The colours go into the new picture and the segment's mask into its mask, so the
            // transparent parts of the mask let the window background show.
            platform::Picture composed(colours->width(), colours->height());
            colours->drawOn(*composed.graphics(), 0, 0);
            mask->drawOn(*composed.maskGraphics(), 0, 0);
            composed.drawOn(g, x, 0);
        }
        x += button->width();
    }
}

void OVRadioBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const int x = int(event->position().x());
    // Scanning from the right, the first edge at or left of x names the segment. With edges 0, 50,
    // 90, an x of 60 selects 1, and an x below 0 selects none.
    for (int i = int(leftedges.size()) - 1; i >= 0; --i) {
        if (leftedges[i] <= x) {
            setValue(true, i);
            return;
        }
    }
}

void OVRadioBar::centerInWindow()
{
    const QWidget* top = window();
    // The left edge is computed in window coordinates and mapped into the parent; y is kept. A
    // 400-wide window and a 150-wide bar give 125.
    const int leftInWindow = int((top->width() - m_totalWidth) / 2.0);
    const QPoint inParent =
        parentWidget() ? parentWidget()->mapFrom(top, QPoint(leftInWindow, 0)) : QPoint(leftInWindow, 0);
    move(inParent.x(), y());
}
