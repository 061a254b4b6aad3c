#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

// What the session asks of services that belong to later parts of the program: a question
// in a sheet, the main window, the application coming to the front and the application
// settings. The launch installs them (the alive mark and the running starts: the application,
// at Open). The settings are required: read while none are installed, they raise, naming the
// hook. Every other hook, until one is installed, does its harmless least, as described below.
// Tests install their own to answer and to count.
namespace HMSessionHooks {

// A message sheet's question: its buttons ("D:OK|C:Cancel": captions separated by "|",
// "D:" marking the default and "C:" the cancel button), the bold message, the smaller
// explanation, and whether the user may ask not to be asked again.
struct Question {
    bool allowSkipping = false;
    QString buttons;
    QString message;
    QString explanation;
};

// Answers the caption of the pushed button, without its "D:" or "C:".
using Asker = std::function<QString(const Question&)>;

// nullptr uninstalls. Without an asker nobody can answer, so the question is taken as
// cancelled: the answer is the cancel button's caption (or "" when there is none).
void installAsker(Asker asker);
QString ask(const Question& question);

// Brings the main window to the front, making it when none is open. Does nothing until the
// launch installs it.
void installShowMainWindow(std::function<void()> show);
void showMainWindow();

// Brings the program's front window forward, when the computer wakes or the screen saver ends
// after the session reacted to it. Does nothing until the launch installs it.
void installBringToFront(std::function<void()> bring);
void bringToFront();

// The application settings' value under a key, nil when missing.
void installSettings(std::function<QVariant(const QString&)> settings);
// A setting read as a Boolean; a missing key reads as false. Raises NilObjectException
// naming the hook while no settings are installed: a setting that silently read as false
// would, for one, keep a sleeping computer's time counting.
bool settingIsTrue(const QString& key);

// Marks this run alive (the modification time of its own mark beside the crash tracker): the
// session calls it every few seconds while a slice runs, so that after a kill or a crash
// another copy knows until when that slice ran. Must be cheap; does nothing until the
// application installs it.
void installAliveMark(std::function<void()> mark);
void markAlive();

// The moments at which the slices this run tracks now began, by slice id. A stored start is
// a wall-clock text, which names two moments in the hour repeated when summer time ends and
// another moment once the zone changes; the session tells the run's mark the moments it knew
// whenever they change, so that after a kill the slice gets the time it really ran. While an
// interruption lasts, they hold where it began too, under the id of its first slice, which
// may have stopped or gone since: the slice it suspends ends there. Does nothing until the
// application installs it.
using RunningStarts = QMap<qint64, QDateTime>;
// No clock on earth runs further from UTC than this, ahead or behind: a moment told at a
// greater offset is damage.
constexpr int kLargestOffsetSeconds = 14 * 3600;
// With them, the running slice its own editable window started and still holds open (-1 for
// none): a quit deletes it when it is empty, where a slice the window was opened on after it ran
// (the day's slice after the midnight split, Edit Current Slice) stays, empty or not.
void installRunningStarts(std::function<void(const RunningStarts&, qint64 dropsIfEmpty)> note);
void noteRunningStarts(const RunningStarts& starts, qint64 dropsIfEmpty);

// The caption of the button that the list marks with the prefix ("D:" or "C:"), without it;
// "" when no button carries the prefix.
QString markedCaption(const QString& buttons, const QString& prefix);

} // namespace HMSessionHooks
