#include "mainwindow/RecentTagMenu.h"

#include "tracking/HMTimeSliceRecord.h"

namespace {

// A menu reads a single "&" as the mark of a mnemonic and hides it; doubled, it shows.
QString shownAsTyped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

RecentTagMenu::RecentTagMenu(const std::shared_ptr<HMTimeSliceRecord>& slice, QObject* parent)
    : QAction(parent), mySlice(slice)
{
    if (mySlice)
        myLabels = mySlice->TagNames().join(kJoiner());
    setText(shownAsTyped(myLabels));
}
