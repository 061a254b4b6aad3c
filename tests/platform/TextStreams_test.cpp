/*
 * Exercises the text and binary streams on files in a scratch folder. It writes with create and
 * append, and reads back with readLine, atEnd and readAll. It checks that CR LF counts as a line
 * end. It also checks that each factory throws IOException when the file's folder does not exist.
 */
#include "platform/BinaryStream.h"
#include "platform/RuntimeException.h"
#include "platform/TextInputStream.h"
#include "platform/TextOutputStream.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

using platform::FolderItem;
using namespace platform;

namespace {

// A file named name inside the scratch folder "streams". The file itself is not made here.
FolderItem scratchItem(const QString& name)
{
    return FolderItem(testsupport::makeScratchFolder(QStringLiteral("streams"))).child(name);
}

// The first line is written through create and the rest through append, so the read-back also
// shows that append keeps what create wrote.
TEST(TextStreams, WrittenLinesAreAppendedAndReadBackWithoutTheirLineEnds)
{
    const FolderItem log = scratchItem(QStringLiteral("Hourmark.log"));
    auto out = TextOutputStream::create(log);
    out->writeLine(QStringLiteral("09:05:02: first"));
    out->close();
    auto more = TextOutputStream::append(log);
    more->writeLine(QStringLiteral("09:05:03: zweite Zeile – ü"));
    more->write(QStringLiteral("no line end"));
    more->close();
    // An error code of zero after close is taken to mean the appended text reached the file.
    EXPECT_EQ(more->lastErrorCode(), 0);

    auto in = TextInputStream::open(log);
    EXPECT_EQ(in->readLine(), QStringLiteral("09:05:02: first"));
    EXPECT_EQ(in->readLine(), QStringLiteral("09:05:03: zweite Zeile – ü"));
    // The last fragment has no line end but is still unread, so the stream is not yet at its end.
    EXPECT_FALSE(in->atEnd());
    EXPECT_EQ(in->readLine(), QStringLiteral("no line end"));
    EXPECT_TRUE(in->atEnd());
    // Past the end, readLine answers an empty string rather than throwing.
    EXPECT_EQ(in->readLine(), QString());
}

// The file starts with 24 bytes and create writes only 12. The 12 must replace the old content,
// not overwrite its start and leave the old tail.
TEST(TextStreams, CreateReplacesAndCarriageReturnLineFeedsAreLineEnds)
{
    const FolderItem file = scratchItem(QStringLiteral("Settings.xpref"));
    testsupport::writeFile(file.path(), "old content that is long");
    auto bytes = BinaryStream::create(file);
    bytes->write("key\r\nvalue\r\n");
    bytes->close();

    auto in = TextInputStream::open(file);
    EXPECT_EQ(in->readLine(), QStringLiteral("key"));
    EXPECT_EQ(in->readLine(), QStringLiteral("value"));
    EXPECT_TRUE(in->atEnd());
    // readAll giving exactly the 12 written bytes proves the file was cut to the new length and
    // that the CR LFs were stored as written.
    EXPECT_EQ(BinaryStream::open(file)->readAll(), QByteArray("key\r\nvalue\r\n"));
}

TEST(TextStreams, AFileThatCannotBeOpenedRaisesAnIOException)
{
    // "missing folder" is never made, so no stream can be opened inside it.
    const FolderItem nowhere = scratchItem(QStringLiteral("missing folder/file.txt"));
    EXPECT_THROW(TextOutputStream::create(nowhere), IOException);
    EXPECT_THROW(TextOutputStream::append(nowhere), IOException);
    EXPECT_THROW(TextInputStream::open(nowhere), IOException);
    EXPECT_THROW(BinaryStream::open(nowhere), IOException);
}

} // namespace
