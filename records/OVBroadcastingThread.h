#pragma once

#include "core/OVBroadcasterInterface.h"
#include "platform/CooperativeThread.h"

#include <QString>
#include <exception>
#include <memory>

// A cooperative worker thread whose life goes out twice: as hooks for a subclass and as
// events on the bus for any listener ("Started", "Status", "Progress", "Paused",
// "Resumed", "Cancelled", "Completed", "Error", "CleanUp"). A listener may do the work
// itself in its reaction to "Started"; that reaction then runs on the thread.
//
// The thread is a fiber on the main thread, so its events reach listeners on the main
// thread and need no lock. It gives the event loop a turn at each progress report (and
// wherever the work calls platform::CooperativeThread::yield), which is where pause and
// cancel take effect.
//
// A listener may release the thread in its reaction to any event, on either side: nothing
// of the object is touched once the delivering call has seen it go, and a thread released
// from its own work ends at once (its work unwinds at its next progress report or yield
// point), the fiber it ran on living until it has.
class OVBroadcastingThread : public OVBroadcasterInterface {
public:
    // The events go out and are told apart by these names only, so a misspelt name does not compile.
    static constexpr QLatin1String kStarted{"Started"};
    static constexpr QLatin1String kStatus{"Status"};
    static constexpr QLatin1String kProgress{"Progress"};
    static constexpr QLatin1String kPaused{"Paused"};
    static constexpr QLatin1String kResumed{"Resumed"};
    static constexpr QLatin1String kCancelled{"Cancelled"};
    static constexpr QLatin1String kCompleted{"Completed"};
    static constexpr QLatin1String kError{"Error"};
    static constexpr QLatin1String kCleanUp{"CleanUp"};
    // Their named values, read and written under these keys only: "Progress" carries the
    // value and the maximum, "Status" the status text, "Error" the exception.
    static constexpr QLatin1String kValueParameter{"value"};
    static constexpr QLatin1String kMaximumParameter{"maximum"};
    static constexpr QLatin1String kStatusParameter{"status"};
    static constexpr QLatin1String kExceptionParameter{"exception"};

    explicit OVBroadcastingThread(const QString& name);
    // A thread still running is killed first, its work unwound; destroyed from its own work,
    // the object goes at once and its fiber is released on a later turn of the event loop,
    // once its work has unwound. A subclass whose work uses members of its own kills the
    // thread in its own destructor.
    ~OVBroadcastingThread() override;
    OVBroadcastingThread(const OVBroadcastingThread&) = delete;
    OVBroadcastingThread& operator=(const OVBroadcastingThread&) = delete;

    // Starts the thread; the work begins on the next turn of the event loop.
    void Run();
    // True exactly while the thread runs: not while it waits, is paused, sleeps or has ended.
    bool Busy() const;
    void Pause();
    void Resume();
    // Stops the work, then sends "Cancelled" and "CleanUp" and takes the thread off the bus.
    void Cancel();
    // Takes the thread off the bus and stops the work, without a word to anyone. Called from
    // the thread's own work (a listener on the thread, a subclass's destructor), it returns
    // and the work unwinds at its next progress report or yield point.
    void kill();

    QString name() const { return myName; }
    QString status() const { return mystatus; }
    void setStatus(const QString& status);
    // Every call reaches the Progress hook; "Progress" events are thinned to a few hundred
    // per run. A progress report is a yield point of the thread.
    void setProgress(double value, double maximum);

    QString getBroadcasterName() const override;
    // The new listener learns the current status at once.
    void listenerAdded(OVListenerInterface* listener) override;

protected:
    // Hooks for subclasses, each raised before the event of the same moment.
    virtual void Action() {}
    virtual void Cancelled() {}
    virtual void Completed() {}
    virtual void Error(std::exception_ptr) {}
    virtual void Paused() {}
    virtual void Progress(double /*value*/, double /*maximum*/) {}
    virtual void Resumed() {}
    virtual void Started() {}
    virtual void StatusChanged(const QString&) {}
    virtual void TimeToCleanUp() {}

    void sendProgress();
    // To that one listener, or to all of them when null.
    void sendStatus(OVListenerInterface* listener = nullptr);

    QString mystatus;
    double value = 0;
    double maximum = 0;

private:
    void runWork();
    // Each answers whether this object outlived the delivery.
    bool CleanUp();
    bool SendCancelled();
    bool SendCompleted();
    void SendError(std::exception_ptr error);
    void SendPause();
    void SendResume();
    bool SendStarted();
    bool send(const QString& eventName);
    // Whether the work runs on after a delivery: the object is still there and no kill was
    // asked for from the work itself.
    bool goesOn(const std::weak_ptr<char>& alive) const;
    static void endWorkIfReleased(const std::weak_ptr<char>& alive, bool fromOwnWork);

    QString myName;
    // Lets a delivery notice that a listener released this object.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
    // Set by kill() from the thread's own work.
    bool m_killRequested = false;
    // On the heap, so that a thread released from its own work can outlive this object until
    // its fiber has ended.
    std::unique_ptr<platform::CooperativeThread> m_thread =
        std::make_unique<platform::CooperativeThread>([this] { runWork(); });
};
