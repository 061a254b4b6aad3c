#pragma once

#include <QDateTime>
#include <QString>

// The alive mark of a run: the modification time of a file (the crash tracker), set to the
// clock's now. Setting a file's times writes no data and syncs nothing, so it costs about
// as much as a stat and may run every few seconds. A file that is missing is never made:
// a run that has retired its tracker is no longer marked.
class HMAliveMark final {
public:
    explicit HMAliveMark(QString path) : myPath(std::move(path)) {}

    // Sets the file's modification time to now. A failure is logged once, not at every mark,
    // until a mark succeeds again.
    void operator()();

    // The file's modification time to the second; invalid when it cannot be read.
    static QDateTime lastMark(const QString& path);

private:
    QString myPath;
    bool myFailing = false;
};
