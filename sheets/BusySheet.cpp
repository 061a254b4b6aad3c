/*
 * Shows a worker thread's progress in a sheet. An OVThreadListener routes the thread's broadcasts
 * to the status text, the bar, the two notes and the sheet's visibility, and the stop button and
 * cancel keys go back to the thread through Cancel. A one-shot timer shows the sheet after the
 * delay unless the thread's start shows it first. The thread is held weakly, and cleanUp resets
 * every control so the sheet can follow the next thread given to setThread.
 */
#include "sheets/BusySheet.h"

#include "controls/OVStopButton.h"
#include "core/OVEventGlobals.h"
#include "core/OVLog.h"
#include "editors/OVStaticText.h"
#include "platform/Attention.h"
#include "platform/Keyboard.h"
#include "platform/LocalizedText.h"
#include "platform/RuntimeException.h"
#include "records/OVBroadcastingThread.h"
#include "sheets/ButtonRowSheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>

QString BusySheet::kItemCount()
{
    return platform::localized("BusySheet.kItemCount", "Processed \\1 of \\2");
}
QString BusySheet::kPaused()
{
    return platform::localized("BusySheet.kPaused", "Paused");
}
QString BusySheet::kWorking()
{
    return platform::localized("BusySheet.kWorking", "Working...");
}

namespace {
// A small grey plain-text note, 9 points, hidden until Progress or a pause has something to show.
QLabel* note(QWidget* parent, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = ButtonRowSheet::systemFont();
    font.setPointSize(9);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: #3F3F3F"));
    label->setVisible(false);
    return label;
}
} // namespace

BusySheet::BusySheet(QWidget* parent, int delay)
    : LockedWindow<platform::Window>(QSize(335, 72), Kind::Sheet, parent)
{
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // Controls given Qt::BottomEdge stay tied to the sheet's bottom, so they move down with it
    // when a longer status grows the sheet.
    m_status = place(ButtonRowSheet::messageLabel(content()), 20, 11, 288, 13);
    m_status->setFont(ButtonRowSheet::smallSystemFont());
    // The sheet grows with the text through its own edge locks, which follow a sheet that
    // is still hidden.
    m_status->resizeMe = true;
    m_status->setText(kWorking());
    m_status->onResized = [this](int delta) { growAround(m_status, delta); };
    m_bar = place(new QProgressBar(content()), 20, 33, 262, 19, Qt::BottomEdge);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 0);
    m_stop = place(new OVStopButton(content()), 294, 34, 14, 14, Qt::BottomEdge);
    m_itemCount =
        place(note(content(), QStringLiteral("item count"), Qt::AlignLeft), 21, 51, 162, 20, Qt::BottomEdge);
    m_pausedNote = place(note(content(), kPaused(), Qt::AlignRight), 227, 51, 98, 20, Qt::BottomEdge);
    m_stop->handlers.Action = [this] { stopClicked(); };

    // A thread that starts before the timer fires brings the sheet up at once.
    m_listener.started = [this](const QString&) {
        if (!isVisible())
            showWithinParent();
    };
    m_listener.status = [this](const QString& text, const QString&) { setStatus(text); };
    m_listener.progress = [this](double value, double maximum, const QString&) { Progress(value, maximum); };
    m_listener.paused = [this](const QString&) { m_pausedNote->setVisible(true); };
    m_listener.resumed = [this](const QString&) { m_pausedNote->setVisible(false); };
    m_listener.completed = [this](const QString&) { hide(); };
    m_listener.cancelled = [this](const QString&) {
        OVLog::AddDebugEntry(QStringLiteral("hiding window"));
        hide();
    };
    m_listener.cleanUp = [this](const QString&) { cleanUp(); };

    myParent = parent;
    setVisible(false);
    m_timer.setAction([this] { showWithinParent(); });
    // The period is in milliseconds: a delay of 3 gives 3000, and 0 or less gives 1, which shows
    // the sheet on the next turn of the event loop.
    m_timer.setPeriod(delay > 0 ? qint64(delay) * 1000 : 1);
    m_timer.setMode(platform::Timer::Mode::Single);
}

BusySheet::~BusySheet() = default;

void BusySheet::showWithinParent()
{
    // The sheet is modal over the parent only; a missing or since-deleted parent makes it
    // application modal.
    setWindowModality(myParent ? Qt::WindowModal : Qt::ApplicationModal);
    show();
}

void BusySheet::setThread(const std::shared_ptr<OVBroadcastingThread>& thread)
{
    myThread = thread;
    if (thread)
        OVEventGlobals::ListenTo(&m_listener, thread.get());
}

bool BusySheet::Busy() const
{
    const auto thread = myThread.lock();
    if (!thread)
        throw platform::NilObjectException(QStringLiteral("BusySheet.Busy: the sheet follows no thread"));
    return thread->Busy();
}

void BusySheet::Cancel()
{
    // With a thread, hiding is left to the listener's cancelled or completed broadcast; without
    // one there is nothing to cancel, so the sheet only hides.
    if (const auto thread = myThread.lock())
        thread->Cancel();
    else
        hide();
}

void BusySheet::setStatus(const QString& text)
{
    m_status->setOVValue(text);
    m_status->update();
}

void BusySheet::Progress(double value, double maximum)
{
    // A negative maximum gives the range 0 to 0, which QProgressBar draws as a busy bar; maximum
    // 10 and value 3 fill it 3 of 10.
    m_maximum = int(maximum);
    if (m_maximum < 0)
        m_bar->setRange(0, 0); // no total known: a busy bar
    else
        m_bar->setRange(0, m_maximum);
    m_bar->setValue(int(value));
    // The count note shows only after something has been processed.
    if (value > 0) {
        m_itemCount->setText(
            OVLog::fillintheBlanks(kItemCount(), {QString::number(value), QString::number(maximum)}));
        m_itemCount->setVisible(true);
    } else {
        m_itemCount->setVisible(false);
    }
    m_bar->update();
}

void BusySheet::cleanUp()
{
    OVEventGlobals::stopListening(&m_listener);
    myThread.reset();
    m_timer.setMode(platform::Timer::Mode::Off);
    m_status->setText(QString());
    m_itemCount->setVisible(false);
    Progress(0, -1);
    // The label loses its edge locks before the sheet shrinks back to its designed 72, then gets
    // its designed 13-pixel height directly.
    setLocks(m_status, {});
    resizeTo(width(), 72);
    m_status->resize(m_status->width(), 13);
    m_pausedNote->setVisible(false);
}

void BusySheet::stopClicked()
{
    // The option key only closes the sheet and beeps; otherwise the thread is cancelled and the
    // sheet hidden at once, not left for the cancelled broadcast.
    if (platform::Keyboard::optionKey()) {
        // The thread goes on without a sheet.
        close();
        platform::Attention::beep();
        return;
    }
    Cancel();
    hide();
}

void BusySheet::onClose()
{
    myParent = nullptr;
    m_listener.close();
}

bool BusySheet::event(QEvent* event)
{
    // Escape and Control-period (Command-period on macOS) are claimed from shortcuts, so no menu
    // takes them and they reach keyPressEvent, which cancels.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape ||
            (key->key() == Qt::Key_Period && key->modifiers().testFlag(Qt::ControlModifier))) {
            event->accept();
            return true;
        }
    }
    return LockedWindow<platform::Window>::event(event);
}

void BusySheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_Period && event->modifiers().testFlag(Qt::ControlModifier))) {
        Cancel();
        event->accept();
        return;
    }
    LockedWindow<platform::Window>::keyPressEvent(event);
}
