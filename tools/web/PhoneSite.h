#pragma once
#include "WebMessage.h"
#include "web/PhoneFigures.h"
#include "web/PhoneSessions.h"

#include "db/Database.h"

#include <QDateTime>
#include <functional>

namespace kv::web {

// The pages of the phone site and the rules around them: who is logged in, what each page
// reads and that every read is logged. Reads go through the read-only connection; the
// login's failure count and the log through the writing one.
class PhoneSite {
public:
    struct Options {
        bool secureTransport = true; // TLS; plain HTTP only on a loopback address
        PhoneSessions::Limits limits;
        int figuresSeconds = 10; // how long a period's sales figures are shared
    };
    PhoneSite(db::Database& writer, db::Database& reader, const Options& options);

    WebResponse handle(const WebRequest& request);

    // The time the sessions are judged by (the clock by default; tests move it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    PhoneSessions& sessions() { return m_sessions; }

    static constexpr const char* kCookie = "kvsid";

private:
    WebResponse loginForm(const WebRequest& r);
    WebResponse login(const WebRequest& r);
    WebResponse logout(const WebRequest& r);
    WebResponse page(const WebRequest& r, const app::OperatorInfo& op);
    WebResponse html(int status, const QString& body) const;
    WebResponse redirect(const QString& to) const;
    QByteArray sessionCookie(const QString& id, int maxAge) const;
    bool sameOrigin(const WebRequest& r) const;

    // The sales figures of a period, shared for a few seconds: phones opening the same
    // page at once cost one reading of the reports, not one each.
    struct CachedFigures {
        QDateTime at;
        PeriodFigures figures;
    };
    const PeriodFigures& figuresOf(const Period& p);
    QHash<QString, CachedFigures> m_figures;

    db::Database& m_writer;
    db::Database& m_reader;
    Options m_options;
    PhoneSessions m_sessions;
    std::function<QDateTime()> m_now;
};

} // namespace kv::web
