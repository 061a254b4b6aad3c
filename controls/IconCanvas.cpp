/*
 * Shows a file's icon scaled over the whole widget, optionally with a badge in its lower-left
 * corner, and passes presses, keys, focus loss and opening on to the optional handlers. The icon
 * is looked up lazily: paintEvent finds it and caches it until the next setIconFile. Opening runs
 * the Open handler, then makes the running program the file if none was set.
 */
#include "controls/IconCanvas.h"

#include "core/OVFolders.h"
#include "platform/ControlLifecycle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

using platform::FolderItem;

namespace {

constexpr int kBadgeSize = 32;

} // namespace

IconCanvas::IconCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_life = new platform::ControlLifecycle(*this, [this] { openCanvas(); });
}

IconCanvas::~IconCanvas() = default;

FolderItem IconCanvas::appFile()
{
    return FolderItem(QCoreApplication::applicationFilePath());
}

void IconCanvas::setError(bool stop)
{
    myError = stop;
    update();
}

void IconCanvas::setIconFile(const FolderItem& file)
{
    myFile = file;
    // Clearing the cache makes the next paint look up the new file's icon.
    i.reset();
    update();
}

void IconCanvas::setAcceptFocus(bool accept)
{
    setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

void IconCanvas::Open()
{
    if (handlers.Open)
        handlers.Open();
}

bool IconCanvas::MouseDown(int x, int y)
{
    // A missing handler counts as unhandled, so the press may take the focus instead.
    return handlers.MouseDown && handlers.MouseDown(x, y);
}

void IconCanvas::LostFocus()
{
    if (handlers.LostFocus)
        handlers.LostFocus();
}

bool IconCanvas::KeyDown(const QString& key)
{
    return handlers.KeyDown && handlers.KeyDown(key);
}

void IconCanvas::Delete()
{
    if (handlers.Delete)
        handlers.Delete();
}

void IconCanvas::openCanvas()
{
    Open();
    // This runs after Open, so a file that the Open handler set is kept.
    if (!myFile)
        myFile = appFile();
}

QIcon IconCanvas::iconOf(const FolderItem& file)
{
    // The program's own icon is the one the build draws; every other file shows what the
    // desktop's icon theme gives for it.
    if (file == appFile()) {
        const QIcon own(OVFolders::resourcesFolder().child(QStringLiteral("Hourmark.png")).path());
        // An icon without sizes has no usable image, so the theme's icon is used instead.
        if (!own.availableSizes().isEmpty())
            return own;
    }
    return QFileIconProvider().icon(QFileInfo(file.path()));
}

void IconCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    if (!i && myFile)
        i = iconOf(*myFile);
    if (i && !i->isNull())
        i->paint(&g, rect());
    drawBadge(g);
}

void IconCanvas::drawBadge(QPainter& g)
{
    if (!myError)
        return;
    // Reached only with a badge set: true draws the critical icon, false the warning.
    const QStyle::StandardPixmap kind =
        *myError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning;
    const QIcon badge = style()->standardIcon(kind, nullptr, this);
    g.drawPixmap(0, height() - kBadgeSize, badge.pixmap(kBadgeSize, kBadgeSize));
}

void IconCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (MouseDown(at.x(), at.y())) {
        event->accept();
    } else if (focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
    } else {
        event->ignore();
    }
}

void IconCanvas::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->text();
    if (KeyDown(key)) {
        event->accept();
    } else if (event->key() == Qt::Key_Backspace || key.startsWith(QChar(8))) {
        Delete();
        event->accept();
    } else {
        event->ignore();
    }
}

void IconCanvas::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Painted at once, before the LostFocus handler runs.
    repaint();
    LostFocus();
}
