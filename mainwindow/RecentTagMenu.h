#pragma once

#include <QAction>
#include <QString>
#include <memory>

class HMTimeSliceRecord;

// One entry of the toolbar's menu of recent tag sets: the labels of a slice's tags, joined by
// " · ", and the slice itself, as it was read when the menu was made. The labels show as the
// user typed them: a "&" is a character here, never a keyboard mnemonic.
class RecentTagMenu final : public QAction {
    Q_OBJECT
public:
    // Reads the slice's labels once (one query). A null slice gives an empty entry.
    explicit RecentTagMenu(const std::shared_ptr<HMTimeSliceRecord>& slice, QObject* parent = nullptr);

    // The slice the entry was made from: a copy of its row at that time, which may have been
    // changed or deleted since.
    std::shared_ptr<HMTimeSliceRecord> TimeSliceRecord() const { return mySlice; }
    // The labels as stored, joined; empty for a slice without tags.
    QString labels() const { return myLabels; }

    static QString kJoiner() { return QStringLiteral(" \u00B7 "); }

private:
    std::shared_ptr<HMTimeSliceRecord> mySlice;
    QString myLabels;
};
