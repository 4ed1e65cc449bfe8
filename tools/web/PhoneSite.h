#pragma once
#include "WebMessage.h"
#include "web/PhoneAccess.h"
#include "web/PhoneFigures.h"
#include "web/PhoneSessions.h"

#include "db/Database.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace kv::web {

class LoginChecks;

// The pages of the phone site and the rules around them: who is logged in, what each page
// reads and that every read is logged. Reads go through the read-only connection; the
// login's failure count and the log through the writing one.
class PhoneSite {
public:
    struct Options {
        bool secureTransport = true; // TLS; plain HTTP only on a loopback address
        PhoneSessions::Limits limits;
        int figuresSeconds = 10; // how long a period's sales figures are shared
        // Threads checking passwords for handle(request, answer), each with its own
        // connection and an Argon2 check's memory; at most this many logins wait beyond
        // them (more are told to try again).
        int loginWorkers = 2;
        int loginsWaiting = 200;
    };
    PhoneSite(db::Database& writer, db::Database& reader, const Options& options);
    ~PhoneSite();

    // Everything on the calling thread (the password check too).
    WebResponse handle(const WebRequest& request);
    // The same answer through `answer`: at once, or for a login once a worker has checked
    // the password (on this object's thread), so that pages are served meanwhile.
    using Answer = std::function<void(const WebResponse&)>;
    void handle(const WebRequest& request, const Answer& answer);

    // The time the sessions are judged by (the clock by default; tests move it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    PhoneSessions& sessions() { return m_sessions; }

    static constexpr const char* kCookie = "kvsid";

private:
    WebResponse loginForm(const WebRequest& r);
    struct LoginForm {
        QString code, password;
    };
    // The code and password of a login, or (nullopt) the refusal of a form from elsewhere.
    std::optional<LoginForm> loginFormOf(const WebRequest& r, WebResponse* refusal) const;
    WebResponse loginAnswer(const LoginForm& form, const admin::Check<PhoneLoginField>& refusal, const app::OperatorInfo& op);
    WebResponse login(const WebRequest& r);
    // The page of a failed read, the reason on the server's error output.
    WebResponse failed(const QString& path, const QString& why) const;
    // The headers every answer carries.
    WebResponse secured(WebResponse out) const;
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
    std::unique_ptr<LoginChecks> m_checks; // made with the first login handled so
};

} // namespace kv::web
