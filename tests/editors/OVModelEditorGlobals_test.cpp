/*
 * Tests how editors bind to models through OVModelEditorGlobals: which key an editor takes, when
 * it is ready for the user, and the order of commit, echo and action. It also covers attaching a
 * whole window, record rects and control arrays, case-blind keys, the window's modified mark under
 * each save mode, and a commit that throws. Check boxes and a static text are the editors.
 * FakeRecordRect only records the editors, fields and model it is handed, so each test can read
 * them back.
 */
#include "EditorsFixture.h"
#include "editors/OVCheckbox.h"
#include "editors/OVModelEditorGlobals.h"
#include "editors/OVRecordRectInterface.h"
#include "editors/OVStaticText.h"
#include "platform/ControlLifecycle.h"

#include <QTest>

using namespace editorstest;

namespace {

// A container standing in for a record rect: it keeps the editors it was given and the
// fields they wrote.
class FakeRecordRect final : public QWidget, public OVRecordRectInterface {
public:
    using QWidget::QWidget;
    // Collecting the editors lets a test count how many members of a control array joined the
    // rect.
    void addControl(OVModelEditorInterface* editor) override { controls << editor; }
    void setField(const QString& key, const QVariant& value) override
    {
        // Each field is logged as "key=value" text, which is compared as a string list in the
        // control-array test.
        fields << key + "=" + value.toString();
    }
    // The model is only held here, so the test can read back what AttachEditorsToModel gave the
    // rect.
    std::shared_ptr<OVModel> model() const override { return m_model; }
    void setModel(std::shared_ptr<OVModel> model) override { m_model = std::move(model); }

