#include "sheets/sheetDialog.h"

#include "controls/IconCanvas.h"
#include "core/OVLog.h"
#include "platform/Attention.h"
#include "platform/StaticText.h"

#include <QPointer>

namespace {
// The icon layout of the current desktop look: the large icon.
constexpr bool kAquaLayout = true;
} // namespace

sheetDialog::sheetDialog(QWidget* parent) : ButtonRowSheet(QSize(300, 82), parent, QRect(186, 57, 89, 20))
{
    m_icon = place(new IconCanvas(content()), 10, 10, 42, 42);
    m_icon->setEnabled(false);
    m_message = place(new platform::StaticText(content()), 62, 13, 225, 25);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setFont(systemFont());
}

sheetDialog& sheetDialog::instance()
{
    static QPointer<sheetDialog> current;
    if (!current || current->isClosed())
        current = new sheetDialog;
    return *current;
}

void sheetDialog::SetupIcon()
{
    m_icon->move(20, 20);
    const int side = kAquaLayout ? 64 : 32;
    m_icon->resize(m_icon->x() + side, m_icon->y() + side);
    if (MyIcon.isEmpty()) {
        m_icon->setVisible(false);
        return;
    }
    for (const char* known : {"Note", "Stop", "Caution"}) {
        if (MyIcon.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return;
    }
    // Numbered colour icons lived in the application's resources; there are none here, so
    // the lookup finds nothing and the question goes on with the application's icon.
    MyIcon = QStringLiteral("NoGot");
}

void sheetDialog::SetupText()
{
    const int left = m_icon->isHidden() ? 20 : m_icon->x() + m_icon->width() + 20;
    m_message->setGeometry(left, 20, width() - left - 20, m_icon->height());
    const int needed = messageHeight(MyMessage, m_message->font(), m_message->width());
    if (m_message->height() < needed)
        m_message->resize(m_message->width(), needed);
    resizeTo(width(), m_message->height() + 20 + 60);
    m_message->setText(MyMessage);
}

QString sheetDialog::Ask(const QString& message, const QString& icon, const QString& buttons, bool beep,
                         QWidget* window)
{
    try {
        MyMessage = message;
        MyIcon = icon;
        SetupButtons(buttons, false, false);
        SetupIcon();
        SetupText();
        if (beep)
            platform::Attention::beep();
        QWidget* parent = window == this ? nullptr : window;
        if (auto* shown = qobject_cast<platform::Window*>(parent))
            shown->bringToFront();
        return showAndWait(parent);
    } catch (...) {
        // No sheet stays behind unanswered, and the failure is not lost.
        finish();
        OVLog::process(std::current_exception(), QStringLiteral("sheetDialog.Ask"), false);
        return {};
    }
}
