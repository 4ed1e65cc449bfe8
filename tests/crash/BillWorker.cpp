// A client that keeps saving, auditing, cancelling and deleting trade bills until it is
// killed: the kill -9 test starts it against its account set and stops it at random
// moments. Arguments: sqlite <file> | postgresql <database>, then the application directory.
// PostgreSQL is reached as the tests reach it (KORVELTA_TEST_PG).

#include "DbFixture.h"
#include "bills/BillKind.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "session/Tdm.h"

#include <QCoreApplication>
#include <cstdio>
#include <random>
#include <unistd.h>

using namespace kv;

namespace {

bills::Bill tradeBill(const bills::BillKind& kind, std::mt19937& rng)
{
    bills::Bill b;
    const bool purchase = kind.code == QLatin1String("CKJH");
    b.header = {{kind.personColumn, QStringLiteral("王五")},
                {"UnitCode", purchase ? "K00001" : "K00002"},
                {"TheUnit", purchase ? QStringLiteral("甲供应商") : QStringLiteral("乙客户")},
                {"CKid", 1},
                {"dDate", QDate(2015, 3, 10)}};
    // Three lines every time: a bill with another number of lines is a torn one.
    int sh = 0;
    for (const char* code : {"S00001", "S00002", "S00003"}) {
        const Currency qty = Currency::fromInt(1 + int(rng() % 5));
        const Currency price = Currency::fromInt(10);
        bills::BillLine l;
        l.SH = ++sh;
        l.values = {{"SpCode", code}, {"SpName", QStringLiteral("商品") + QString::fromLatin1(code)},
                    {"SpQty", QVariant::fromValue(qty)}, {"SpPrice", QVariant::fromValue(price)},
                    {"JK", QVariant::fromValue(Currency::fromInt(1))}, {"JKPrice", QVariant::fromValue(price)},
                    {"SpMoney", QVariant::fromValue(qty * price)}};
        b.lines.append(l);
    }
    return b;
}

QString anyBill(db::Database& db, const bills::BillKind& kind, bool audited, std::mt19937& rng)
{
    const auto rows = db.rows(QStringLiteral("SELECT BillCode FROM %1 WHERE IsSH=%2 ORDER BY BillCode")
                                  .arg(kind.code, audited ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    return rows.isEmpty() ? QString() : rows[int(rng() % rows.size())].text(QStringLiteral("BillCode"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    const QString appDir = args[3] + QLatin1Char('/');
    Tdm tdm(appDir, appDir + QStringLiteral("cred/credentials.ini"));
    if (args[1] == QLatin1String("sqlite")) {
        tdm.setConnection(db::Database::openSqlite(args[2]));
    } else {
        db::PgOptions o = *test::testServer();
        o.database = args[2];
        tdm.setConnection(db::Database::openPostgres(o));
    }
    tdm.currentOperator = {QStringLiteral("admin"), QStringLiteral("压力测试")};
    db::Database& db = tdm.con();
    std::mt19937 rng(unsigned(::getpid()));
    const bills::BillKind* kinds[] = {&bills::billKind(QStringLiteral("CKJH")), &bills::billKind(QStringLiteral("SXCH"))};
    for (long i = 0;; ++i) {
        const bills::BillKind& kind = *kinds[rng() % 2];
        try {
            switch (rng() % 5) {
            case 0: { // saved and audited in one unit, as the command line does
                db::Transaction tx(db);
                const bills::SaveResult saved = bills::saveNewBill(tdm, kind, tradeBill(kind, rng));
                bills::auditBill(db, kind, saved.billCode, QStringLiteral("压力测试"));
                tx.commit();
                break;
            }
            case 1: bills::saveNewBill(tdm, kind, tradeBill(kind, rng)); break;
            case 2:
                if (const QString c = anyBill(db, kind, false, rng); !c.isEmpty()) bills::auditBill(db, kind, c, QStringLiteral("压力测试"));
                break;
            case 3:
                if (const QString c = anyBill(db, kind, true, rng); !c.isEmpty()) bills::cancelAudit(db, kind, c, QStringLiteral("压力测试"));
                break;
            case 4:
                if (const QString c = anyBill(db, kind, false, rng); !c.isEmpty()) bills::deleteBill(db, kind, c, QStringLiteral("压力测试"));
                break;
            }
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        }
        // The test waits for the first lines before it starts killing.
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
