// The command line on a server set named by --set, as a script on a shop's server runs
// it: the name is checked in the server's catalogue before the set is opened, and a
// token logs its operator in there as it does in a file.

#include "CliRun.h"
#include "ScopedEnv.h"
#include "ServerScratch.h"
#include "db/schema/ServerSets.h"

#include <QFile>

using namespace kv;
using namespace kv::test;

namespace {

// Registers a set in the server's catalogue (made when missing) and takes its row out again.
struct CatalogRow {
    db::PgOptions catalog;
    QString name;
    ~CatalogRow()
    {
        try {
            db::Database::openPostgres(catalog)->exec(QStringLiteral("DELETE FROM MultiDBTable WHERE DBName = :n"), {{QStringLiteral("n"), name}});
        } catch (const db::DbError&) {
        }
    }
};

TEST(ServerSetCommands, ASetNamedOnTheServerIsCheckedOpenedAndTakesATokenLogin)
{
    KV_TEST_SERVER_OR_SKIP(s);
    auto maintenance = db::Database::openPostgres(s.m_server);
    if (!maintenance->exists(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                             {{QStringLiteral("n"), QString::fromLatin1(db::schema::kServerCatalog)}})) {
        try {
            db::schema::createServerCatalog(s.m_server);
        } catch (const db::DbError&) {
            // Another test program made it meanwhile.
        }
    }
    const QString set = s.name(QStringLiteral("kvcli_server_"));
    CatalogRow row{s.m_server, set};
    row.catalog.database = QString::fromLatin1(db::schema::kServerCatalog);
    db::schema::createServerAccountSet(s.m_server, set);

    QTemporaryDir home;
    QFile ini(home.filePath(QStringLiteral("SysSet.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[SysSet]\nDBType=929\n[Servercfg]\nLinkFlag=1\nServerIP=%1\nServerPort=%2\nLoginNetName=%3\nSSLMode=%4\n")
                  .arg(s.m_server.host)
                  .arg(s.m_server.port)
                  .arg(s.m_server.user, s.m_server.sslMode.isEmpty() ? QStringLiteral("prefer") : s.m_server.sslMode)
                  .toUtf8());
    ini.close();
    const ScopedEnv config("KORVELTA_CONFIG_DIR", home.filePath(QStringLiteral("config")).toUtf8());
    const ScopedEnv password("KORVELTA_PASSWORD", QByteArray());
    const QStringList at{QStringLiteral("--home"), home.path(), QStringLiteral("--set"), set};

    const CliResult made = runCliWith(nullptr, at + QStringList{"token", "create", "admin"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QString token = made.out.section('\n', 0, 0);
    {
        const ScopedEnv byToken("KORVELTA_TOKEN", token.toUtf8());
        const CliResult listed = runCliWith(nullptr, at + QStringList{"token", "list"});
        ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
        EXPECT_EQ(listed.out.count('\n'), 2) << listed.out.toStdString(); // the header and the one token
        EXPECT_FALSE(listed.out.section('\n', 1, 1).section(',', 4, 4).isEmpty()) << "last used: " << listed.out.toStdString();

        // A database the catalogue does not list is refused as such, whether it exists or
        // not, and nothing is read from it or written to it (no tables of a set appear).
        for (const QString& name : {QStringLiteral("postgres"), s.name(QStringLiteral("kvcli_absent_"))}) {
            SCOPED_TRACE(name.toStdString());
            const CliResult other = runCliWith(nullptr, {"--home", home.path(), "--set", name, "token", "list"});
            EXPECT_EQ(other.code, 3);
            EXPECT_TRUE(other.err.contains(QStringLiteral("不在账套列表中"))) << other.err.toStdString();
        }
        EXPECT_FALSE(maintenance->exists(QStringLiteral("SELECT 1 FROM pg_tables WHERE lower(tablename) = 'sysversion'")));
    }
    auto setDb = s.open(set);
    EXPECT_EQ(setDb->scalar(QStringLiteral("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '令牌登陆：admin%'")).toInt(), 1);
}

} // namespace
