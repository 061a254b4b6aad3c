#include "shell/OVFramework.h"

#include "core/OVOSVersion.h"
#include "core/OVUninstaller.h"
#include "records/OVModel.h"

OVFramework::OVFramework() : OVFramework(QStringLiteral("Unknown Application"))
{
}

OVFramework::OVFramework(const QString& name) : myOwnIdentity(name)
{
}

OVFramework::OVFramework(AppIdentity& identity) : myIdentity(&identity)
{
}

OVFramework::~OVFramework() = default;

std::shared_ptr<OVModel> OVFramework::settingsModel(bool create)
{
    if (create && !mySettingsModel)
        mySettingsModel = std::make_shared<OVModel>();
    return mySettingsModel;
}

double OVFramework::SystemVersion()
{
    if (mySystemVersion > 0)
        return mySystemVersion;
    const platform::SystemVersion::Facts facts =
        mySystemFacts ? mySystemFacts() : platform::SystemVersion::read();
    const OVOSVersion version(facts);
    if (!version.valid) {
        // Only a real answer is kept; after a failure the next call asks again.
        mySystemVersion = -1;
        return mySystemVersion;
    }
    // The version's digits in a row, read as one decimal number: 10.4.9 gives 1049, which
    // divided by 100 is exactly the number that the text "10.49" reads as.
    const QString digits = QStringLiteral("%1%2%3").arg(version.first).arg(version.second).arg(version.third);
    mySystemVersion = digits.toDouble() / 100;
    return mySystemVersion;
}

void OVFramework::setSystemFactsReader(SystemFactsReader reader)
{
    mySystemFacts = std::move(reader);
    mySystemVersion = 0;
}

bool OVFramework::uninstall()
{
    return myUninstaller ? myUninstaller->uninstall() : false;
}
