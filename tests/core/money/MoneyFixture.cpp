/*
 * Seeds the data the money rules need and wraps the bill-store and advance calls the money tests
 * repeat. SetUp runs on the database fixture and adds two accounts, three partners, one fee class
 * and the operator. The helpers write trade rows directly, build and save settlement and fee
 * bills, and save and audit advances. Audits and cancels run as operator 张三. Balances are read
 * back as 4-decimal text, and snapshot joins them all so a test can show that a refused step moved
 * nothing.
 */
#include "MoneyFixture.h"

#include "bills/BillStore.h"
#include "money/AdvanceBills.h"
#include "money/OpenDocuments.h"

namespace kv::test {

using bills::Bill;
using bills::BillLine;

void MoneyTest::SetUp()
{
    DbTest::SetUp();
    // When the base setup skipped the test or failed fatally there is no usable database, so
    // seeding stops here.
    if (IsSkipped() || HasFatalFailure()) return;
    m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
    auto& d = db();
    // Insertion order matters: the tests address these accounts as iID 1 and 2 in bank() and in
    // BankID values.
    d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES ('工商银行', '6222-01', 0, 1000)");
    d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES ('农业银行', '6228-02', 0, 0)");
    d.exec("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00001', '甲客户', 0, 0)");
    d.exec("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00002', '乙客户', 0, 0)");
    d.exec("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00003', '丙供应商', 0, 0)");
    d.exec("INSERT INTO ZlFeeClass (FeeName) VALUES ('房租')");
}

void MoneyTest::document(const char* table, const QString& code, const QString& partner, const char* amount, const char* discount,
                         bool audited)
{
    // The table name is spliced into the SQL text rather than bound, so callers pass only fixed
    // table names. :u fills both UnitCode and TheUnit, and GetedMoney starts at zero so the whole
    // amount is open. In the partner-balance test, 1000 with a 100 discount less a 30 return
    // leaves 870 receivable.
    db().exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                             "VALUES (:c, :d, :u, :u, :m, :n, 0, :sh)")
                  .arg(QString::fromLatin1(table)),
              {{"c", code}, {"d", QDate(2015, 3, 10)}, {"u", partner}, {"m", QVariant::fromValue(*Currency::parse(amount))},
               {"n", QVariant::fromValue(*Currency::parse(discount))}, {"sh", audited}});
}

Bill MoneyTest::settleBill(const bills::BillKind& kind, const QString& partner, int bankId, bool fromAdvance, QList<LineSpec> lines)
{
    Bill b;
    b.header = {{kind.personColumn, QStringLiteral("王五")}, {"UnitCode", partner}, {"TheUnit", partner}, {"dDate", QDate(2015, 3, 12)},
                {"BankID", bankId}, {"BankName", QStringLiteral("工商银行")}, {kind.advanceFlagColumn, fromAdvance}};
    // Line numbers run from 1 in the order the specs are given, and each line's BillType comes
    // from its document's code.
    int sh = 0;
    for (const LineSpec& l : lines)
        b.lines.append(BillLine{++sh, {{"BusBillCode", l.document}, {"BillType", money::settledTypeOf(l.document)},
                                       {"ThisGet", QString::fromLatin1(l.amount)}}});
    return b;
}

bills::SaveResult MoneyTest::saveSettle(const bills::BillKind& kind, const QString& partner, int bankId, bool fromAdvance,
                                        QList<LineSpec> lines)
{
    // Goes through the normal save path, so numbering and the kind's checks apply as for a bill
    // from the window.
    return bills::saveNewBill(*m_tdm, kind, settleBill(kind, partner, bankId, fromAdvance, std::move(lines)));
}

