#include "editors/OVTimeField.h"

#include "controls/OVTimeFormats.h"
#include "core/OVLog.h"
#include "editors/OVEditFieldTimer.h"
#include "editors/OVLittleArrows.h"
#include "editors/OVModelEditorGlobals.h"
#include "platform/Attention.h"
#include "platform/ChangeEvents.h"
#include "platform/ControlLifecycle.h"
#include "platform/DateText.h"
#include "platform/MenuKeyboardReturn.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>

using platform::isMenuFocus;

namespace {

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// The fallback when the system's format cannot be read: a 24-hour clock with ":".
std::unique_ptr<OVTimeFormats> twentyFourHours()
{
    return std::make_unique<OVTimeFormats>(QStringLiteral("02:00"), QStringLiteral("14:00"));
}

// The font, in a smaller size where the text would not fit the room in it.
QFont fitting(QFont font, const QString& text, int room)
{
    const bool inPoints = font.pointSizeF() > 0;
    for (int width = QFontMetrics(font).horizontalAdvance(text); width > room;
         width = QFontMetrics(font).horizontalAdvance(text)) {
        const qreal size = inPoints ? font.pointSizeF() : font.pixelSize();
        // In proportion, and at least a step less: a font's widths do not follow its size exactly.
        const qreal smaller = std::min(size * room / width, size - (inPoints ? 0.25 : 1));
        if (smaller < 1)
            break;
        if (inPoints)
            font.setPointSizeF(smaller);
        else
            font.setPixelSize(int(smaller));
    }
    return font;
}

} // namespace

OVTimeField::OVTimeField(QWidget* parent) : QWidget(parent), Formats(twentyFourHours())
{
    resize(kFieldWidth + kClockWidth, 25);
    setFocusPolicy(Qt::NoFocus);
    timefield = new QLineEdit(this);
    timefield->setGeometry(2, 3, 62, 20);
    timefield->setReadOnly(true);
    timefield->setAlignment(Qt::AlignRight);
    timefield->setText(QStringLiteral("12:55 AM"));
    timefield->installEventFilter(this);
    m_up = OVLittleArrows::makeArrow(this, Qt::UpArrow, 70, 2);
    m_down = OVLittleArrows::makeArrow(this, Qt::DownArrow, 70, 14);
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("clock"));
    m_clock->setGeometry(kFieldWidth + 2, 3, kClockWidth - 2, 20);
    m_clock->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_up, &QToolButton::clicked, this, [this] { arrow(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { arrow(-1); });
    platform::ChangeEvents::onLineEdit(*timefield, [this] { textChanged(); });
    m_life = new platform::ControlLifecycle(
        *this, [this] { handleOpen(); }, [this] { handleClose(); });
}

OVTimeField::~OVTimeField()
{
    m_life->closeFromDestructor();
}

// ---- reading the shown text ----

bool OVTimeField::twelveHour() const
{
    return !Formats->militaryTime;
}

int OVTimeField::positionOfColon(const QString& text) const
{
    return Formats->timeSeparator.isEmpty() ? 0 : int(text.indexOf(Formats->timeSeparator)) + 1;
}

int OVTimeField::positionOfSpace(const QString& text)
{
    return int(text.indexOf(QLatin1Char(' '))) + 1;
}

int OVTimeField::hoursIn(const QString& text)
{
    int end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(end).toInt();
}

int OVTimeField::minutesIn(const QString& text) const
{
    const int colon = positionOfColon(text);
    return colon > 0 ? text.mid(colon, 2).toInt() : 0;
}

QString OVTimeField::meridianIn(const QString& text) const
{
    if (!twelveHour())
        return {};
    const int space = positionOfSpace(text);
    return space > 0 ? text.mid(space) : text;
}

int OVTimeField::positionOfColon() const
{
    return positionOfColon(timefield->text());
}

int OVTimeField::positionOfSpace() const
{
    return positionOfSpace(timefield->text());
}

int OVTimeField::hours() const
{
    return hoursIn(editedText());
}

int OVTimeField::minutes() const
{
    return minutesIn(editedText());
}

QString OVTimeField::meridian() const
{
    return meridianIn(editedText());
}

QString OVTimeField::formatted(const QDateTime& date) const
{
    return OVTimeFormats::withPlainBlanks(platform::DateText::shortTime(date));
}

// ---- parts ----

void OVTimeField::setSelectedPart(int part)
{
    if (part == selectedPart)
        return;
    selectedPart = part;
    firstDigit = -1;
}

