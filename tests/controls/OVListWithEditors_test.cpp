/*
 * Checks how OVListWithEditors drives its bound list buttons: which buttons it enables as
 * selection, focus and enabled state change, how a button's action string becomes a list
 * operation, and when the link between list and button ends. FakeButton counts enable calls and
 * sends each press to performButtonAction. The fixture binds add, remove and Edit inside the Bind
 * handler. Every handler call is logged in events, so tests compare the exact order of calls.
 */
#include "ControlsTestSupport.h"
#include "controls/ListButtonInterface.h"
#include "controls/OVListWithEditors.h"
#include "controls/listButtonBevel.h"
#include "platform/GuiTestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using controlstest::ControlsFixture;

namespace {

// A list button that only remembers what the list told it.
class FakeButton final : public QWidget, public ListButtonInterface {
public:
    FakeButton(QString action, QWidget* parent) : QWidget(parent), m_action(std::move(action))
    {
        setFocusPolicy(Qt::NoFocus);
    }
    void setList(OVListWithEditors* list) override { this->list = list; }
    QString getAction() const override { return m_action; }
    void enable(bool value) override
    {
        ++enableCalls;
        setEnabled(value);
    }
    void press()
    {
        if (list)
            list->performButtonAction(m_action);
    }

    // This is a QPointer, so it reads null once the list is deleted, and press then does nothing.
    QPointer<OVListWithEditors> list;
    // Counts every enable call, which shows whether the list still sets this button at all.
    int enableCalls = 0;

private:
    QString m_action;
};

class OVListWithEditorsTest : public ::testing::Test, public ControlsFixture {
protected:
    OVListWithEditorsTest()
    {
        list = new OVListWithEditors(&host);
        list->setGeometry(10, 10, 200, 150);
        list->setSelectionType(platform::ListBox::SelectionType::Multiple);
        for (int row = 0; row < 4; ++row)
            list->addRow({QStringLiteral("r%1").arg(row)});
        other = new QLineEdit(&host);
        other->setGeometry(10, 200, 100, 20);
        add = new FakeButton(QStringLiteral("add"), &host);
        remove = new FakeButton(QStringLiteral("remove"), &host);
        edit = new FakeButton(QStringLiteral("Edit"), &host);
        // Bind attaches all three buttons; the first test checks that it runs before Open, which
        // records whether remove is already bound.
        list->editorHandlers.Bind = [this] {
            events << QStringLiteral("Bind");
            for (FakeButton* button : {add, remove, edit})
                list->bindTo(*button);
        };
        list->editorHandlers.Open = [this] {
            events << QStringLiteral("Open %1").arg(remove->list == list ? "bound" : "unbound");
        };
        list->editorHandlers.LostFocus = [this] { events << QStringLiteral("LostFocus"); };
        list->handlers.smartAddRowEvent = [this](const QVariant& value) {
            events << QStringLiteral("add %1").arg(value.isValid() ? QStringLiteral("value")
                                                                   : QStringLiteral("nil"));
        };
        list->handlers.openSelectedRowEvent = [this] { events << QStringLiteral("open"); };
        // Returns vetoRemoval, so a test can refuse a removal.
        list->handlers.cancelRemove = [this](int row) {
            events << QStringLiteral("cancelRemove %1").arg(row);
            return vetoRemoval;
        };
        showHost();
    }
    ~OVListWithEditorsTest() override { clearHost(); }

    bool rowButtonsEnabled() const { return remove->isEnabled() && edit->isEnabled(); }
    bool rowButtonsDisabled() const { return !remove->isEnabled() && !edit->isEnabled(); }

