#pragma once

#include <QAction>
#include <QString>
#include <QStringList>
#include <memory>

class HMTimeSliceRecord;

// One entry of the toolbar's menu of recent tag sets: the labels of a slice's tags, joined by
// " · ", and the id of the slice they were read from when the menu was made. The labels show
// as the user typed them: a "&" is a character here, never a keyboard mnemonic.
class RecentTagMenu final : public QAction {
    Q_OBJECT
public:
    explicit RecentTagMenu(int sliceID, const QStringList& labels, QObject* parent = nullptr);

    int sliceID() const { return mySliceID; }
    // The slice the entry was made from, read afresh: null when its row has gone since.
    std::shared_ptr<HMTimeSliceRecord> TimeSliceRecord() const;
    // The labels as they were stored when the menu was made, joined; empty for a slice
    // without tags.
    QString labels() const { return myLabels; }

    static QString kJoiner() { return QStringLiteral(" \u00B7 "); }

private:
    int mySliceID;
    QString myLabels;
};