void OVTimeField::selectPart(int part)
{
    switch (part) {
    case 1:
        timefield->setSelection(0, qMax(0, positionOfColon() - 1));
        break;
    case 2:
        timefield->setSelection(positionOfColon(), 2);
        break;
    case 3:
        timefield->setSelection(positionOfSpace(), int(meridian().size()));
        break;
    default:
        break;
    }
    setSelectedPart(part);
}

int OVTimeField::NumberValue(const QString& key)
{
    if (key.size() != 1 || !key.at(0).isDigit() || key.at(0).unicode() > '9')
        return -1;
    return key.at(0).unicode() - '0';
}

bool OVTimeField::keyDown(const QString& key, bool shift)
{
    if (key == QLatin1String("\t")) {
        const int last = twelveHour() ? 3 : 2;
        const int next = selectedPart + (shift ? -1 : 1);
        if (next > last || next < 1) {
            setSelectedPart(0);
            return false;
        }
        selectPart(next);
        return true;
    }
    int h = hours();
    int m = minutes();
    QString mer = meridian();
    if (selectedPart == 1 || selectedPart == 2) {
        const int d = NumberValue(key);
        if (d < 0)
            return true;
        const int p = firstDigit;
        if (selectedPart == 2) {
            if (p >= 0) {
                m = 10 * p + d;
                firstDigit = -1;
            } else {
                m = d;
                if (d < 6)
                    firstDigit = d;
            }
        } else if (!twelveHour()) {
            if (p == 1 || (p == 2 && d < 4)) {
                h = 10 * p + d;
                firstDigit = -1;
            } else {
                h = d;
                if (d == 1 || d == 2)
                    firstDigit = d;
            }
        } else {
            if (p >= 0 && d < 3) {
                h = 10 * p + d;
                firstDigit = -1;
            } else {
                h = d;
                if (d == 1)
                    firstDigit = 1;
            }
        }
    } else if (selectedPart == 3 && !key.isEmpty()) {
        const auto startsWith = [&key](const QString& mark) {
            return !mark.isEmpty() && mark.left(1).compare(key.left(1), Qt::CaseInsensitive) == 0;
        };
        if (startsWith(Formats->PMString))
            mer = Formats->PMString;
        else if (startsWith(Formats->AMString))
            mer = Formats->AMString;
    }
    setDate(h, m, mer);
    return true;
}

void OVTimeField::arrow(int step)
{
    // A part kept while the window was in the background counts only where the keyboard is
    // still the field's.
    if (m_partKeptInBackground && window()->focusWidget() != timefield) {
        m_partKeptInBackground = false;
        setSelectedPart(0);
    }
    if (selectedPart == 0)
        selectPart(2);
    timefield->setFocus(Qt::OtherFocusReason);
    if (selectedPart == 3) {
        setDate(hours(), minutes(), meridian() == Formats->AMString ? Formats->PMString : Formats->AMString);
        return;
    }
    // A minute or an hour of real time, as a clock on the wall moves: where the clocks change,
    // the minute before 03:00 may be 01:59, and the one after 02:59 may be 02:00 again.
    const QDateTime from = editedTime();
    if (!from.isValid())
        return;
    const QDateTime shown = platform::DateText::held(from);
    // From the whole minute shown: fractions of a second another program stored go with the seconds.
    const QDateTime minute = platform::DateText::heldMoment(shown.toMSecsSinceEpoch() -
                                                            shown.time().msecsSinceStartOfDay() % 60'000);
    const QDateTime moved =
        platform::DateText::addSeconds(minute, qint64(step) * (selectedPart == 1 ? 3600 : 60));
    // Edits keep the field's day: a time moved off it would belong to another slice's day.
    if (platform::DateText::held(moved).date() != editedDay()) {
        platform::Attention::beep();
        return;
    }
    propose(moved);
}

QDateTime OVTimeField::editedTime() const
{
    if (myDate.isValid())
        return myShown;
    return timeWithoutValue ? timeWithoutValue() : QDateTime();
}

QString OVTimeField::editedText() const
{
    if (!timefield->text().isEmpty() || myDate.isValid())
        return timefield->text();
    const QDateTime start = editedTime();
    return start.isValid() ? formatted(start) : QString();
}

QDate OVTimeField::editedDay() const
{
    const QDateTime edited = editedTime();
    if (!edited.isValid())
        return {};
    return platform::DateText::held(myDate.isValid() ? myDate : edited).date();
}

QDateTime OVTimeField::dateFor(int hours, int minutes, const QString& meridian) const
{
    // No day to put the time on: nothing received yet, or nothing that could be read.
    const QDateTime edited = editedTime();
    if (!edited.isValid())
        return {};
    if (twelveHour()) {
        if (meridian != Formats->PMString) {
            if (hours == 12)
                hours = 0;
        } else if (hours != 12) {
            hours += 12;
        }
    }
    // A time the clocks show twice is taken on the clock the user reads: at the offset of the
    // time shown, so that the time moves by what the field shows, however far within the
    // repeated hour; an hour earlier or later would be no change the user typed.
    return platform::DateText::resolveOne(
        editedDay(), QTime(hours, minutes, 0),
        platform::DateText::Resolution::relativeTo(edited, latestTime ? latestTime() : QDateTime()));
}

void OVTimeField::setDate(int hours, int minutes, const QString& meridian)
{
    propose(dateFor(hours, minutes, meridian));
}

void OVTimeField::showClock()
{
    // Only where the time alone does not tell the moment: in an hour the clocks repeat.
    const bool repeated = myShown.isValid() && platform::DateText::inRepeatedHour(myShown);
    const QString name = repeated ? platform::DateText::zoneAbbreviation(myShown) : QString();
    // A name wider than the room beside the arrows (an offset such as "+0630" in some fonts) is
    // told in a smaller size of the field's font rather than cut off.
    const QFont fitted = fitting(font(), name, m_clock->contentsRect().width());
    m_clock->setFont(fitted == font() ? QFont() : fitted);
    m_clock->setText(name);
}

bool OVTimeField::show(const QDateTime& date)
{
    if (!date.isValid())
        return false;
    if (!canChange || !canChange(date))
        return false;
    myShown = date;
    showClock();
    platform::ChangeEvents::setText(*timefield, formatted(date));
    timefield->update();
    selectPart(selectedPart);
    DoneEditing();
    return true;
}

bool OVTimeField::propose(const QDateTime& date)
{
    const QDateTime before = myShown;
    if (!show(date))
        return false;
    if (before.isValid() && before != date) {
        m_undo.push_back(before);
        m_redo.clear();
    }
    return true;
}

void OVTimeField::step(std::vector<QDateTime>& from, std::vector<QDateTime>& to)
{
    const QDateTime before = myShown;
    if (from.empty() || !show(from.back()))
        return;
    from.pop_back();
    if (before.isValid())
        to.push_back(before);
}

QDateTime OVTimeField::pastedDate() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!editedTime().isValid() || !data || !data->hasText())
        return {};
    // Read as the field reads what it shows, and taken only when the field would show it so.
    const QString text = OVTimeFormats::withPlainBlanks(data->text().trimmed());
    const QDateTime date = dateFor(hoursIn(text), minutesIn(text), meridianIn(text));
    return date.isValid() && formatted(date) == text ? date : QDateTime();
}

