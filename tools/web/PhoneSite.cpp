/*
 * Turns one WebRequest into one WebResponse for the phone site. /login shows the form on GET and
 * checks a password on POST. /logout ends the session. Every other GET path needs a live session
 * cookie, which is renewed through m_sessions at the time m_now gives. Pages read through
 * m_reader, and each read is logged through m_writer. Every answer passes through secured(), and
 * any exception becomes a 500 page. The two-argument handle can pass password checks to a
 * LoginChecks pool, made on first use, whose workers each open their own connection like the
 * writer's.
 */
#include "PhoneSite.h"

#include "LoginChecks.h"
#include "PhonePages.h"
#include "app/AppContext.h"
#include "web/PhoneAccess.h"

#include <QTextStream>
#include <QUrl>

namespace kv::web {

namespace {

// Shown when a request carries a session cookie that no longer matches a live session.
const QString kExpired = QStringLiteral("登陆已过期，请重新登陆。");

QString messageOf(const std::exception& e)
{
    // A database error carries its own message text; any other exception falls back to what(),
    // read as UTF-8.
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    return dbError ? dbError->message() : QString::fromUtf8(e.what());
}

// A connection of the worker's own to the set the site writes to.
std::unique_ptr<db::Database> openLike(const QString& file, const std::optional<db::PgOptions>& server)
{
    // Postgres when the writer was opened with server options, otherwise an SQLite connection to
    // the same file.
    return server ? db::Database::openPostgres(*server) : db::Database::openSqlite(file);
}

QString argument(const WebRequest& r, const char* name)
{
    // Empty when the item is absent; surrounding spaces are dropped after percent-decoding.
    return r.query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded).trimmed();
}

} // namespace

QString WebRequest::cookie(const QString& name) const
{
    // The Cookie header holds "a=1; kvsid=xyz"; parts are split on ';' and the first whose name
    // matches exactly wins, so this yields "xyz" for kvsid.
    for (const QByteArray& part : header("cookie").split(';')) {
        const QByteArray p = part.trimmed();
        const int eq = p.indexOf('=');
        // eq > 0 skips parts with no name; the value is everything after the first '=', so it may
        // itself contain '='.
        if (eq > 0 && QString::fromLatin1(p.left(eq)) == name) return QString::fromLatin1(p.mid(eq + 1));
    }
    return {};
}

PhoneSite::PhoneSite(db::Database& writer, db::Database& reader, const Options& options)
    : m_writer(writer), m_reader(reader), m_options(options), m_sessions(options.limits), m_now([] { return app::Clock::now(); })
{
}

PhoneSite::~PhoneSite() = default;

WebResponse PhoneSite::html(int status, const QString& body) const
{
    WebResponse out;
    out.status = status;
    out.body = body.toUtf8();
    return out;
}

WebResponse PhoneSite::redirect(const QString& to) const
{
    WebResponse out;
    // 303 makes the browser follow with a GET, so reloading the target never re-posts a login
    // form.
    out.status = 303;
    out.addHeader("Location", to.toUtf8());
    return out;
}

QByteArray PhoneSite::sessionCookie(const QString& id, int maxAge) const
{
    // An empty id with maxAge 0 is how logout and expiry tell the browser to drop the cookie.
    return QStringLiteral("%1=%2; Path=/; Max-Age=%3; Secure; HttpOnly; SameSite=Strict")
        .arg(QLatin1String(kCookie), id)
        .arg(maxAge)
        .toLatin1();
}

// A login form is only taken from a page of this very site: the browser's Origin names
// the scheme and the Host it was sent to.
bool PhoneSite::sameOrigin(const WebRequest& r) const
{
    const QByteArray origin = r.header("origin");
    const QByteArray host = r.header("host");
    // A request without both headers is refused rather than assumed local.
    if (origin.isEmpty() || host.isEmpty()) return false;
    return origin == QByteArray(m_options.secureTransport ? "https://" : "http://") + host;
}

WebResponse PhoneSite::handle(const WebRequest& r)
{
    WebResponse out;
    try {
        // /login is routed before the method check, because it alone accepts POST.
        if (r.path == QLatin1String("/login")) {
            if (r.method == "POST") out = login(r);
            else if (r.method == "GET") out = loginForm(r);
            else out = html(405, messagePage(QStringLiteral("系统提示"), QStringLiteral("不支持的请求。"), QStringLiteral("返回"), QStringLiteral("/login")));
        } else if (r.method != "GET") {
            out = html(405, messagePage(QStringLiteral("系统提示"), QStringLiteral("不支持的请求。"), QStringLiteral("返回"), QStringLiteral("/")));
        } else if (r.path == QLatin1String("/logout")) {
            // Logout needs no live session, so an expired cookie can still be cleared.
            out = logout(r);
        } else {
            const QString id = r.cookie(QString::fromLatin1(kCookie));
            // Only a well-formed id is looked up; touch also renews the session's idle time.
            const auto op = PhoneSessions::isWellFormed(id) ? m_sessions.touch(id, m_now()) : std::nullopt;
            if (op) {
                out = page(r, *op);
            } else if (!id.isEmpty()) {
                // A cookie that names no live session gets 401 and a clearing cookie, so the
                // browser stops sending it.
                out = html(401, messagePage(QStringLiteral("登陆已过期"), kExpired, QStringLiteral("重新登陆"), QStringLiteral("/login")));
                out.addHeader("Set-Cookie", sessionCookie(QString(), 0));
            } else {
                // No cookie at all just means not logged in yet.
                out = redirect(QStringLiteral("/login"));
            }
        }
    } catch (const std::exception& e) {
        // The page only says the read failed; the reason goes to stderr in failed().
        out = failed(r.path, messageOf(e));
    }
    return secured(std::move(out));
}

