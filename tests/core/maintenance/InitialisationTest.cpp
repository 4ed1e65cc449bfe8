// Initialisation empties the ticked tables together, after a backup, refuses to orphan
// records that stay, and leaves the balances and stock that the remaining bills explain.

#include "DbFixture.h"

#include "maintenance/BalanceRebuild.h"
#include "maintenance/Initialisation.h"
#include "maintenance/KeptBooks.h"
#include "money/BankBalances.h"
#include "app/AppContext.h"
#include "warehouse/StockRebuild.h"

#include <QDir>
#include <QFile>

using namespace kv;

namespace {

class InitialisationTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        m_tdm->currentAccountSet = QStringLiteral("分店");
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
        // One of everything: a purchase of 10 and a sale of 2 (both audited), the sale half
        // received and the purchase paid through account 1, an advance of 20, an income
        // of 5; the bank and stock figures stored wrong on purpose.
        for (const char* sql : {
                 "INSERT INTO ZlSpClass (ClassName) VALUES ('饮料')",
                 "INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES ('S1', '矿泉水', 1)",
                 "INSERT INTO ZlCustom (CusCode, CusName, YsMoney) VALUES ('K1', '娃哈哈', 0)",
                 "INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')",
                 "INSERT INTO ZlBank (BankName, BankMoney, BankInitMoney) VALUES ('工行', 999, 1000)",
                 "INSERT INTO CKJH (BillCode, UnitCode, CKid, BillMoney, GetedMoney, NotGetMoney, IsSH) VALUES ('JH1', 'K1', 1, 100, 100, 0, TRUE)",
                 "INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpQty, SpMoney) VALUES ('JH1', 1, 'S1', 10, 100)",
                 "INSERT INTO SXCH (BillCode, UnitCode, CKid, BillMoney, GetedMoney, NotGetMoney, IsSH) VALUES ('SX1', 'K1', 1, 50, 30, 0, TRUE)",
                 "INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpQty, SpMoney) VALUES ('SX1', 1, 'S1', 2, 50)",
                 "INSERT INTO SXSK (BillCode, UnitCode, BankID, GetedMoney, IsSH, IFYS) VALUES ('SK1', 'K1', 1, 30, TRUE, FALSE)",
                 "INSERT INTO SXSK_2 (BillCode, SH, BusBillCode, BillType, ThisGet) VALUES ('SK1', 1, 'SX1', '销售出货单', 30)",
                 "INSERT INTO JHFK (BillCode, UnitCode, BankID, GetedMoney, IsSH, IFYF) VALUES ('FK1', 'K1', 1, 100, TRUE, FALSE)",
                 "INSERT INTO JHFK_2 (BillCode, SH, BusBillCode, BillType, ThisGet) VALUES ('FK1', 1, 'JH1', '采购入库单', 100)",
                 "INSERT INTO YSYFMoney (BillCode, CusCode, BillType, yyMoney, BankID, ISSH) VALUES ('YS1', 'K1', 1, 20, 1, TRUE)",
                 "INSERT INTO SRDJ (BillCode, BankID, BillMoney, IsSH) VALUES ('SR1', 1, 5, TRUE)",
                 "INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S1', 3, 0, 0)",
             })
            db().exec(QString::fromUtf8(sql));
    }
    RuleResult init(const QStringList& tables) { return admin::initialiseAccountSet(*m_tdm, tables, {"init"}, &m_outcome); }
    // A new account set with the same rows, for the next case of a table.
    void fresh()
    {
        TearDown();
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(m_dir.filePath(QStringLiteral("test.db") + QLatin1String(suffix)));
        SetUp();
    }
    QString money(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toString(); }
    double number(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toDouble(); }
    int count(const QString& table) { return db().scalar("SELECT COUNT(*) FROM " + table).toInt(); }

    const app::ScopedClock m_clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0))};
    admin::InitOutcome m_outcome;
};

