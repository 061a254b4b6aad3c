/*
 * Checks that ShortcutText::toKeySequence turns menu shortcut text into the matching QKeySequence.
 * It also checks that text it cannot read, such as a missing key, a lone modifier or an unknown
 * word, gives an empty sequence.
 */
#include "platform/ShortcutText.h"

#include <gtest/gtest.h>

using platform::ShortcutText::toKeySequence;

namespace {

struct ShortcutCase {
    const char* text;
    QKeySequence expected;
};

// gtest calls this to name a parameter, so a failing case is shown by its shortcut text.
void PrintTo(const ShortcutCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ShortcutTextTest : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutTextTest, ReadsTheFrameworkNotation)
{
    const ShortcutCase& c = GetParam();
    // A failure shows the sequence that came out, in Qt's own notation, next to the text that
    // produced it.
    EXPECT_EQ(toKeySequence(QString::fromUtf8(c.text)), c.expected)
        << c.text << " gave " << toKeySequence(QString::fromUtf8(c.text)).toString().toStdString();
}

// Each entry of Values is run as its own test under the MenuShortcuts prefix. The last five show a
// half-written or unknown shortcut giving no keys at all.
INSTANTIATE_TEST_SUITE_P(
    MenuShortcuts, ShortcutTextTest,
    ::testing::Values(
        // The menus' own shortcuts: "Cmd" is Ctrl, "Option" is Alt, words in any case, joined
        // by "+" or "-".
        ShortcutCase{"Cmd+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
        ShortcutCase{"Cmd+Shift+S", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        ShortcutCase{"cmd-T", QKeySequence(Qt::CTRL | Qt::Key_T)},
        ShortcutCase{"Cmd+Option+T", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        ShortcutCase{"Cmd+space", QKeySequence(Qt::CTRL | Qt::Key_Space)},
        ShortcutCase{"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        ShortcutCase{"Cmd+\\", QKeySequence(Qt::CTRL | Qt::Key_Backslash)},
        ShortcutCase{"Cmd+Shift+?", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question)},
        ShortcutCase{"Cmd+/", QKeySequence(Qt::CTRL | Qt::Key_Slash)},
        ShortcutCase{"Cmd+Shift+5", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_5)},
        ShortcutCase{"Cmd+0", QKeySequence(Qt::CTRL | Qt::Key_0)},
        ShortcutCase{"return", QKeySequence(Qt::Key_Return)},
        ShortcutCase{"bksp", QKeySequence(Qt::Key_Backspace)},
        ShortcutCase{"Cmd+F5", QKeySequence(Qt::CTRL | Qt::Key_F5)},
        // The key itself may be a separator character.
        ShortcutCase{"Cmd++", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        ShortcutCase{"Cmd+-", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        // No shortcut, or one we cannot read: no key sequence rather than a wrong one.
        ShortcutCase{"", QKeySequence()}, ShortcutCase{"Cmd+", QKeySequence()},
        ShortcutCase{"Cmd+Shift", QKeySequence()}, ShortcutCase{"Hyper+K", QKeySequence()},
        ShortcutCase{"Cmd+enterprise", QKeySequence()}));

} // namespace
