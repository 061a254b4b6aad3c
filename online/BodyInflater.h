#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>

// Inflates a reply body that the server compressed (gzip, or deflate in its zlib wrapping) as
// its pieces come, never making more of it than the caller has room for: a small body that
// inflates to gigabytes is stopped at the room, not after it.
class BodyInflater final {
public:
    BodyInflater();
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    // What the piece inflates to, at most `room` bytes; the rest of the piece is dropped once
    // the room is full. Nothing when the bytes are not a compressed stream.
    std::optional<QByteArray> inflate(QByteArrayView piece, qint64 room);
    // True once the stream's own end came: a body cut short never reaches it.
    bool ended() const { return m_ended; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_ended = false;
};