TEST_P(InitialisationTest, AsksFirstThenWantsATickedRow)
{
    EXPECT_EQ(admin::initialiseAccountSet(*m_tdm, {}, {}).key, "init");
    EXPECT_EQ(admin::initialiseAccountSet(*m_tdm, {}, {"init"}).message, "至少要选中列表中的一个项目。");
    EXPECT_TRUE(admin::initialiseAccountSet(*m_tdm, {"ZlUserInfo"}, {"init"}).refused());
    EXPECT_EQ(count("ZlUserInfo"), 1);
    EXPECT_EQ(admin::initialisationRows().size(), 30);
}

TEST_P(InitialisationTest, WhatRemainsIsConsistentWithTheBillsLeft)
{
    struct Case {
        QStringList tables;
        double bank, ys, soldSettled, boughtSettled, stock;
    };
    // The bank: +30 receipt, −100 payment, +20 advance, +5 income, as the bills explain it
    // before the run; what the emptied bills explained is carried over as opening records.
    const QList<Case> cases{
        {{"SXSK", "JHFK"}, -45, 20, 0, 0, 8},
        {{"YSYFMoney"}, -45, 20, 30, 100, 8},
        {{"SRDJ", "StockInfo"}, -45, 20, 30, 100, 8},
        {{"CKJH"}, -45, 20, 30, 0, 8},
    };
    for (const Case& c : cases) {
        fresh();
        ASSERT_TRUE(init(c.tables).isOk()) << c.tables.join(',').toStdString();
        const std::string what = c.tables.join(',').toStdString();
        EXPECT_EQ(number("SELECT BankMoney FROM ZlBank"), c.bank) << what;
        EXPECT_EQ(number("SELECT BankInitMoney FROM ZlBank"), 1000) << what;
        EXPECT_EQ(number("SELECT YsMoney FROM ZlCustom"), c.ys) << what;
        EXPECT_EQ(number("SELECT COALESCE(MAX(GetedMoney), 0) FROM SXCH"), c.soldSettled) << what;
        EXPECT_EQ(number("SELECT COALESCE(MAX(GetedMoney), 0) FROM CKJH"), c.boughtSettled) << what;
        EXPECT_EQ(number("SELECT SpCount FROM StockInfo WHERE SpCode = 'S1'"), c.stock) << what;
        // The emptied bills are gone; opening records may take their place.
        for (const QString& t : c.tables)
            if (t != "StockInfo")
                EXPECT_FALSE(db().exists("SELECT 1 FROM " + t + " WHERE BillCode IN ('JH1', 'SX1', 'SK1', 'FK1', 'YS1', 'SR1')")) << t.toStdString();
        // Nothing is left for the stock rebuild to repair.
        EXPECT_EQ(warehouse::rebuildStockCounts(db(), "x").rowsChanged, 0) << what;
    }
}

// Emptying bills keeps what was not ticked: the stock rows, the partners' advance balances
// and the bank balances keep the figures the bills explained, now explained by audited
// opening records, so that "核算库存", "核算成本" and "更新余额" find nothing to change.
TEST_P(InitialisationTest, KeptStockAndBalancesStayAndTheRebuildsAgree)
{
    const QList<QStringList> cases{
        {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "KCPD", "CKDB"},
        {"SXSK", "JHFK", "YSYFMoney", "SRDJ", "ZCDJ"},
        {"CKJH", "SXCH", "SXSK", "JHFK", "YSYFMoney", "SRDJ"},
    };
    for (const QStringList& tables : cases) {
        const std::string what = tables.join(',').toStdString();
        fresh();
        ASSERT_TRUE(init(tables).isOk()) << what;
        const auto books = [this] {
            QStringList out;
            for (const char* sql : {"SELECT SpCount FROM StockInfo", "SELECT SpMoney FROM StockInfo", "SELECT SpCosQty FROM StockInfo",
                                    "SELECT YsMoney FROM ZlCustom", "SELECT BankMoney FROM ZlBank"})
                out << QString::number(number(sql));
            return out.join(' ');
        };
        EXPECT_EQ(number("SELECT SpCount FROM StockInfo"), 8) << what;
        EXPECT_EQ(number("SELECT SpMoney FROM StockInfo"), 100) << what;
        EXPECT_EQ(number("SELECT SpCosQty FROM StockInfo"), 10) << what;
        EXPECT_EQ(number("SELECT YsMoney FROM ZlCustom"), 20) << what;
        EXPECT_EQ(number("SELECT BankMoney FROM ZlBank"), -45) << what;
        const QString after = books();
        EXPECT_EQ(warehouse::rebuildStockCounts(db(), "x").rowsChanged, 0) << what;
        EXPECT_EQ(warehouse::rebuildStockCost(db(), "x").rowsChanged, 0) << what;
        EXPECT_EQ(money::rebuildBankMoney(db(), "x"), 0) << what;
        admin::rebuildAdvanceBalances(db());
        EXPECT_EQ(books(), after) << what;
        // The opening records are audited and say what they are.
        const QString note = QString::fromUtf8(admin::kOpeningNote);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SPRK WHERE RKNote = :s AND IsSH = TRUE", {{"s", note}}).toInt(),
                  tables.contains("CKJH") ? 1 : 0) << what;
    }
}

