#pragma once

#include "platform/Window.h"
#include "sheets/LockedWindow.h"

#include <QFont>
#include <QPushButton>
#include <memory>
#include <vector>

class OVStaticText;

// What the message sheet and the question sheet share: a row of buttons built from a button
// spec, the answer (the caption of the pushed button), the keys (Return and Enter push the
// default button, Escape the cancel button or a sheet's only button, Command plus a letter
// every button whose caption begins with it), and the closing rule: the sheet refuses to close until a button
// is pushed, unless the application is forced to quit.
//
// The button spec: fields separated by "|", field 1 the rightmost button. A field is a
// caption after any number of two-character flags ("C:" cancel button, "D:" default button,
// any other character before ":" dropped); a blank caption is an invisible spacer; an empty
// spec gives the single button "Error!".
class ButtonRowSheet : public LockedWindow<platform::Window> {
public:
    class OptionButton final : public QPushButton {
    public:
        OptionButton(QWidget* parent, int index);
        QString caption() const { return m_caption; }
        void setCaption(const QString& caption);
        int index() const { return m_index; }
        bool isDefaultButton = false;
        bool isCancelButton = false;

    private:
        QString m_caption;
        int m_index;
    };

    ~ButtonRowSheet() override;

    // The caption of the pushed button; empty until one is pushed.
    QString ButtonPushed() const { return *m_result; }
    // The members of the button set, 0 the designed button, then the copies in order.
    const std::vector<OptionButton*>& optionButtons() const { return m_buttons; }
    // The Command-key shortcut: with the Command key held, pushes every push button of the
    // window whose caption begins with the key and answers true; otherwise false.
    static bool commandKeyButton(const QString& key, bool commandHeld, QWidget& window);

    // Measures, truncated to whole pixels.
    static int StringWidth(const QString& text, const QFont& font);
    static int TextHeight(const QFont& font);
    // The height a message asks for at a width: its width on one line cut into lines of that
    // width, plus one line for each paragraph (separated by "\r"), in the font's line height.
    static int messageHeight(const QString& text, const QFont& font, int width);

    static QFont systemFont(bool bold = false);
    static QFont smallSystemFont();
    // An unbound label for a sheet's or small window's message, shown as it is, never as
    // markup, that the user can read to its end, select and copy. It opens at once, as the
    // window's other controls do when it is made: an unbound label empties itself when it
    // opens, and these windows give it its text before they first show.
    static OVStaticText* messageLabel(QWidget* parent);

protected:
    ButtonRowSheet(QSize designed, QWidget* parent, QRect firstButton);

    // Both passes: builds the buttons of the spec and lays out the row along the bottom.
    // recordDefault keeps the default's caption; giveLoopATurn lets the event loop run after
    // the sheet widens.
    void SetupButtons(const QString& spec, bool recordDefault, bool giveLoopATurn);
    // Shows the sheet modally within parent (on its own for nullptr), waits for a button,
    // then closes it for good and answers the caption pushed. Safe when the sheet goes away
    // meanwhile.
    QString showAndWait(QWidget* parent);
    // Closes the sheet regardless of the closing rule.
    void finish();

    bool onCancelClose(bool appQuitting) override;
    void onEnableMenuItems() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QString myDefaultButton;
    QString MyButtons;

private:
    OptionButton* addOptionButton();
    void OptionButton_Action(OptionButton& button);
    OptionButton* lastWith(bool OptionButton::*flag) const;
    OptionButton* escapeButton() const;
    bool handlesKey(const QKeyEvent& key) const;

    QRect m_firstButton;
    std::vector<OptionButton*> m_buttons;
    // Shared with a waiting showAndWait, which outlives the sheet when its parent goes.
    std::shared_ptr<QString> m_result = std::make_shared<QString>();
    bool m_pushed = false;
    bool m_finished = false;
};
