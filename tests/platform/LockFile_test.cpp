#include "platform/LockFile.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using platform::LockFile;

// A marker that nobody holds, claimed and let go again, stays as it was found, what it says
// and its time alike: a look at it that ends without using it costs the marker nothing.
TEST(LockFile, AMarkerNobodyHoldsKeepsWhatItSaysAndItsTimeOnceClaimed)
{
    const QString path = testsupport::makeScratchFolder(QStringLiteral("lock")) + QStringLiteral("/marker");
    const QByteArray says = "alive 001772442000\ndrops-if-empty -1\n12 1772442000 3600\n";
    testsupport::writeFile(path, says);
    const QDateTime when(QDate(2026, 3, 2), QTime(9, 0, 5));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }

    {
        LockFile lock(path);
        ASSERT_EQ(lock.claim(), LockFile::Found::Abandoned);
        EXPECT_TRUE(lock.isHeld());
        EXPECT_EQ(testsupport::readFile(path), says);
    }

    EXPECT_EQ(testsupport::readFile(path), says);
    EXPECT_EQ(QFileInfo(path).lastModified(), when);
}
