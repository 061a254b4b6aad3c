#pragma once

#include <QDateTime>
#include <QStringList>

// One newer version as the application server describes it.
class versionInfo final {
public:
    QStringList features;
    double number = 0;
    QDateTime date;
    qint32 betanumber = 0;

    // The features in order with a blank line between one and the next.
    QString allFeatures() const;
};
