#pragma once

#include <QString>

namespace DatabaseGlobals {

// The text with every single quote doubled, as an SQL text literal needs it.
QString singleto2singlequotes(const QString& text);

} // namespace DatabaseGlobals
