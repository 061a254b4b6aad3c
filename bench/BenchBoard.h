#pragma once

#include "bench/BenchHistory.h"
#include "records/OVUnitOfWork.h"
#include "tagboard/HMTagInfo.h"
#include "tracking/HMTag.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeTagsModel.h"
#include "tracking/HMViewRecord.h"
#include "tracking/HMViewsModel.h"
#include "tracking/HMViewsTable.h"
#include "tracking/Models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A data file as the benches of the program's windows want it: a main board of tags and a
// stored history, in a home folder of the bench's.
namespace benchboard {

// The data file below that home folder; its folder is made when missing.
inline QString dataFileIn(const QString& home)
{
    qputenv("HOURMARK_HOME", home.toUtf8());
    return Models::dataFilePath();
}

// A data file of `slices` stored slices in the home folder, `today` of them since midnight
// and the rest every 10 minutes before (without `today`, every 10 minutes before now), and
// `boardTags` tags on the main board, Alpha, Beta and Gamma first, 6 to a row.
inline void makeDataFile(const QString& home, const QDateTime& now, int slices, int boardTags, int today = 0)
{
    const QString path = dataFileIn(home);
    Models::releaseAll();
    {
        Models::TimeSlicesModel();
        Models::TimeTagsModel();
        auto view = Models::ViewsModel()->Table()->RecordByName(QStringLiteral("MainView"));
        view->save();
        OVUnitOfWork board(Models::Database().get());
        QList<std::shared_ptr<HMTag>> tags;
        for (int i = 0; i < boardTags; ++i) {
            static const QStringList first{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                           QStringLiteral("Gamma")};
            tags.append(HMTag::create(i < first.size() ? first[i] : QStringLiteral("Tag %1").arg(i + 1)));
            const auto item = std::make_shared<HMTagInfo>(view->id(), tags.last());
            item->setX(10 + (i % 6) * 100);
            item->setY(10 + (i / 6) * 30);
            item->setZ(i);
            item->save();
        }
        board.commit();
        const auto store = [&](const QDateTime& end, int count, qint64 every) {
            benchhistory::storeHistory(path, end, count, tags[0]->id(), tags[1]->id(), tags[2]->id(), false,
                                       every);
        };
        if (today > 0) {
            const qint64 every = now.date().startOfDay().secsTo(now) / today;
            store(now.date().startOfDay(), slices - today, 600);
            store(now, today, every);
        } else {
            store(now, slices, 600);
        }
    }
    Models::releaseAll();
}

} // namespace benchboard
