#include "online/SoftwareIncompatibility.h"

#include "platform/LocalizedText.h"

#include <QDir>
#include <QFileInfo>

namespace {

void appendPart(QString& text, const QString& heading, const QString& part)
{
    if (part.isEmpty())
        return;
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    text += heading + part;
}

} // namespace

QString SoftwareIncompatibility::summary() const
{
    QString text;
    appendPart(text, kDescription(), myDescription);
    appendPart(text, kSymptoms(), mySymptoms);
    appendPart(text, kSolution(), myInstructions);
    return text;
}

bool SoftwareIncompatibility::testForUnixPath(const QString& path) const
{
    QStringList elements = path.split(QLatin1Char('/'));
    QString reached = QStringLiteral("/");
    if (elements.first() == QStringLiteral("~")) {
        reached = QDir::homePath();
        elements.removeFirst();
    }
    for (const QString& element : elements) {
        if (element.isEmpty())
            continue;
        // Each element names a child of the folder reached so far, "." and ".." as well: the
        // path is looked up as the file system reads it, and reading is all that happens.
        reached =
            reached.endsWith(QLatin1Char('/')) ? reached + element : reached + QLatin1Char('/') + element;
        if (!QFileInfo::exists(reached))
            return false;
    }
    return true;
}

QString SoftwareIncompatibility::kDescription()
{
    return platform::localized("SoftwareIncompatibility.kDescription", "Description: ");
}

QString SoftwareIncompatibility::kSolution()
{
    return platform::localized("SoftwareIncompatibility.kSolution", "Solution: ");
}

QString SoftwareIncompatibility::kSymptoms()
{
    return platform::localized("SoftwareIncompatibility.kSymptoms", "Symptoms: ");
}
