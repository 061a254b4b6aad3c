/*
 * Checks that LocalTimeZone::pinSystemZone points TZ at the system zone file only when TZ is
 * unset, and leaves a named or an empty TZ as it was. The fixture saves TZ in SetUp and restores
 * or unsets it in TearDown, so the cases that change it leave the test process's environment as it
 * was found.
 */
#include "shell/LocalTimeZone.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <optional>

namespace {

// TZ as the test found it, put back at the end.
class LocalTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("TZ"))
            saved = qgetenv("TZ");
    }
    void TearDown() override
    {
        // A saved empty value is restored too, since the optional tells a TZ set to empty from an
        // unset one.
        if (saved)
            qputenv("TZ", *saved);
        else
            qunsetenv("TZ");
    }
    std::optional<QByteArray> saved;
};

TEST_F(LocalTimeZoneTest, AnUnsetZoneIsPinnedToTheSystemFileAndASetOneStays)
{
    // Without a system file there is nothing to pin: TZ stays unset.
    const std::optional<QByteArray> pinned = QFile::exists(QStringLiteral("/etc/localtime"))
                                                 ? std::optional(QByteArray(":/etc/localtime"))
                                                 : std::nullopt;
    struct Case {
        const char* name;
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };
    const Case cases[] = {
        {"unset", std::nullopt, pinned},
        {"a zone", QByteArray("America/Santiago"), QByteArray("America/Santiago")},
        {"empty, which means UTC", QByteArray(""), QByteArray("")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        if (each.before)
            qputenv("TZ", *each.before);
        else
            qunsetenv("TZ");
        LocalTimeZone::pinSystemZone();
        // Presence is checked apart from the value because qgetenv gives an empty array both for
        // an unset TZ and for one set to empty.
        EXPECT_EQ(qEnvironmentVariableIsSet("TZ"), each.after.has_value());
        if (each.after) {
            EXPECT_EQ(qgetenv("TZ"), *each.after);
        }
    }
}

} // namespace
