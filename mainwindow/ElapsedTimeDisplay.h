#pragma once

#include "platform/Timer.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

class OVProgressDialCanvas;
class QLabel;

// The strip at the top of the slice editor: while the running slice is past its editable
// window it counts the slice's elapsed time once a second and turns a seconds dial; otherwise
// it only says what a change of tags does now. Its owner drives it with Start and Stop; it
// does not listen to the session itself.
class ElapsedTimeDisplay : public QWidget {
public:
    explicit ElapsedTimeDisplay(QWidget* parent = nullptr);
    ~ElapsedTimeDisplay() override;

    // Counts from the running slice's start time, showing the count at once. Without a
    // running slice that is not old, or without its start time, there is nothing to count
    // and the display stops instead.
    void Start();
    // Back to the advice alone, the dial hidden and the timer off. Safe in any state.
    void Stop();
    // Shows the time elapsed since the counted start.
    void Update();

    bool isRunning() const;
    QString feedbackText() const;
    // The width that shows the count and the advice whole, whatever the fonts.
    int neededWidth() const;
    OVProgressDialCanvas& dial() const { return *myDial; }

    // The count as shown: minutes and two-digit seconds below an hour, hours and two-digit
    // minutes from then on. A negative time (a clock set back) shows as nothing elapsed.
    static QString elapsedText(qint64 seconds);

    static QString kChangeEdit();
    static QString kChangeNew();
    static QString kElapsedTimeDisplay();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The running slice's start time, or an invalid time when there is nothing to count.
    static QDateTime GetDate();
    void myTimer_Action();

    QPointer<QLabel> myFeedback;
    QPointer<OVProgressDialCanvas> myDial;
    platform::Timer myTimer;
    QDateTime myDate;
};
