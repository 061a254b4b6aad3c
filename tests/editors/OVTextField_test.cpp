#include "controls/OVCueText.h"
#include "editors/OVTextField.h"
#include "platform/ControlLifecycle.h"
#include "platform/MenuBar.h"
#include "platform/TextFieldCommands.h"
#include "platform/VirtualClock.h"
#include "platform/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A notes area with a cue beside a plain field, in a window on the virtual clock.
class OVTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::install(clock);
        window = new platform::Window();
        window->resize(400, 300);
        other = new QLineEdit(window->content());
        other->setGeometry(10, 10, 100, 22);
        area = new OVTextField(window->content());
        area->setGeometry(10, 50, 300, 150);
        area->CueText = QStringLiteral("Type a note for this slice here...");
        area->onTextChange = [this](bool typing) {
            log << (typing ? "TextChange(true)" : "TextChange(false)");
        };
        area->onLostFocus = [this] { log << QStringLiteral("LostFocus"); };
        window->show();
        focus(*other);
    }
    void TearDown() override
    {
        delete window.data();
        platform::Clock::install(nullptr);
    }
    void focus(QWidget& widget)
    {
        window->activateWindow();
        widget.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    QPointer<platform::Window> window;
    QLineEdit* other = nullptr;
    OVTextField* area = nullptr;
    QStringList log;
};

TEST_F(OVTextFieldTest, TheCueShowsWhileEmptyAndUnfocusedAndIsNeverText)
{
    ASSERT_TRUE(area->cueOverlay());
    EXPECT_EQ(area->text(), QString());
    focus(*area);
    EXPECT_FALSE(area->cueOverlay());
    focus(*other);
    EXPECT_TRUE(area->cueOverlay());
    // Leaving with nothing typed reports no change.
    EXPECT_EQ(log, QStringList({"LostFocus"}));
}

TEST_F(OVTextFieldTest, TheCueFollowsTheAreasWidthOnly)
{
    ASSERT_TRUE(area->cueOverlay());
    const int height = area->cueOverlay()->height();
    area->resize(area->width() + 40, area->height() + 40);
    EXPECT_EQ(area->cueOverlay()->width(), area->viewport()->width());
    EXPECT_EQ(area->cueOverlay()->height(), height);
}

TEST_F(OVTextFieldTest, ABurstOfTypingIsReportedOnceAfterThePause)
{
    focus(*area);
    QTest::keyClicks(area, QStringLiteral("abc"));
    clock->advance(749);
    EXPECT_TRUE(log.isEmpty());
    clock->advance(1);
    EXPECT_EQ(log, QStringList({"TextChange(true)"}));
    clock->advance(5000);
    EXPECT_EQ(log.size(), 1);
}

TEST_F(OVTextFieldTest, LeavingEarlyReportsBeforeLostFocusAndOnlyOnce)
{
    focus(*area);
    QTest::keyClicks(area, QStringLiteral("abc"));
    clock->advance(300);
    focus(*other);
    EXPECT_EQ(log, QStringList({"TextChange(true)", "LostFocus"}));
    clock->advance(1000);
    EXPECT_EQ(log.size(), 2);
    EXPECT_FALSE(area->cueOverlay());
}

TEST_F(OVTextFieldTest, ChangesByCodeWhileUnfocusedAreReportedAtOnce)
{
    area->setText(QStringLiteral("note"));
    EXPECT_FALSE(area->cueOverlay());
    area->setText(QStringLiteral("note"));
    area->setText(QStringLiteral("   "));
    EXPECT_FALSE(area->cueOverlay());
    area->setText(QString());
    EXPECT_TRUE(area->cueOverlay());
    EXPECT_EQ(log, QStringList({"TextChange(false)", "TextChange(false)", "TextChange(false)"}));
}

TEST_F(OVTextFieldTest, ClosingReportsPendingTypingAndTheTimerNeverFiresAfterwards)
{
    focus(*area);
    QTest::keyClicks(area, QStringLiteral("abc"));
    area->lifecycle().close();
    EXPECT_EQ(log, QStringList({"TextChange(true)"}));
    clock->advance(5000);
    EXPECT_EQ(log.size(), 1);
}

TEST(OVTextFieldAloneTest, AnEmptyCueNeverMakesAnOverlay)
{
    OVTextField area;
    area.show();
    QApplication::processEvents();
    EXPECT_FALSE(area.cueOverlay());
}

