#pragma once

#include <QApplication>
#include <functional>

namespace platform {

// The process's QApplication. An exception that escapes an event handler or a slot is
// caught where Qt hands the event over and goes to the unhandled-exception hook
// (platform::reportUnhandledException), so the program goes on instead of terminating.
class GuiApplication final : public QApplication {
    Q_OBJECT
public:
    GuiApplication(int& argc, char** argv);
    ~GuiApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one delivery and reports what escapes it; answers what the delivery answered, or
    // true when it failed, so that nothing else handles the event.
    static bool deliverGuarded(const std::function<bool()>& deliver);
};

} // namespace platform
