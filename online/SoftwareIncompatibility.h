#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One known incompatibility between some other software and this application: its name,
// the texts that explain it, a link, the date it was published and whether it is new since
// the previous check. Whether it applies to this computer a subclass answers.
class SoftwareIncompatibility {
public:
    SoftwareIncompatibility() = default;
    virtual ~SoftwareIncompatibility() = default;

    std::optional<QDateTime> date() const { return myDate; }
    void fix() { doFix(); }
    bool isDetected() { return detectIncompatibility(); }
    bool isFixable() { return canBeFixed(); }
    bool isNew() const { return myNew; }
    void setIsNew(bool isNew) { myNew = isNew; }
    QString repairInstructions() const { return myInstructions; }
    QString softwareName() const { return myName; }
    // Description, symptoms and solution, each when present, with a blank line between.
    QString summary() const;
    QString symptoms() const { return mySymptoms; }
    QString theDescription() const { return myDescription; }
    QString url() const { return myURL; }
    QString urlLabel() const { return myURLLabel; }

    static QString kDescription();
    static QString kSolution();
    static QString kSymptoms();

protected:
    virtual bool canBeFixed() { return false; }
    virtual bool detectIncompatibility() { return false; }
    virtual void doFix() {}

    // Whether the user's home folder is an encrypted disk image; never here.
    bool testForFileVault() const { return false; }
    // Whether every element of a "/"-separated path exists: from the home folder after a
    // leading "~", else from the root.
    bool testForUnixPath(const QString& path) const;

    std::optional<QDateTime> myDate;
    QString myDescription;
    QString myInstructions;
    QString myName;
    QString mySymptoms;
    QString myURL;
    QString myURLLabel;

private:
    bool myNew = false;
};
