#pragma once

#include <QString>

// Captions that dialogs and sheets of many windows share, looked up on every call.
namespace CommonStrings {

QString okbutton();
QString cancelbutton();
QString kClose();
QString kDone();
QString kRemove();
QString kUntitled();

} // namespace CommonStrings
