#include "sheets/OVSheet.h"

#include "controls/IconCanvas.h"
#include "core/OVLog.h"
#include "core/OVOSVersion.h"
#include "editors/OVStaticText.h"
#include "platform/Attention.h"
#include "platform/LocalizedText.h"
#include "sheets/OVLogInterfaceGlobals.h"
#include "shell/BuildSettings.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QCheckBox>

namespace {
QString kDontShowCaption()
{
    return QStringLiteral("Don't show this message again");
}
} // namespace

OVSheet::OVSheet(QWidget* parent) : ButtonRowSheet(QSize(341, 142), parent, QRect(236, 102, 89, 20))
{
    m_icon = place(new IconCanvas(content()), 20, 14, 64, 64);
    m_icon->setEnabled(false);

    m_message = place(messageLabel(content()), 96, 14, 225, 16, Qt::LeftEdge | Qt::RightEdge);
    m_message->setFont(systemFont(true));
    m_message->resizeMe = true;
    m_explanation = place(messageLabel(content()), 96, 38, 225, 14, Qt::LeftEdge | Qt::RightEdge);
    m_explanation->setFont(smallSystemFont());
    m_explanation->resizeMe = true;
    m_explanation->setVisible(false);
    // The message is selected as any text; what is selected is dragged out as the whole
    // message, headed by where it comes from.
    for (OVStaticText* text : {m_message, m_explanation})
        text->dragText = [this] { return dragText(); };

    m_dontShow = place(new QCheckBox(kDontShowCaption(), content()), 96, 64, 192, 20);
    m_dontShow->setFont(smallSystemFont());
    m_dontShow->setVisible(false);
    // The choice counts at the click, whichever button follows.
    QObject::connect(m_dontShow, &QCheckBox::clicked, this,
                     [this](bool checked) { OVLogInterfaceGlobals::setSkipped(MyMessage, checked); });
}

QString OVSheet::kDragPrefix()
{
    return platform::localized("OVSheet.kDragPrefix", "Message from \\1 v \\2 \\3:");
}

void OVSheet::setAllowSkipping(bool allow)
{
    MyAllowSkipping = allow;
    m_dontShow->setVisible(allow);
}

void OVSheet::setButtons(const QString& spec)
{
    SetupButtons(spec, true, true);
}

void OVSheet::setMessage(const QString& text)
{
    MyMessage = text;
    m_message->setOVValue(text);
}

void OVSheet::setExplanation(const QString& text)
{
    MyExplanation = text;
    m_explanation->setOVValue(text);
    m_explanation->setVisible(true);
}

void OVSheet::setIcon(const QString& name)
{
    MyIcon = name;
    SetupIcon();
}

void OVSheet::SetupIcon()
{
    if (MyIcon.compare(QStringLiteral("Stop"), Qt::CaseInsensitive) == 0)
        m_icon->setError(true);
}

void OVSheet::FinalSetup()
{
    int bottom = m_message->y() + m_message->height();
    if (!MyExplanation.isEmpty()) {
        m_explanation->move(m_explanation->x(), bottom + 10);
        m_explanation->setVisible(true);
        bottom = m_explanation->y() + m_explanation->height();
    }
    if (MyAllowSkipping) {
        m_dontShow->move(m_dontShow->x(), bottom + 10);
        m_dontShow->setVisible(true);
        bottom = m_dontShow->y() + m_dontShow->height();
    }
    resizeTo(width(), bottom + 20 + (height() - optionButtons().front()->y()));
    // A sheet the screen cannot hold whole is held shorter when it shows: the message gives
    // up the height and scrolls, and what stands below it stays with the buttons.
    setLocks(m_message, Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    setLocks(m_explanation, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    setLocks(m_dontShow, Qt::BottomEdge);
}

QString OVSheet::ShowSheet(QWidget* parent)
{
    if (OVLogInterfaceGlobals::isSkipped(MyMessage)) {
        // Not shown at all; the sheet goes, also when its spec has no default button.
        const QString answer = myDefaultButton;
        finish();
        return answer;
    }
    FinalSetup();
    return showAndWait(parent);
}

void OVSheet::SetupText()
{
    // The icon always shows on this sheet.
    const int left = m_icon->x() + m_icon->width() + 20;
    m_message->setGeometry(left, 20, width() - left - 20, m_icon->height());
    const int needed = messageHeight(MyMessage, m_message->font(), m_message->width());
    if (m_message->height() < needed)
        m_message->resize(m_message->width(), needed);
    resizeTo(width(), m_message->height() + optionButtons().front()->height() + 60);
    m_message->setText(MyMessage);
}

QString OVSheet::Ask(const QString& message, const QString& second, const QString& buttons, bool beep,
                     QWidget* parent)
{
    Q_UNUSED(second);
    try {
        setButtons(buttons);
        setMessage(message);
        SetupIcon();
        SetupText();
        if (beep)
            platform::Attention::beep();
        if (parent && parent != this) {
            if (auto* window = qobject_cast<platform::Window*>(parent))
                window->bringToFront();
        }
        return showAndWait(parent == this ? nullptr : parent);
    } catch (...) {
        // A sheet that failed is never left open, and the failure is not lost.
        finish();
        OVLog::process(std::current_exception(), QStringLiteral("OVSheet.Ask"), false);
        return {};
    }
}

QString OVSheet::dragText() const
{
    const QString header = OVLog::fillintheBlanks(
        kDragPrefix(), {DesktopAppGlobals::framework().name() + QLatin1Char('|') +
                        BuildSettings::version().longVersion() + QLatin1Char('|') + OVOSVersion().Name()});
    QString text = header + QLatin1Char('\n') + m_message->text();
    if (!m_explanation->isHidden())
        text += QLatin1Char('\n') + m_explanation->text();
    return text;
}
