#include "mainwindow/RecentTagMenu.h"

#include "tracking/HMTimeSliceRecord.h"
#include "tracking/HMTimeSlicesModel.h"
#include "tracking/HMTimeSlicesTable.h"
#include "tracking/Models.h"

namespace {

// A menu reads a single "&" as the mark of a mnemonic and hides it; doubled, it shows.
QString shownAsTyped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

RecentTagMenu::RecentTagMenu(int sliceID, const QStringList& labels, QObject* parent)
    : QAction(parent), mySliceID(sliceID), myLabels(labels.join(kJoiner()))
{
    setText(shownAsTyped(myLabels));
}

std::shared_ptr<HMTimeSliceRecord> RecentTagMenu::TimeSliceRecord() const
{
    return Models::TimeSlicesModel()->Table()->StoredSlice(mySliceID);
}
