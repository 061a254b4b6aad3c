#pragma once

#include "appwindows/OVTipRecord.h"
#include "appwindows/OVTips.h"
#include "appwindows/OVTipsFile.h"
#include "appwindows/OVTipsTable.h"
#include "controls/ControlsTestSupport.h"
#include "platform/Window.h"
#include "platform/WindowList.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "support/FileRows.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QPointer>

namespace tipstest {

// A fresh tips folder on a temporary disk, virtual time, a recording log and empty display
// preferences; every window still open at the end is closed and the tips module is reset.
class TipsFixture : public controlstest::ControlsFixture {
public:
    TipsFixture()
    {
        folder = testsupport::makeScratchFolder(QStringLiteral("tips")) + QStringLiteral("/Hourmark Tips");
        prefs()->data().clear();
    }
    ~TipsFixture()
    {
        closeAllWindows();
        OVTips::releaseModuleGlobals();
        if (file)
            file->Destroy();
        prefs()->data().clear();
        clearHost();
    }

    static std::shared_ptr<OVModel> prefs() { return OVModelGlobals::displayPrefsModel(); }

    std::shared_ptr<OVTipsFile> openFile()
    {
        file = OVTipsFile::open(folder);
        return file;
    }

    // A stored tip with its title, body, sequence number and help page.
    std::shared_ptr<OVTipRecord> addTip(const QString& title, int sequence, const QString& helpPage = {})
    {
        auto tip = std::make_shared<OVTipRecord>(file->Table());
        tip->setField(QStringLiteral("Title"), title);
        tip->setField(QStringLiteral("Body"), title + QStringLiteral(" body"));
        tip->setField(QStringLiteral("HelpPage"), helpPage);
        tip->setField(QStringLiteral("SequenceNumber"), sequence);
        tip->save();
        return tip;
    }

    QList<QStringList> rows(const QString& select) const
    {
        return testsupport::fileRows(folder + QStringLiteral("/Tips.tipdb"), select);
    }

    static void closeAllWindows()
    {
        for (platform::Window* window : platform::WindowList::frontToBack()) {
            QPointer<platform::Window> open = window;
            window->close();
            if (open && !open->isClosed())
                delete open.data();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString folder;
    std::shared_ptr<OVTipsFile> file;
};

} // namespace tipstest
