#include "shell/OVAppVersion.h"

#include <cmath>

OVAppVersion::OVAppVersion(const QString& text)
{
    if (text.isEmpty()) {
        myVersionNumber = -1;
        myBetaNumber = -1;
        return;
    }
    myVersionString = text;
    // "a" is looked for first, so a text with both letters is an alpha.
    QChar cut;
    if (text.contains(QLatin1Char('a'), Qt::CaseInsensitive)) {
        myStageCode = 1;
        cut = QLatin1Char('a');
    } else if (text.contains(QLatin1Char('b'), Qt::CaseInsensitive)) {
        myStageCode = 2;
        cut = QLatin1Char('b');
    } else {
        myStageCode = 3;
        myVersionNumber = leadingNumber(text);
        return;
    }
    const QStringList pieces = text.split(cut, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    myVersionNumber = leadingNumber(pieces.value(0));
    // Only whole numbers occur; a fraction is dropped.
    myBetaNumber = static_cast<int>(std::trunc(leadingNumber(pieces.value(1))));
}

int OVAppVersion::compare(const OVAppVersion* other) const
{
    if (!other)
        return 1;
    if (myVersionNumber != other->myVersionNumber)
        return myVersionNumber < other->myVersionNumber ? -1 : 1;
    if (myStageCode != other->myStageCode)
        return myStageCode < other->myStageCode ? -1 : 1;
    if (myBetaNumber != other->myBetaNumber)
        return myBetaNumber < other->myBetaNumber ? -1 : 1;
    return 0;
}

void OVAppVersion::ApplyUpgrade(const OVAppVersion* previous)
{
    onApplyUpgrade(previous);
}

double OVAppVersion::leadingNumber(const QString& text)
{
    qsizetype end = 0;
    bool seenPoint = false;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (c == QLatin1Char('.') && !seenPoint)
            seenPoint = true;
        else if (!c.isDigit() || c.unicode() > 127)
            break;
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok ? value : 0;
}
