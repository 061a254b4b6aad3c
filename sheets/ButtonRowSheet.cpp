/*
 * Asks a question as a sheet with a row of buttons built from a '|'-separated spec, waits modally,
 * and hands back the caption of the button pushed. SetupButtons turns each field into an
 * OptionButton placed right to left along the bottom, widening the sheet when the row does not
 * fit; showAndWait then runs the sheet and closes it. Return, Escape and Command-letters are
 * claimed from shortcuts and mapped to the default button, the escape button, or the buttons whose
 * captions start with that letter.
 */
#include "sheets/ButtonRowSheet.h"

#include "editors/OVStaticText.h"
#include "platform/AlertWindows.h"
#include "platform/ControlLifecycle.h"
#include "platform/Dialogs.h"
#include "platform/MenuItem.h"
#include "sheets/ForcedQuitSeam.h"
#include "shell/MenuItemGetters.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPointer>
#include <cmath>

namespace {

// The character a key stands for: letters as capitals, nothing for keys without one.
QString keyCharacter(const QKeyEvent& key)
{
    // Qt gives printable keys their character code, with letters as capitals, so Control-q yields
    // "Q"; special keys start at Qt::Key_Escape and give nothing.
    const int code = key.key();
    if (code >= 0x20 && code < Qt::Key_Escape)
        return QString(QChar(char16_t(code)));
    return {};
}

bool isCommandLetter(const QKeyEvent& key)
{
    return key.modifiers().testFlag(Qt::ControlModifier) && !keyCharacter(key).isEmpty();
}

} // namespace

ButtonRowSheet::OptionButton::OptionButton(QWidget* parent, int index) : QPushButton(parent), m_index(index)
{
    // The sheet itself pushes the default and cancel buttons from the keyboard.
    setAutoDefault(false);
}

void ButtonRowSheet::OptionButton::setCaption(const QString& caption)
{
    m_caption = caption;
    // The raw caption is kept for the result and for command-key matching; only the shown text has
    // each '&' doubled.
    QString shown = caption;
    // A caption is text, never a mnemonic.
    setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

ButtonRowSheet::ButtonRowSheet(QSize designed, QWidget* parent, QRect firstButton)
    : LockedWindow<platform::Window>(designed, Kind::Sheet, parent), m_firstButton(firstButton)
{
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    m_buttons.push_back(addOptionButton());
}

ButtonRowSheet::~ButtonRowSheet() = default;

ButtonRowSheet::OptionButton* ButtonRowSheet::addOptionButton()
{
    auto* button = new OptionButton(content(), int(m_buttons.size()));
    button->setFont(systemFont());
    place(button, m_firstButton.x(), m_firstButton.y(), m_firstButton.width(), m_firstButton.height(),
          Qt::RightEdge | Qt::BottomEdge);
    // Copies made after the sheet was resized start where the designed button stands now.
    if (!m_buttons.empty())
        button->setGeometry(m_buttons.front()->geometry());
    QObject::connect(button, &QPushButton::clicked, this, [this, button] { OptionButton_Action(*button); });
    return button;
}

void ButtonRowSheet::SetupButtons(const QString& spec, bool recordDefault, bool giveLoopATurn)
{
    MyButtons = spec;
    // An empty spec leaves only member 0, captioned "Error!", with no flags and no layout pass.
    if (spec.isEmpty()) {
        m_buttons.front()->setCaption(QStringLiteral("Error!"));
        return;
    }
    const QStringList fields = spec.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        OptionButton* button = m_buttons.front();
        if (i > 0) {
            button = addOptionButton();
            m_buttons.push_back(button);
        }
        QString text = fields[i];
        // Leading one-letter prefixes are peeled off in any number and either case: "d:c:OK" makes
        // a default and cancel button captioned "OK", and other letters are dropped.
        while (text.size() >= 2 && text[1] == QLatin1Char(':')) {
            const QChar flag = text[0].toUpper();
            if (flag == QLatin1Char('C'))
                button->isCancelButton = true;
            else if (flag == QLatin1Char('D'))
                button->isDefaultButton = true;
            text.remove(0, 2);
        }
        button->setCaption(text);
        if (recordDefault && button->isDefaultButton)
            myDefaultButton = text;
        // A blank field stays in the row, hidden, so it still takes room in the layout below as a
        // spacer.
        if (text.trimmed().isEmpty()) {
            button->setVisible(false);
            button->resize(10, button->height());
        }
    }

    // The row, right to left along the bottom: one member per field, from member 0.
    int x = width();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        OptionButton* button = m_buttons[std::size_t(i)];
        // Each button keeps its width or grows to its caption plus 25, with a 20 gap to its right:
        // on a 400-wide sheet, two 80-wide buttons go at 300 and 200.
        const int w = std::max(button->width(), StringWidth(button->caption(), button->font()) + 25);
        const int left = x - w - 20;
        button->setGeometry(left, height() - 40, w, 20);
        x = left;
    }
    // A row that runs past the 20-pixel left margin widens the sheet by the overrun plus 20: a row
    // ending at -15 widens it by 35.
    if (x < 20) {
        resizeTo(width() + int(std::trunc(double(std::abs(x)) + 20.0)), height());
        // Pending events are handled, with user input held back, before the caller goes on.
        if (giveLoopATurn)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// The caption goes into the result shared with showAndWait, and m_pushed lets onCancelClose allow
// the close that follows.
void ButtonRowSheet::OptionButton_Action(OptionButton& button)
{
    *m_result = button.caption();
    m_pushed = true;
    hide();
}

QString ButtonRowSheet::showAndWait(QWidget* parent)
{
    // The result and a guarded pointer are taken first, so the answer can still be returned, and
    // finish skipped, if the sheet is deleted during the modal run.
    const std::shared_ptr<QString> result = m_result;
    const QPointer<ButtonRowSheet> self(this);
    if (parent != parentWidget())
        setParent(parent, windowFlags());
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // A question of no window's is one the program raises by itself.
    if (!parent)
        platform::AlertWindows::waitInFront(*this);
    platform::Dialogs::runModal(*this);
    if (self)
        finish();
    return *result;
}

void ButtonRowSheet::finish()
{
    m_finished = true;
    close();
}

bool ButtonRowSheet::onCancelClose(bool appQuitting)
{
    // Returning true refuses the close: an unanswered sheet stays unless the program is being
    // forced to quit.
    if (m_finished || m_pushed)
        return false;
    // Unanswered: only a quit that asks no window may take the sheet away.
    return !(appQuitting && ForcedQuitSeam::isForcedQuit());
}

void ButtonRowSheet::onEnableMenuItems()
{
    // The sheet turns off File Close when menus are enabled for it.
    if (const auto close = MenuItemGetters::find(QStringLiteral("FileClose")))
        close->setEnabled(false);
}

bool ButtonRowSheet::commandKeyButton(const QString& key, bool commandHeld, QWidget& window)
{
    if (!commandHeld)
        return false;
    const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
    // findChildren walks in creation order, which is the control order of our windows.
    for (const QPointer<QPushButton> button : buttons) {
        // The QPointer skips a button that an earlier click in this loop deleted.
        if (!button)
            continue;
        const auto* option = dynamic_cast<OptionButton*>(button.data());
        // Buttons that are not option buttons are matched on their text without '&', so "&Save"
        // answers to S.
        const QString caption = option ? option->caption() : button->text().remove(QLatin1Char('&'));
        // Every button whose caption starts with the letter, in either case, is clicked, and the
        // key counts as handled even when none matches.
        if (!caption.isEmpty() && !key.isEmpty() &&
            caption.left(1).compare(key.left(1), Qt::CaseInsensitive) == 0)
            button->click();
    }
    return true;
}

ButtonRowSheet::OptionButton* ButtonRowSheet::lastWith(bool OptionButton::*flag) const
{
    // The last flagged button in member order wins; with two default fields, Return clicks the
    // later one, which stands further left.
    OptionButton* found = nullptr;
    for (OptionButton* button : m_buttons) {
        if (button->*flag)
            found = button;
    }
    return found;
}

// The cancel button; on a sheet that only tells something, its one button, as Escape dismisses
// a message. A question without a cancel button waits for an answer.
ButtonRowSheet::OptionButton* ButtonRowSheet::escapeButton() const
{
    if (OptionButton* cancel = lastWith(&OptionButton::isCancelButton))
        return cancel;
    // "OK" alone makes Escape click OK; "Yes|No" without a C: field leaves Escape doing nothing.
    OptionButton* only = nullptr;
    for (OptionButton* button : m_buttons) {
        // A blank caption is a spacer, never shown.
        if (button->caption().trimmed().isEmpty())
            continue;
        if (only)
            return nullptr;
        only = button;
    }
    return only;
}

bool ButtonRowSheet::handlesKey(const QKeyEvent& key) const
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return isCommandLetter(key);
    }
}

