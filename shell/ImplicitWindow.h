#pragma once

#include <QPointer>

// The implicit instance of a window class: made and shown when first referred to, and made
// anew when the previous one has closed, since closing a window discards it.
template <class W> class ImplicitWindow final {
public:
    static W& get()
    {
        QPointer<W>& current = slot();
        if (!current || current->isClosed()) {
            current = new W;
            current->show();
        }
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