    QList<OVModelEditorInterface*> controls;
    QStringList fields;
    std::shared_ptr<OVModel> m_model;
};

class BindingTest : public EditorsTest {
protected:
    OVCheckbox* makeBox(const QString& name, QWidget* parent = nullptr)
    {
        // With no parent given, the box sits in the fixture's content and so inside the window
        // that AttachEditorsToModel walks. A given parent puts it inside a rect instead.
        auto* box = new OVCheckbox(parent ? parent : content());
        box->setObjectName(name);
        return box;
    }
};

TEST_F(BindingTest, AnEditorWithoutKeyTakesItsDefaultKeyElseItsName)
{
    OVCheckbox* byName = makeBox(QStringLiteral("DebugMode"));
    OVCheckbox* byDefault = makeBox(QStringLiteral("box2"));
    byDefault->setKeyNameDefault(QStringLiteral("alertInBG"));
    // The model stores "debugmode" in lower case while the box is named DebugMode. The box showing
    // checked is what proves that keys compare without case.
    model->setOVValue(QStringLiteral("debugmode"), true);
    byName->onOpen = [&] { byName->setOVmodel(model); };
    showWindow();
    EXPECT_EQ(byName->OVkey(), QStringLiteral("DebugMode"));
    EXPECT_TRUE(byName->isChecked());
    EXPECT_TRUE(byName->readyForUser());
    // A default key wins over the object name. The byDefault box was never given a model.
    EXPECT_EQ(byDefault->OVkey(), QStringLiteral("alertInBG"));
    // No model: shows its empty state and is not ready.
    EXPECT_FALSE(byDefault->isChecked());
    EXPECT_FALSE(byDefault->readyForUser());
}

TEST_F(BindingTest, AClickOnAnEditorThatIsNotReadyRaisesActionAndWritesNothing)
{
    OVCheckbox* box = makeBox(QStringLiteral("DebugMode"));
    int actions = 0;
    box->onAction = [&] { ++actions; };
    showWindow();
    // A model set after the window has shown, outside onOpen, leaves the box not ready. Its click
    // then still raises Action but writes nothing.
    box->setOVmodel(model);
    ASSERT_FALSE(box->readyForUser());
    box->click();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(writes.writes.isEmpty());
}

TEST_F(BindingTest, ACommitReachesTheModelBeforeActionAndIsNotEchoedBack)
{
    OVCheckbox* box = makeBox(QStringLiteral("DebugMode"));
    OVCheckbox* twin = makeBox(QStringLiteral("twin"));
    // The twin watches the same key spelt in another case.
    twin->setKeyNameDefault(QStringLiteral("DEBUGMODE"));
    QStringList heard;
    twin->onReceivedEvent = [&](const OVEvent& event, OVBroadcasterInterface*) { heard << event.name; };
    box->onAction = [&] { log << "Action " + model->OVValue(QStringLiteral("DebugMode")).toString(); };
    showWindow();
    // Attaching after showWindow binds both boxes. The log is cleared so that only the click's
    // effects are counted.
    OVModelEditorGlobals::AttachEditorsToModel(*window, model);
    log.clear();
    box->click();
    // The twin shows the new state; a check box reports changes made by code too, so it
    // commits the same value back once, and nothing loops.
    EXPECT_EQ(log, QStringList({"commit DebugMode=true", "commit DEBUGMODE=true", "Action true"}));
    EXPECT_TRUE(twin->isChecked());
    // Two events reach the twin, one for each commit in the log.
    EXPECT_EQ(heard.size(), 2);
    // The echo guard is lifted again once the commit has finished.
    EXPECT_FALSE(box->dontListen());
}

TEST_F(BindingTest, AttachLeavesBoundEditorsAloneAndGivesARectOnlyItsModel)
{
    auto other = std::make_shared<OVModel>();
    OVCheckbox* bound = makeBox(QStringLiteral("bound"));
    auto* rect = new FakeRecordRect(content());
    showWindow();
    // A box bound to another model after showing keeps that model, and stays not ready, through
    // the attach. The rect gets only the model.
    bound->setOVmodel(other);
    ASSERT_FALSE(bound->readyForUser());
    OVModelEditorGlobals::AttachEditorsToModel(*window, model);
    EXPECT_EQ(bound->OVmodel(), other);
    EXPECT_FALSE(bound->readyForUser());
    EXPECT_EQ(rect->model(), model);
}

TEST_F(BindingTest, OnARecordRectOnlyTheFirstOfAControlArrayJoinsIt)
{
    auto* rect = new FakeRecordRect(content());
    OVCheckbox* first = makeBox(QStringLiteral("flag"), rect);
    // The control index marks members of a control array. Index 0 joins the rect, index 1 gets no
    // record editor, and the rect holds a single control.
    first->setProperty(OVModelEditorGlobals::kControlIndexProperty, 0);
    OVCheckbox* second = makeBox(QStringLiteral("flag"), rect);
    second->setProperty(OVModelEditorGlobals::kControlIndexProperty, 1);
    first->onOpen = [&] { first->setOVmodel(model); };
    showWindow();
    EXPECT_EQ(first->recordEditor(), rect);
    EXPECT_EQ(second->recordEditor(), nullptr);
    EXPECT_EQ(rect->controls.size(), 1);
    first->click();
    // One click reaches both the rect and the model.
    EXPECT_EQ(rect->fields, QStringList({"flag=true"}));
    EXPECT_EQ(writes.writes, QStringList({"flag=true"}));
    // A model that is loading hears nothing; the rect still does.
    model->readyForUser = false;
    first->click();
    EXPECT_EQ(rect->fields.size(), 2);
    EXPECT_EQ(writes.writes.size(), 1);
    model->readyForUser = true;
    // Closing the window takes the first box out of its rect.
    window->close();
    EXPECT_EQ(first->recordEditor(), nullptr);
}

TEST_F(BindingTest, KeysCompareWithoutCaseAndAnEventWithoutValueReloads)
{
    auto* label = new OVStaticText(content());
    label->setObjectName(QStringLiteral("Message"));
    showWindow();
    label->setOVmodel(model);
    model->setOVValue(QStringLiteral("MESSAGE"), QStringLiteral("hello"));
    EXPECT_EQ(label->text(), QStringLiteral("hello"));
    // Writing through data() changes the stored value without any broadcast. The bare event has a
    // lower-cased name and only a key, and it makes the label reload the value from the model.
    model->data().setValue(QStringLiteral("message"), QStringLiteral("reloaded"));
    OVEvent bare(QString(OVModel::kModelKeyChanged).toLower());
    bare.addNamedParameter(QStringLiteral("key"), QStringLiteral("Message"));
    OVEventGlobals::broadcastEvent(model.get(), bare);
    EXPECT_EQ(label->text(), QStringLiteral("reloaded"));
    // A change to another key leaves the label alone.
    model->setOVValue(QStringLiteral("Other"), QStringLiteral("ignored"));
    EXPECT_EQ(label->text(), QStringLiteral("reloaded"));
}

TEST_F(BindingTest, AnEditorTakesChangesOnlyFromItsPresentModel)
{
    auto first = std::make_shared<OVModel>();
    OVCheckbox* box = makeBox(QStringLiteral("DebugMode"));
    showWindow();
    box->setOVmodel(first);
    // After rebinding, changes in the first model no longer reach the box.
    box->setOVmodel(model);
    first->setOVValue(QStringLiteral("DebugMode"), true);
    EXPECT_FALSE(box->isChecked());
    model->setOVValue(QStringLiteral("DebugMode"), true);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(BindingTest, SaveModeTwoMarksTheWindowUntilTheModelSaves)
{
    OVCheckbox* box = makeBox(QStringLiteral("DebugMode"));
    OVCheckbox* other = makeBox(QStringLiteral("Unrelated"));
    // Under save mode 2 a click sets the window's mark. The mark clears only once the model is
    // unmodified and kModelSaved is broadcast.
    model->setSavemode(2);
    showWindow();
    OVModelEditorGlobals::AttachEditorsToModel(*window, model);
    EXPECT_FALSE(OVModelEditorGlobals::modified(window));
    box->click();
    EXPECT_TRUE(OVModelEditorGlobals::modified(window));
    model->setModified(false);
    OVEventGlobals::broadcastEvent(model.get(), OVEvent(OVModel::kModelSaved));
    EXPECT_FALSE(OVModelEditorGlobals::modified(window));
    Q_UNUSED(other);
}

TEST_F(BindingTest, SaveModeOneNeverLeavesTheMark)
{
    OVCheckbox* box = makeBox(QStringLiteral("DebugMode"));
    showWindow();
    // Under save mode one, attaching clears a mark that was set beforehand, and neither a click
    // nor a save sets it again.
    OVModelEditorGlobals::setModified(window, true);
    OVModelEditorGlobals::AttachEditorsToModel(*window, model);
    EXPECT_FALSE(OVModelEditorGlobals::modified(window));
    box->click();
    OVEventGlobals::broadcastEvent(model.get(), OVEvent(OVModel::kModelSaved));
    EXPECT_FALSE(OVModelEditorGlobals::modified(window));
}

TEST_F(BindingTest, AFailedCommitLeavesTheEditorListening)
{
    struct FailingModel : OVModel {
        // Every commit into this model throws, so the test can check what happens to the editor
        // after a failed commit.
        void ValueChanged(const QString&, const QVariant&) override { throw std::runtime_error("disk full"); }
    };
    auto failing = std::make_shared<FailingModel>();
    OVCheckbox* box = makeBox(QStringLiteral("DebugMode"));
    showWindow();
    box->setOVmodel(failing);
    // Readiness is forced because a model set after showing leaves the box not ready, and a box
    // that is not ready would write nothing at all.
    box->setReadyForUser(true);
    // The exception passes out of VisibleValueChanged, yet the box is left listening, not stuck
    // behind its echo guard.
    EXPECT_THROW(OVModelEditorGlobals::VisibleValueChanged(*box), std::runtime_error);
    EXPECT_FALSE(box->dontListen());
}

} // namespace
