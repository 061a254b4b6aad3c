#include "shell/OVFramework.h"

QString OVFramework::name() const
{
    return m_name.isEmpty() ? QStringLiteral("Unknown App") : m_name;
}

QString OVFramework::publisherName() const
{
    return m_publisherName.isEmpty() ? QStringLiteral("Orvelle Media") : m_publisherName;
}