// A paragraph of a hundred kilobytes is held in pieces. Return typed inside a piece is a
// line break, and what is copied across pieces or pasted into them reads as the text itself.
TEST_F(OVTextFieldTest, ALongParagraphTakesLineBreaksCopiesAndPastes)
{
    const QString note(100'000, QLatin1Char('m'));
    area->setText(note);
    EXPECT_GT(area->document()->blockCount(), 20);
    EXPECT_TRUE(area->text() == note);
    focus(*area);
    auto select = [this](int from, int to) {
        QTextCursor cursor = area->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        area->setTextCursor(cursor);
    };

    // Document positions count the break before each piece: 5000 is letter 4999.
    select(5000, 5000);
    QTest::keyClick(area, Qt::Key_Return);
    QString expected = note.left(4999) + QStringLiteral("\n") + note.mid(4999);
    EXPECT_TRUE(area->text() == expected);

    select(4090, 4100);
    area->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), note.mid(4090, 9));

    const QString pasted = QString(20'000, QLatin1Char('p')) + QStringLiteral("\nq");
    QGuiApplication::clipboard()->setText(pasted);
    select(10, 10);
    area->paste();
    expected = expected.left(10) + pasted + expected.mid(10);
    EXPECT_TRUE(area->text() == expected);
    area->undo();
    EXPECT_TRUE(area->text() == note.left(4999) + QStringLiteral("\n") + note.mid(4999));
}

// ---- every key as in a plain text area ----

// The part a long paragraph is held in.
constexpr int kPart = 4096;

// What the field shows, read against its text: each line of its document must be a run of the
// text, each line start a line break of the text or a place where a long paragraph is cut, and
// such a place never leaves a line empty (the screen would show an empty line the text lacks).
// Tells why the two disagree, or where in the text each line of the document starts.
struct Screen {
    QString fault;
    QList<int> lineStarts;
    // The text's position for a position of the field's document.
    int textPosition(const QTextDocument& document, int position) const
    {
        const QTextBlock block = document.findBlock(position);
        return lineStarts.value(block.blockNumber()) + position - block.position();
    }
};

Screen readScreen(const QPlainTextEdit& field, const QString& text)
{
    Screen screen;
    int at = 0;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        line.replace(QChar::Nbsp, QLatin1Char(' ')).replace(QChar::LineSeparator, QLatin1Char('\n'));
        if (QStringView(text).mid(at, line.size()) != line) {
            screen.fault = QStringLiteral("line %1 is not the text at %2").arg(block.blockNumber()).arg(at);
            return screen;
        }
        screen.lineStarts.append(at);
        at += int(line.size());
        if (!block.next().isValid())
            break;
        if (at < text.size() && text.at(at) == QLatin1Char('\n')) {
            ++at;
        } else if (line.isEmpty() || block.next().length() == 1) {
            screen.fault = QStringLiteral("an empty line at %1 that the text does not have").arg(at);
            return screen;
        }
    }
    if (at != text.size())
        screen.fault = QStringLiteral("the screen shows %1 of the %2 letters").arg(at).arg(text.size());
    return screen;
}

QString letters(QRandomGenerator& random, int count)
{
    QString text;
    for (int index = 0; index < count; ++index)
        text += QChar(u'a' + random.bounded(26));
    return text;
}

// Letters with marks on some of them, a few letters of two code units, and now and then a blank:
// wherever a part ends in such a paragraph, a mark or a pair may stand beside it.
QString markedLetters(QRandomGenerator& random, int length)
{
    static const QString marks[] = {QStringLiteral("\u0301"), QStringLiteral("\u0308"),
                                    QStringLiteral("\u0323\u0301")};
    QString text;
    while (text.size() < length) {
        switch (random.bounded(8)) {
        case 0:
            text += QStringLiteral("\U0001F600");
            break;
        case 1:
            text += QLatin1Char(' ');
            break;
        default:
            text += QChar(u'a' + random.bounded(26));
            if (random.bounded(3) == 0)
                text += marks[random.bounded(3)];
            break;
        }
    }
    return text;
}

