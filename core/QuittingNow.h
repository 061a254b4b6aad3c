#pragma once

#include "platform/RuntimeException.h"

// Raised inside an event to unwind it and quit the program; handling it quits without a log
// entry.
class QuittingNow : public platform::RuntimeException {
public:
    using platform::RuntimeException::RuntimeException;
    QString typeName() const override { return QStringLiteral("QuittingNow"); }
};
