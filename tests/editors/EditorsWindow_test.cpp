#include "QueryListFixture.h"
#include "editors/OVColorPicker.h"
#include "editors/OVEditField.h"
#include "editors/OVLittleArrows.h"
#include "editors/OVQueryListbox.h"
#include "editors/OVRecordRect.h"
#include "editors/OVRecordSetRect.h"
#include "shell/DesktopAppGlobals.h"
#include "shell/OVFramework.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

// A window with a query list box on a fixture table, a record rect showing the selected
// row's size in an edit field with stepping arrows, and a colour picker bound to a stored
// colour, looked at as the user sees it. Offscreen (ctest) it reads the window's own
// picture; under a real X server it reads the screen, and with HM_EDITORS_SHOT set it saves
// the picture there (one command line):
//   HM_EDITORS_SHOT=/tmp/editors.png xvfb-run -a env QT_QPA_PLATFORM=xcb
//       build/tests/test_editors --gtest_filter='EditorsWindowTest.*'
namespace {

class EditorsWindowTest : public ::testing::Test, public querylisttest::ItemsFixture {
protected:
    EditorsWindowTest()
    {
        host.setWindowTitle(QStringLiteral("Editors"));
        host.resize(460, 240);
        for (const char* label : {"Email", "Meetings", "Planning", "Interruption"})
            newItem(QString::fromLatin1(label), 5);

        list = new OVQueryListbox(&host);
        list->setObjectName(QStringLiteral("gallerylist"));
        list->setGeometry(10, 10, 220, 200);
        list->setDefaultRowHeight(20);
        list->AlternateRowColors = true;
        list->columnNames = QStringLiteral("label");
        list->editorHandlers.Open = [this] {
            list->setModel(model);
            list->showAll();
        };

        rect = new OVRecordRect(&host);
        rect->setGeometry(240, 10, 200, 40);
        size = new OVEditField(rect);
        size->setOVkey(QStringLiteral("size"));
        size->setGeometry(0, 8, 60, 24);
        arrows = new OVLittleArrows(rect);
        arrows->move(64, 4);
        arrows->myEditField = size;
        arrows->max = 99;
        rect->bind(rect, list);

        settings = DesktopAppGlobals::framework().settingsModel(true);
        settings->setOVValue(QStringLiteral("GalleryColor"), QStringLiteral("4160752")); // 3F7CF0
        picker = new OVColorPicker(&host);
        picker->setKeyNameDefault(QStringLiteral("GalleryColor"));
        picker->move(240, 60);
    }

    // What the user sees: the screen under a real X server, else the window's own picture.
    QImage look()
    {
        QImage picture;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QTest::qWait(200);
            picture = host.screen()->grabWindow(host.winId()).toImage();
        } else {
            picture = host.grab().toImage();
        }
        if (const QByteArray shot = qgetenv("HM_EDITORS_SHOT"); !shot.isEmpty())
            picture.save(QString::fromLocal8Bit(shot));
        return picture;
    }

    QColor pixelOf(const QImage& picture, const QWidget& widget, QPoint at) const
    {
        const QPoint point = widget.mapTo(&host, at) * picture.devicePixelRatio();
        return QColor(picture.pixel(point));
    }

    OVQueryListbox* list = nullptr;
    OVRecordRect* rect = nullptr;
    OVEditField* size = nullptr;
    OVLittleArrows* arrows = nullptr;
    OVColorPicker* picker = nullptr;
    std::shared_ptr<OVModel> settings;
};

TEST_F(EditorsWindowTest, TheWindowShowsStripesTheStoredColourAndStepsTheSelectedRecord)
{
    showHost();
    ASSERT_EQ(list->listCount(), 4);
    list->setListIndex(1);
    EXPECT_EQ(size->text(), QStringLiteral("5"));

    arrows->Up();
    arrows->Up();
    EXPECT_EQ(size->text(), QStringLiteral("7"));
    clock->advance(750);
    EXPECT_EQ(fileRows(QStringLiteral("select size from items where id = 2")), (QList<QStringList>{{"7"}}));

    // Rows 2 and 3, away from the row that still holds the list's focus mark.
    list->setListIndex(-1);
    const QImage picture = look();
    const QWidget& rows = *list->viewport();
    const int x = rows.width() - 6;
    EXPECT_NE(pixelOf(picture, rows, QPoint(x, 50)), OVList::alternateRowColor());
    EXPECT_EQ(pixelOf(picture, rows, QPoint(x, 70)), OVList::alternateRowColor());
    const QPushButton& swatch = *picker->button();
    EXPECT_EQ(pixelOf(picture, swatch, QPoint(swatch.width() / 2, swatch.height() / 2)),
              QColor(0x3F, 0x7C, 0xF0));
    settings->data().clear();
}

} // namespace
