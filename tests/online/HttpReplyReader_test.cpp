/*
 * Tests HttpReplyReader, which is fed raw reply bytes through take(), told of the connection's end
 * through closed(), and reports Reading, Complete or Failed along with status, body and headers.
 * The read helper runs each text twice, whole and one byte at a time. The first test demands the
 * same results both ways across framings, interim replies, compression and malformed input. The
 * second test checks the bound on framing bytes before the body and the bound on body bytes,
 * including the inflated size of compressed bodies.
 */
#include "online/HttpReplyReader.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

namespace {

using State = HttpReplyReader::State;

// Small bounds, so that every case sees where they fall; a compressed "hello" takes 25 bytes.
constexpr HttpReplyReader::Bounds kBounds{200, 32};

// The header is the value of "x-a", looked up in lowercase though the replies write "X-A".
struct Outcome {
    State state;
    int status;
    QByteArray body;
    QByteArray header;
};

// Feeds the text whole or a byte at a time, then closes when asked: both must read alike.
Outcome read(const QByteArray& text, bool bytewise, bool close)
{
    HttpReplyReader reader(kBounds);
    if (bytewise) {
        // Feeding stops once the reader leaves Reading, so bytes after a completed or failed reply
        // are never taken.
        for (qsizetype i = 0; i < text.size() && reader.state() == State::Reading; ++i)
            reader.take(QByteArrayView(text).sliced(i, 1));
    } else {
        reader.take(text);
    }
    // The close settles replies still Reading: it completes a body with no declared end and fails
    // one cut short.
    if (close)
        reader.closed();
    return {reader.state(), reader.status(), reader.body(), reader.header("x-a")};
}

// Status line and header that switch to chunked framing; the cases append chunk data.
const QByteArray kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

} // namespace

TEST(HttpReplyReaderTest, ReadsEveryFramingAsItComesAndFailsWhatIsCutShortOrMalformed)
{
    const QByteArray gzipped = onlinetest::gzip("hello");
    const QByteArray gzipHead = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n";
    // beforeClose is the state after every byte without the close, and afterClose the state once
    // closed() ran. The other fields are read after the close.
    const struct {
        const char* what;
        QByteArray text;
        State beforeClose;
        State afterClose;
        int status;
        QByteArray body;
        QByteArray header = {};
    } cases[] = {
        {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", State::Complete, State::Complete,
         200, "hello"},
        {"bytes past the length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", State::Complete,
         State::Complete, 200, "he"},
        {"no length: the close ends the body", "HTTP/1.0 500 Oops\r\n\r\nhello", State::Reading,
         State::Complete, 500, "hello"},
        {"chunks with extensions and trailers",
         kChunked + "5;x=y\r\nhello\r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n", State::Complete,
         State::Complete, 200, "hello0123456789"},
        {"interim replies first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-A: no\r\n\r\nHTTP/1.1 404 Not Found\r\n"
         "Content-Length: 2\r\n\r\nno",
         State::Complete, State::Complete, 404, "no"},
        {"bare line ends and a folded header", "HTTP/1.1 200 OK\nX-A: one\n\ttwo\nContent-Length: 1\n\nz",
         State::Complete, State::Complete, 200, "z", "one two"},
        {"no content whatever the length", "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n",
         State::Complete, State::Complete, 204, ""},
        {"compressed", gzipHead + gzipped, State::Reading, State::Complete, 200, "hello"},
        {"compressed and chunked",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
             QByteArray::number(gzipped.size(), 16) + "\r\n" + gzipped + "\r\n0\r\n\r\n",
         State::Complete, State::Complete, 200, "hello"},
        {"a body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", State::Reading,
         State::Failed, 200, "hello"},
        {"chunks cut short", kChunked + "5\r\nhello\r\n", State::Reading, State::Failed, 200, "hello"},
        {"a compressed body cut short", gzipHead + gzipped.chopped(4), State::Reading, State::Failed, 200,
         "hello"},
        {"headers cut short", "HTTP/1.1 200 OK\r\nContent-Le", State::Reading, State::Failed, 200, ""},
        {"no HTTP", "SSH-2.0-OpenSSH_9.2\r\n", State::Failed, State::Failed, 0, ""},
        {"a status of two digits", "HTTP/1.1 20 OK\r\n\r\n", State::Failed, State::Failed, 0, ""},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello", State::Failed,
         State::Failed, 200, ""},
        {"a chunk size that is no number", kChunked + "-5\r\nhello", State::Failed, State::Failed, 200, ""},
        {"a chunk longer than it said", kChunked + "2\r\nhello\r\n", State::Failed, State::Failed, 200, "he"},
        {"a switch of protocol", "HTTP/1.1 101 Switching Protocols\r\n\r\n", State::Failed, State::Failed,
         101, ""},
        {"an encoding we cannot read", "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\nxx", State::Failed,
         State::Failed, 200, ""},
        {"a compressed body that is not", gzipHead + "hello", State::Failed, State::Failed, 200, ""},
    };
    // Failed cases keep what body they had read, such as "hello" before a missing end. The status
    // is 0 only when the status line itself is refused. The interim 102's X-A is not kept, while a
    // folded line joins with one space.
    for (const auto& c : cases) {
        for (const bool bytewise : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bytewise ? ", a byte at a time" : ", whole"));
            // Each run builds a fresh reader, so the open and closed outcomes are independent.
            const Outcome open = read(c.text, bytewise, false);
            EXPECT_EQ(open.state, c.beforeClose);
            const Outcome closed = read(c.text, bytewise, true);
            EXPECT_EQ(closed.state, c.afterClose);
            EXPECT_EQ(closed.status, c.status);
            EXPECT_EQ(closed.body, c.body);
            EXPECT_EQ(closed.header, c.header);
        }
    }
}

