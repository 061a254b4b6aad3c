#pragma once

#include "editors/OVModelEditorInterface.h"
#include "editors/ovTypingTarget.h"
#include "platform/TextFieldCommands.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class OVEditFieldTimer;
class OVTimeFormats;
class QLabel;
class QLineEdit;
class QToolButton;

namespace platform {
class ControlLifecycle;
}

// A time-of-day field: the time in the system's short time format beside up and down
// arrows, edited part by part (hours, minutes, AM/PM) with digits, letters, Tab and the
// arrows. Every proposed time is offered to the window first (canChange); only an accepted
// one is shown and committed. Edits keep the day of the last value received and set the
// seconds to 0. A typed time the clocks show twice is the pass at the offset of the time it
// replaces, so that the time moves by what the field shows, unless that lies after the field's
// latest time (DateText::Resolution::relativeTo). An arrow moves the time by a minute or an hour
// of real time, as a clock on the wall moves, and never off the field's day; where the time lies
// in an hour the clocks repeat, the field names the clock it is on (its zone's abbreviation).
// A field that holds no value takes no edit, unless its window names a time to start
// from (timeWithoutValue): a stored time that cannot be read can then be typed anew. The value is the
// time shown to the second: the one received until the user changes it. While its text field
// has the keyboard, the Edit menu's commands are the field's: Select All and Copy act on the
// text, Paste proposes the time pasted, Undo and Redo propose the times the user's changes
// replaced, to the second, back to the last value received; Cut and Clear take nothing, as a
// time cannot be blank.
class OVTimeField : public QWidget,
                    public OVModelEditorInterface,
                    public ovTypingTarget,
                    public platform::TextFieldCommands::Owner {
public:
    explicit OVTimeField(QWidget* parent = nullptr);
    ~OVTimeField() override;

    // Offered each proposed time; without a handler nothing changes.
    std::function<bool(const QDateTime& date)> canChange;
    // While the field holds no value, the time its edits start from: their day, and the hour and
    // minute the digits and arrows change (the field still shows nothing). None, the default,
    // lets such a field take no edit.
    std::function<QDateTime()> timeWithoutValue;
    // The latest moment a typed time names where its wall time names several (the start of what
    // runs began by now). None, the default, bounds nothing.
    std::function<QDateTime()> latestTime;
    std::function<void()> onClose;
    std::function<void()> onDoneTyping;
    std::function<void()> onOpen;
    std::function<void(const OVEvent&, OVBroadcasterInterface*)> onReceivedEvent;
    // After every change of the shown text: true while ready for the user.
    std::function<void(bool ready)> onTextChanged;

    // Storing the key or the model loads nothing: the value comes from the model's events
    // or from window code.
    void setOVkey(const QString& key) override { storeKey(key); }
    void setOVmodel(std::shared_ptr<OVModel> model) override { storeModel(std::move(model)); }
    QVariant OVValue() override;
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVTimeField*>(this); }
    bool isContainerEditor() const override { return true; }
    void TypeTimerAction() override;
    platform::ControlLifecycle& lifecycle() { return *m_life; }

    void arrow(int step);
    void selectPart(int part);
    void setDate(int hours, int minutes, const QString& meridian);
    static int NumberValue(const QString& key);

    // The width of the time and its arrows, and of the name of the clock beside them (in a smaller
    // size where a name would not fit it).
    static constexpr int kFieldWidth = 84;
    static constexpr int kClockWidth = 40;
    QLabel* clock() const { return m_clock; }

    bool allowsTextCommand(const QString& itemName) const override;
    void performTextCommand(const QString& itemName) override;

    int selectedPart = 0;
    int firstDigit = -1;
    const OVTimeFormats* formats() const { return Formats.get(); }
    QLineEdit* timefield = nullptr;
    QToolButton* upArrow() const { return m_up; }
    QToolButton* downArrow() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void receivedEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

private:
    bool twelveHour() const;
    // The parts of a time as the field shows one.
    int positionOfColon(const QString& text) const;
    static int positionOfSpace(const QString& text);
    static int hoursIn(const QString& text);
    int minutesIn(const QString& text) const;
    QString meridianIn(const QString& text) const;
    int positionOfColon() const;
    int positionOfSpace() const;
    int hours() const;
    int minutes() const;
    QString meridian() const;
    QString formatted(const QDateTime& date) const;
    // The time the field's edits start from: the one shown, else the one its window names.
    QDateTime editedTime() const;
    // The text the parts of the edited time are read from.
    QString editedText() const;
    // The day edits keep; invalid where there is no time to edit.
    QDate editedDay() const;
    QDateTime dateFor(int hours, int minutes, const QString& meridian) const;
    // The time on the clipboard, read as the field shows one; invalid when there is none.
    QDateTime pastedDate() const;
    // Offers the time to the window and, when it is accepted, shows and commits it; the time
    // it replaced is remembered for Undo.
    bool propose(const QDateTime& date);
    bool show(const QDateTime& date);
    // Names the clock of the time shown where the clocks show that time twice.
    void showClock();
    void step(std::vector<QDateTime>& from, std::vector<QDateTime>& to);
    void setSelectedPart(int part);
    bool keyDown(const QString& key, bool shift);
    void digit(int d);
    void mouseDown(int x);
    int textWidth(const QString& text) const;
    void textChanged();
    void DoneEditing();
    void loseFocus();
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);
    void handleOpen();
    void handleClose();

    platform::ControlLifecycle* m_life = nullptr;
    std::unique_ptr<OVTimeFormats> Formats;
    std::unique_ptr<OVEditFieldTimer> myTimer;
    QDateTime myDate;
    // The time shown, to the second; invalid while the field shows none.
    QDateTime myShown;
    // The times the user's changes replaced, and those undone, newest last.
    std::vector<QDateTime> m_undo;
    std::vector<QDateTime> m_redo;
    // The keyboard left with the window going to the background, the part the user chose kept
    // for its return.
    bool m_partKeptInBackground = false;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QLabel* m_clock = nullptr;
};