// Short words joined by the marks a word stops at ("ab.cd-ef"), with no blank for a long way:
// a part ends inside such a run, between two words or inside one.
QString joinedWords(QRandomGenerator& random, int length)
{
    static const QString joins = QStringLiteral(".-,'/");
    QString text;
    while (text.size() < length) {
        text += letters(random, random.bounded(1, 5));
        text += random.bounded(40) == 0 ? QChar(u' ') : joins.at(random.bounded(joins.size()));
    }
    return text.left(length);
}

// A few paragraphs: empty lines, short lines, paragraphs of words longer than a part, paragraphs
// of one letter some of which end exactly where a part ends, of letters with marks and of short
// words without a blank between them.
QString randomNote(QRandomGenerator& random)
{
    QStringList paragraphs;
    for (int count = random.bounded(2, 5); count > 0; --count) {
        switch (random.bounded(8)) {
        case 0:
            paragraphs << QString();
            break;
        case 1:
            paragraphs << letters(random, random.bounded(1, 60));
            break;
        case 2:
            paragraphs << QString(kPart * (random.bounded(4) == 0 ? 2 : 1), QLatin1Char('m'));
            break;
        case 3:
            paragraphs << QString(random.bounded(kPart + 1, kPart + 1500), QLatin1Char('n'));
            break;
        case 4:
            paragraphs << markedLetters(random, random.bounded(kPart - 8, kPart + 2500));
            break;
        case 5:
            paragraphs << joinedWords(random, random.bounded(kPart + 1, kPart + 2500));
            break;
        default: {
            QString words;
            const int length = random.bounded(kPart + 1, kPart + 2500);
            while (words.size() < length)
                words += letters(random, random.bounded(1, 9)) + QLatin1Char(' ');
            paragraphs << words.left(length);
            break;
        }
        }
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// Which of the Edit menu's commands the framework enables for the field.
QStringList enabledCommands(QWidget& field)
{
    static const auto bar = [] {
        auto made = std::make_shared<platform::MenuBar>();
        for (const char* name :
             {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
            made->append(
                std::make_shared<platform::MenuItem>(QString::fromLatin1(name), QString::fromLatin1(name)));
        return made;
    }();
    platform::TextFieldCommands::enableItems(*bar, &field);
    QStringList enabled;
    for (const auto& item : bar->descendants()) {
        if (item->isEnabled())
            enabled << item->name();
    }
    return enabled;
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// The notes field and a plain text area given the same note and the same keys.
class FieldBesidePlainArea {
public:
    FieldBesidePlainArea()
    {
        field.resize(400, 300);
        plain.resize(400, 300);
    }
    // As setPlainText gives a plain text area a note: the history starts with it, whatever the
    // field held before.
    void setNote(const QString& note)
    {
        field.setText(note);
        field.startHistory();
        plain.setPlainText(note);
        clipboardFault.clear();
    }
    // Selects in both from one position of the field's document to another.
    void select(int anchor, int position)
    {
        const Screen screen = readScreen(field, field.text());
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        field.setTextCursor(cursor);
        cursor = plain.textCursor();
        cursor.setPosition(screen.textPosition(*field.document(), anchor));
        cursor.setPosition(screen.textPosition(*field.document(), position), QTextCursor::KeepAnchor);
        plain.setTextCursor(cursor);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&field, key, modifiers);
        QTest::keyClick(&plain, key, modifiers);
        settle();
    }
    void type(const QString& text)
    {
        QTest::keyClicks(&field, text);
        QTest::keyClicks(&plain, text);
        settle();
    }
    // One key that types the whole text, as a letter outside the first plane comes.
    void typeOne(const QString& text)
    {
        for (QWidget* area : {static_cast<QWidget*>(&field), static_cast<QWidget*>(&plain)}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(area, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(area, &release);
        }
        settle();
    }
    // An Edit menu command on both, each finding the clipboard as it was; what each leaves on
    // it must be the same.
    void command(const char* item)
    {
        const QString before = clipboardText();
        platform::TextFieldCommands::perform(&field, QLatin1String(item));
        const QString fieldLeft = clipboardText();
        QGuiApplication::clipboard()->setText(before);
        platform::TextFieldCommands::perform(&plain, QLatin1String(item));
        if (clipboardText() != fieldLeft && clipboardFault.isEmpty())
            clipboardFault = QStringLiteral("%1 leaves \"%2\" on the clipboard, not \"%3\"")
                                 .arg(QLatin1String(item), fieldLeft.left(20), clipboardText().left(20));
        settle();
    }
    // As a drag from the end of the caret's line of the field to the start of its next line
    // selects: in the text, nothing where a long paragraph goes on to its next part.
    void selectLineEnd()
    {
        const QTextBlock line = field.textCursor().block();
        if (!line.next().isValid())
            return;
        select(line.position() + line.length() - 1, line.next().position());
    }
    void settle()
    {
        QApplication::processEvents();
        if (watching && firstFault.isEmpty())
            firstFault = difference();
    }
    // Empty when the field holds what the plain area holds, shows it, and has its caret and
    // selection at the same places of the text.
    QString difference() const
    {
        const QString text = field.text();
        const QString plainText = plain.toPlainText();
        if (text != plainText) {
            qsizetype at = 0;
            while (at < text.size() && at < plainText.size() && text.at(at) == plainText.at(at))
                ++at;
            return QStringLiteral("the text differs from letter %1 on").arg(at);
        }
        const Screen screen = readScreen(field, text);
        if (!screen.fault.isEmpty())
            return screen.fault;
        const QTextCursor cursor = field.textCursor();
        const int anchor = screen.textPosition(*field.document(), cursor.anchor());
        const int position = screen.textPosition(*field.document(), cursor.position());
        if (anchor != plain.textCursor().anchor() || position != plain.textCursor().position())
            return QStringLiteral("the selection is %1-%2, not %3-%4")
                .arg(anchor)
                .arg(position)
                .arg(plain.textCursor().anchor())
                .arg(plain.textCursor().position());
        if (!clipboardFault.isEmpty())
            return clipboardFault;
        auto& self = const_cast<FieldBesidePlainArea&>(*this);
        const QStringList commands = enabledCommands(self.field);
        const QStringList plainCommands = enabledCommands(self.plain);
        if (commands != plainCommands)
            return QStringLiteral("the Edit menu enables %1, not %2")
                .arg(commands.join(QLatin1Char(' ')), plainCommands.join(QLatin1Char(' ')));
        return {};
    }
    // The positions of the field's document where its lines start and end.
    QList<int> lineEnds() const
    {
        QList<int> ends;
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next())
            ends << block.position() << block.position() + block.length() - 1;
        return ends;
    }

    OVTextField field;
    QPlainTextEdit plain;
    // When set, the first difference after any key is kept.
    bool watching = false;
    QString firstFault;
    QString clipboardFault;
};

// One random key for both, named in `keys`.
void pressRandomKey(FieldBesidePlainArea& both, QRandomGenerator& random, QStringList& keys)
{
    struct Key {
        int weight;
        const char* name;
        std::function<void(FieldBesidePlainArea&)> press;
    };
    static const QList<Key> table{
        {24, "letter", nullptr},
        {6, "space", [](FieldBesidePlainArea& b) { b.type(QStringLiteral(" ")); }},
        {3, "mark", [](FieldBesidePlainArea& b) { b.typeOne(QStringLiteral("\u0301")); }},
        {1, "pair", [](FieldBesidePlainArea& b) { b.typeOne(QStringLiteral("\U0001F600")); }},
        {5, "Return", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Return); }},
        {2, "Enter", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Enter, Qt::KeypadModifier); }},
        {2, "Shift+Left Shift+Left Return",
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_Left, Qt::ShiftModifier);
             b.key(Qt::Key_Left, Qt::ShiftModifier);
             b.key(Qt::Key_Return);
         }},
        {2, "Shift+Right Shift+Right Enter Ctrl+Z",
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_Right, Qt::ShiftModifier);
             b.key(Qt::Key_Right, Qt::ShiftModifier);
             b.key(Qt::Key_Enter, Qt::KeypadModifier);
             b.key(Qt::Key_Z, Qt::ControlModifier);
         }},
        {12, "Backspace", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Backspace); }},
        {10, "Delete", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Delete); }},
        {4, "Ctrl+Backspace", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Backspace, Qt::ControlModifier); }},
        {4, "Ctrl+Delete", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Delete, Qt::ControlModifier); }},
        {5, "Left", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Left); }},
        {5, "Right", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Right); }},
        {5, "Shift+Left", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Left, Qt::ShiftModifier); }},
        {5, "Shift+Right", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Right, Qt::ShiftModifier); }},
        {4, "Ctrl+Left", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Left, Qt::ControlModifier); }},
        {4, "Ctrl+Right", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Right, Qt::ControlModifier); }},
        {3, "Ctrl+Shift+Left",
         [](FieldBesidePlainArea& b) { b.key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier); }},
        {3, "Ctrl+Shift+Right",
         [](FieldBesidePlainArea& b) { b.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier); }},
        {3, "line end to next line", [](FieldBesidePlainArea& b) { b.selectLineEnd(); }},
        {3, "Ctrl+X", [](FieldBesidePlainArea& b) { b.key(Qt::Key_X, Qt::ControlModifier); }},
        {2, "Ctrl+C", [](FieldBesidePlainArea& b) { b.key(Qt::Key_C, Qt::ControlModifier); }},
        {4, "Ctrl+V", [](FieldBesidePlainArea& b) { b.key(Qt::Key_V, Qt::ControlModifier); }},
        {6, "Ctrl+Z", [](FieldBesidePlainArea& b) { b.key(Qt::Key_Z, Qt::ControlModifier); }},
        {3, "Ctrl+Shift+Z",
         [](FieldBesidePlainArea& b) { b.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {2, "Edit>Cut", [](FieldBesidePlainArea& b) { b.command("EditCut"); }},
        {1, "Edit>Copy", [](FieldBesidePlainArea& b) { b.command("EditCopy"); }},
        {1, "Edit>Paste", [](FieldBesidePlainArea& b) { b.command("EditPaste"); }},
        {2, "Edit>Clear", [](FieldBesidePlainArea& b) { b.command("EditClear"); }},
        {2, "Edit>Undo", [](FieldBesidePlainArea& b) { b.command("EditUndo"); }},
        {1, "Edit>Redo", [](FieldBesidePlainArea& b) { b.command("EditRedo"); }},
        {1, "Ctrl+A Delete",
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_A, Qt::ControlModifier);
             b.key(Qt::Key_Delete);
         }},
        {1, "Ctrl+A Clear",
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_A, Qt::ControlModifier);
             b.command("EditClear");
         }},
    };
    int total = 0;
    for (const Key& key : table)
        total += key.weight;
    int pick = random.bounded(total);
    for (const Key& key : table) {
        pick -= key.weight;
        if (pick >= 0)
            continue;
        if (key.press) {
            key.press(both);
            keys << QLatin1String(key.name);
        } else {
            const QString letter(QChar(u'a' + random.bounded(26)));
            both.type(letter);
            keys << letter;
        }
        return;
    }
}

