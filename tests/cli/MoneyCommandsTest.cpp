// The money commands in process on both engines: receipts, income and expense through
// "bill", advances and opening balances from records, the bank accounts and what partners
// owe; refusals name the document and write nothing.

#include "CliRun.h"
#include "DbFixture.h"
#include "app/AppContext.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Seeds each test with one bank account (balance 0, opening 100), customer K00001, employee 王五,
// fee class 房租 and an audited sale to K00001 of 1000 with nothing settled; the receipts in both
// tests settle against that sale.
class MoneyCommandsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup has skipped the test there is nothing to seed, so the inserts must
        // not run.
        if (IsSkipped()) return;
        auto& d = db();
        d.exec("INSERT INTO ZlBank (BankName, BankCode, BankMoney, BankInitMoney) VALUES ('工商银行', '6222-01', 0, 100)");
        d.exec("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00001', '甲客户', 0, 0)");
        d.exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E00001', '王五')");
        d.exec("INSERT INTO ZlFeeClass (FeeName) VALUES ('房租')");
        // The sale goes in already audited (IsSH TRUE) with BillMoney 1000 and GetedMoney 0;
        // receipts are checked against these, and the refusal test expects GetedMoney to stay 0.
        d.exec("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH) "
               "VALUES ('SX.20260301-00001', :d, 'K00001', '甲客户', 1000, 0, 0, TRUE)",
               {{"d", QDate(2026, 3, 1)}});
    }

    // Runs the command line in process against the fixture's session; the optional bytes are the
    // standard input that the "-" argument reads.
    CliResult run(const QStringList& args, const QByteArray& in = {}) { return runCliWith(m_tdm.get(), args, in); }
    // Expects exit code 0, naming the command and its stderr when it is not, and returns stdout
    // trimmed so a printed bill number compares without its newline.
    QString ok(const QStringList& args, const QByteArray& in = {})
    {
        const CliResult r = run(args, in);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        return r.out.trimmed();
    }

    // Fixes the clock at 2026-03-12 09:30, so the first document of each kind is numbered with
    // 20260312 and 00001, as the expected codes show.
    app::ScopedClock m_clock{QDateTime(QDate(2026, 3, 12), QTime(9, 30, 0))};
};

TEST_P(MoneyCommandsTest, AdvanceReceiptExpenseAndBalances)
{
    const QString rs = ok({"advance", "create", "-", "--audit"},
                          R"({"BillType":"1","BankID":"1","yyMan":"王五","CusCode":"K00001","yyMoney":"300"})");
    EXPECT_EQ(rs, "RS.20260312-00001");
    const QString sk = ok({"bill", "create", "-", "--audit"},
                          R"({"kind":"SXSK","SKMan":"王五","UnitCode":"K00001","BankID":1,"IFYS":true,
                              "lines":[{"BusBillCode":"SX.20260301-00001","ThisGet":"300"}]})");
    EXPECT_EQ(sk, "SK.20260312-00001");
    const QString zc = ok({"bill", "create", "-", "--audit"},
                          R"({"kind":"ZCDJ","ZCMan":"王五","BankID":1,"lines":[{"FeeName":"房租","FeeMoney":"50"}]})");
    EXPECT_EQ(zc, "ZC.20260312-00001");
    EXPECT_TRUE(ok({"bill", "show", sk}).contains("\"ThisGet\":300"));

    // Bank 250 is the advance's 300 less the expense's 50; the receipt, paid from the advance
    // (IFYS), moves no bank money, and BMoney 350 adds the opening 100. Receivable 700 is 1000
    // less the 300 settled, and YsMoney is 0 because the receipt used the whole advance.
    EXPECT_EQ(ok({"bank", "balances", "--format", "csv"}), "iID,BankName,BankCode,BankMoney,BankInitMoney,BMoney\n1,工商银行,6222-01,250,100,350");
    EXPECT_EQ(ok({"partners", "balances", "--format", "csv"}), "CusCode,CusName,Receivable,Payable,YsMoney,YfMoney\nK00001,甲客户,700,0,0,0");
    // Trimmed output with two line breaks is a header and two rows, one for each movement of bank
    // money.
    EXPECT_EQ(ok({"bank", "ledger", "--account", "1", "--format", "csv"}).count('\n'), 2);
    // Recomputing from the documents changes no account, so the stored 250 already agreed with
    // them.
    EXPECT_EQ(ok({"bank", "rebuild"}), "更新余额成功：0 个帐户的流动金额有变动。");

    // The advance is spent: its cancel is refused until the receipt is cancelled.
    const CliResult refused = run({"advance", "cancel", rs});
    // Exit code 3 is a refusal by a business rule; every refusal in this file uses it.
    EXPECT_EQ(refused.code, 3);
    EXPECT_TRUE(refused.err.contains("预收款余额已被使用"));
    // The receipt is cancelled first to free the advance, then the advance is cancelled and
    // deleted; with the expense cancelled too, the bank is back to 0.
    ok({"bill", "cancel", sk});
    ok({"advance", "cancel", rs});
    ok({"advance", "delete", rs});
    ok({"bill", "cancel", zc});
    EXPECT_EQ(db().scalar("SELECT BankMoney FROM ZlBank").toInt(), 0);
}

