#pragma once

#include "records/OVRecordIO.h"

#include <QString>
#include <memory>

class OVTipsFile;

// One tip, a row of "Tips". A tip made on a tips file (the editor's new tips) knows that
// file and, asked to edit, shows itself in the file's open tips window or editor; a tip read
// through the table knows no file and its edit does nothing.
class OVTipRecord final : public OVRecordIO {
public:
    // A record of the table alone; it knows no tips file.
    explicit OVTipRecord(std::shared_ptr<OVTable> table);
    // A new row of the file's table that knows its file.
    explicit OVTipRecord(const std::shared_ptr<OVTipsFile>& file);

    QString HelpPage();
    // 0 when empty or absent.
    int SequenceNumber();

protected:
    void editMe() override;
    void setDefaultValues() override;

private:
    std::shared_ptr<OVTipsFile> myFile;
};