void PhoneSite::handle(const WebRequest& r, const Answer& answer)
{
    // Requests other than a login POST, or a site configured with no workers, are answered at once
    // on this thread.
    if (r.path != QLatin1String("/login") || r.method != "POST" || m_options.loginWorkers < 1) {
        answer(handle(r));
        return;
    }
    WebResponse refusal;
    // The origin check runs here, before anything is queued, so a foreign form never costs a
    // worker.
    const auto form = loginFormOf(r, &refusal);
    if (!form) {
        answer(secured(std::move(refusal)));
        return;
    }
    if (!m_checks) {
        const QString file = m_writer.location();
        const std::optional<db::PgOptions> server = m_writer.pgOptions();
        // The factory captures the writer's location and options by value, so each worker connects
        // on its own and never shares m_writer.
        m_checks = std::make_unique<LoginChecks>([file, server] { return openLike(file, server); }, m_options.loginWorkers,
                                                 m_options.loginsWaiting);
    }
    // The callback captures this, so this object must still exist when a queued check answers.
    const bool taken = m_checks->submit(form->code, form->password, [this, path = r.path, code = form->code, answer](const LoginChecks::Outcome& o) {
        if (!o.error.isEmpty()) {
            answer(secured(failed(path, o.error)));
            return;
        }
        // Only the code goes back into the form, to refill the login page; the password is not
        // kept.
        answer(secured(loginAnswer({code, {}}, o.refusal, o.op)));
    });
    // submit refuses when loginsWaiting checks are already queued beyond the workers.
    if (!taken)
        answer(secured(html(503, messagePage(QStringLiteral("系统提示"), QStringLiteral("登陆的人太多，请稍后再试。"), QStringLiteral("登陆"),
                                             QStringLiteral("/login")))));
}

WebResponse PhoneSite::failed(const QString& path, const QString& why) const
{
    QTextStream(stderr) << "korvelta-web: " << path << ": " << why << Qt::endl;
    // Whatever page failed, the way on leads to /sales.
    return html(500, messagePage(QStringLiteral("读取出错"), QStringLiteral("读取数据出错，请稍后再试。"), QStringLiteral("返回"), QStringLiteral("/sales")));
}

WebResponse PhoneSite::secured(WebResponse out) const
{
    // Nothing of a page is kept, framed, fetched from elsewhere or run as a script.
    out.addHeader("Cache-Control", "no-store");
    out.addHeader("X-Content-Type-Options", "nosniff");
    // Not "no-referrer": a browser then sends "Origin: null" with the login form.
    out.addHeader("Referrer-Policy", "same-origin");
    out.addHeader("X-Frame-Options", "DENY");
    out.addHeader("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
    // HSTS of 31536000 seconds (365 days) is sent only over TLS.
    if (m_options.secureTransport) out.addHeader("Strict-Transport-Security", "max-age=31536000");
    return out;
}

WebResponse PhoneSite::loginForm(const WebRequest& r)
{
    // The code from the query prefills the form.
    return html(200, loginPage({}, argument(r, "code")));
}

std::optional<PhoneSite::LoginForm> PhoneSite::loginFormOf(const WebRequest& r, WebResponse* refusal) const
{
    if (!sameOrigin(r)) {
        *refusal = html(403, messagePage(QStringLiteral("系统提示"), QStringLiteral("请从本站的登陆页登陆。"), QStringLiteral("登陆"), QStringLiteral("/login")));
        return std::nullopt;
    }
    // Form encoding sends a space as '+', which QUrlQuery would keep literally; a real '+' arrives
    // as %2B and survives the decode.
    const QUrlQuery form(QString::fromUtf8(QByteArray(r.body).replace('+', ' ')));
    // The code is trimmed but the password is not, so its spaces count.
    return LoginForm{form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).trimmed(),
                     form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded)};
}

WebResponse PhoneSite::loginAnswer(const LoginForm& form, const admin::Check<PhoneLoginField>& refusal, const app::OperatorInfo& op)
{
    if (refusal) {
        // A missing right is not a typing error, so it gets a 403 page instead of the form again.
        if (refusal->field == PhoneLoginField::Right)
            return html(403, messagePage(QStringLiteral("没有权限"), refusal->message, QStringLiteral("换一个用户登陆"), QStringLiteral("/login")));
        // Any other refusal shows the form again with the message and the code already entered.
        return html(401, loginPage(refusal->message, form.code));
    }
    WebResponse out = redirect(QStringLiteral("/sales"));
    // The cookie lives as long as the session's absolute limit; opening the session is the only
    // place an id is made.
    out.addHeader("Set-Cookie", sessionCookie(m_sessions.open(op, m_now()), m_sessions.limits().absoluteSeconds));
    return out;
}

