#pragma once

#include <QPointer>
#include <utility>

// The implicit instance of a window class: made and shown when first referred to, and made
// anew when the previous one has closed, since closing a window discards it.
template <class W> class ImplicitWindow final {
public:
    // What the window is made with (the services it is handed) goes to its constructor when
    // one is made, and is not looked at while one is open.
    template <class... Made> static W& get(Made&&... made)
    {
        QPointer<W>& current = slot();
        if (!current || current->isClosed()) {
            current = new W(std::forward<Made>(made)...);
            current->show();
        }
        return *current;
    }

    // The open instance, or a new one not yet shown: for a message that shows itself as it comes
    // before the user (AlertWindows::present), which decides then whether it takes the keyboard.
    // A window the window system has once mapped asking for the keyboard may get it, whatever
    // the program decides afterwards.
    template <class... Made> static W& made(Made&&... made)
    {
        QPointer<W>& current = slot();
        if (!current || current->isClosed())
            current = new W(std::forward<Made>(made)...);
        return *current;
    }

    // The open instance, or nullptr; never makes one.
    static W* existing()
    {
        const QPointer<W>& current = slot();
        return current && !current->isClosed() ? current.data() : nullptr;
    }

private:
    static QPointer<W>& slot()
    {
        static QPointer<W> current;
        return current;
    }
};
