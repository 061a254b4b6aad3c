// Makes the starter database that a launch copies into the user's data folder when the data
// file there is missing or empty: every table of the data file with its indexes, made by the
// program's own table classes (a new file gets them all at once), the board "MainView" as
// view 1 and a few tags on it, "Interruption" first, marked as the tag of interruptions. Usage:
//   hm_make_starter_database OUTPUT
#include "app/Launch.h"
#include "tracking/HMTag.h"
#include "tracking/HMTagsModel.h"
#include "tracking/HMTagsTable.h"
#include "tracking/HMViewItemRecord.h"
#include "tracking/HMViewRecord.h"
#include "tracking/Models.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// The tags a new user finds on the board: the one the interruption command needs, and a
// few common activities to click at once, relabel or remove.
const char* const kStarterTags[] = {"Interruption", "Email", "Meetings", "Planning"};

void fill()
{
    // The data file opens with every table, as the program itself makes a new one.
    if (!Models::Database())
        throw std::runtime_error(Models::dataFileProblem().toStdString());

    const auto mainView = std::make_shared<HMViewRecord>();
    mainView->setName(QStringLiteral("MainView"));
    mainView->save();
    if (mainView->id() != 1)
        throw std::runtime_error("the main view is not view 1");

    int place = 0;
    for (const char* label : kStarterTags) {
        const auto tag = HMTag::create(QString::fromLatin1(label));
        const auto item = std::make_shared<HMViewItemRecord>();
        item->setView_id(mainView->id());
        item->setTag_id(tag->id());
        item->setX(20);
        item->setY(20 + 40 * place);
        item->setZ(++place);
        item->save();
    }
    // Marked as every opening marks it, so that the copy opens with its tag of interruptions
    // already known.
    const auto tags = Models::TagsModel()->Table();
    tags->markInterruptionTag();
    const auto interruptions = tags->Record_(QString::fromLatin1(kStarterTags[0]));
    if (!interruptions ||
        interruptions->field(HMTagsTable::kMarkColumn()).toString() != HMTagsTable::kInterruptionMark())
        throw std::runtime_error("the interruption tag is not marked as the session's");
}

} // namespace

int main(int argc, char* argv[])
{
    const LaunchedProcess<QCoreApplication> process(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // The data file is made where the program would make it, in a home of its own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOURMARK_HOME", home.path().toUtf8());
    try {
        const QString made = Models::dataFilePath();
        fill();
        // Closing the last connection folds the journal into the file.
        Models::releaseAll();
        QDir().mkpath(QFileInfo(output).path());
        QFile::remove(output);
        if (!QFile::copy(made, output)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot make the starter database: %s\n", error.what());
        return 1;
    }
    return 0;
}
