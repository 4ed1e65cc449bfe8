// A bill number the command line prints names a bill already in the set's file. A set
// file commits under synchronous=NORMAL, which syncs nothing until a checkpoint: until
// then a power cut could take back a bill whose number a script has already recorded.
// (A server's COMMIT is durable by itself; this is the file's case.)

#include "CliRun.h"
#include "ScopedEnv.h"
#include "db/Database.h"
#include "db/schema/AccountSetFiles.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kv;
using namespace kv::test;

namespace {

// Standard output that, whenever a line goes out, looks into a copy of the set's file
// alone (the write-ahead log left behind) for each bill number printed.
class FileProbe : public QIODevice {
public:
    FileProbe(QString setFile, QString scratch) : m_setFile(std::move(setFile)), m_scratch(std::move(scratch))
    {
        open(QIODevice::WriteOnly);
    }
    QStringList missing; // numbers printed while the file did not hold their bill

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const QString text = QString::fromUtf8(data, int(size)).trimmed();
        if (text.startsWith(QLatin1String("JH."))) {
            QFile::remove(m_scratch);
            EXPECT_TRUE(QFile::copy(m_setFile, m_scratch));
            auto copy = db::Database::openSqlite(m_scratch, db::Database::OpenMode::ReadOnly);
            for (const QString& code : text.split(QLatin1Char('\n')))
                if (!copy->exists(QStringLiteral("SELECT 1 FROM CKJH WHERE BillCode = :c"), {{QStringLiteral("c"), code.trimmed()}}))
                    missing << code.trimmed();
        }
        return size;
    }

private:
    QString m_setFile, m_scratch;
};

TEST(ReportedBillDurability, ThePrintedNumberNamesABillAlreadyInTheFile)
{
    QTemporaryDir home;
    db::schema::layoutAppDir(home.path() + QLatin1Char('/'));
    const ScopedEnv config("KORVELTA_CONFIG_DIR", home.filePath(QStringLiteral("config")).toUtf8());
    const ScopedEnv password("KORVELTA_PASSWORD", QByteArray());
    const auto file = [&](const QString& name, const QByteArray& content) { return writeInputFile(home.path(), name, content); };
    const auto ok = [&](const QStringList& args) {
        const CliResult r = runCliWith(nullptr, QStringList{"--home", home.path()} + args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
    };
    ok({"classes", "add", "goods", "饮料"});
    ok({"classes", "add", "partners", "供应商"});
    ok({"classes", "add", "employees", "业务部"});
    ok({"warehouses", "add", file("w.json", R"({"CKName":"一号仓库","CKMan":"赵六","CKLinkMan":"赵六","CKPhone":"1","CKAddr":"杭州","IsDefault":1})")});
    ok({"employees", "add", file("e.json", R"({"EmpName":"王小明","ClassName":"业务部","IsDefault":1})")});
    ok({"goods", "add", file("g.csv", "SpName,SpDw,SpPrice,SpOutPrice,ClassName\n矿泉水,瓶,1.2,2.5,饮料\n可乐,瓶,2,3.5,饮料\n")});
    ok({"partners", "add", file("p.json", R"({"CusName":"杭州供应商","ClassName":"供应商"})")});
    const QString bills = file("b.json", R"({"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00001","SpQty":10}]}
{"kind":"CKJH","UnitCode":"K00001","lines":[{"SpCode":"S00002","SpQty":5},{"SpCode":"S00001","SpQty":1}]})");

    const QString setFile = home.filePath(QStringLiteral("data/") + QString::fromUtf8(db::schema::kDefaultAccountSet) + QStringLiteral(".db"));
    FileProbe probe(setFile, home.filePath(QStringLiteral("copy.db")));
    QString err;
    QTextStream out(&probe), errStream(&err);
    cli::CliIo io{out, errStream, [] { return QByteArray(); }};
    for (const QStringList& args : {QStringList{"bill", "create", bills}, QStringList{"bill", "create", bills, "--audit"}}) {
        EXPECT_EQ(cli::runCli(QStringList{"korvelta-cli", "--home", home.path()} + args, io), 0) << err.toStdString();
        out.flush();
    }
    EXPECT_TRUE(probe.missing.isEmpty()) << "printed before the file held them: " << probe.missing.join(' ').toStdString();
}

} // namespace
