#pragma once

#include "PaneTestSupport.h"
#include "controls/ActiveTagDial.h"
#include "controls/OVTimeFormats.h"
#include "core/OVLog.h"
#include "editors/OVTimeField.h"
#include "mainwindow/ActiveSliceEditor.h"
#include "mainwindow/ElapsedTimeDisplay.h"
#include "platform/Attention.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace editortest {

// The editor as the main window places it: at the bottom of the window's content, 488
// pixels wide, following the left, right and bottom edges. Beeps and the collapsed argument
// of every ViewChanged are kept.
class EditorTest : public panetest::PaneTest {
protected:
    void SetUp() override
    {
        panetest::PaneTest::SetUp();
        platform::Attention::setBeepHandler([this] { ++beeps; });
        editor = new ActiveSliceEditor(window->content());
        editor->setObjectName(QStringLiteral("ActiveSliceEditor1"));
        editor->setGeometry(162, 262, 488, 55);
        editor->ViewChanged = [this](bool collapsed) { views << collapsed; };
        showWindow();
        editor->Open();
    }
    void TearDown() override
    {
        editor->Close();
        platform::Attention::setBeepHandler(nullptr);
        panetest::PaneTest::TearDown();
    }

    template <typename T = QWidget> T* child(const char* name) const
    {
        // Not every control class declares its meta object: the cast checks the class.
        T* found = dynamic_cast<T*>(editor->findChild<QWidget*>(QLatin1String(name)));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shows(const char* name) const { return child(name)->isVisible(); }
    QString text(const char* name) const { return child<QLabel>(name)->text(); }
    ActiveTagDial& dial() const { return *child<ActiveTagDial>("dial"); }
    ElapsedTimeDisplay& display() const { return *child<ElapsedTimeDisplay>("ElapsedTimeDisplay1"); }
    OVTimeField& startField() const { return *child<OVTimeField>("startTime"); }
    OVTimeField& stopField() const { return *child<OVTimeField>("stopTime"); }
    QPushButton& doneButton() const { return *child<QPushButton>("donebutton"); }
    QPushButton& cancelButton() const { return *child<QPushButton>("cancelButton"); }

    int contentHeight() const { return window->content()->height(); }
    bool collapsed() const { return editor->y() == contentHeight() - ActiveSliceEditor::kCollapsedHeight; }
    bool expanded() const { return editor->y() == contentHeight() - editor->height(); }
    bool modified() const { return window->isModified(); }

    // Proposes the time of day in the field as the user would set it: the field keeps its day.
    static void propose(OVTimeField& field, int hour, int minute)
    {
        const OVTimeFormats& formats = *field.formats();
        if (formats.militaryTime) {
            field.setDate(hour, minute, QString());
            return;
        }
        const int twelve = hour % 12 == 0 ? 12 : hour % 12;
        field.setDate(twelve, minute, hour < 12 ? formats.AMString : formats.PMString);
    }
    // The time the field shows, on the day it keeps.
    static QDateTime shown(OVTimeField& field) { return field.OVValue().toDateTime(); }

    // Opens a stored slice from a list, as a user would.
    std::shared_ptr<HMTimeSliceRecord> openOld(int id)
    {
        auto record = storedSlice(id);
        record->edit();
        return record;
    }
    // A finished slice with the tag, stored with these times.
    int storedSliceWith(const QDateTime& start, const QDateTime& stop,
                        const QString& label = QStringLiteral("Old"))
    {
        session->setTagStatus(tag(label), true);
        const int id = session->ActiveSlice()->id();
        session->StopActiveSlice();
        fileExecute(
            QStringLiteral("update time_slices set start_time = '%1', stop_time = '%2', elapsed_time = "
                           "%3 where id = %4")
                .arg(sessiontest::sqlTime(start), sessiontest::sqlTime(stop))
                .arg(start.secsTo(stop))
                .arg(id));
        return id;
    }
    // The Alpha slice runs closed from the start of the test; the interruption starts later.
    void interrupt(int afterSeconds)
    {
        tag(QStringLiteral("Interruption"));
        session->setTagStatus(tag(QStringLiteral("Alpha")), true);
        suspendedId = session->ActiveSlice()->id();
        advanceSeconds(afterSeconds);
        session->StartInterruption();
        interruptionId = session->ActiveSlice()->id();
    }

    ActiveSliceEditor* editor = nullptr;
    QList<bool> views;
    int beeps = 0;
    int suspendedId = -1;
    int interruptionId = -1;
};

} // namespace editortest
