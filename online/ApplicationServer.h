#pragma once

#include <QString>

// The addresses the program asks of its application server. Each is the server's base
// address and a path with query keys; in the application name each blank is written "%20"
// and nothing else is encoded.
namespace ApplicationServer {

// "&beta=" and the build's non-release number (at least 0.5) when "AlertBetas" is on, else "".
QString betaSuffix();

QString versionURL();
QString downloadURL();
QString incompatibilitiesURL();

} // namespace ApplicationServer
