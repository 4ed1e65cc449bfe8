// The counter's shifts from the command line, on both engines: listed with their figures,
// and each hand-over report as the counter kept it.

#include "CliRun.h"
#include "DbFixture.h"
#include "OperatorRights.h"
#include "app/AppContext.h"
#include "bills/counter/CounterShift.h"
#include "cli/Session.h"
#include "common/PasswordHash.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Fixture with one audited sale SX.1 of 30 and one open shift for admin, holding a counter sale
// paid 20 in cash and 10 by wechat, with 50 tendered and 20 given back.
class CounterCommandsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Returns before any row is inserted when the base set-up skipped or failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
        db().exec("INSERT INTO SXCH (BillCode, dDate, IsSH, BillMoney, NotGetMoney, GetedMoney) VALUES ('SX.1', :d, TRUE, 30, 0, 30)",
                  {{"d", QDate(2026, 12, 13)}});
        db().exec("INSERT INTO ZlCounterShift (UserCode, UserName, OpenTime) VALUES ('admin', '超级管理员', :t)",
                  {{"t", QDateTime(QDate(2026, 12, 13), QTime(9, 0))}});
        // Only one shift is inserted, so the largest ID is the one the table just assigned it.
        m_shift = db().scalar("SELECT MAX(ID) FROM ZlCounterShift").toInt();
        db().exec("INSERT INTO ZlCounterSale (ShiftID, BillCode, IsReturn, BillMoney, PayCash, PayWechat, PayAlipay, PayCard, "
                  "Tendered, ChangeMoney, dDate) VALUES (:s, 'SX.1', FALSE, 30, 20, 10, 0, 0, 50, 20, :t)",
                  {{"s", m_shift}, {"t", QDateTime(QDate(2026, 12, 13), QTime(9, 5))}});
    }
    CliResult run(const QStringList& args) { return runCliWith(m_tdm.get(), args); }

    int m_shift = 0;
    // Fixes the current time at 18:00 on the sale's day, which becomes the shift's close time in
    // the listing.
    app::ScopedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(18, 0, 0))};
};

TEST_P(CounterCommandsTest, ShiftsAndTheirReportsAsTheCounterKeptThem)
{
    const CliResult list = run({"counter", "shifts"});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    // One sale of 30 with no returns; the expected cash is only the 20 paid in cash, and the
    // counted column stays empty while the shift is open.
    EXPECT_EQ(list.out, QStringLiteral("ID,Cashier,Opened,Closed,Sales,SalesMoney,Returns,ReturnsMoney,ExpectedCash,CountedCash\n"
                                       "%1,超级管理员,2026-12-13 09:00:00,,1,30,0,0,20,\n").arg(m_shift));
    // The shift opened on the 13th falls before the start date, leaving only the header line.
    EXPECT_EQ(run({"counter", "shifts", "--from", "2026-12-14"}).out.count('\n'), 1);

    const QString open = run({"counter", "shift", QString::number(m_shift)}).out;
    EXPECT_TRUE(open.contains(QStringLiteral("交班报表（X）"))) << open.toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("应有现金：                 20.00\n")));

    bills::ShiftReport z;
    // Closes the shift with 18 counted against the 20 expected.
    ASSERT_TRUE(bills::closeCounterShift(*m_tdm, m_shift, *Currency::parse("18"), bills::CounterSetup::fromSettings(m_tdm->settings), &z).isOk());
    // What was kept at the hand-over, whatever happens to the bills later.
    db().exec("DELETE FROM SXCH");
    const QString closed = run({"counter", "shift", QString::number(m_shift)}).out;
    EXPECT_TRUE(closed.contains(QStringLiteral("交班报表（Z）"))) << closed.toStdString();
    EXPECT_TRUE(closed.contains(QStringLiteral("实点现金：                 18.00\n")));
    // 18 counted minus 20 expected gives -2.00.
    EXPECT_TRUE(closed.contains(QStringLiteral("现金差额：                 -2.00\n")));
    // After the bills are deleted the list's figures read zero, while the counted 18 and the 18:00
    // close stay on the shift.
    EXPECT_TRUE(run({"counter", "shifts"}).out.contains(QStringLiteral("2026-12-13 18:00:00,0,0,0,0,0,18")));

    EXPECT_EQ(run({"counter", "shift", "999"}).err, QStringLiteral("没有编号为 999 的班次。\n"));
    // An ID that is not a number is a usage error (2), unlike an unknown number, which gets a
    // message.
    EXPECT_EQ(run({"counter", "shift", "x"}).code, 2);
}

TEST_P(CounterCommandsTest, TheCounterRightGuardsThem)
{
    db().exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState) VALUES ('clerk', '店员', :p, 1)"),
              {{QStringLiteral("p"), hashPassword(QStringLiteral("pw1"))}});
    // The clerk holds a stock right but not the counter one, so the command is refused with exit
    // 3.
    grantRights(db(), QStringLiteral("clerk"), {QStringLiteral("mmViewStock")});
    const QString pw = writeInputFile(m_dir.path(), QStringLiteral("pw"), "pw1\n");
    const CliResult r = run({"--user", "clerk", "--password-file", pw, "counter", "shifts"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, cli::kNoRightText + QLatin1Char('\n'));
}

INSTANTIATE_ON_BOTH_ENGINES(CounterCommandsTest);

} // namespace
