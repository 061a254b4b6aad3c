/*
 * Tests PageSetup: its text form restores a standard paper, orientation and margins, and restores
 * a custom paper by its size. Text it cannot read is refused without touching the setup, applyTo
 * hands the layout to a QPrinter, and showDialog keeps or drops what is chosen in a
 * QPageSetupDialog. The dialog tests install a modal answerer through Dialogs that clicks the
 * dialog's controls when it is shown, and TearDown clears it so no later test meets a scripted
 * dialog.
 */
#include "platform/Dialogs.h"
#include "platform/PageSetup.h"

#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QPageLayout a4Landscape()
{
    // The right margin of 36.5 points checks that fractions survive the text form, and a right
    // margin unlike the left checks that the sides keep their places.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(36, 72, 36.5, 72),
                       QPageLayout::Point);
}

TEST(PageSetupTest, TextRoundTripKeepsPaperOrientationAndMargins)
{
    PageSetup saved;
    saved.setPageLayout(a4Landscape());
    PageSetup restored;
    ASSERT_TRUE(restored.setFromText(saved.toText()));
    EXPECT_EQ(restored.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(restored.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(restored.pageLayout().margins(QPageLayout::Point), QMarginsF(36, 72, 36.5, 72));

    // A paper of no standard size comes back by its size.
    saved.setPageLayout(
        QPageLayout(QPageSize(QSizeF(400, 300), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    ASSERT_TRUE(restored.setFromText(saved.toText()));
    EXPECT_EQ(restored.pageLayout().pageSize().size(QPageSize::Point), QSizeF(400, 300));
}

TEST(PageSetupTest, TextWithoutAPageChangesNothing)
{
    PageSetup setup;
    setup.setPageLayout(a4Landscape());
    const QString before = setup.toText();
    // The texts are empty, unreadable, one naming an unknown paper and one giving a negative size;
    // every one must be refused.
    for (const char* text : {"", "garbage", "paper=Nonsense\norientation=portrait", "paperPoints=-5x10"})
        EXPECT_FALSE(setup.setFromText(QString::fromUtf8(text))) << text;
    // Comparing the whole text shows that a refused text left no partial change behind.
    EXPECT_EQ(setup.toText(), before);
}

TEST(PageSetupTest, ThePrinterGetsTheSetup)
{
    PageSetup setup;
    setup.setPageLayout(a4Landscape());
    QPrinter printer;
    setup.applyTo(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
}

class PageSetupDialogTest : public ::testing::Test {
protected:
    void TearDown() override { Dialogs::setModalAnswerer(nullptr); }

    // The user turns the page to landscape in the dialog, then pushes the given button.
    void answerWithLandscapeAnd(QDialogButtonBox::StandardButton button)
    {
        // The answerer gets the shown widget in place of a user; an ASSERT_NE inside the lambda
        // only returns from it, so a missing control fails the test without any click.
        Dialogs::setModalAnswerer([button](QWidget& shown) {
            auto* dialog = qobject_cast<QPageSetupDialog*>(&shown);
            ASSERT_NE(dialog, nullptr);
            auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
            ASSERT_NE(landscape, nullptr);
            // A radio button takes clicks on its circle and label, not on the empty width after.
            QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(6, landscape->height() / 2));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(button), Qt::LeftButton);
        });
    }
};

TEST_F(PageSetupDialogTest, ConfirmingKeepsTheChoice)
{
    PageSetup setup;
    answerWithLandscapeAnd(QDialogButtonBox::Ok);
    EXPECT_TRUE(setup.showDialog());
    EXPECT_EQ(setup.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PageSetupDialogTest, CancellingChangesNothing)
{
    PageSetup setup;
    const QString before = setup.toText();
    answerWithLandscapeAnd(QDialogButtonBox::Cancel);
    // showDialog reports false on Cancel, and the unchanged text shows that the landscape click
    // was dropped.
    EXPECT_FALSE(setup.showDialog());
    EXPECT_EQ(setup.toText(), before);
}

} // namespace