// ---- the Edit menu's commands ----

bool OVTimeField::allowsTextCommand(const QString& itemName) const
{
    if (m_life->isClosed())
        return false;
    if (itemName == QLatin1String("EditSelectAll"))
        return !timefield->text().isEmpty();
    if (itemName == QLatin1String("EditCopy"))
        return timefield->hasSelectedText();
    if (itemName == QLatin1String("EditPaste"))
        return pastedDate().isValid();
    if (itemName == QLatin1String("EditUndo"))
        return !m_undo.empty();
    if (itemName == QLatin1String("EditRedo"))
        return !m_redo.empty();
    return false;
}

void OVTimeField::performTextCommand(const QString& itemName)
{
    if (itemName == QLatin1String("EditSelectAll")) {
        setSelectedPart(0);
        timefield->selectAll();
    } else if (itemName == QLatin1String("EditCopy")) {
        timefield->copy();
    } else if (itemName == QLatin1String("EditPaste")) {
        propose(pastedDate());
    } else if (itemName == QLatin1String("EditUndo")) {
        step(m_undo, m_redo);
    } else if (itemName == QLatin1String("EditRedo")) {
        step(m_redo, m_undo);
    }
}

void OVTimeField::DoneEditing()
{
    OVModelEditorGlobals::VisibleValueChanged(*this);
    if (onTextChanged)
        onTextChanged(true);
}

// ---- value ----

QVariant OVTimeField::OVValue()
{
    // Nothing before a value or an edit, whatever text the field was made with.
    if (timefield->text().isEmpty() || !myShown.isValid())
        return {};
    return myShown;
}

void OVTimeField::setOVValue(const QVariant& value)
{
    QDateTime date;
    if (value.userType() == QMetaType::QDateTime || value.userType() == QMetaType::QDate) {
        // On the local clock, whatever offset it came with: the field shows and edits that.
        date = platform::DateText::held(value.toDateTime());
    } else if (value.isValid()) {
        // In any form a stored time is read in; a value that is no date empties the field.
        date = platform::DateText::readMoment(value.toString().trimmed());
    }
    myDate = date.isValid() ? date : QDateTime();
    myShown = myDate;
    showClock();
    // A value given anew starts a history of its own, as a text set anew does.
    m_undo.clear();
    m_redo.clear();
    platform::ChangeEvents::setText(*timefield, myDate.isValid() ? formatted(myDate) : QString());
}

