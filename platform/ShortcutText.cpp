/*
 * Parses shortcut text such as "Cmd+Shift+S" into a key sequence. Modifier words are peeled off
 * the front, split at '+' or '-'. What remains must name exactly one key: a single printable
 * character, a name from the table, or F1 to F35. Anything else gives an empty sequence.
 */
#include "platform/ShortcutText.h"

#include <QHash>

namespace platform::ShortcutText {

namespace {

const QHash<QString, Qt::KeyboardModifier>& modifierWords()
{
    // "cmd" and "command" map to Control, the same modifier as "ctrl".
    static const QHash<QString, Qt::KeyboardModifier> words{
        {QStringLiteral("cmd"), Qt::ControlModifier},  {QStringLiteral("command"), Qt::ControlModifier},
        {QStringLiteral("ctrl"), Qt::ControlModifier}, {QStringLiteral("control"), Qt::ControlModifier},
        {QStringLiteral("shift"), Qt::ShiftModifier},  {QStringLiteral("option"), Qt::AltModifier},
        {QStringLiteral("opt"), Qt::AltModifier},      {QStringLiteral("alt"), Qt::AltModifier},
    };
    return words;
}

const QHash<QString, Qt::Key>& keyNames()
{
    static const QHash<QString, Qt::Key> names{
        {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("return"), Qt::Key_Return},
        {QStringLiteral("enter"), Qt::Key_Enter},
        {QStringLiteral("bksp"), Qt::Key_Backspace},
        {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("del"), Qt::Key_Delete},
        {QStringLiteral("delete"), Qt::Key_Delete},
        {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("esc"), Qt::Key_Escape},
        {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("home"), Qt::Key_Home},
        {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("pageup"), Qt::Key_PageUp},
        {QStringLiteral("pagedown"), Qt::Key_PageDown},
        {QStringLiteral("help"), Qt::Key_Help},
        {QStringLiteral("clear"), Qt::Key_Clear},
    };
    return names;
}

// One printable character is its own key: Qt's key codes for Latin-1 characters are their
// upper-case code points.
int characterKey(QChar c)
{
    // The lower bound leaves out space and control characters, so a space must be written "space".
    // Characters above Latin-1 give no key.
    if (c.unicode() < 0x21 || c.unicode() > 0xff || !c.isPrint())
        return 0;
    // "a" gives 0x41, which is Qt::Key_A.
    return c.toUpper().unicode();
}

int namedKey(const QString& name)
{
    const QString folded = name.toLower();
    if (const auto it = keyNames().constFind(folded); it != keyNames().constEnd())
        return *it;
    // "f12" gives Key_F1 + 11 = Key_F12. "f0", "f36" and "fx" fall through to 0. A lone "f" never
    // reaches here, because keyOf sends one character to characterKey.
    if (folded.size() >= 2 && folded.front() == QLatin1Char('f')) {
        bool ok = false;
        const int n = folded.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 35)
            return Qt::Key_F1 + (n - 1);
    }
    return 0;
}

int keyOf(const QString& text)
{
    return text.size() == 1 ? characterKey(text.front()) : namedKey(text);
}

} // namespace

QKeySequence toKeySequence(const QString& text)
{
    const QString trimmed = text.trimmed();
    Qt::KeyboardModifiers modifiers;
    qsizetype pos = 0;
    // Peel modifier words off the front; whatever follows the last one is the key, which may
    // itself be "+" or "-" ("Cmd++").
    while (true) {
        qsizetype sep = pos;
        while (sep < trimmed.size() && trimmed[sep] != QLatin1Char('+') && trimmed[sep] != QLatin1Char('-'))
            ++sep;
        // An empty word (sep == pos) or a missing separator ends peeling, and the rest becomes the
        // key. In "Cmd++", "cmd" is peeled, then sep == pos at the second '+', so the key is "+"
        // (0x2B, Key_Plus).
        if (sep == pos || sep == trimmed.size())
            break;
        // Modifier words match in any case.
        const auto word = modifierWords().constFind(trimmed.mid(pos, sep - pos).toLower());
        // An unknown word stops peeling. For "Foo+S", the whole text "Foo+S" goes to namedKey,
        // which returns 0.
        if (word == modifierWords().constEnd())
            break;
        modifiers |= *word;
        pos = sep + 1;
    }
    const int key = keyOf(trimmed.mid(pos));
    // Empty or blank text reaches namedKey("") and gives 0, so the result is an empty sequence.
    if (key == 0)
        return {};
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

} // namespace platform::ShortcutText
