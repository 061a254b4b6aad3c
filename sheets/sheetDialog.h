#pragma once

#include "sheets/ButtonRowSheet.h"

class IconCanvas;

namespace platform {
class StaticText;
}

// The question sheet: a message, the application's icon and a row of buttons from a button
// spec, asked in one call. Each question gets a new sheet (sheetDialog::instance()), which
// the question closes before it answers.
class sheetDialog final : public ButtonRowSheet {
public:
    explicit sheetDialog(QWidget* parent = nullptr);

    // The implicit instance: the open one, or a new one.
    static sheetDialog& instance();

    // Asks within window (as a modal dialog of its own for nullptr or the sheet itself) and
    // answers the caption pushed, without its flags. The icon's name: "" hides the icon;
    // "Note", "Stop" and "Caution" show the application's icon; any other name is looked up
    // as a numbered icon, finds none and is noted as "NoGot". A failure closes the sheet,
    // is logged, and answers "".
    QString Ask(const QString& message, const QString& icon, const QString& buttons, bool beep,
                QWidget* window);

    QString iconName() const { return MyIcon; }
    platform::StaticText* messageText() const { return m_message; }
    IconCanvas* iconCanvas() const { return m_icon; }

private:
    void SetupIcon();
    void SetupText();

    IconCanvas* m_icon = nullptr;
    platform::StaticText* m_message = nullptr;
    QString MyIcon;
    QString MyMessage;
};
