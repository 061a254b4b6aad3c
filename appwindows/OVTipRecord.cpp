/*
 * A tip row read and written through OVRecordIO's named fields. The file-bound constructor takes
 * the table from the tips file and keeps the file so that editMe can reach its window.
 */
#include "appwindows/OVTipRecord.h"

#include "appwindows/OVTipsFile.h"
#include "appwindows/OVTipsTable.h"
#include "appwindows/OVTipsWindowClass.h"
#include "core/OVLog.h"
#include "platform/RuntimeException.h"

#include <QPointer>

OVTipRecord::OVTipRecord(std::shared_ptr<OVTable> table) : OVRecordIO(std::move(table))
{
}

OVTipRecord::OVTipRecord(const std::shared_ptr<OVTipsFile>& file) : OVRecordIO(file->Table()), myFile(file)
{
}

QString OVTipRecord::HelpPage()
{
    return field(QStringLiteral("HelpPage")).toString();
}

int OVTipRecord::SequenceNumber()
{
    return field(QStringLiteral("SequenceNumber")).toInt();
}

void OVTipRecord::setDefaultValues()
{
    // New rows get a placeholder title, empty texts, picture alignment 2 and a sequence number
    // equal to the row's id.
    setField(QStringLiteral("Title"), QStringLiteral("Untitled Tip"));
    for (const char* name : {"Body", "BodyExtended", "HelpPage", "InterfaceURL", "PicturePath"})
        setField(QString::fromLatin1(name), QString());
    setField(QStringLiteral("PictureAlign"), 2);
    setField(QStringLiteral("SequenceNumber"), id());
}

void OVTipRecord::editMe()
{
    // Nothing happens when no file is known or its Window_(false) gives null.
    if (!myFile || !myFile->Window_(false))
        return;
    // The window may close while it shows the tip; this record stays alive meanwhile.
    const auto self = shared_from_this();
    try {
        QPointer<OVTipsWindowClass> window = myFile->Window_(false);
        // A window gone by now makes deref raise; that failure, like one from ShowTip, becomes a
        // debug entry.
        platform::deref(window.data(), "tips window").ShowTip(std::static_pointer_cast<OVTipRecord>(self));
    } catch (const std::exception&) {
        OVLog::AddDebugEntry(QStringLiteral("The window for this tip record is not open."));
    }
}
