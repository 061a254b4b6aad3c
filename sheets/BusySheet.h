#pragma once

#include "platform/Timer.h"
#include "platform/Window.h"
#include "sheets/LockedWindow.h"
#include "sheets/OVThreadListener.h"

#include <QPointer>
#include <memory>

class OVBroadcastingThread;
class QLabel;
class QProgressBar;
class OVStopButton;
class OVStaticText;

// The sheet over a window that shows a worker thread's status and progress, notes when it
// is paused, and offers to cancel it (the stop button, Escape, Command-"."). It comes up a
// set delay after it is made (at once by default) or when the thread starts, hides when the
// thread completes or is cancelled, and goes back to its first state when the thread
// cleans up, ready for the next thread.
class BusySheet final : public LockedWindow<platform::Window> {
public:
    // delay in seconds; 0 or less shows the sheet on the next turn of the event loop.
    BusySheet(QWidget* parent, int delay);
    ~BusySheet() override;

    void setThread(const std::shared_ptr<OVBroadcastingThread>& thread);
    // Raises NilObjectException without a thread.
    bool Busy() const;
    // Cancels the thread; without one, hides the sheet.
    void Cancel();

    OVStaticText* statusLabel() const { return m_status; }
    QProgressBar* progressBar() const { return m_bar; }
    // The bar's maximum as the thread gave it; -1 (a busy bar) when no total is known.
    int progressMaximum() const { return m_maximum; }
    QLabel* itemCount() const { return m_itemCount; }
    QLabel* pausedNote() const { return m_pausedNote; }
    OVStopButton* stopButton() const { return m_stop; }
    qint64 showDelayMs() const { return m_timer.period(); }
    bool showPending() const { return m_timer.isActive(); }

    static QString kItemCount();
    static QString kPaused();
    static QString kWorking();

protected:
    void onClose() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setStatus(const QString& text);
    void Progress(double value, double maximum);
    void showWithinParent();
    void stopClicked();
    void cleanUp();

    OVStaticText* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    OVStopButton* m_stop = nullptr;
    QLabel* m_itemCount = nullptr;
    QLabel* m_pausedNote = nullptr;
    OVThreadListener m_listener;
    platform::Timer m_timer;
    QPointer<QWidget> myParent;
    std::weak_ptr<OVBroadcastingThread> myThread;
    int m_maximum = -1;
};
