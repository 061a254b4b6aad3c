#pragma once

#include <QHash>
#include <QString>
#include <functional>

namespace platform {

class Application;

// Something that menu commands can reach: the control in focus, a window or the
// application. Handlers are bound by item name, compared without regard to case, and need
// no item of that name to exist yet. A handler answers true when it handled the command,
// which ends the search along the chain.
class MenuCommandTarget {
public:
    using Handler = std::function<bool()>;

    virtual ~MenuCommandTarget();

    void bindMenuHandler(const QString& itemName, Handler handler);
    void unbindMenuHandler(const QString& itemName);
    bool hasMenuHandler(const QString& itemName) const;
    // Runs the handler bound to the name; false when none is bound or it did not handle it.
    virtual bool handleMenuCommand(const QString& itemName);

protected:
    // Raised at each menu update while this target is on the chain; the place to enable,
    // check, retitle, show or hide items.
    virtual void onEnableMenuItems() {}

private:
    friend class Application;

    QHash<QString, Handler> m_handlers;
};

} // namespace platform
