#pragma once

#include "platform/Window.h"
#include "tracking/SessionTestSupport.h"

#include <QApplication>
#include <QPointer>

namespace panetest {

// A session on the virtual clock over a real data file, and a small window to place a pane
// in.
class PaneTest : public sessiontest::SessionTest {
protected:
    void SetUp() override
    {
        sessiontest::SessionTest::SetUp();
        window = new platform::Window();
        window->resize(700, 400);
    }
    void TearDown() override
    {
        delete window.data();
        sessiontest::SessionTest::TearDown();
    }
    void showWindow()
    {
        window->show();
        QApplication::processEvents();
    }
    // A running slice with one tag on, its editable window open.
    std::shared_ptr<HMTimeSliceRecord> startTagged(const QString& label = QStringLiteral("Writing"))
    {
        session->setTagStatus(tag(label), true);
        return session->ActiveSlice();
    }
    QList<QStringList> notesRows() const
    {
        if (!QFile::exists(path))
            return {};
        return fileRows(QStringLiteral("select id, time_slice_id, notes from time_slice_notes order by id"));
    }

    QPointer<platform::Window> window;
};

} // namespace panetest
