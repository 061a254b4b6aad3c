#include "records/OutputModule.h"

namespace OutputModule {

void show(const QString& /*text*/) {}

} // namespace OutputModule
