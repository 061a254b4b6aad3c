/*
 * Joins a version's feature texts into one displayable block.
 */
#include "online/versionInfo.h"

QString versionInfo::allFeatures() const
{
    return features.join(QStringLiteral("\n\n"));
}
