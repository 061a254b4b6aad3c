#include "online/BodyInflater.h"

#include <algorithm>
#include <zlib.h>

// zlib keeps pointers into its own state, so the stream stays where it was made.
struct BodyInflater::Stream {
    z_stream z{};
    bool ready = false;
};

namespace {

// Window bits that let zlib take a gzip or a zlib header, whichever the body starts with.
constexpr int kGzipOrZlib = MAX_WBITS + 32;
// What one call of zlib may write at most: a piece is inflated in slices this big.
constexpr qint64 kSlice = 64 * 1024;

} // namespace

BodyInflater::BodyInflater() : m_stream(std::make_unique<Stream>())
{
    m_stream->ready = inflateInit2(&m_stream->z, kGzipOrZlib) == Z_OK;
}

BodyInflater::~BodyInflater()
{
    if (m_stream->ready)
        inflateEnd(&m_stream->z);
}

std::optional<QByteArray> BodyInflater::inflate(QByteArrayView piece, qint64 room)
{
    if (!m_stream->ready)
        return std::nullopt;
    z_stream& z = m_stream->z;
    // zlib's interface is not const-correct; it only reads its input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    QByteArray out;
    bool more = true;
    while (more && !m_ended && out.size() < room) {
        const qsizetype start = out.size();
        const qint64 slice = std::min(room - start, kSlice);
        out.resize(start + slice);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        z.avail_out = static_cast<uInt>(slice);
        const int result = ::inflate(&z, Z_NO_FLUSH);
        out.resize(start + slice - z.avail_out);
        // A full slice may leave more in zlib even when the input is used up.
        more = z.avail_in > 0 || z.avail_out == 0;
        if (result == Z_STREAM_END)
            m_ended = true;
        else if (result == Z_BUF_ERROR)
            more = false;
        else if (result != Z_OK)
            return std::nullopt;
    }
    return out;
}
