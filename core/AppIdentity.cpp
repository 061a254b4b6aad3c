/*
 * Gives the program's and its publisher's names with fallbacks, and one shared identity for the
 * process.
 */
#include "core/AppIdentity.h"

QString AppIdentity::name() const
{
    return myAppName.isEmpty() ? QStringLiteral("Unknown App") : myAppName;
}

QString AppIdentity::publisherName() const
{
    return myPublisherName.isEmpty() ? QStringLiteral("Orvelle Media") : myPublisherName;
}

AppIdentity& AppIdentity::ofProcess()
{
    // A function-local static, made on the first call and shared by every later one.
    static AppIdentity theIdentity;
    return theIdentity;
}
