#pragma once

#include <QKeySequence>
#include <QString>

namespace platform {

// Menu shortcuts are written as the framework writes them: modifier words joined to the key
// by "+" or "-" ("Cmd+Shift+S", "cmd-T", "Cmd+Option+T"), or a bare key name ("return",
// "bksp"). "Cmd" is Ctrl and "Option" is Alt here; words compare without regard to case.
namespace ShortcutText {

// The key sequence the text stands for; the empty sequence for the empty text and for text
// that names no key we know, so that a mistyped shortcut is simply absent.
QKeySequence toKeySequence(const QString& text);

} // namespace ShortcutText

} // namespace platform
