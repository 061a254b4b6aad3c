#pragma once

#include "platform/Dialogs.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

namespace platform {

class StaticText;

// The dialog that shows a message request: the icon of its kind, the message and its
// explanation, the check box when asked, and the buttons in the order given, the default one
// pushed by Return and the cancel one by Escape. The texts read as every message of the
// program does: wrapped inside a long path too, scrolled when the screen cannot hold them,
// selectable and copied with the keys; the dialog stays within the usable part of its screen.
class MessageBox final : public QDialog {
public:
    explicit MessageBox(const MessageRequest& request);

    QString text() const;
    QString informativeText() const;
    StaticText* messageText() const { return m_message; }
    StaticText* explanationText() const { return m_explanation; }
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    // Nullptr when the request asked for none.
    QCheckBox* checkBox() const { return m_checkBox; }
    // The caption of the button pushed; empty while none is.
    QString pushed() const { return m_pushed; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitTexts();

    StaticText* m_message = nullptr;
    StaticText* m_explanation = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QList<QPushButton*> m_buttons;
    QPushButton* m_escapeButton = nullptr;
    QString m_pushed;
};

} // namespace platform