QString MoneyTest::saveFee(const bills::BillKind& kind, int bankId, const char* amount)
{
    Bill b;
    b.header = {{kind.personColumn, QStringLiteral("王五")}, {"dDate", QDate(2015, 3, 12)}, {"BankID", bankId}};
    b.lines = {BillLine{1, {{"FeeName", QStringLiteral("房租")}, {"FeeMoney", QString::fromLatin1(amount)}}}};
    return bills::saveNewBill(*m_tdm, kind, b).billCode;
}

QString MoneyTest::advance(int type, const QString& partner, int bankId, const char* amount)
{
    money::AdvanceInput in;
    in.BillType = type;
    in.BankID = bankId;
    in.yyMan = QStringLiteral("王五");
    in.CusCode = partner;
    in.amount = QString::fromLatin1(amount);
    // The save and the audit are each only EXPECTed, so a refusal is reported with its message
    // while the test still gets the code back.
    const money::MoneySave saved = money::saveAdvance(*m_tdm, in, true);
    EXPECT_TRUE(saved.result.isOk()) << saved.result.message.toStdString();
    const RuleResult audited = money::auditAdvance(db(), saved.billCode, QStringLiteral("张三"));
    EXPECT_TRUE(audited.isOk()) << audited.message.toStdString();
    return saved.billCode;
}

bills::Outcome MoneyTest::audit(const bills::BillKind& kind, const QString& code, bills::BalanceRefusal* why)
{
    // When why is given, a balance refusal's reason and the offending code are written into it for
    // the test to inspect.
    return bills::auditBill(db(), kind, code, QStringLiteral("张三"), {false, nullptr, why});
}

bills::Outcome MoneyTest::cancel(const bills::BillKind& kind, const QString& code, bills::BalanceRefusal* why)
{
    return bills::cancelAudit(db(), kind, code, QStringLiteral("张三"), {false, nullptr, why});
}

namespace {
QString moneyText(const QVariant& v) { return Currency::fromVariant(v).toSqlText(); }
} // namespace

QString MoneyTest::bank(int id) { return moneyText(db().scalar("SELECT BankMoney FROM ZlBank WHERE iID=:i", {{"i", id}})); }

QString MoneyTest::geted(const char* table, const QString& code)
{
    return moneyText(db().scalar(QStringLiteral("SELECT GetedMoney FROM %1 WHERE BillCode=:c").arg(QString::fromLatin1(table)), {{"c", code}}));
}

QString MoneyTest::ys(const QString& partner) { return moneyText(db().scalar("SELECT YsMoney FROM ZlCustom WHERE CusCode=:c", {{"c", partner}})); }
QString MoneyTest::yf(const QString& partner) { return moneyText(db().scalar("SELECT YfMoney FROM ZlCustom WHERE CusCode=:c", {{"c", partner}})); }

QString MoneyTest::snapshot()
{
    QStringList out;
    // Every query sorts by its key, so two snapshots of unchanged data give identical text and
    // compare with a plain equality.
    for (const auto& r : db().rows("SELECT iID, BankMoney FROM ZlBank ORDER BY iID"))
        out << QStringLiteral("bank%1=%2").arg(r.integer("iID")).arg(r.money("BankMoney").toSqlText());
    for (const auto& r : db().rows("SELECT CusCode, YsMoney, YfMoney FROM ZlCustom ORDER BY CusCode"))
        out << QStringLiteral("%1=%2/%3").arg(r.text("CusCode"), r.money("YsMoney").toSqlText(), r.money("YfMoney").toSqlText());
    // Only GetedMoney is taken from the trade tables and opening balances, since that is the
    // column settlement moves.
    for (const char* t : {"SXCH", "SXTH", "CKJH", "CKTH", "ZlInitMoney"})
        for (const auto& r : db().rows(QStringLiteral("SELECT BillCode, GetedMoney FROM %1 ORDER BY BillCode").arg(QString::fromLatin1(t))))
            out << r.text("BillCode") + QLatin1Char('=') + r.money("GetedMoney").toSqlText();
    return out.join(QLatin1Char(' '));
}

} // namespace kv::test
