/*
 * Keeps a page layout (paper, orientation, margins) that can be turned into "key=value" text and
 * read back, handed to a QPrinter, and changed through QPageSetupDialog. toText writes the paper's
 * standard key only when the size is not custom, but always writes its size in points. setFromText
 * tries the standard key first and falls back to the points. showDialog works on a temporary
 * printer: the layout goes in before the dialog and comes back out only if the dialog was
 * accepted.
 */
#include "platform/PageSetup.h"

#include "platform/Dialogs.h"

#include <QHash>
#include <QPageSetupDialog>
#include <QPrinter>

namespace platform {

namespace {

const QString kSize = QStringLiteral("paper");
const QString kPoints = QStringLiteral("paperPoints");
const QString kOrientation = QStringLiteral("orientation");
const QString kMargins = QStringLiteral("margins");

QString number(qreal value)
{
    // Ten significant digits instead of the default six, so a size in points such as 595.2756 is
    // written out whole.
    return QString::number(value, 'g', 10);
}

QPageSize standardSize(const QString& key)
{
    // Custom is skipped because its key names no particular size; an empty or unknown key matches
    // nothing and gives an invalid size.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto pageId = static_cast<QPageSize::PageSizeId>(id);
        if (pageId != QPageSize::Custom && QPageSize::key(pageId) == key)
            return QPageSize(pageId);
    }
    return {};
}

QPageSize sizeInPoints(const QString& text)
{
    // "612x792" reads as 612 points wide and 792 high. Any text that is not two positive numbers
    // gives an invalid size. ExactMatch keeps the size as given rather than taking a nearby
    // standard one.
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okWidth = false;
    bool okHeight = false;
    if (parts.size() != 2)
        return {};
    const qreal width = parts[0].toDouble(&okWidth);
    const qreal height = parts[1].toDouble(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0)
        return {};
    return QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch);
}

bool readMargins(const QString& text, QMarginsF& margins)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    // The parts are left, top, right, bottom, as toText writes them; `margins` is assigned only
    // once all four parse, so a bad text leaves it as it was.
    qreal values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toDouble(&ok);
        if (!ok || values[i] < 0)
            return false;
    }
    margins = QMarginsF(values[0], values[1], values[2], values[3]);
    return true;
}

} // namespace

PageSetup::PageSetup()
{
    QPrinter printer;
    m_layout = printer.pageLayout();
}

QString PageSetup::toText() const
{
    const QPageSize& size = m_layout.pageSize();
    const QSizeF points = size.size(QPageSize::Point);
    const QMarginsF margins = m_layout.margins(QPageLayout::Point);
    QStringList lines;
    if (size.id() != QPageSize::Custom)
        lines << kSize + QLatin1Char('=') + size.key();
    lines << kPoints + QLatin1Char('=') + number(points.width()) + QLatin1Char('x') + number(points.height());
    lines << kOrientation + QLatin1Char('=') +
                 (m_layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                   : QStringLiteral("portrait"));
    lines << kMargins + QLatin1Char('=') + number(margins.left()) + QLatin1Char(',') + number(margins.top()) +
                 QLatin1Char(',') + number(margins.right()) + QLatin1Char(',') + number(margins.bottom());
    return lines.join(QLatin1Char('\n'));
}

bool PageSetup::setFromText(const QString& text)
{
    QHash<QString, QString> values;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without '=', or with nothing before it, is skipped; when a key appears twice, the
        // later value wins.
        if (eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    QPageSize size = standardSize(values.value(kSize));
    if (!size.isValid())
        size = sizeInPoints(values.value(kPoints));
    if (!size.isValid())
        return false;
    // Any value other than "landscape", including a missing one, reads as portrait.
    const QPageLayout::Orientation orientation = values.value(kOrientation) == QLatin1String("landscape")
                                                     ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
    // Margins that are missing or unreadable keep the current ones, which is why the result of
    // readMargins is not checked.
    QMarginsF margins = m_layout.margins(QPageLayout::Point);
    readMargins(values.value(kMargins), margins);
    m_layout = QPageLayout(size, orientation, margins, QPageLayout::Point);
    return true;
}

void PageSetup::applyTo(QPrinter& printer) const
{
    printer.setPageLayout(m_layout);
}

void PageSetup::takeFrom(const QPrinter& printer)
{
    m_layout = printer.pageLayout();
}

bool PageSetup::showDialog(QWidget* parent)
{
    QPrinter printer;
    applyTo(printer);
    QPageSetupDialog dialog(&printer, parent);
    if (parent)
        dialog.setWindowModality(Qt::WindowModal);
    Dialogs::runModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return false;
    takeFrom(printer);
    return true;
}

} // namespace platform