int sizeFromEnvironment(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The rule for the notes field: every key changes the text as the same key changes it in a
// plain text area, wherever a long paragraph is cut into parts. Random notes, a caret placed at
// or around the end of a part (or anywhere), random keys and Edit menu commands; after each the
// field's text, what its screen shows, its caret and selection, what the menu enables and what a
// command left on the clipboard are compared with a plain text area's. Repeatable: the seeds are
// fixed and named with each failure. A larger run is sized by the environment:
//   HM_NOTE_KEYS_SEED=7 HM_NOTE_KEYS_NOTES=1000 HM_NOTE_KEYS_PER_NOTE=20
//   test_editors --gtest_filter='OVTextFieldPartsTest.*'
TEST(OVTextFieldPartsTest, EveryKeyChangesTheTextAsInAPlainTextArea)
{
    const int notes = sizeFromEnvironment("HM_NOTE_KEYS_NOTES", 120);
    const int keysPerNote = sizeFromEnvironment("HM_NOTE_KEYS_PER_NOTE", 16);
    QList<quint32> seeds{20261215, 20270311};
    if (qEnvironmentVariableIsSet("HM_NOTE_KEYS_SEED"))
        seeds = {quint32(sizeFromEnvironment("HM_NOTE_KEYS_SEED", 1))};
    FieldBesidePlainArea both;
    for (const quint32 seed : seeds) {
        QRandomGenerator random(seed);
        int failed = 0;
        for (int note = 0; note < notes; ++note) {
            both.setNote(randomNote(random));
            const QList<int> ends = both.lineEnds();
            const int size = both.field.document()->characterCount();
            const int start =
                random.bounded(4) == 0
                    ? random.bounded(size)
                    : std::clamp(ends[random.bounded(ends.size())] + random.bounded(-3, 4), 0, size - 1);
            both.select(start, start);
            QStringList keys;
            for (int count = 0; count < keysPerNote; ++count) {
                pressRandomKey(both, random, keys);
                const QString difference = both.difference();
                if (difference.isEmpty())
                    continue;
                if (++failed <= 5)
                    ADD_FAILURE() << "seed " << seed << ", note " << note << " ("
                                  << both.plain.toPlainText().size() << " letters), caret at " << start
                                  << ", keys " << keys.join(QLatin1Char(' ')).toStdString() << ": "
                                  << difference.toStdString();
                break;
            }
        }
        EXPECT_EQ(failed, 0) << "of " << notes << " notes of " << keysPerNote << " keys, seed " << seed;
    }
}

// The edits the fault was first seen with, where a long paragraph is cut into parts next to a
// short one: after each key the text is the plain text area's, and so is what the screen shows.
TEST(OVTextFieldPartsTest, EditsWhereAParagraphIsCutChangeTheTextAsInAPlainTextArea)
{
    QString words;
    while (words.size() < 9000)
        words += QStringLiteral("note ");
    const QString longFirst = words + QStringLiteral("\nshort line");
    const QString shortFirst = QStringLiteral("first line\nsecond line\n") + words;
    struct Case {
        const char* edit;
        QString note;
        // The selection, as the line of the field's document and the letter in it.
        int anchorLine;
        int anchorLetter;
        int line;
        int letter;
        std::function<void(FieldBesidePlainArea&)> keys;
    };
    const QList<Case> cases{
        {"a line break at the start of the second part, then Backspace", longFirst, 1, 0, 1, 0,
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_Return);
             b.key(Qt::Key_Backspace);
         }},
        {"a pasted line break at the start of the second part, then Backspace", longFirst, 1, 0, 1, 0,
         [](FieldBesidePlainArea& b) {
             QGuiApplication::clipboard()->setText(QStringLiteral("\n"));
             b.key(Qt::Key_V, Qt::ControlModifier);
             b.key(Qt::Key_Backspace);
         }},
        {"a line break at the end of the first part, then Delete on the new line", longFirst, 0, -1, 0, -1,
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_Return);
             b.key(Qt::Key_Delete);
         }},
        {"from the start of a line into a part of the next paragraph, deleted", shortFirst, 1, 0, 3, 5,
         [](FieldBesidePlainArea& b) { b.key(Qt::Key_Delete); }},
        {"from the start of a line into a part of the next paragraph, typed over", shortFirst, 1, 0, 3, 5,
         [](FieldBesidePlainArea& b) { b.type(QStringLiteral("x")); }},
        {"from inside a long paragraph over the ends of its parts to an empty line after it, a new line "
         "typed over it, then undone",
         words + QStringLiteral("\n"), 0, 10, 3, 0,
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_Return);
             b.key(Qt::Key_Z, Qt::ControlModifier);
         }},
        {"a line's last letter and its end selected up to an empty line, a new line typed over them, "
         "then undone step by step and done again",
         QStringLiteral("abc\n\n") + words, 0, 2, 1, 0,
         [](FieldBesidePlainArea& b) {
             b.key(Qt::Key_Return);
             for (int step = 0; step < 3; ++step)
                 b.key(Qt::Key_Z, Qt::ControlModifier);
             for (int step = 0; step < 3; ++step)
                 b.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"the same, then undone and done again", shortFirst, 1, 0, 3, 5,
         [](FieldBesidePlainArea& b) {
             b.type(QStringLiteral("x"));
             b.key(Qt::Key_Z, Qt::ControlModifier);
             b.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         }},
    };
    for (const Case& c : cases) {
        FieldBesidePlainArea both;
        both.setNote(c.note);
        ASSERT_GT(both.field.document()->blockCount(), 2) << c.edit;
        auto place = [&both](int line, int letter) {
            const QTextBlock block = both.field.document()->findBlockByNumber(line);
            return block.position() + (letter < 0 ? block.length() - 1 : letter);
        };
        both.select(place(c.anchorLine, c.anchorLetter), place(c.line, c.letter));
        both.watching = true;
        c.keys(both);
        EXPECT_EQ(both.firstFault, QString()) << c.edit;
    }
}

} // namespace
