#include "platform/MessageBox.h"

#include "platform/StaticText.h"
#include "platform/TextCuts.h"
#include "platform/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace platform {

namespace {

// The width the texts take: a short message keeps to this much, a long one wraps at the widest.
constexpr int kNarrowest = 300;
constexpr int kWidest = 460;
// A line is measured this far: a wider one wraps at the widest width in any case.
constexpr qsizetype kMeasuredOfALine = 400;
// What a window manager's frame and title bar may take of the screen's height: the message
// gives it up before it shows, when nothing tells how tall the frame will be.
constexpr int kFrameAllowance = 48;

QStyle::StandardPixmap pictureOf(MessageRequest::Icon icon)
{
    switch (icon) {
    case MessageRequest::Icon::Note:
        return QStyle::SP_MessageBoxInformation;
    case MessageRequest::Icon::Caution:
        return QStyle::SP_MessageBoxWarning;
    case MessageRequest::Icon::Stop:
        return QStyle::SP_MessageBoxCritical;
    case MessageRequest::Icon::None:
        break;
    }
    return QStyle::SP_CustomBase;
}

int naturalWidth(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(firstCharacters(line, kMeasuredOfALine)));
    return widest;
}

} // namespace

MessageBox::MessageBox(const MessageRequest& request) : QDialog(request.parent)
{
    setWindowModality(request.parent ? Qt::WindowModal : Qt::ApplicationModal);
    setWindowTitle(request.title);
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(16);
    if (const QStyle::StandardPixmap picture = pictureOf(request.icon); picture != QStyle::SP_CustomBase) {
        auto* icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(side, side));
        grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    }
    m_message = new StaticText(this);
    m_message->setText(request.message);
    grid->addWidget(m_message, 0, 1);
    m_explanation = new StaticText(this);
    m_explanation->setText(request.explanation);
    m_explanation->setVisible(!request.explanation.isEmpty());
    grid->addWidget(m_explanation, 1, 1);
    if (!request.checkBoxText.isEmpty()) {
        m_checkBox = new QCheckBox(request.checkBoxText, this);
        m_checkBox->setChecked(request.checkBoxChecked);
        grid->addWidget(m_checkBox, 2, 1);
    }

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int i = 0; i < request.buttons.size(); ++i) {
        const QString& caption = request.buttons[i];
        if (caption.isEmpty())
            continue;
        QString shown = caption;
        // A caption is text, never a mnemonic.
        auto* button = new QPushButton(shown.replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        button->setAutoDefault(false);
        button->setDefault(i == request.defaultButton);
        connect(button, &QPushButton::clicked, this, [this, caption] {
            m_pushed = caption;
            accept();
        });
        if (i == request.cancelButton)
            m_escapeButton = button;
        m_buttons.append(button);
        row->addWidget(button);
    }
    // A message with one button is answered by Escape too.
    if (!m_escapeButton && m_buttons.size() == 1)
        m_escapeButton = m_buttons.front();
    grid->addLayout(row, 3, 0, 1, 2);
    fitTexts();
}

QString MessageBox::text() const
{
    return m_message->text();
}

QString MessageBox::informativeText() const
{
    return m_explanation->text();
}

void MessageBox::fitTexts()
{
    const QSize room = WindowPlacement::roomFor(*this);
    const int others = sizeHint().width() - m_message->sizeHint().width();
    const int most = room.isValid() ? std::clamp(room.width() - others, 1, kWidest) : kWidest;
    const int wanted = std::max(naturalWidth(m_message->text(), m_message->font()),
                                naturalWidth(m_explanation->text(), m_explanation->font()));
    const int width = std::clamp(wanted + 1, std::min(kNarrowest, most), most);
    std::vector<StaticText*> texts{m_message};
    if (!m_explanation->isHidden())
        texts.push_back(m_explanation);
    for (StaticText* text : texts) {
        text->setFixedWidth(width);
        text->setFixedHeight(text->textHeight(width));
    }
    if (!room.isValid())
        return;
    // What the screen cannot hold the texts give up, the taller first, and scroll instead.
    int over = sizeHint().height() - (room.height() - kFrameAllowance);
    std::sort(texts.begin(), texts.end(),
              [](StaticText* a, StaticText* b) { return a->height() > b->height(); });
    for (StaticText* text : texts) {
        if (over <= 0)
            break;
        const int line = text->fontMetrics().lineSpacing() + 1;
        const int given = std::min(over, std::max(0, text->height() - line));
        text->setFixedHeight(text->height() - given);
        over -= given;
    }
}

void MessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    WindowPlacement::keepInside(*this);
}

void MessageBox::reject()
{
    if (m_escapeButton)
        m_escapeButton->click();
    else
        QDialog::reject();
}

void MessageBox::closeEvent(QCloseEvent* event)
{
    // The close box answers as Escape does; a message without a cancel button waits for one
    // of its buttons.
    if (m_escapeButton) {
        m_escapeButton->click();
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace platform
