#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class OVModel;

// The process-wide registry of named models: any part of the program fetches a shared model
// by its name, made on first use. Names compare without regard to case. Nothing is ever
// removed; the registry lives until the process ends.
namespace OVModelGlobals {

// The registry names of the program's shared flat-file models and the base names of their
// settings files (the application attaches the files at start-up).
inline constexpr auto kDisplayPrefsName = "displayPrefs";
inline constexpr auto kDisplayPrefsFile = "Display Settings";
inline constexpr auto kErrorSkipModelName = "errorSkipModel";
inline constexpr auto kErrorSkipsFile = "Error Skips";

// Registers the model under the name, replacing any model registered under it before.
// Registering the display preferences makes them the core's display-preference store.
void setModel(const QString& name, std::shared_ptr<OVModel> model);
// The model registered under the name; when there is none, a new empty model registered
// under it with create true, else nullptr.
std::shared_ptr<OVModel> model(const QString& name, bool create = false);

// The display preferences, made empty and registered on first use. OVLog::debugMode and the
// folders' "BrowseFolder" read and write their keys through the core's display-preference
// store, which is this model from then on.
std::shared_ptr<OVModel> displayPrefsModel();
// The messages the user chose not to see again, made empty and registered on first use.
std::shared_ptr<OVModel> errorSkipModel();

inline void inc(qint32& count)
{
    ++count;
}
inline void dec(qint32& count)
{
    --count;
}

} // namespace OVModelGlobals
