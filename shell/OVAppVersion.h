#pragma once

#include <QList>
#include <QString>
#include <memory>

// A program version read from its text ("1.2b2", "1.3a1", "1.3", "1.10.2"): dotted numbers,
// a release stage (1 alpha, 2 beta, 3 final) and the number of the alpha or beta. Versions
// order number by number (a missing one counts as 0, so 1.9 equals 1.9.0 and 1.10 is newer
// than 1.9), then by stage, then by that number, so 1.2b2 < 1.2.
//
// It is also the base of each upgrade step: a step is the version that brought a change,
// and its ApplyUpgrade hook brings data left by an older version up to date.
class OVAppVersion {
public:
    // The empty text gives the empty version: number -1, stage 0, beta number -1, not Valid.
    explicit OVAppVersion(const QString& text);
    virtual ~OVAppVersion() = default;

    QString VersionString() const { return myVersionString; }
    double versionNumber() const { return myVersionNumber; }
    int StageCode() const { return myStageCode; }
    int betaNumber() const { return myBetaNumber; }
    bool Alpha() const { return myStageCode == 1; }
    bool Beta() const { return myStageCode == 2; }
    // A final release.
    bool Gamma() const { return myStageCode == 3; }
    bool Valid() const { return myVersionNumber > -1; }

    // -1 when this version is older than the other, 1 when newer or the other is nil, 0
    // when they are equal.
    int compare(const OVAppVersion* other) const;
    // The version's text, wherever a version stands for text.
    QString toString() const { return myVersionString; }

    // Brings data up to date for a user coming from `previous`; a failure reaches the caller.
    void ApplyUpgrade(const OVAppVersion* previous);

    // The decimal number at the start of the text (digits with at most one point); 0 when
    // the text does not start with one.
    static double leadingNumber(const QString& text);
    // The dotted numbers at the start of the text ("1.10.2b3" gives 1, 10, 2); none when the
    // text does not start with a digit.
    static QList<int> leadingNumbers(const QString& text);

protected:
    // What a step does; a plain version does nothing.
    virtual void onApplyUpgrade(const OVAppVersion* previous) { Q_UNUSED(previous); }

private:
    QString myVersionString;
    double myVersionNumber = 0;
    // What versions are ordered by; myVersionNumber only tells whether there is one.
    QList<int> myNumbers;
    int myStageCode = 0;
    int myBetaNumber = 0;
};
