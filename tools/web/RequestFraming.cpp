/*
 * Follows where each request on a connection begins and ends, from bytes as they arrive, and stops
 * once one grows past the limit. feed drives a small state machine. The head is collected in
 * m_line until an empty line, then headDone reads Content-Length and Transfer-Encoding to pick a
 * counted body, a chunked one or none. Chunk sizes and trailers are read a byte at a time, while
 * body and chunk data are only counted, never kept. m_used counts head and body together against
 * m_limit. nextRequest resets it for the next pipelined request, and the first refusal sticks.
 */
#include "RequestFraming.h"

#include <QList>

namespace kv::web {

namespace {

// The head ends with an empty line; parsers also take bare line feeds.
qsizetype headEnd(const QByteArray& head)
{
    // Returns the index just past the earliest-ending terminator, or -1 while there is none yet;
    // "\r\n\r\n" ends in "\n\r\n", so both CRLF and bare LF heads are found.
    qsizetype first = -1;
    for (const char* end : {"\n\n", "\n\r\n"})
        if (const qsizetype at = head.indexOf(end); at >= 0 && (first < 0 || at + qsizetype(qstrlen(end)) < first))
            first = at + qsizetype(qstrlen(end));
    return first;
}

} // namespace

void RequestFraming::nextRequest()
{
    m_state = State::Head;
    m_used = 0;
    m_line.clear();
    m_left = 0;
}

RequestFraming::Verdict RequestFraming::headDone()
{
    bool chunked = false;
    qint64 length = 0;
    bool lengthSeen = false;
    const QList<QByteArray> lines = m_line.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            // Chunked wins over any Content-Length.
            chunked = chunked || value.toLower().contains("chunked");
        } else if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // Repeated Content-Length headers must agree: 10 and 10 pass, 10 and 12 are Malformed.
            if (!ok || n < 0 || (lengthSeen && n != length)) return refuse(Verdict::Malformed);
            length = n;
            lengthSeen = true;
        }
    }
    if (chunked) {
        m_state = State::ChunkSize;
    } else if (length > 0) {
        // Refused on what it declares, before a byte of the body is taken.
        if (length > m_limit - m_used) return refuse(Verdict::TooLarge);
        m_state = State::Body;
        m_left = length;
    } else {
        // No body: the next bytes start the next request.
        nextRequest();
    }
    m_line.clear();
    return Verdict::Fine;
}

RequestFraming::Verdict RequestFraming::feed(QByteArrayView bytes)
{
    // After a refusal, further bytes are ignored and the same verdict returned.
    if (m_verdict != Verdict::Fine) return m_verdict;
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (m_state) {
        case State::Head: {
            const qsizetype before = m_line.size();
            // At most one byte past the limit is taken, enough to tell that the head overflowed
            // without holding more.
            const qsizetype take = qMin(bytes.size() - at, m_limit + 1 - m_used);
            m_line.append(bytes.sliced(at, take));
            const qsizetype end = headEnd(m_line);
            if (end < 0) {
                m_used += take;
                at += take;
                if (m_used > m_limit) return refuse(Verdict::HeadTooLarge);
                break;
            }
            // Only the head's own bytes; the rest is the body or the next request.
            const qsizetype own = end - before;
            m_used += own;
            at += own;
            if (m_used > m_limit) return refuse(Verdict::HeadTooLarge);
            m_line.truncate(end);
            if (headDone() != Verdict::Fine) return m_verdict;
            break;
        }
        case State::Body: {
            const qsizetype take = qsizetype(qMin<qint64>(m_left, bytes.size() - at));
            at += take;
            m_used += take;
            m_left -= take;
            if (m_left == 0) nextRequest();
            break;
        }
        case State::ChunkSize:
        case State::ChunkEnd:
        case State::Trailer: {
            const char c = bytes[at++];
            // Chunk-size, chunk-end and trailer lines count against the limit byte by byte too.
            if (++m_used > m_limit) return refuse(Verdict::TooLarge);
            if (c != '\n') {
                m_line.append(c);
                break;
            }
            const QByteArray line = m_line.trimmed();
            m_line.clear();
            if (m_state == State::ChunkEnd) {
                // The line after a chunk's data is not inspected; it only leads back to the next
                // size.
                m_state = State::ChunkSize;
            } else if (m_state == State::Trailer) {
                // Trailer lines are skipped until the empty one that ends the request.
                if (line.isEmpty()) nextRequest();
            } else {
                bool ok = false;
                // The size is hex before any ';' extension: "1a;x=y" gives 26.
                const qint64 size = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) return refuse(Verdict::Malformed);
                // Checked against what is left of the limit before any data of the chunk arrives.
                if (size > m_limit - m_used) return refuse(Verdict::TooLarge);
                m_left = size;
                m_state = size == 0 ? State::Trailer : State::ChunkData;
            }
            break;
        }
        case State::ChunkData: {
            const qsizetype take = qsizetype(qMin<qint64>(m_left, bytes.size() - at));
            at += take;
            m_used += take;
            m_left -= take;
            if (m_left == 0) m_state = State::ChunkEnd;
            break;
        }
        }
    }
    return Verdict::Fine;
}

} // namespace kv::web