// Bad records are refused with the rule's words and leave nothing stored.
TEST_P(MoneyCommandsTest, BadMoneyRecordsAreRefused)
{
    struct Case {
        QStringList args;
        QByteArray in;
        const char* message;
    };
    // Each case is a command, its standard input and a fragment its stderr must contain; they
    // cover 1000.5 against 1000 due, an unknown sale, a missing account, a zero fee, an unreadable
    // and a negative opening amount, and an audited -5 advance that would take the customer's
    // advance balance below zero.
    const std::vector<Case> cases = {
        {{"advance", "create", "-"}, R"({"BillType":"1","BankID":"1","yyMan":"王五","CusCode":"K00001","yyMoney":"0"})", "请输入本次金额。"},
        {{"advance", "create", "-"}, R"({"BillType":"2","yyMan":"王五","CusCode":"K00001","yyMoney":"5"})", "结算帐户不能为空。"},
        {{"bill", "create", "-", "--audit"},
         R"({"kind":"SXSK","SKMan":"王五","UnitCode":"K00001","BankID":1,"lines":[{"BusBillCode":"SX.20260301-00001","ThisGet":"1000.5"}]})",
         "业务单据【SX.20260301-00001】的已结金额将超出其应结金额，不能结算。"},
        {{"bill", "create", "-"}, R"({"kind":"SXSK","SKMan":"王五","UnitCode":"K00001","BankID":1,"lines":[{"BusBillCode":"SX.20260399-00001","ThisGet":"1"}]})",
         "业务单据【SX.20260399-00001】不存在，不能结算。"},
        {{"bill", "create", "-"}, R"({"kind":"SXSK","SKMan":"王五","UnitCode":"K00001","lines":[{"BusBillCode":"SX.20260301-00001","ThisGet":"1"}]})",
         "请选择收入帐户。"},
        {{"bill", "create", "-"}, R"({"kind":"SRDJ","SRMan":"王五","BankID":1,"lines":[{"FeeName":"房租","FeeMoney":"0"}]})",
         "本次发生的单据金额为0,请正确填好本次金额。"},
        {{"opening", "create", "-"}, R"({"BillType":"1","UnitCode":"K00001","InMan":"王五","BillMoney":"abc"})", "请输入期初金额。"},
        {{"opening", "create", "-"}, R"({"BillType":"1","UnitCode":"K00001","InMan":"王五","BillMoney":"-100"})", "期初金额不能小于零。"},
        {{"advance", "create", "-", "--audit"}, R"({"BillType":"1","BankID":"1","yyMan":"王五","CusCode":"K00001","yyMoney":"-5"})",
         "客户的预收款余额不足，审核后将小于零，不能审核。"},
        // Balances stay within the range: the second of two large advances or incomes is
        // refused, and with it the first.
        {{"advance", "create", "-", "--audit"},
         R"([{"BillType":"1","BankID":"1","yyMan":"王五","CusCode":"K00001","yyMoney":"60000000000"},
             {"BillType":"1","BankID":"1","yyMan":"王五","CusCode":"K00001","yyMoney":"60000000000"}])",
         "往来单位【K00001】的预收预付款余额将超出允许范围"},
        {{"bill", "create", "-", "--audit"},
         R"({"kind":"SRDJ","SRMan":"王五","BankID":1,"lines":[{"FeeName":"房租","FeeMoney":"60000000000"}]}
            {"kind":"SRDJ","SRMan":"王五","BankID":1,"lines":[{"FeeName":"房租","FeeMoney":"60000000000"}]})",
         "银行帐户【1】的余额将超出允许范围"},
        // Two receipts that together settle more than the sale is due: neither is kept.
        {{"bill", "create", "-", "--audit"},
         R"({"kind":"SXSK","SKMan":"王五","UnitCode":"K00001","BankID":1,"lines":[{"BusBillCode":"SX.20260301-00001","ThisGet":"600"}]}
            {"kind":"SXSK","SKMan":"王五","UnitCode":"K00001","BankID":1,"lines":[{"BusBillCode":"SX.20260301-00001","ThisGet":"600"}]})",
         "业务单据【SX.20260301-00001】的已结金额将超出其应结金额，不能结算。"},
    };
    for (const Case& c : cases) {
        const CliResult r = run(c.args, c.in);
        // On failure the expected message and the actual stderr are printed together.
        EXPECT_EQ(r.code, 3) << c.message << " / " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // None of the four document tables holds a row after all refusals, so each batch, the
    // two-document ones included, was kept whole or not at all.
    for (const char* t : {"SXSK", "SRDJ", "YSYFMoney", "ZlInitMoney"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))).toInt(), 0) << t;
    // The balances the refused documents would have moved are still 0: the bank, the customer's
    // advance and the sale's settled amount.
    EXPECT_EQ(db().scalar("SELECT BankMoney FROM ZlBank").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT YsMoney FROM ZlCustom").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT GetedMoney FROM SXCH").toInt(), 0);

    // One opening balance per partner.
    EXPECT_EQ(ok({"opening", "create", "-"}, R"({"BillType":"1","UnitCode":"K00001","InMan":"王五","BillMoney":"80"})"), "YS.20260312-00001");
    // A second opening for the same partner is refused even with another BillType, since the rule
    // counts openings per partner.
    const CliResult dup = run({"opening", "create", "-"}, R"({"BillType":"2","UnitCode":"K00001","InMan":"王五","BillMoney":"8"})");
    EXPECT_EQ(dup.code, 3);
    EXPECT_TRUE(dup.err.contains("此往来单位的期初金额已经录入"));
    // "opening show" prints JSON, so the amount appears as the number 80.
    EXPECT_TRUE(ok({"opening", "show", "YS.20260312-00001"}).contains("\"BillMoney\":80"));
    ok({"opening", "delete", "YS.20260312-00001"});
}

// Runs each TEST_P of this fixture once per database engine.
INSTANTIATE_ON_BOTH_ENGINES(MoneyCommandsTest);

} // namespace