// ---- commits ----

void OVTimeField::textChanged()
{
    typedChange(myTimer, this);
    if (onTextChanged)
        onTextChanged(readyForUser());
}

void OVTimeField::TypeTimerAction()
{
    if (onDoneTyping)
        onDoneTyping();
    OVModelEditorGlobals::VisibleValueChanged(*this);
    if (myTimer)
        myTimer->setMode(0);
}

void OVTimeField::loseFocus()
{
    if (!myTimer || myTimer->Mode() != 1)
        return;
    if (onDoneTyping)
        onDoneTyping();
    myTimer->setMode(0);
    OVModelEditorGlobals::VisibleValueChanged(*this);
}

// ---- events of the text field ----

int OVTimeField::textWidth(const QString& text) const
{
    return QFontMetrics(timefield->font()).horizontalAdvance(text);
}

void OVTimeField::mouseDown(int x)
{
    timefield->setFocus(Qt::MouseFocusReason);
    const int width = timefield->width();
    const int left = width - textWidth(timefield->text());
    const int colon = left + textWidth(QString::number(hours())) + textWidth(QStringLiteral(":")) / 2;
    const int space = colon + textWidth(twoDigits(minutes())) + textWidth(QStringLiteral(" ")) / 2;
    int part = 0;
    if (0 < x && x < colon)
        part = 1;
    else if (colon <= x && x < space)
        part = 2;
    else if (space <= x && x <= width)
        // A 24-hour clock has no third part: what it shows past the minutes (the seconds, where the
        // system's format shows them) is no part of its own.
        part = twelveHour() ? 3 : 2;
    selectPart(part);
}

void OVTimeField::focusIn(Qt::FocusReason reason)
{
    // Back from a menu that held the keyboard for a moment, or with the window that went to the
    // background: the part and its selection are as the user left them, for the menu's command
    // or the next key to act on. The text may have been set anew meanwhile, which loses the
    // selection.
    const bool back =
        isMenuFocus(reason) || (reason == Qt::ActiveWindowFocusReason && m_partKeptInBackground);
    // A part kept for a return that never came (the keyboard went elsewhere while the window
    // was away) is no choice of the user's any more.
    if (!back && m_partKeptInBackground)
        setSelectedPart(0);
    m_partKeptInBackground = false;
    if (!back && selectedPart == 0)
        setSelectedPart(1);
    if (selectedPart != 0)
        selectPart(selectedPart);
}

void OVTimeField::focusOut(Qt::FocusReason reason)
{
    // What was typed is taken as it is when a menu opens or the window goes to the background,
    // but the user stays in the part they were in.
    if (reason == Qt::ActiveWindowFocusReason)
        m_partKeptInBackground = true;
    else if (!isMenuFocus(reason))
        setSelectedPart(0);
    loseFocus();
}

bool OVTimeField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != timefield || m_life->isClosed())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A modifier held down on its own is no key of the field: Shift before Shift-Tab
        // must not commit the shown time.
        if (isModifierKey(key->key()))
            return true;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const QString text = tab ? QStringLiteral("\t") : key->text();
        const bool shift = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
        return keyDown(text, shift);
    }
    case QEvent::ShortcutOverride:
        // The line edit would take the editing keys (Ctrl+A, Ctrl+Z, Ctrl+V) for itself and
        // then never see them here: they are the Edit menu's, which gives them to this field.
        if (static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress:
        timefield->setCursor(Qt::ArrowCursor);
        mouseDown(int(static_cast<QMouseEvent*>(event)->position().x()));
        return true;
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    case QEvent::FocusIn:
        // The text field's own focus handling runs first, so the part's selection stays.
        timefield->event(event);
        focusIn(static_cast<QFocusEvent*>(event)->reason());
        return true;
    case QEvent::FocusOut:
        focusOut(static_cast<QFocusEvent*>(event)->reason());
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void OVTimeField::receivedEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster)
{
    if (onReceivedEvent)
        onReceivedEvent(event, broadcaster);
}

// ---- life ----

void OVTimeField::handleOpen()
{
    if (onOpen)
        onOpen();
    try {
        Formats = std::make_unique<OVTimeFormats>();
    } catch (...) {
        OVLog::process(std::current_exception(), QStringLiteral("OVTimeField.Open"), false);
        Formats = twentyFourHours();
    }
    OVModelEditorGlobals::OpenEditor(*this);
    setDontListen(false);
}

void OVTimeField::handleClose()
{
    closeTyping(myTimer);
    if (onClose)
        onClose();
}
