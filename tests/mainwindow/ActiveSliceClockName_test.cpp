// The name of the clock a time field shows in an hour the clocks repeat ("CEST", "AEDT", "+1345")
// shows whole beside its arrows, in the slice editor of the real main window as it opens and at the
// window's smallest size: in both fields of a past slice that runs from the first pass into the
// second, in zones of each kind of name, and in the one whose name at such an hour is the widest
// of all the zone files of this machine give.
#include "MainWindowFixture.h"
#include "editors/OVTimeField.h"
#include "mainwindow/ActiveSliceEditor.h"
#include "platform/DateText.h"
#include "support/LocalZone.h"
#include "support/RepeatedHours.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QTimeZone>
#include <algorithm>

using testsupport::RepeatedHour;
using testsupport::wallText;

namespace {

// Every change of the clocks from 1970 to 2037 that repeats wall times, in every zone Qt reads
// from the zone files, with the names of the clocks before and after it.
struct NamedChange {
    RepeatedHour hour;
    QStringList names;
};

QList<NamedChange> changesThatRepeat()
{
    const QDateTime from(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime to(QDate(2038, 1, 1), QTime(0, 0), QTimeZone::utc());
    QList<NamedChange> found;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        const QTimeZone::OffsetDataList changes = QTimeZone(id).transitions(from, to);
        for (qsizetype i = 1; i < changes.size(); ++i) {
            const QTimeZone::OffsetData& was = changes[i - 1];
            const QTimeZone::OffsetData& is = changes[i];
            if (is.offsetFromUtc < was.offsetFromUtc)
                found.append({{id, is.atUtc.toSecsSinceEpoch(), was.offsetFromUtc, is.offsetFromUtc},
                              {was.abbreviation, is.abbreviation}});
        }
    }
    return found;
}

// The change whose names take the most room in the font.
RepeatedHour widestNamed(const QList<NamedChange>& changes, const QFont& font)
{
    const QFontMetrics metrics(font);
    const auto widthOf = [&metrics](const NamedChange& change) {
        int widest = 0;
        for (const QString& name : change.names)
            widest = std::max(widest, metrics.horizontalAdvance(name));
        return widest;
    };
    return std::max_element(changes.cbegin(), changes.cend(),
                            [&widthOf](const auto& a, const auto& b) { return widthOf(a) < widthOf(b); })
        ->hour;
}

// The first change of the year in the zone that repeats wall times.
RepeatedHour repeatedIn(const char* zone, int year)
{
    const QList<RepeatedHour> hours =
        testsupport::repeatedHoursOf(zone, testsupport::yearBegins(year), testsupport::yearBegins(year + 1));
    return hours.isEmpty() ? RepeatedHour{zone} : hours.constFirst();
}

// Where the widget paints, in the window's coordinates: a label's text, anything else whole.
QRect paintedRect(const QWidget& widget)
{
    QRect rect = widget.rect();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const QSize text(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                         QFontMetrics(label->font()).height());
        rect = QStyle::alignedRect(label->layoutDirection(), label->alignment(), text, label->contentsRect());
    }
    return QRect(widget.mapTo(widget.window(), rect.topLeft()), rect.size());
}

class ActiveSliceClockNameTest : public mainwindowtest::MainWindowTest {
protected:
    // A slice tracked from the middle of the first pass into the second, then opened with the
    // pencil from today's list.
    void openSliceAcross(const RepeatedHour& hour)
    {
        const qint64 start = hour.change - hour.repeated() / 2;
        clock->setWallClock(QDateTime::fromSecsSinceEpoch(start - 5, Qt::UTC));
        clock->advance(5000); // the midnight timer takes the date in
        boardTag(QStringLiteral("Email"), 150, 10);
        openWindow();
        clickPill(QStringLiteral("Email"));
        const int id = session->ActiveSlice()->id();
        clock->advance((hour.change + 60 - start) * 1000);
        clickPill(QStringLiteral("Email"));
        ASSERT_TRUE(listIDs().contains(QString::number(id)));
        selectSlice(id);
        push("ListButtonCanvas3");
        ASSERT_TRUE(session->ActiveSliceIsOld());
        settle();
    }

    // The field names the clock of its time, whole, inside the window, and nothing else of the
    // editor paints over that name.
    void expectClockShownWhole(const char* fieldName)
    {
        SCOPED_TRACE(fieldName);
        auto& field = dynamic_cast<OVTimeField&>(control(fieldName));
        const QLabel& clock = *field.clock();
        ASSERT_TRUE(clock.isVisible());
        EXPECT_EQ(clock.text(), platform::DateText::zoneAbbreviation(field.OVValue().toDateTime()));
        ASSERT_FALSE(clock.text().isEmpty());
        EXPECT_LE(QFontMetrics(clock.font()).horizontalAdvance(clock.text()), clock.contentsRect().width())
            << clock.text().toStdString();
        const QRect name = paintedRect(clock);
        for (const QWidget* around = &clock; around->parentWidget(); around = around->parentWidget()) {
            const QWidget& parent = *around->parentWidget();
            EXPECT_TRUE(QRect(parent.mapTo(parent.window(), QPoint(0, 0)), parent.size()).contains(name))
                << "cut by " << parent.objectName().toStdString();
        }
        auto& editor = dynamic_cast<ActiveSliceEditor&>(control("ActiveSliceEditor1"));
        for (const QWidget* other : editor.findChildren<QWidget*>()) {
            const bool leaf = other->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
            if (leaf && other != &clock && other->isVisible() && !field.isAncestorOf(other)) {
                EXPECT_FALSE(paintedRect(*other).intersects(name)) << other->objectName().toStdString();
            }
        }
    }
};

} // namespace

TEST_F(ActiveSliceClockNameTest, TheNameOfTheClockFitsBesideTheTimeAtEachSizeOfTheEditor)
{
    QList<RepeatedHour> hours = {
        repeatedIn("Europe/Berlin", 2026),    repeatedIn("America/New_York", 2026),
        repeatedIn("Australia/Sydney", 2026), repeatedIn("Pacific/Chatham", 2026),
        repeatedIn("America/Caracas", 2007),  repeatedIn("Australia/Eucla", 2009),
    };
    {
        const OVTimeField field;
        hours.append(widestNamed(changesThatRepeat(), field.font()));
    }
    for (const RepeatedHour& hour : std::as_const(hours)) {
        ASSERT_GT(hour.change, 0) << hour.zone.constData() << ": no hour repeated";
        const testsupport::LocalZone zone(hour.zone.constData());
        SCOPED_TRACE(std::string(hour.zone.constData()) + " " + wallText(hour.change).toStdString());
        TearDown();
        SetUp();
        openSliceAcross(hour);
        for (const bool smallest : {false, true}) {
            SCOPED_TRACE(smallest ? "at the window's smallest size" : "as the window opens");
            if (smallest) {
                window->resize(window->minimumSize());
                settle();
            }
            expectClockShownWhole("startTime");
            expectClockShownWhole("stopTime");
        }
    }
}
