#include "online/HttpReplyReader.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool allOf(QByteArrayView text, bool (*test)(char))
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), test);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Digits enough for any length a reply can have, and few enough that none overflows.
constexpr qsizetype kMostLengthDigits = 15;

// "HTTP/1.1 200 OK": the status is the three digits after the version; the reason is free.
std::optional<int> statusOf(const QByteArray& line)
{
    const qsizetype space = line.indexOf(' ');
    if (!line.startsWith("HTTP/") || space < 0)
        return std::nullopt;
    const QByteArray code = line.mid(space + 1, 3);
    const bool alone = line.size() == space + 4 || line.at(space + 4) == ' ';
    if (code.size() != 3 || !allOf(code, isDigit) || !alone)
        return std::nullopt;
    return code.toInt();
}

std::optional<qint64> numberOf(QByteArrayView text, int base)
{
    const bool valid = text.size() <= kMostLengthDigits && allOf(text, base == 16 ? isHexDigit : isDigit);
    if (!valid)
        return std::nullopt;
    return text.toLongLong(nullptr, base);
}

bool isInterim(int status)
{
    return status >= 100 && status < 200;
}

// These never carry a body, whatever their headers say.
bool hasNoBody(int status)
{
    return status == 204 || status == 304;
}

} // namespace

HttpReplyReader::HttpReplyReader(Bounds bounds) : m_bounds(bounds)
{
}

HttpReplyReader::~HttpReplyReader() = default;

QByteArray HttpReplyReader::header(QByteArrayView name) const
{
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpReplyReader::State HttpReplyReader::take(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && m_state == State::Reading) {
        const bool inBody = m_part == Part::Body || m_part == Part::ChunkData;
        bytes = bytes.sliced(inBody ? takeBody(bytes) : takeLine(bytes));
    }
    return m_state;
}

HttpReplyReader::State HttpReplyReader::closed()
{
    if (m_state == State::Reading) {
        if (m_part == Part::Body && m_bodyLeft < 0)
            bodyEnded();
        else
            fail();
    }
    return m_state;
}

// A line is framing however it ends: its bytes count as they come, so a line that never
// ends is cut off at the bound like endless lines are.
qsizetype HttpReplyReader::takeLine(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    const qsizetype used = end < 0 ? bytes.size() : end + 1;
    m_framing += used;
    if (m_framing > m_bounds.framing) {
        fail();
        return used;
    }
    m_line += bytes.first(used);
    if (end >= 0) {
        QByteArray line = std::exchange(m_line, QByteArray());
        line.chop(line.endsWith("\r\n") ? 2 : 1);
        lineRead(line);
    }
    return used;
}

void HttpReplyReader::lineRead(QByteArray line)
{
    switch (m_part) {
    case Part::StatusLine:
        statusLineRead(line);
        break;
    case Part::HeaderLine:
        headerLineRead(line);
        break;
    case Part::ChunkLine:
        chunkLineRead(line);
        break;
    case Part::ChunkEnd:
        if (!line.isEmpty())
            fail();
        m_part = Part::ChunkLine;
        break;
    case Part::TrailerLine:
        if (line.isEmpty())
            bodyEnded();
        break;
    case Part::Body:
    case Part::ChunkData:
        break;
    }
}

void HttpReplyReader::statusLineRead(const QByteArray& line)
{
    // An empty line before the status line is tolerated, as servers that end their previous
    // reply with one too many send it.
    if (line.isEmpty())
        return;
    const std::optional<int> status = statusOf(line);
    if (!status) {
        fail();
        return;
    }
    m_status = *status;
    m_headers.clear();
    m_part = Part::HeaderLine;
}

void HttpReplyReader::headerLineRead(const QByteArray& line)
{
    if (line.isEmpty()) {
        headersEnded();
        return;
    }
    if (isBlank(line.front())) {
        // A folded line continues the header before it.
        if (m_headers.isEmpty())
            fail();
        else
            m_headers.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

void HttpReplyReader::headersEnded()
{
    if (isInterim(m_status)) {
        // "100 Continue" and its kind announce the reply; a switch of protocol is none we speak.
        if (m_status == 101)
            fail();
        m_part = Part::StatusLine;
        return;
    }
    if (hasNoBody(m_status)) {
        m_state = State::Complete;
        return;
    }
    const QByteArray encoding = header("Content-Encoding").toLower();
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
        m_inflater = std::make_unique<BodyInflater>();
    else if (!encoding.isEmpty() && encoding != "identity")
        fail();
    const QByteArray transfer = header("Transfer-Encoding").toLower();
    const QByteArray length = header("Content-Length");
    if (m_state != State::Reading)
        return;
    if (transfer.split(',').last().trimmed() == "chunked") {
        m_part = Part::ChunkLine;
    } else if (!transfer.isEmpty() || length.isEmpty()) {
        m_part = Part::Body;
    } else {
        // A length past the bound is refused before any of the body comes.
        const std::optional<qint64> declared = numberOf(length, 10);
        if (!declared || *declared > m_bounds.body) {
            fail();
            return;
        }
        m_bodyLeft = *declared;
        m_part = Part::Body;
        if (m_bodyLeft == 0)
            bodyEnded();
    }
}

void HttpReplyReader::chunkLineRead(const QByteArray& line)
{
    const qsizetype extension = line.indexOf(';');
    const std::optional<qint64> size =
        numberOf(QByteArrayView(line).first(extension < 0 ? line.size() : extension).trimmed(), 16);
    if (!size) {
        fail();
    } else if (*size == 0) {
        m_part = Part::TrailerLine;
    } else {
        m_bodyLeft = *size;
        m_part = Part::ChunkData;
    }
}

qsizetype HttpReplyReader::takeBody(QByteArrayView bytes)
{
    const qsizetype used = m_bodyLeft < 0 ? bytes.size() : std::min<qint64>(m_bodyLeft, bytes.size());
    bodyPieceRead(bytes.first(used));
    if (m_bodyLeft > 0)
        m_bodyLeft -= used;
    if (m_state == State::Reading && m_bodyLeft == 0) {
        if (m_part == Part::ChunkData)
            m_part = Part::ChunkEnd;
        else
            bodyEnded();
    }
    return used;
}

void HttpReplyReader::bodyPieceRead(QByteArrayView piece)
{
    m_bodyReceived += piece.size();
    // One byte past the bound is all it takes to know.
    const qint64 room = m_bounds.body + 1 - m_body.size();
    if (m_inflater) {
        const std::optional<QByteArray> inflated = m_inflater->inflate(piece, room);
        if (!inflated) {
            fail();
            return;
        }
        m_body += *inflated;
    } else {
        m_body += piece.first(std::min<qint64>(room, piece.size()));
    }
    if (m_body.size() > m_bounds.body || m_bodyReceived > m_bounds.body)
        fail();
}

void HttpReplyReader::bodyEnded()
{
    // A compressed body that stops before its stream's end was cut short.
    if (m_inflater && !m_inflater->ended())
        fail();
    else
        m_state = State::Complete;
}

void HttpReplyReader::fail()
{
    m_state = State::Failed;
    m_line.clear();
}
