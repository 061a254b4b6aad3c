#pragma once

#include <QString>

// Receives the text of every INSERT and UPDATE after the engine ran it.
namespace OutputModule {

// Does nothing: a place to watch the statements while debugging.
void show(const QString& text);

} // namespace OutputModule
