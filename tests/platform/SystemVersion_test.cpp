/*
 * Checks that fromOsRelease takes the name, code name and version numbers from os-release text,
 * and the kernel release when the os-release text gives no version. It also checks that the result
 * counts as valid only when a name was found.
 */
#include "platform/SystemVersion.h"

#include <gtest/gtest.h>

using namespace platform::SystemVersion;

TEST(SystemVersion, ReadsNameCodeNameAndNumbersFromOsRelease)
{
    // One os-release text with its kernel release, and the facts expected from them.
    struct Case {
        const char* osRelease;
        const char* kernel;
        QString name;
        QString codeName;
        QList<int> numbers;
    };
    // Ubuntu's "22.04" is expected as {22, 4}, since each part is read as a number. Arch has no
    // VERSION_ID, so its numbers {6, 7, 2} come from the kernel "6.7.2-arch1-1". The last case has
    // no NAME, so everything is expected empty.
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
         "VERSION_CODENAME=bookworm\nID=debian\n",
         "6.1.0-18-amd64",
         QStringLiteral("Debian GNU/Linux"),
         QStringLiteral("bookworm"),
         {12}},
        {"NAME='Ubuntu'\nVERSION_ID=\"22.04\"\nVERSION_CODENAME=jammy\n",
         "5.15.0",
         QStringLiteral("Ubuntu"),
         QStringLiteral("jammy"),
         {22, 4}},
        {"NAME=\"Arch \\\"Rolling\\\" Linux\"\nBUILD_ID=rolling\n",
         "6.7.2-arch1-1",
         QStringLiteral("Arch \"Rolling\" Linux"),
         QString(),
         {6, 7, 2}},
        {"ID=unknown\n", "", QString(), QString(), {}},
    };
    for (const Case& c : cases) {
        const Facts facts = fromOsRelease(c.osRelease, QString::fromLatin1(c.kernel));
        EXPECT_EQ(facts.name, c.name) << c.osRelease;
        EXPECT_EQ(facts.codeName, c.codeName) << c.osRelease;
        EXPECT_EQ(facts.numbers, c.numbers) << c.osRelease;
        // valid() is expected to follow the name alone: true for the first three cases and false
        // for the last.
        EXPECT_EQ(facts.valid(), !c.name.isEmpty()) << c.osRelease;
    }
}
