/*
 * Exercises the value editors through their OVValue interface: each test builds widgets in the
 * fixture's content area, drives them with setOVValue, clicks or virtual time, and checks widget
 * state, callbacks and the writes the fixture records. Tests that bind a model do it from onOpen
 * before showWindow; those that never bind show that an unbound editor writes nothing. Table cases
 * stream the input into the failure message to identify a failing row.
 */
#include "EditorsFixture.h"
#include "core/OVException.h"
#include "editors/OVColorPicker.h"
#include "editors/OVEditField.h"
#include "editors/OVLittleArrows.h"
#include "editors/OVPopupMenu.h"
#include "editors/OVSlider.h"
#include "editors/OVStaticText.h"
#include "platform/ColorChooser.h"
#include "platform/EdgeLocks.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace editorstest;

namespace {

class ValueEditorsTest : public EditorsTest {};

TEST_F(ValueEditorsTest, PopupPositionForm)
{
    auto* popup = new OVPopupMenu(content());
    popup->setValues({"Any", "-", "Today", "Week"});
    struct Case {
        QVariant value;
        int row;
    };
    // With four entries the valid rows are 0 to 3: a number or numeric string (3.0 included)
    // selects that row, an invalid QVariant selects row 0, and 9 or "abc" gives -1; OVValue reads
    // the row back as an int.
    const Case cases[] = {{QVariant("2"), 2}, {QVariant(), 0},   {QVariant(-1), -1},
                          {QVariant(3.0), 3}, {QVariant(9), -1}, {QVariant("abc"), -1}};
    for (const Case& c : cases) {
        popup->setOVValue(c.value);
        EXPECT_EQ(popup->currentIndex(), c.row) << c.value.toString().toStdString();
        EXPECT_EQ(popup->OVValue(), QVariant(c.row));
    }
}

TEST_F(ValueEditorsTest, PopupTagForm)
{
    auto* popup = new OVPopupMenu(content());
    popup->setObjectName(QStringLiteral("level"));
    popup->setValues({"Errors", "Warnings"});
    // Matching goes by tag, not position: 4 selects row 0 and 3 selects row 1.
    popup->setRowTags({4, 3, "-"});
    popup->onOpen = [&] { popup->setOVmodel(model); };
    int changes = 0;
    popup->onChange = [&] { ++changes; };
    showWindow();
    struct Case {
        QVariant value;
        int row;
    };
    // The unmatched tag 5 expects row 1, the row left by the preceding "3" case, and an invalid
    // value clears the selection to -1.
    const Case cases[] = {
        {QVariant(4), 0}, {QVariant("3"), 1}, {QVariant(5), 1}, {QVariant(), -1}, {QVariant("4"), 0}};
    for (const Case& c : cases) {
        popup->setOVValue(c.value);
        EXPECT_EQ(popup->currentIndex(), c.row) << c.value.toString().toStdString();
    }
    EXPECT_EQ(popup->rowTag(1), QVariant(3));
    popup->setCurrentIndex(1);
    // Selecting a row writes that row's tag, not its index, into the model under the object name.
    EXPECT_EQ(model->OVValue(QStringLiteral("level")), QVariant(3));
    popup->setCurrentIndex(-1);
    EXPECT_FALSE(popup->OVValue().isValid());
    EXPECT_GT(changes, 0);
}

TEST_F(ValueEditorsTest, PopupThatIsNotReadyRaisesNothing)
{
    auto* popup = new OVPopupMenu(content());
    popup->setValues({"a", "b"});
    int changes = 0;
    popup->onChange = [&] { ++changes; };
    showWindow();
    // No model was bound here, and the test expects no onChange and no write from the index
    // change.
    popup->setCurrentIndex(1);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(writes.writes.isEmpty());
}

TEST_F(ValueEditorsTest, SliderMappings)
{
    auto* slider = new OVSlider(content());
    slider->setRange(2, 52);
    struct Case {
        bool reverse;
        QVariant value;
        int position;
        double read;
    };
    // In reverse mode position and value mirror against the maximum: 50 goes to 52 - 50 = 2 and
    // reads back as 52 - 2 = 50; an invalid value lands at 52 and reads back as 0; 7.6 rounds to
    // 8.
    const Case cases[] = {{false, QVariant(7.0), 7, 7.0}, {false, QVariant("8"), 8, 8.0},
                          {true, QVariant(50), 2, 50.0},  {true, QVariant(), 52, 0.0},
                          {true, QVariant(60), 8, 44.0},  {false, QVariant(7.6), 8, 8.0}};
    for (const Case& c : cases) {
        slider->reverseValues = c.reverse;
        slider->setOVValue(c.value);
        EXPECT_EQ(slider->value(), c.position) << c.value.toString().toStdString();
        EXPECT_EQ(slider->OVValue(), QVariant(c.read));
    }
}

TEST_F(ValueEditorsTest, UnboundSliderRaisesValueChangedAndWritesNothing)
{
    auto* slider = new OVSlider(content());
    slider->setRange(2, 52);
    int changes = 0;
    slider->onValueChanged = [&] { ++changes; };
    showWindow();
    slider->setValue(10);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(writes.writes.isEmpty());
}

TEST_F(ValueEditorsTest, ArrowMappings)
{
    auto* field = new OVEditField(content());
    auto* arrows = new OVLittleArrows(content());
    arrows->setObjectName(QStringLiteral("OVLittleArrows1"));
    arrows->myEditField = field;
    struct Case {
        int min, max;
        QString mask, text;
        bool up;
        QString result;
    };
    // Steps clamp at a bound only from inside the range (36 up stays 36) while 40 steps freely;
    // leading digits are read, so "12ab" becomes 13, non-numeric text steps up from 0, and empty
    // text stays empty on a step down. The "##" mask caps at 99, and "3.7" steps down to 2.
    const Case cases[] = {
        {9, 36, "", "35", true, "36"}, {9, 36, "", "36", true, "36"},  {9, 36, "", "10", false, "9"},
        {9, 36, "", "9", false, "9"},  {9, 36, "", "", true, "1"},     {9, 36, "", "", false, ""},
        {9, 36, "", "40", true, "40"}, {9, 36, "", "40", false, "39"}, {9, 36, "", "12ab", true, "13"},
        {9, 36, "", "ab", true, "1"},  {0, 0, "##", "99", true, "99"}, {0, 0, "##", "98", true, "99"},
        {0, 0, "", "-5", true, "-4"},  {0, 0, "", "0", true, "0"},     {0, 0, "", "0", false, "0"},
        {0, 0, "", "3.7", false, "2"},
    };
    for (const Case& c : cases) {
        arrows->min = c.min;
        arrows->max = c.max;
        field->setMask(c.mask);
        field->setText(c.text);
        c.up ? arrows->Up() : arrows->Down();
        EXPECT_EQ(field->text(), c.result) << c.text.toStdString() << (c.up ? " up" : " down");
    }
    // Without a bound field a step throws an OVException at level 5 naming the arrows by object
    // name.
    arrows->myEditField = nullptr;
    try {
        arrows->Up();
        FAIL();
    } catch (const OVException& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Developer: you must bind OVLittleArrows1 to an editfield."));
        EXPECT_EQ(error.level(), 5);
    }
}

TEST_F(ValueEditorsTest, ArrowsStepABoundFieldWhichCommitsAfterThePause)
{
    auto* field = new OVEditField(content());
    field->setObjectName(QStringLiteral("TagTextSize"));
    field->setMask(QStringLiteral("##"));
    // The field binds from onOpen, so the stored "12" is what the arrows start from once the
    // window shows.
    field->onOpen = [&] { field->setOVmodel(model); };
    model->setOVValue(QStringLiteral("TagTextSize"), QStringLiteral("12"));
    auto* arrows = new OVLittleArrows(content());
    arrows->min = 9;
    arrows->max = 36;
    arrows->myEditField = field;
    showWindow();
    // Cleared so only writes from the arrow clicks are counted.
    writes.writes.clear();
    arrows->upButton()->click();
    arrows->upButton()->click();
    // Two clicks take 12 to 14, but the field commits only after a 750 ms pause, so nothing is
    // written at 749.
    clock->advance(749);
    EXPECT_TRUE(writes.writes.isEmpty());
    clock->advance(1);
    EXPECT_EQ(writes.writes, QStringList({"TagTextSize=14"}));
}

TEST_F(ValueEditorsTest, ColourValuesReadFromNumbersAndHexOnly)
{
    struct Case {
        QVariant value;
        QString colour; // empty: no colour
    };
    // Numbers and decimal strings read as 0xRRGGBB, so 4160752 is 0x3F7CF0; "&h" and "#" prefixes
    // read hex; names, negatives, bad hex digits, values too large and an invalid QVariant give no
    // colour.
    const Case cases[] = {{QVariant(4160752), "#3f7cf0"},
                          {QVariant("12247797"), "#bae2f5"},
                          {QVariant("&h3F7CF0"), "#3f7cf0"},
                          {QVariant("#BAE2F5"), "#bae2f5"},
                          {QVariant("red"), ""},
                          {QVariant("-1"), ""},
                          {QVariant("&hZZ"), ""},
                          {QVariant("99999999999"), ""},
                          {QVariant(), ""}};
    for (const Case& c : cases) {
        const auto colour = platform::ColorChooser::fromValue(c.value);
        EXPECT_EQ(colour ? colour->name() : QString(), c.colour) << c.value.toString().toStdString();
    }
    // Writing goes back as a qint64 of the same 0xRRGGBB number.
    EXPECT_EQ(platform::ColorChooser::toValue(QColor(0x3F, 0x7C, 0xF0)), QVariant(qint64(4160752)));
}

TEST_F(ValueEditorsTest, ColourPickerBindsToTheSettingsAndCommitsAConfirmedColour)
{
    auto settings = DesktopAppGlobals::framework().settingsModel(true);
    settings->setOVValue(QStringLiteral("TagColorOn"), QStringLiteral("4160752"));
    auto* picker = new OVColorPicker(content());
    picker->setKeyNameDefault(QStringLiteral("TagColorOn"));
    // The twin shares the key, so a colour committed through one picker must show in both.
    auto* twin = new OVColorPicker(content());
    twin->setKeyNameDefault(QStringLiteral("TagColorOn"));
    showWindow();
    EXPECT_EQ(picker->swatchColor(), QColor(0x3F, 0x7C, 0xF0));
    QString prompt;
    // The hook replaces the dialog and records its prompt; returning nullopt, as a cancelled
    // choice, must leave the stored value as it was.
    platform::ColorChooser::setChooser(
        [&](QWidget*, const QColor&, const QString& text) -> std::optional<QColor> {
            prompt = text;
            return std::nullopt;
        });
    picker->button()->click();
    EXPECT_EQ(prompt, QStringLiteral("Select a Color"));
    EXPECT_EQ(settings->OVValue(QStringLiteral("TagColorOn")).toString(), QStringLiteral("4160752"));
    platform::ColorChooser::setChooser([](QWidget*, const QColor&, const QString&) -> std::optional<QColor> {
        return QColor(0xBA, 0xE2, 0xF5);
    });
    picker->button()->click();
    platform::ColorChooser::setChooser(nullptr);
    // 12247797 is 0xBAE2F5, the confirmed colour as a decimal number.
    EXPECT_EQ(settings->OVValue(QStringLiteral("TagColorOn")).toLongLong(), 12247797);
    EXPECT_EQ(picker->swatchColor(), QColor(0xBA, 0xE2, 0xF5));
    EXPECT_EQ(twin->swatchColor(), QColor(0xBA, 0xE2, 0xF5));
    EXPECT_EQ(picker->OVkey(), QStringLiteral("TagColorOn"));
    // What the user sees: the swatch's middle in the stored colour, inside a grey border.
    const QImage shown = picker->grab().toImage();
    // Pixel (22, 11) lies in the swatch fill and (5, 5) in its border.
    EXPECT_EQ(QColor(shown.pixel(22, 11)), QColor(0xBA, 0xE2, 0xF5));
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(0x76, 0x76, 0x76));
    window->close();
}