WebResponse PhoneSite::login(const WebRequest& r)
{
    WebResponse refusal;
    const auto form = loginFormOf(r, &refusal);
    if (!form) return refusal;
    app::OperatorInfo op;
    // The check goes through the writer because a failed attempt is counted there.
    const auto check = phoneLogin(m_writer, form->code, form->password, &op);
    return loginAnswer(*form, check, op);
}

WebResponse PhoneSite::logout(const WebRequest& r)
{
    const QString id = r.cookie(QString::fromLatin1(kCookie));
    if (PhoneSessions::isWellFormed(id)) {
        // The logout is logged only while the session is still live; an expired one has no
        // operator to log.
        if (const auto op = m_sessions.touch(id, m_now())) logPhoneRead(m_writer, *op, QStringLiteral("退出"));
        // Closed whether or not it was still live.
        m_sessions.close(id);
    }
    WebResponse out = redirect(QStringLiteral("/login"));
    out.addHeader("Set-Cookie", sessionCookie(QString(), 0));
    return out;
}

const PeriodFigures& PhoneSite::figuresOf(const Period& p)
{
    const QDateTime now = m_now();
    // Periods are keyed by their ISO dates, "from/to".
    const QString key = p.from.toString(Qt::ISODate) + QLatin1Char('/') + p.to.toString(Qt::ISODate);
    auto it = m_figures.find(key);
    // Reread when absent, when the cached time lies after now (the clock moved back), or when
    // older than figuresSeconds: with 10, figures taken at 12:00:00 are shared until 12:00:09 and
    // reread at 12:00:10.
    if (it == m_figures.end() || it->at > now || it->at.secsTo(now) >= m_options.figuresSeconds) {
        // Clearing everything bounds the hash without tracking ages; the returned reference holds
        // only until the next call may clear or insert.
        if (m_figures.size() > 16) m_figures.clear(); // old periods after midnight
        it = m_figures.insert(key, {now, periodFigures(m_reader, p.from, p.to)});
    }
    return it->figures;
}

WebResponse PhoneSite::page(const WebRequest& r, const app::OperatorInfo& op)
{
    // The log names the path with its decoded query, cut to 200 characters.
    const QString what = r.query.isEmpty() ? r.path : r.path + QLatin1Char('?') + r.query.toString(QUrl::FullyDecoded);
    // Each page logs only after its read succeeds; a read that throws reaches handle's catch
    // unlogged.
    const auto logged = [&] { logPhoneRead(m_writer, op, what.left(200)); };
    if (r.path == QLatin1String("/") || r.path == QLatin1String("/sales")) {
        const QList<Period> periods = phonePeriods(m_now().date());
        const QString p = argument(r, "p");
        // "week" picks 1, "month" 2, and anything else, an absent p too, picks 0.
        const int chosen = p == QLatin1String("week") ? 1 : p == QLatin1String("month") ? 2 : 0;
        const PeriodFigures& f = figuresOf(periods[chosen]);
        logged();
        return html(200, salesPage(op.name, periods, chosen, f));
    }
    if (r.path == QLatin1String("/stock")) {
        // Search key, partner code and bill code are each cut to a fixed length (50, 20, 30)
        // before they reach the reader.
        const QString key = argument(r, "q").left(50);
        const auto goods = stockLookup(m_reader, key);
        logged();
        return html(200, stockPage(op.name, key, goods));
    }
    if (r.path == QLatin1String("/partners")) {
        const auto partners = partnerBalances(m_reader);
        logged();
        return html(200, partnersPage(op.name, partners));
    }
    if (r.path == QLatin1String("/partner")) {
        const QString code = argument(r, "code").left(20);
        const auto bills = partnerOpenBills(m_reader, code);
        // The partner's name comes from the TheUnit column of its first open bill; without bills
        // the code stands in.
        const QString name = bills.isEmpty() ? code : bills.first().text(QStringLiteral("TheUnit"));
        logged();
        return html(200, partnerPage(op.name, code, name, bills));
    }
    if (r.path == QLatin1String("/warnings")) {
        const auto warnings = stockWarnings(m_reader);
        logged();
        return html(200, warningsPage(op.name, warnings));
    }
    if (r.path == QLatin1String("/bill")) {
        const auto bill = billView(m_reader, argument(r, "code").left(30));
        logged();
        // The lookup is logged even when no bill is found.
        if (!bill) return html(404, messagePage(QStringLiteral("单据查看"), QStringLiteral("没有这张单据。"), QStringLiteral("返回"), QStringLiteral("/partners")));
        return html(200, billPage(op.name, *bill));
    }
    return html(404, messagePage(QStringLiteral("系统提示"), QStringLiteral("没有这个页面。"), QStringLiteral("返回"), QStringLiteral("/sales")));
}

} // namespace kv::web
