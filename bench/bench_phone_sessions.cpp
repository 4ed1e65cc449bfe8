// Fifty phones at once against the phone site in this process (plain HTTP on 127.0.0.1,
// the server's one serving thread and its password-checking workers), over a generated set of 100,000 bill lines on SQLite and (when
// KORVELTA_TEST_PG names a server) PostgreSQL: `login_50` is fifty logins sent together
// (each an Argon2 check), `pages_50` fifty sessions each asking for a page at the same
// moment, the time until the last answer; `page_during_login_50` one page asked for just
// after fifty logins were sent, the time until that page's answer (manual time). Every
// answer must be the page, not a refusal.
// The site's clock stands on a day of the generated bills (2015-02-10). The login cases run
// also under serving_thread/, with the password checks on the serving thread.
#include "BenchEnv.h"

#include "PhoneSite.h"
#include "WebServer.h"
#include "admin/ServerRights.h"
#include "SampleData.h"
#include "web/ReadOnlyConnection.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

using namespace kv;

namespace {

constexpr int kPhones = 50;

std::unique_ptr<bench::BenchEnv> make(db::Engine engine)
{
    auto env = bench::openBenchEnv(engine, QStringLiteral("phones"));
    db::schema::SampleSizes sizes;
    sizes.lines = 100000;
    db::schema::generateSampleData(env->m_tdm->con(), sizes);
    db::Database& db = env->m_tdm->con();
    db.exec(QStringLiteral("ANALYZE"));
    if (!db.isSqlite()) {
        const QString reader = admin::serverRolesOf(env->m_pgDatabase).reader;
        db.exec(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN").arg(reader));
        db.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"%1\"").arg(reader));
    }
    return env;
}

struct Phones {
    std::unique_ptr<db::Database> reader;
    std::unique_ptr<web::PhoneSite> site;
    std::unique_ptr<web::WebServer> server;
    QString base;
    std::vector<std::unique_ptr<QNetworkAccessManager>> clients;
    QList<QByteArray> cookies; // per client: what its login set (a client keeps a Secure cookie for https only)
};
std::vector<std::unique_ptr<Phones>> g_phones;

// Sends every request at once and waits for the last answer; counts answers of the status.
int together(const std::function<QNetworkReply*(int)>& send, int clients, int status, QList<QByteArray>* cookies = nullptr)
{
    QEventLoop loop;
    int open = 0, good = 0;
    for (int i = 0; i < clients; ++i) {
        QNetworkReply* r = send(i);
        ++open;
        QObject::connect(r, &QNetworkReply::finished, &loop, [&, r, i] {
            good += r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == status;
            if (cookies) (*cookies)[i] = r->rawHeader("Set-Cookie").split(';').first();
            r->deleteLater();
            if (--open == 0) loop.quit();
        });
    }
    loop.exec();
    return good;
}

// workers 0: the password checks on the serving thread, as the site once ran them.
void addSite(const QString& e, Tdm& tdm, int workers, bool withPages)
{
    auto p = std::make_unique<Phones>();
    p->reader = web::openReadOnly(tdm.con());
    web::PhoneSite::Options o;
    o.secureTransport = false;
    o.loginWorkers = workers;
    p->site = std::make_unique<web::PhoneSite>(tdm.con(), *p->reader, o);
    // A day of the generated bills, so that the sales pages total something.
    p->site->setClock([] { return QDateTime(QDate(2015, 2, 10), QTime(12, 0)); });
    p->server = std::make_unique<web::WebServer>(*p->site);
    const quint16 port = p->server->serve(QHostAddress::LocalHost, 0);
    p->base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    for (int i = 0; i < kPhones; ++i) p->clients.push_back(std::make_unique<QNetworkAccessManager>());
    p->cookies.resize(kPhones);
    Phones* phones = p.get();
    const QString base = p->base;
    const auto login = [base, phones](int i) {
        QNetworkRequest r(QUrl(base + QStringLiteral("/login")));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        r.setRawHeader("Origin", base.toLatin1());
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return phones->clients[i]->post(r, QByteArray("code=admin&password="));
    };
    benchmark::RegisterBenchmark((e + QStringLiteral("/login_50")).toStdString().c_str(), [phones, login](benchmark::State& s) {
        for (auto _ : s)
            if (together(login, kPhones, 303, &phones->cookies) != kPhones) s.SkipWithError("a login was refused");
    })->Unit(benchmark::kMillisecond)->Iterations(1);
    p->clients.push_back(std::make_unique<QNetworkAccessManager>()); // the phone asking for a page
    benchmark::RegisterBenchmark((e + QStringLiteral("/page_during_login_50")).toStdString().c_str(), [phones, login, base](benchmark::State& s) {
        QList<QByteArray> own(1);
        if (together(login, 1, 303, &own) != 1) s.SkipWithError("the login was refused");
        for (auto _ : s) {
            QEventLoop loop;
            int open = kPhones + 1;
            const auto finished = [&](QNetworkReply* r) {
                QObject::connect(r, &QNetworkReply::finished, &loop, [&, r] {
                    r->deleteLater();
                    if (--open == 0) loop.quit();
                });
            };
            for (int i = 0; i < kPhones; ++i) finished(login(i));
            QNetworkRequest r{QUrl(base + QStringLiteral("/sales?p=today"))};
            r.setRawHeader("Cookie", own[0]);
            QElapsedTimer t;
            t.start();
            QNetworkReply* page = phones->clients[kPhones]->get(r);
            QObject::connect(page, &QNetworkReply::finished, &loop, [&, page] {
                s.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
                if (page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) s.SkipWithError("the page was refused");
            });
            finished(page);
            loop.exec();
        }
    })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    const QList<const char*> pages = {"/sales?p=today", "/sales?p=month", "/stock?q=S00012", "/partners", "/warnings"};
    for (const char* page : withPages ? pages : QList<const char*>{}) {
        const QString url = base + QString::fromLatin1(page);
        benchmark::RegisterBenchmark((e + QStringLiteral("/pages_50") + QString::fromLatin1(page)).toStdString().c_str(), [phones, url](benchmark::State& s) {
            const auto get = [url, phones](int i) {
                QNetworkRequest r{QUrl(url)};
                r.setRawHeader("Cookie", phones->cookies[i]);
                r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
                return phones->clients[i]->get(r);
            };
            for (auto _ : s)
                if (together(get, kPhones, 200) != kPhones) s.SkipWithError("a page was refused");
        })->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    g_phones.push_back(std::move(p));
}

void register_(const char* engine, Tdm& tdm)
{
    const QString e = QString::fromLatin1(engine);
    addSite(e + QStringLiteral("/serving_thread"), tdm, 0, false);
    addSite(e, tdm, web::PhoneSite::Options().loginWorkers, true);
}

} // namespace

int main(int argc, char** argv)
{
    const int rc = bench::runOnBothEngines(argc, argv, make, register_);
    g_phones.clear();
    return rc;
}