TEST_F(ValueEditorsTest, StaticTextFitsItselfAndItsWindow)
{
    window->setMinimumHeight(100);
    window->setMaximumHeight(1000);
    auto* label = new OVStaticText(content());
    label->setGeometry(10, 10, 100, 20);
    // resizeWindow passes the label's growth on to the window height.
    label->resizeWindow = true;
    auto* okButton = new QPushButton(content());
    okButton->setGeometry(10, 60, 80, 24);
    int raised = 0;
    QList<int> deltas;
    label->onValueChanged = [&] { ++raised; };
    label->onResized = [&](int delta) { deltas << delta; };
    showWindow();
    // Locked after showing, the button stays pinned to the content's bottom edge as the window
    // grows.
    platform::EdgeLocks::of(*content()).setLocks(*okButton, platform::EdgeLocks::Bottom);
    raised = 0;
    const int windowHeight = window->height();
    // Forty copies of "word " (200 characters) wrap in the 100-pixel-wide label, forcing it
    // taller.
    label->setOVValue(QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")));
    ASSERT_EQ(deltas.size(), 1);
    EXPECT_GT(deltas[0], 0);
    EXPECT_EQ(window->height(), windowHeight + deltas[0]);
    EXPECT_EQ(label->height(), 20 + deltas[0]);
    EXPECT_EQ(label->y(), 10);
    // The label's top stays at 10 while the bottom-locked button moves down by the same delta as
    // the window.
    EXPECT_EQ(okButton->y(), 60 + deltas[0]);
    // Clearing the text raises no second resize, so nothing shrinks back, yet both value changes
    // raised onValueChanged.
    label->setOVValue(QString());
    EXPECT_EQ(deltas.size(), 1);
    EXPECT_EQ(raised, 2);
}

TEST_F(ValueEditorsTest, StaticTextHandsAMousePressToItsOwnerFirst)
{
    // A press the owner leaves goes on to the text, which puts its caret there to select from;
    // one the owner takes goes no further.
    auto* label = new OVStaticText(content());
    label->setGeometry(10, 10, 200, 20);
    QList<Qt::MouseButton> seen;
    bool take = false;
    label->onMouseDown = [&](QMouseEvent* event) {
        seen << event->button();
        return take;
    };
    showWindow();
    label->setOVValue(QStringLiteral("mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"));
    // The press at x 60 lands within the run of m's, so the caret moves past position 0.
    QTest::mouseClick(label->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(seen, QList<Qt::MouseButton>{Qt::LeftButton});
    const int caret = label->textCursor().position();
    EXPECT_GT(caret, 0);
    take = true;
    QTest::mouseClick(label->viewport(), Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(label->textCursor().position(), caret);
}

} // namespace
