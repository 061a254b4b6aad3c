/*
 * Tests for the global model registry: lookups by name ignore case, only a call with the create
 * flag makes a model, and registering under a taken name replaces the old model. They also check
 * that the display-prefs model is the store behind OVLog's debug mode and OVDisplayPrefs values,
 * whichever model holds that name at the moment. The registry is shared by every test in the
 * process. So tests use names of their own ("reports", "shared"), and the file test registers a
 * fresh display-prefs model before attaching a flat file.
 */
#include "core/OVDisplayPrefs.h"
#include "core/OVLog.h"
#include "records/OVFlatFileIO.h"
#include "records/OVModel.h"
#include "records/OVModelGlobals.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

using namespace OVModelGlobals;

TEST(ModelGlobalsTest, NamesCompareWithoutCase)
{
    const auto prefs = displayPrefsModel();
    EXPECT_EQ(model(QStringLiteral("DisplayPrefs")), prefs);
    EXPECT_EQ(displayPrefsModel(), prefs);
    // The true flag asks for creation, but the name already matches the error-skip model
    // regardless of case, so that model comes back instead of a new one.
    EXPECT_EQ(model(QStringLiteral("ERRORSKIPMODEL"), true), errorSkipModel());
}

TEST(ModelGlobalsTest, LookupNeverCreatesAndCreateMakesOneModel)
{
    // Looked up twice to show that a failed lookup leaves nothing registered behind it.
    EXPECT_EQ(model(QStringLiteral("reports")), nullptr);
    EXPECT_EQ(model(QStringLiteral("reports")), nullptr);

    const auto made = model(QStringLiteral("reports"), true);
    ASSERT_NE(made, nullptr);
    // A created model keeps the default model name rather than taking the registry key.
    EXPECT_EQ(made->Name(), QStringLiteral("Untitled Model"));
    EXPECT_EQ(model(QStringLiteral("Reports"), true), made);
    EXPECT_EQ(model(QStringLiteral("reports")), made);
}

TEST(ModelGlobalsTest, RegisteringUnderATakenNameReplaces)
{
    // The first model is only made so that the name is already taken when setModel runs.
    const auto first = model(QStringLiteral("shared"), true);
    const auto second = std::make_shared<OVModel>();
    setModel(QStringLiteral("SHARED"), second);
    EXPECT_EQ(model(QStringLiteral("shared")), second);
}

TEST(ModelGlobalsTest, DisplayPrefsBecomeTheCoresStore)
{
    OVLog::setDebugMode(true); // before the model exists: kept in memory, then handed over
    const auto prefs = displayPrefsModel();
    EXPECT_EQ(prefs->OVValue(QStringLiteral("debugMode")), QVariant(true));

    // Writing the key into the model, under another case, changes what OVLog reports, so the core
    // reads its flag through the model.
    prefs->setOVValue(QStringLiteral("DebugMode"), false);
    EXPECT_FALSE(OVLog::debugMode());
    OVLog::setDebugMode(true);
    EXPECT_EQ(prefs->OVValue(QStringLiteral("debugmode")), QVariant(true));

    // A model registered later under the name takes over at once.
    const auto replacement = std::make_shared<OVModel>();
    setModel(QStringLiteral("displayPrefs"), replacement);
    // The replacement holds no debugMode key, so the flag reads false at once.
    EXPECT_FALSE(OVLog::debugMode());
    OVDisplayPrefs::setValue(QStringLiteral("BrowseFolder"), QStringLiteral("/tmp"));
    EXPECT_EQ(replacement->OVValue(QStringLiteral("browsefolder")), QVariant(QStringLiteral("/tmp")));
}

TEST(ModelGlobalsTest, DebugModeIsWrittenToTheDisplaySettingsFile)
{
    // The file name comes from kDisplayPrefsFile plus ".xpref", inside a scratch folder.
    const QString path = testsupport::makeScratchFolder(QStringLiteral("prefs")) + QStringLiteral("/") +
                         QLatin1String(kDisplayPrefsFile) + QStringLiteral(".xpref");
    setModel(QStringLiteral("displayPrefs"), std::make_shared<OVModel>()); // none of the other tests' keys
    displayPrefsModel()->setIo(std::make_shared<OVFlatFileIO>(path));
    OVLog::setDebugMode(true);
    // The flat file holds each key on one line and its value on the next.
    EXPECT_EQ(testsupport::readFile(path), QByteArray("debugMode\ntrue\n"));
}

TEST(ModelGlobalsTest, IncAndDecChangeTheVariableInPlace)
{
    qint32 count = 1;
    // inc and dec take the variable by reference: 1 + 1 + 1 - 1 gives 2.
    inc(count);
    inc(count);
    dec(count);
    EXPECT_EQ(count, 2);
}

} // namespace
