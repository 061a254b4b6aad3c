#pragma once

#include "sheets/ButtonRowSheet.h"

class IconCanvas;
class QCheckBox;
class OVStaticText;

// The message sheet: a bold message, an optional small explanation, the application's icon
// (with the stop badge for the icon "Stop"), a row of buttons from a button spec and, when
// allowed, "Don't show this message again". It answers the caption of the pushed button; a
// message the user once chose not to see again is not shown and answers the default
// button's caption. A new sheet serves each question: set AllowSkipping, Buttons, Message
// and Explanation in this order, then ShowSheet.
class OVSheet final : public ButtonRowSheet {
public:
    explicit OVSheet(QWidget* parent = nullptr);

    void setAllowSkipping(bool allow);
    void setButtons(const QString& spec);
    void setMessage(const QString& text);
    void setExplanation(const QString& text);
    void setIcon(const QString& name);

    // Shows the sheet within parent (on its own for nullptr) and answers the pushed caption.
    // The sheet is closed afterwards; do not use it again.
    QString ShowSheet(QWidget* parent);
    // The direct question: no explanation, no skip box, no skip store; beeps first when
    // asked. Answers "" when it fails, after closing the sheet and logging the failure.
    QString Ask(const QString& message, const QString& second, const QString& buttons, bool beep,
                QWidget* parent);

    // The text a drag of the message carries: a header naming the application, its version
    // and the system, the message, and the explanation when it is shown.
    QString dragText() const;
    static QString kDragPrefix();

    OVStaticText* messageText() const { return m_message; }
    OVStaticText* explanationText() const { return m_explanation; }
    QCheckBox* dontShowAgain() const { return m_dontShow; }
    IconCanvas* iconCanvas() const { return m_icon; }

private:
    void FinalSetup();
    void SetupIcon();
    void SetupText();

    IconCanvas* m_icon = nullptr;
    OVStaticText* m_message = nullptr;
    OVStaticText* m_explanation = nullptr;
    QCheckBox* m_dontShow = nullptr;
    bool MyAllowSkipping = false;
    QString MyExplanation;
    QString MyIcon;
    QString MyMessage;
};