bool ButtonRowSheet::event(QEvent* event)
{
    // Our keys come to the sheet as key presses, never as some window's shortcut.
    if (event->type() == QEvent::ShortcutOverride && handlesKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return LockedWindow<platform::Window>::event(event);
}

void ButtonRowSheet::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OptionButton* button = lastWith(&OptionButton::isDefaultButton))
            button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (OptionButton* button = escapeButton())
            button->click();
        event->accept();
        return;
    default:
        break;
    }
    if (commandKeyButton(keyCharacter(*event), event->modifiers().testFlag(Qt::ControlModifier), *this)) {
        event->accept();
        return;
    }
    LockedWindow<platform::Window>::keyPressEvent(event);
}

int ButtonRowSheet::StringWidth(const QString& text, const QFont& font)
{
    return int(QFontMetricsF(font).horizontalAdvance(text));
}

int ButtonRowSheet::TextHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

int ButtonRowSheet::messageHeight(const QString& text, const QFont& font, int width)
{
    const int w = StringWidth(text, font);
    // The estimate is the wrapped line count plus one per '\r'-separated part: text 500 wide in
    // 288 with one '\r' gives 2 + 2 = 4 lines; a width of 0 or less counts as 1.
    const int parts = int(text.count(QLatin1Char('\r'))) + 1;
    const int lines = int(std::ceil(double(w) / double(std::max(1, width)))) + parts;
    return lines * TextHeight(font);
}

QFont ButtonRowSheet::systemFont(bool bold)
{
    QFont font = QApplication::font();
    font.setBold(bold);
    return font;
}

OVStaticText* ButtonRowSheet::messageLabel(QWidget* parent)
{
    auto* label = new OVStaticText(parent);
    label->lifecycle().open();
    return label;
}

QFont ButtonRowSheet::smallSystemFont()
{
    QFont font = QApplication::font();
    // A font sized in points goes 2 points smaller, never below 6; one sized in pixels, whose
    // point size reads -1, goes 2 pixels smaller, never below 8.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2.0));
    else
        font.setPixelSize(std::max(8, font.pixelSize() - 2));
    return font;
}