TEST_P(InitialisationTest, EmptiesBillsWithTheirLinesAfterABackupAndLogsIt)
{
    const QStringList bills{"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "KCPD", "CKDB", "SRDJ", "ZCDJ", "SXSK", "JHFK", "YSYFMoney"};
    ASSERT_TRUE(init(bills).isOk());
    for (const char* t : {"CKJH_2", "SXCH_2", "SXSK_2", "JHFK_2", "CKJH"}) EXPECT_EQ(count(t), 0) << t;
    // The kept stock and balances stay, explained by opening records alone.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM YSYFMoney WHERE yyNote <> :s", {{"s", QString::fromUtf8(admin::kOpeningNote)}}).toInt(), 0);
    EXPECT_EQ(number("SELECT BankMoney FROM ZlBank"), -45);
    EXPECT_EQ(number("SELECT SpCount FROM StockInfo"), 8);
    EXPECT_EQ(count("ZlSpInfo"), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '系统初始化：清空 %'").toInt(), 1);
    if (engine() == db::Engine::SQLite) {
        ASSERT_TRUE(QFile::exists(m_outcome.backup));
        EXPECT_EQ(db::Database::openSqlite(m_outcome.backup)->scalar("SELECT COUNT(*) FROM CKJH_2").toInt(), 1);
    } else {
        EXPECT_TRUE(m_outcome.backup.isEmpty());
    }
}

TEST_P(InitialisationTest, RecordsStillInUseRefuseTheWholeRun)
{
    const QList<std::pair<QStringList, QString>> refused{
        {{"ZlSpInfo", "StockInfo"}, "商品资料表"},          // the bills' lines name the goods
        {{"ZlSpClass"}, "商品分类表"},                       // the goods name their class
        {{"ZlCkInfo", "StockInfo", "SXCH", "SXTH", "CKTH"}, "仓库信息表"}, // the purchase stays
        {{"ZlCustom", "CKJH", "SXCH"}, "往来单位表"},        // receipts, payments and the advance stay
        {{"ZlBank", "SXSK", "JHFK", "SRDJ"}, "银行帐户信息表"}, // the advance bill stays
    };
    for (const auto& [tables, says] : refused) {
        const RuleResult r = init(tables);
        EXPECT_TRUE(r.refused()) << tables.join(',').toStdString();
        EXPECT_TRUE(r.message.contains(says)) << r.message.toStdString();
        EXPECT_EQ(count("StockInfo") + count("SXCH") + count("ZlSpInfo") + count("ZlBank"), 4) << tables.join(',').toStdString();
    }
    EXPECT_EQ(QDir(m_dir.filePath("Backup")).entryList(QDir::Files).size(), 0) << "no copy kept of a run that did nothing";
    ASSERT_TRUE(init({"ZlSpInfo", "ZlSpClass", "StockInfo", "CKJH", "SXCH"}).isOk());
    EXPECT_EQ(count("ZlSpInfo") + count("ZlSpClass"), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(InitialisationTest);

} // namespace
