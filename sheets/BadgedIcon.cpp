/*
 * Paints the application's window icon, or the style's desktop icon when it has none, scaled over
 * the whole widget. After setError has been called, it adds a 32-pixel stop or caution badge in
 * the lower left corner.
 */
#include "sheets/BadgedIcon.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kBadgeSize = 32;
}

BadgedIcon::BadgedIcon(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BadgedIcon::setError(bool error)
{
    m_error = error;
    update();
}

void BadgedIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_DesktopIcon);
    icon.paint(&painter, rect());
    // An empty optional means setError was never called, so no badge is drawn.
    if (!m_error)
        return;
    const QIcon badge =
        style()->standardIcon(*m_error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
    badge.paint(&painter, QRect(0, height() - kBadgeSize, kBadgeSize, kBadgeSize));
}
