#pragma once

#include "core/AppIdentity.h"
#include "platform/SystemVersion.h"

#include <QString>
#include <functional>
#include <memory>

class OVModel;
class OVUninstaller;

// The application's identity: its name and its publisher's, from which folders, files, log
// lines, window titles and web addresses are derived; the application settings model; the
// system's version; and the uninstaller attached at launch. There is one, reached through
// DesktopAppGlobals::framework(); its identity is the process's AppIdentity, which core reads.
class OVFramework final {
public:
    // Named "Unknown Application" until the application names itself.
    OVFramework();
    explicit OVFramework(const QString& name);
    // Names and reads the given identity instead of one of its own.
    explicit OVFramework(AppIdentity& identity);
    ~OVFramework();
    OVFramework(const OVFramework&) = delete;
    OVFramework& operator=(const OVFramework&) = delete;

    // Never empty: "Unknown App" when the stored name is empty.
    QString name() const { return myIdentity->name(); }
    void setName(const QString& name) { myIdentity->setName(name); }
    // Never empty: "Orvelle Media" while no publisher is stored.
    QString publisherName() const { return myIdentity->publisherName(); }
    void setPublisherName(const QString& name) { myIdentity->setPublisherName(name); }

    // The settings model; with create true an empty one is made on the first call and kept.
    // With create false, nil until then.
    std::shared_ptr<OVModel> settingsModel(bool create);
    void setSettingsModel(std::shared_ptr<OVModel> model) { mySettingsModel = std::move(model); }

    // The system's version as one number: its version digits read as a decimal number and
    // divided by 100 (12.1.0 gives 12.1, 10.4.9 gives 10.49), so that the incompatibility
    // list can name a version exactly. Asked once; -1 when the system does not say, and
    // then asked again next time.
    double SystemVersion();
    // Where SystemVersion asks; nullptr puts the running system back.
    using SystemFactsReader = std::function<platform::SystemVersion::Facts()>;
    void setSystemFactsReader(SystemFactsReader reader);

    std::shared_ptr<OVUninstaller> uninstaller() const { return myUninstaller; }
    void setUninstaller(std::shared_ptr<OVUninstaller> uninstaller)
    {
        myUninstaller = std::move(uninstaller);
    }
    // False without an uninstaller; otherwise the uninstaller's answer.
    bool uninstall();

private:
    AppIdentity myOwnIdentity;
    AppIdentity* myIdentity = &myOwnIdentity;
    std::shared_ptr<OVModel> mySettingsModel;
    double mySystemVersion = 0;
    SystemFactsReader mySystemFacts;
    std::shared_ptr<OVUninstaller> myUninstaller;
};
