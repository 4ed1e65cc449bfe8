#pragma once
#include <QByteArray>
#include <QByteArrayView>

namespace kv::web {

// Where the requests on one connection begin and end, followed byte by byte as they
// arrive (head to the empty line, then a body of its Content-Length or in chunks), so that
// a request growing past the limit is noticed before anything holds it whole.
class RequestFraming {
public:
    enum class Verdict {
        Fine,         // within the limit so far
        HeadTooLarge, // no end of the head within the limit
        TooLarge,     // head and body (declared or sent) past the limit
        Malformed,    // a length or chunk size that is no number
    };
    explicit RequestFraming(qsizetype limit) : m_limit(limit) {}

    // Takes the next bytes of the connection. Once not Fine, stays so.
    Verdict feed(QByteArrayView bytes);

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };
    Verdict headDone();
    Verdict refuse(Verdict v) { return m_verdict = v; }
    void nextRequest();

    const qsizetype m_limit;
    Verdict m_verdict = Verdict::Fine;
    State m_state = State::Head;
    qsizetype m_used = 0; // bytes of the current request so far
    QByteArray m_line;    // the head, or the current chunk-size or trailer line
    qint64 m_left = 0;    // body or chunk bytes still to come
};

} // namespace kv::web
