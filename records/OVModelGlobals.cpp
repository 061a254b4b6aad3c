#include "records/OVModelGlobals.h"

#include "core/OVDisplayPrefs.h"
#include "core/OVEventGlobals.h"
#include "records/OVModel.h"

#include <QHash>

namespace OVModelGlobals {

namespace {

using Registry = QHash<QString, std::shared_ptr<OVModel>>;

Registry& registry()
{
    // The models released with the registry at exit leave the event bus as they go, so the
    // bus's tables must outlive it. Statics go in the reverse order of their making: asking
    // the bus first makes its tables first.
    static Registry models = [] {
        OVEventGlobals::getBroadcastersGroup(nullptr);
        return Registry();
    }();
    return models;
}

QString fold(const QString& name)
{
    return name.toCaseFolded();
}

bool isDisplayPrefsName(const QString& name)
{
    return fold(name) == fold(QLatin1String(kDisplayPrefsName));
}

// The core's view of the display preferences. It looks the model up at each call, so a
// model registered later under the same name takes over at once.
class DisplayPrefsStore final : public OVDisplayPrefs::Store {
public:
    QVariant value(const QString& key) const override
    {
        const auto prefs = model(QLatin1String(kDisplayPrefsName));
        return prefs ? prefs->OVValue(key) : QVariant();
    }
    void setValue(const QString& key, const QVariant& value) override
    {
        if (const auto prefs = model(QLatin1String(kDisplayPrefsName)))
            prefs->setOVValue(key, value);
    }
};

} // namespace

void setModel(const QString& name, std::shared_ptr<OVModel> model)
{
    registry().insert(fold(name), std::move(model));
    if (isDisplayPrefsName(name))
        OVDisplayPrefs::install(std::make_shared<DisplayPrefsStore>());
}

std::shared_ptr<OVModel> model(const QString& name, bool create)
{
    const auto found = registry().constFind(fold(name));
    if (found != registry().constEnd())
        return *found;
    if (!create)
        return nullptr;
    auto made = std::make_shared<OVModel>();
    setModel(name, made);
    return made;
}

std::shared_ptr<OVModel> displayPrefsModel()
{
    return model(QLatin1String(kDisplayPrefsName), true);
}

std::shared_ptr<OVModel> errorSkipModel()
{
    return model(QLatin1String(kErrorSkipModelName), true);
}

} // namespace OVModelGlobals
