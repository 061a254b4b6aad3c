#pragma once

#include "platform/Dialogs.h"
#include "sheets/OVSheet.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace sheettest {

// Every sheet from now on is answered by pushing the button with that caption; what each one
// said (its message and explanation) is added to asked, which must outlive the answering.
inline void answerSheets(const QString& caption, QStringList& asked)
{
    platform::Dialogs::setModalAnswerer([&asked, caption](QWidget& shown) {
        auto* sheet = dynamic_cast<OVSheet*>(&shown);
        ASSERT_NE(sheet, nullptr);
        asked << sheet->dragText();
        for (auto* button : sheet->optionButtons()) {
            if (button->text() == caption)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
}

} // namespace sheettest
