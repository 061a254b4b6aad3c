/*
 * Tests that the ChangeEvents hooks run their callback when code changes a control's value or
 * text, and stay silent when the new value equals the current one. Each block attaches a counting
 * lambda to a fresh widget, applies changes, and checks the count.
 */
#include "platform/ChangeEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <gtest/gtest.h>

using namespace platform;

// Each control's rule: what code changes report, and that an equal value reports nothing.
TEST(ChangeEventsTest, ValueControlsReportChangesByCodeButNotAnEqualValue)
{
    // The counter is declared before the widgets, so it is destroyed after them and the
    // by-reference captures never outlive it.
    int changes = 0;
    QCheckBox box;
    ChangeEvents::onCheckBox(box, [&] { ++changes; });
    box.setChecked(true);
    box.setChecked(true);
    EXPECT_EQ(changes, 1);

    changes = 0;
    QSlider slider;
    slider.setRange(0, 10);
    ChangeEvents::onSlider(slider, [&] { ++changes; });
    slider.setValue(4);
    slider.setValue(4);
    EXPECT_EQ(changes, 1);

    changes = 0;
    QComboBox popup;
    popup.addItems({"a", "b"});
    ChangeEvents::onSelectedRow(popup, [&] { ++changes; });
    popup.setCurrentIndex(1);
    popup.setCurrentIndex(1);
    // Clearing the selection to -1 differs from row 1, so it is the second change.
    popup.setCurrentIndex(-1);
    EXPECT_EQ(changes, 2);
}

TEST(ChangeEventsTest, TextControlsReportEveryChangeByCodeExceptTheTextTheyHold)
{
    int changes = 0;
    QLineEdit field;
    ChangeEvents::onLineEdit(field, [&] { ++changes; });
    ChangeEvents::setText(field, "abc");
    ChangeEvents::setText(field, "abc");
    // A change only in letter case still counts, making the total 2.
    ChangeEvents::setText(field, "ABC");
    EXPECT_EQ(changes, 2);

    changes = 0;
    QComboBox combo;
    combo.setEditable(true);
    ChangeEvents::onComboText(combo, [&] { ++changes; });
    ChangeEvents::setText(combo, "x");
    ChangeEvents::setText(combo, "x");
    EXPECT_EQ(changes, 1);

    changes = 0;
    QPlainTextEdit area;
    ChangeEvents::onTextArea(area, [&] { ++changes; });
    ChangeEvents::setText(area, "note");
    ChangeEvents::setText(area, "note");
    // Clearing to empty text is a change from "note", giving 2.
    ChangeEvents::setText(area, "");
    EXPECT_EQ(changes, 2);
}