TEST(HttpReplyReaderTest, EveryByteCountsAgainstItsBound)
{
    // Framing at its bound passes; one byte more, anywhere before the body, fails there.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX-Pad: ";
    // padded(n) yields headers of exactly n bytes. For n = 200, the padding is 200 minus head's
    // size minus the 4 bytes of the final "\r\n\r\n".
    const auto padded = [&](qint64 framing) {
        return head + QByteArray(framing - head.size() - 4, 'p') + "\r\n\r\n";
    };
    const QByteArray continues = "HTTP/1.1 100 Continue\r\n\r\n";
    // Inflates to 33 bytes, one past the body bound of 32.
    const QByteArray compressedPastTheBound = onlinetest::gzip(QByteArray(kBounds.body + 1, 'z'));
    // bodyHeld is what the reader kept. A body stops one byte past its bound, so two 0x14-byte
    // chunks fail holding 33, not 40, and a declared length past the bound fails before any body
    // byte. A body at the bound with no length stays Reading, waiting for the close.
    const struct {
        const char* what;
        QByteArray text;
        State state;
        qsizetype bodyHeld;
    } cases[] = {
        {"headers at the bound", padded(kBounds.framing), State::Complete, 0},
        {"headers past the bound", padded(kBounds.framing + 1), State::Failed, 0},
        {"a line that never ends", "HTTP/1.1 200 OK\r\nX-A: " + QByteArray(kBounds.framing, 'a'),
         State::Failed, 0},
        {"interim replies without end", continues.repeated(kBounds.framing / continues.size() + 1),
         State::Failed, 0},
        {"chunk lines past the bound", kChunked + QByteArray("1;") + QByteArray(kBounds.framing, 'e'),
         State::Failed, 0},
        {"a body at the bound", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(kBounds.body, 'b'), State::Reading,
         kBounds.body},
        {"a body past the bound", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(kBounds.body + 1, 'b'),
         State::Failed, kBounds.body + 1},
        {"a length past the bound",
         "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kBounds.body + 1) + "\r\n\r\n",
         State::Failed, 0},
        {"chunks past the bound", kChunked + ("14\r\n" + QByteArray(20, 'c') + "\r\n").repeated(2),
         State::Failed, kBounds.body + 1},
        {"past the bound once inflated",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + compressedPastTheBound, State::Failed,
         kBounds.body + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpReplyReader reader(kBounds);
        // take returns the state, so one call with the whole text reaches the verdict.
        EXPECT_EQ(reader.take(c.text), c.state);
        EXPECT_EQ(reader.body().size(), c.bodyHeld);
    }
}
