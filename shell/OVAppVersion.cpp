/*
 * Reads a version text into its dotted numbers, release stage and alpha or beta number, and
 * compares two versions field by field in that order.
 */
#include "shell/OVAppVersion.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Worked case: "1.2b3" has no a but a b, so stage 2; splitting at b gives "1.2" and "3", hence
// numbers 1 and 2, version number 1.2 and beta 3. A final "1.3" keeps beta number 0.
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
        myNumbers = leadingNumbers(text);
        return;
    }
    const QStringList pieces = text.split(cut, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    myVersionNumber = leadingNumber(pieces.value(0));
    myNumbers = leadingNumbers(pieces.value(0));
    // Only whole numbers occur; a fraction is dropped.
    myBetaNumber = static_cast<int>(std::trunc(leadingNumber(pieces.value(1))));
}

int OVAppVersion::compare(const OVAppVersion* other) const
{
    if (!other)
        return 1;
    // The empty version is older than any other.
    if (Valid() != other->Valid())
        return Valid() ? 1 : -1;
    // QList::value answers 0 past the end, so the shorter list is padded with zeros: 1.9 against
    // 1.9.0 ties, and 1.9 against 1.10 stops at 9 < 10.
    for (qsizetype i = 0; i < std::max(myNumbers.size(), other->myNumbers.size()); ++i) {
        const int mine = myNumbers.value(i);
        const int theirs = other->myNumbers.value(i);
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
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
    return NumberText::leadingNumber(text);
}

QList<int> OVAppVersion::leadingNumbers(const QString& text)
{
    QList<int> numbers;
    qsizetype at = 0;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts; each number is
    // capped at the int maximum, and qint64 holds the step before the cap.
    while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() <= 127) {
        qint64 number = 0;
        for (; at < text.size() && text.at(at).isDigit() && text.at(at).unicode() <= 127; ++at)
            number =
                std::min<qint64>(number * 10 + text.at(at).digitValue(), std::numeric_limits<int>::max());
        numbers.append(static_cast<int>(number));
        // A dot is skipped only when a character follows, and the loop then needs a digit:
        // "1.10.2b3" stops at the b with 1, 10, 2, and "1." gives 1 alone.
        if (at + 1 < text.size() && text.at(at) == QLatin1Char('.'))
            ++at;
        else
            break;
    }
    return numbers;
}
