// Speed of typing into the notes field when its note is a megabyte.
//
// Run:   scripts/build --bench && build-bench/bench/editors/bench_notefield [keys]
//
// The notes field (OVTextField), shown offscreen at the size of a tall notes pane, is given a
// note of 1,000,000 characters: once as one paragraph of words, once as lines of about 80
// characters. With the caret in the middle of the note it times `keys` presses (200 unless
// given) of a letter, of Backspace and of Delete, each from the key to the end of the events it
// leaves behind, the repaint included, and prints their median and 99th percentile; then the same
// letter typed where a line of the document starts, and setting the note. On a loaded machine
// the figures wander: compare runs taken in turn, or count instructions with (one command)
//   valgrind --tool=callgrind --toggle-collect='*::press*' --dump-after='*report*'
//       build-bench/bench/editors/bench_notefield 20
// which writes one file of counts for each line of figures.

#include "bench/BenchProcess.h"
#include "bench/BenchTiming.h"
#include "controls/OVCueText.h"
#include "editors/OVTextField.h"
#include "platform/GuiApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace benchtiming;

constexpr int kNoteLength = 1'000'000;

QString paragraphOfWords()
{
    static const QStringList words{QStringLiteral("client"), QStringLiteral("meeting"),
                                   QStringLiteral("draft"),  QStringLiteral("review"),
                                   QStringLiteral("call"),   QStringLiteral("notes")};
    QString text;
    text.reserve(kNoteLength + 16);
    for (int index = 0; text.size() < kNoteLength; ++index)
        text += words[index % words.size()] + QLatin1Char(' ');
    return text.left(kNoteLength);
}

QString linesOfWords()
{
    QString text = paragraphOfWords();
    for (qsizetype at = 80; at < text.size(); at += 81)
        text[at] = QLatin1Char('\n');
    return text;
}

// Never inlined: callgrind counts a key's instructions as those run in here.
[[gnu::noinline]] void press(QWidget& field, Qt::Key key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &up);
    QApplication::processEvents();
}

void caretAt(OVTextField& field, int position)
{
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(position);
    field.setTextCursor(cursor);
    QApplication::processEvents();
}

std::vector<double> timeKeys(OVTextField& field, int keys, Qt::Key key, const QString& text)
{
    std::vector<double> times;
    for (int count = 0; count < keys; ++count) {
        const auto start = Clock::now();
        press(field, key, text);
        times.push_back(msSince(start));
    }
    return times;
}

void report(const char* what, const std::vector<double>& times)
{
    std::printf("  %-34s median %7.3f ms   99th percentile %7.3f ms\n", what, median(times),
                percentile(times, 0.99));
}

void measure(OVTextField& field, const char* name, const QString& note, int keys)
{
    const auto start = Clock::now();
    field.setText(note);
    QApplication::processEvents();
    std::printf("%s: %d characters, %d lines in the field's document, set in %.0f ms\n", name,
                int(note.size()), field.document()->blockCount(), msSince(start));
    caretAt(field, field.document()->characterCount() / 2);
    report("a letter typed in the middle", timeKeys(field, keys, Qt::Key_A, QStringLiteral("a")));
    report("Backspace in the middle", timeKeys(field, keys, Qt::Key_Backspace, QString()));
    report("Delete in the middle", timeKeys(field, keys, Qt::Key_Delete, QString()));
    // Where the second line of the document starts: the start of a piece of a long paragraph.
    caretAt(field, field.document()->findBlockByNumber(1).position());
    report("a letter typed where a line starts", timeKeys(field, keys, Qt::Key_A, QStringLiteral("a")));
}

} // namespace

int main(int argc, char* argv[])
{
    const benchprocess::Process<platform::GuiApplication> process(argc, argv);
    if (!process.isValid())
        return 1;
    const int keys = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    OVTextField field;
    field.resize(630, 400);
    field.show();
    field.setFocus();
    QApplication::processEvents();
    measure(field, "One paragraph of words", paragraphOfWords(), keys);
    measure(field, "Lines of 80 characters", linesOfWords(), keys);
    return 0;
}