    OVListWithEditors* list = nullptr;
    QLineEdit* other = nullptr;
    FakeButton* add = nullptr;
    FakeButton* remove = nullptr;
    FakeButton* edit = nullptr;
    QStringList events;
    bool vetoRemoval = false;
};

TEST_F(OVListWithEditorsTest, ButtonsAreBoundBeforeTheWindowHearsOpen)
{
    EXPECT_EQ(events.mid(0, 2), (QStringList{"Bind", "Open bound"}));
    EXPECT_TRUE(list->hasButtonTable());
}

TEST_F(OVListWithEditorsTest, SelectionAndFocusSetTheRowButtons)
{
    other->setFocus();
    list->setFocus();
    QApplication::processEvents();
    // Gaining focus with no row selected disables remove and Edit at once.
    EXPECT_TRUE(rowButtonsDisabled()) << "focus with no row selected";
    EXPECT_TRUE(add->isEnabled()) << "add is left alone";

    list->setListIndex(1);
    EXPECT_TRUE(rowButtonsEnabled());
    list->setListIndex(-1);
    EXPECT_TRUE(rowButtonsDisabled());

    list->setListIndex(2);
    events.clear();
    // LostFocus is raised on each focus loss, with or without a focus ring, as both checks below
    // expect.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(rowButtonsDisabled()) << "a list with a focus ring disables them on focus loss";
    EXPECT_EQ(events, (QStringList{"LostFocus"}));

    list->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(rowButtonsEnabled());

    list->setHasFocusRing(false);
    events.clear();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(rowButtonsEnabled()) << "without a focus ring the buttons keep their state";
    EXPECT_EQ(events, (QStringList{"LostFocus"}));
}

TEST_F(OVListWithEditorsTest, PressesBecomeListOperations)
{
    events.clear();
    // Add passes an invalid QVariant to smartAddRowEvent, which the handler logs as nil.
    add->press();
    EXPECT_EQ(events, (QStringList{"add nil"}));

    list->setRowSelected(1, true);
    list->setRowSelected(2, true);
    events.clear();
    vetoRemoval = true;
    // With rows 1 and 2 selected, cancelRemove is asked only once, with the first selected row.
    // Its veto keeps all four rows; without the veto both rows go, leaving two.
    remove->press();
    EXPECT_EQ(events, (QStringList{"cancelRemove 1"}));
    EXPECT_EQ(list->listCount(), 4) << "the veto holds for the button too";
    vetoRemoval = false;
    remove->press();
    EXPECT_EQ(list->listCount(), 2);

    events.clear();
    // Edit raises openSelectedRowEvent; the two direct calls after it remove nothing.
    edit->press();
    list->performButtonAction(QStringLiteral("REMOVE"));
    list->performButtonAction(QStringLiteral("rename"));
    EXPECT_EQ(events.first(), QStringLiteral("open"));
    EXPECT_EQ(list->listCount(), 2) << "nothing selected is left to remove, and rename is no action";
}

TEST_F(OVListWithEditorsTest, EnablingTheListSetsEveryBoundButton)
{
    list->setListIndex(0);
    // Disabling the list disables every bound button, add included. Enabling it brings back only
    // the row buttons, and only while a row is selected.
    list->setEnabled(false);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_TRUE(rowButtonsDisabled());

    list->setEnabled(true);
    EXPECT_TRUE(rowButtonsEnabled());
    EXPECT_FALSE(add->isEnabled()) << "only remove and edit come back";

    list->setEnabled(false);
    list->setListIndex(-1);
    list->setEnabled(true);
    EXPECT_TRUE(rowButtonsDisabled());
}

TEST_F(OVListWithEditorsTest, ASecondButtonOfOneActionTakesTheFirstOnesPlace)
{
    auto* second = new FakeButton(QStringLiteral("remove"), &host);
    // A second remove button replaces the first in the table: the first receives no enable calls,
    // and the second follows the selection.
    list->bindTo(*second);
    remove->enableCalls = 0;
    list->setListIndex(1);
    EXPECT_EQ(remove->enableCalls, 0);
    EXPECT_TRUE(second->isEnabled());
    list->setListIndex(-1);
    EXPECT_FALSE(second->isEnabled());
    EXPECT_EQ(remove->list, list) << "the first keeps its list and still acts on it";
}

TEST_F(OVListWithEditorsTest, AFailingChangeHandlerIsLoggedUnderChange)
{
    list->handlers.Change = [] { throw std::runtime_error("change broke"); };
    // The Change handler throws, yet the buttons are still updated and the message reaches the
    // log.
    list->setListIndex(1);
    EXPECT_TRUE(rowButtonsEnabled());
    EXPECT_TRUE(logged(QStringLiteral("change broke")));
}

TEST_F(OVListWithEditorsTest, ClosingEmptiesTheTableAndButtonsOutliveTheList)
{
    QStringList closing;
    list->handlers.Close = [&] { closing << (list->hasButtonTable() ? "table" : "none"); };
    // Close runs while the table is still filled; closing then empties it, so later selection
    // changes reach no button.
    list->closeControl();
    EXPECT_EQ(closing, (QStringList{"table"}));
    remove->enableCalls = 0;
    list->setListIndex(1);
    EXPECT_EQ(remove->enableCalls, 0) << "an emptied table sets no button";

    // Deleting the list clears each button's QPointer, so the final press does nothing.
    delete list;
    EXPECT_EQ(remove->list, nullptr);
    remove->press();
}

TEST_F(OVListWithEditorsTest, ABevelButtonPassesItsPressToItsList)
{
    auto* bevel = new listButtonBevel(&host);
    // "Add" with a capital acts as add here, as the click below shows.
    bevel->actionType = QStringLiteral("Add");
    bevel->move(250, 10);
    int opened = 0;
    bevel->Open = [&] { ++opened; };
    auto* loose = new listButtonBevel(&host);
    loose->actionType = QStringLiteral("remove");
    loose->move(280, 10);
    bevel->show();
    loose->show();
    // Showing the bevel runs its Open handler once.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(bevel->size(), QSize(22, 22));
    EXPECT_FALSE(bevel->icon().isNull()) << "the kit's icon of its action";
    EXPECT_EQ(bevel->focusPolicy(), Qt::NoFocus);

    list->bindTo(*bevel);
    events.clear();
    QTest::mouseClick(bevel, Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{"add nil"}));
    list->setListIndex(0);
    // loose was never bound, so its click removes nothing even with row 0 selected.
    QTest::mouseClick(loose, Qt::LeftButton);
    EXPECT_EQ(list->listCount(), 4) << "a button never bound does nothing";
}

TEST_F(OVListWithEditorsTest, ABevelButtonLetsGoOfItsListWhenItsWindowCloses)
{
    QPointer<platform::Window> window = new platform::Window;
    auto* windowList = new OVListWithEditors(window->content());
    QPointer<listButtonBevel> bevel = new listButtonBevel(window->content());
    bevel->actionType = QStringLiteral("add");
    windowList->bindTo(*bevel);
    window->show();
    EXPECT_EQ(bevel->boundList(), windowList);

    // Closing unbinds the bevel at once, while the window lives on until settle runs its deferred
    // deletion.
    window->close();
    ASSERT_FALSE(bevel.isNull()) << "the window is deleted later";
    EXPECT_EQ(bevel->boundList(), nullptr);
    guitest::settle();
    EXPECT_TRUE(window.isNull());
}

} // namespace
