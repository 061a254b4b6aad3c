#pragma once

#include "controls/OVEverySecondDial.h"

// The running slice's editable-window dial: after each restart it fills in 30 seconds, one
// thirtieth a second, and stays full beyond.
class ActiveTagDial final : public OVEverySecondDial {
    Q_OBJECT
public:
    explicit ActiveTagDial(QWidget* parent = nullptr);

protected:
    void Restarted() override;
    void Update() override;

private:
    // The clock's microsecond counter at the last restart.
    double startTime = 0;
};
