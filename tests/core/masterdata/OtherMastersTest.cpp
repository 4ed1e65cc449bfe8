/*
 * Tests the employee, warehouse, fee item and bank account rules on both database engines. Each
 * record check stops at the first failing field with its message and field name, and records are
 * saved through the same functions the dialogs use. A delete is refused while bills, transfers or
 * stock refer to the record; otherwise it asks once and then passes with kAskDelete. The warehouse
 * tests also follow the default written to the settings: it changes only after a commit, and a
 * settings write that fails after the commit is reported as AfterCommitFailure while the record
 * stays saved.
 */
#include "db/AfterCommitFailure.h"
#include "masterdata/BankAccounts.h"
#include "masterdata/CodeChange.h"
#include "masterdata/Employees.h"
#include "masterdata/FeeItems.h"
#include "masterdata/Warehouses.h"

#include "MasterDataFixture.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>

using namespace kv;
using namespace kv::masterdata;
using kv::test::U;

namespace {

class EmployeeTest : public test::MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Every employee in this suite is filed under this single class.
        m_staff = addClass(QStringLiteral("ZlEmployeeClass"), U("销售部"));
    }

    // Builds a valid employee, so each check case only has to spoil one field.
    EmployeeInput employee(const QString& code, const QString& name)
    {
        EmployeeInput in;
        in.EmpCode = code;
        in.EmpName = name;
        in.EmpInDate = QDate(2011, 1, 1);
        in.ClassText = classText(m_staff, U("销售部"));
        return in;
    }

    // Asserts that the Add check passes before saving, so a fixture that no longer passes the
    // check shows up here rather than as a bad saved record.
    QString save(EmployeeInput in)
    {
        EXPECT_TRUE(test::passed(checkEmployee(*m_tdm, in, Mode::Add)));
        return saveNewEmployee(*m_tdm, in);
    }

    int m_staff = 0;
};

TEST_P(EmployeeTest, TheDefaultHandlerIsSetAtOnceAndNeverCleared)
{
    EmployeeInput in = employee(QStringLiteral("E1"), U("张三"));
    // Saving with makeDefault writes the name straight into the settings as the default handler;
    // the short code ZS comes from the initials of 张三.
    in.makeDefault = true;
    save(in);
    EXPECT_EQ(m_tdm->settings.defaultEmployee(), U("张三"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT IMCode FROM ZlEmployee")).toString(), QStringLiteral("ZS"));

    EmployeeInput loaded = *loadEmployee(*m_tdm, QStringLiteral("E1"));
    EXPECT_TRUE(loaded.makeDefault);
    EXPECT_EQ(loaded.EmpInDate, QDate(2011, 1, 1));
    // Clearing makeDefault on an edit leaves the default setting as it was, as the next check
    // shows.
    loaded.makeDefault = false;
    loaded.EmpPhone = QStringLiteral("139");
    saveEditedEmployee(*m_tdm, loaded);
    EXPECT_EQ(m_tdm->settings.defaultEmployee(), U("张三"));
}

TEST_P(EmployeeTest, ChecksStopAtTheFirstFailureWithItsMessageAndField)
{
    save(employee(QStringLiteral("E1"), U("张三")));
    // Each case spoils one field of an otherwise valid E2. Because checks stop at the first
    // failure, a case only sees its own message while every field checked before it is valid;
    // "number taken" relies on E1 saved above.
    const QList<test::CheckCase<EmployeeInput>> cases = {
        {"blank number", [](EmployeeInput& e) { e.EmpCode.clear(); }, U("工号不能为空。"), "EmpCode"},
        {"blank name", [](EmployeeInput& e) { e.EmpName.clear(); }, U("姓名不能为空。"), "EmpName"},
        {"blank sex", [](EmployeeInput& e) { e.EmpSex.clear(); }, U("请选择性别。"), "EmpSex"},
        {"blank class", [](EmployeeInput& e) { e.ClassText.clear(); }, U("请选择所属分类。"), "ClassID"},
        {"blank state", [](EmployeeInput& e) { e.EmpState.clear(); }, U("请选择职员状态。"), "EmpState"},
        {"number taken", [](EmployeeInput& e) { e.EmpCode = QStringLiteral("E1"); }, U("系统已存在相同的工号。"), "EmpCode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input on each pass, so the change from one case never carries into the next.
        EmployeeInput in = employee(QStringLiteral("E2"), U("李四"));
        c.change(in);
        test::expectStop(checkEmployee(*m_tdm, in, Mode::Add), c);
    }
}

TEST_P(EmployeeTest, AHandlerOfAPurchaseBillStaysOneOfAStockInBillGoes)
{
    save(employee(QStringLiteral("E1"), U("张三")));
    const QString used = U("该人事资料已经开始使用，不能删除，如不使用请修改为离职状态。");
    // For each bill table and its handler column, a header naming 张三 blocks deletion even with
    // kAskDelete. The table is emptied afterwards so that only one use exists at a time.
    for (auto [table, column] : {std::pair{"CKJH", "JhMan"}, {"CKTH", "ThMan"}, {"SXCH", "SXMan"}, {"SXTH", "SXMan"},
                                 {"JHFK", "FKMan"}, {"SXSK", "SKMan"}}) {
        SCOPED_TRACE(table);
        addHeader(QString::fromLatin1(table), QStringLiteral("X.1"), QString::fromLatin1(column), U("张三"));
        EXPECT_EQ(deleteEmployee(db(), QStringLiteral("E1"), U("张三"), {kAskDelete}).message, used);
        db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    // A header in SPRK naming the handler does not block: deletion asks first and then removes the
    // employee.
    addHeader(QStringLiteral("SPRK"), QStringLiteral("RK.1"), QStringLiteral("RKMan"), U("张三"));
    EXPECT_EQ(deleteEmployee(db(), QStringLiteral("E1"), U("张三")).message, U("是否真的要删除该人事资料。"));
    EXPECT_TRUE(test::passed(deleteEmployee(db(), QStringLiteral("E1"), U("张三"), {kAskDelete})));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlEmployee")), 0);
}

TEST_P(EmployeeTest, ANewNumberTouchesOnlyTheEmployeeAndAsksNothing)
{
    save(employee(QStringLiteral("E1"), U("张三")));
    // A changed number passes without a question; the count checks that the employee row now
    // carries E7.
    EXPECT_TRUE(test::passed(changeCode(db(), MasterKind::Employee, QStringLiteral("E1"), QStringLiteral("E7"))));
    EXPECT_EQ(codeChangedText(MasterKind::Employee), U("更新成功。将关闭该窗口。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlEmployee WHERE EmpCode='E7'")), 1);
}

using WarehouseTest = test::MasterDataTest;

// Fills name, keeper and contact, the three fields the warehouse check requires.
WarehouseInput warehouse(const QString& name)
{
    WarehouseInput in;
    in.CKName = name;
    in.CKMan = U("张三");
    in.CKLinkMan = U("李四");
    return in;
}

TEST_P(WarehouseTest, ADefaultWarehouseIsTheRunningDefaultAtOnce)
{
    // The name is saved trimmed, so the setting and the lookup by name both see "一号仓".
    WarehouseInput in = warehouse(U(" 一号仓 "));
    in.makeDefault = true;
    ASSERT_TRUE(test::passed(checkWarehouse(*m_tdm, in, Mode::Add)));
    const int id = saveNewWarehouse(*m_tdm, in);
    EXPECT_EQ(m_tdm->settings.defaultWarehouse(), U("一号仓"));
    // GetDefaultCK returns "id)name"; with id 1 that is "1)一号仓".
    EXPECT_EQ(m_tdm->GetDefaultCK(), QStringLiteral("%1)").arg(id) + U("一号仓"));
    EXPECT_TRUE(loadWarehouse(*m_tdm, id)->makeDefault);
    EXPECT_EQ(warehouseIdByName(db(), U("一号仓")), id);
}

TEST_P(WarehouseTest, ChecksNamesInBothModes)
{
    // The cases run against a second warehouse 二号仓 in Add mode, after 一号仓 has been saved so that
    // "name taken" can trigger.
    const QList<test::CheckCase<WarehouseInput>> cases = {
        {"blank name", [](WarehouseInput& w) { w.CKName.clear(); }, U("仓库名称不能为空。"), "CKName"},
        {"blank keeper", [](WarehouseInput& w) { w.CKMan.clear(); }, U("仓库管理员不能为空。"), "CKMan"},
        {"blank contact", [](WarehouseInput& w) { w.CKLinkMan.clear(); }, U("联系人不能为空。"), "CKLinkMan"},
        {"name taken", [](WarehouseInput& w) { w.CKName = U("一号仓"); }, U("系统已存在相同的仓库名称，请重新录入一个。"), "CKName"},
    };
    WarehouseInput first = warehouse(U("一号仓"));
    const int one = saveNewWarehouse(*m_tdm, first);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WarehouseInput in = warehouse(U("二号仓"));
        c.change(in);
        test::expectStop(checkWarehouse(*m_tdm, in, Mode::Add), c);
    }
    // A rename onto another warehouse's name is refused; keeping its own name is not.
    WarehouseInput two = warehouse(U("二号仓"));
    two.ID = saveNewWarehouse(*m_tdm, two);
    two.CKName = U("一号仓");
    // In Edit mode the duplicate test leaves out the record's own ID: two, renamed to 一号仓, is
    // refused on CKName.
    EXPECT_EQ(checkWarehouse(*m_tdm, two, Mode::Edit).field, QStringLiteral("CKName"));
    // With its stored id set, first keeping its own name passes the Edit check.
    first.ID = one;
    EXPECT_TRUE(test::passed(checkWarehouse(*m_tdm, first, Mode::Edit)));
}

TEST_P(WarehouseTest, AWarehouseOnABillATransferOrHoldingStockStays)
{
    const int id = saveNewWarehouse(*m_tdm, warehouse(U("一号仓")));
    const QString used = U("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。");
    // Every header table and column that can name a warehouse; the transfer table CKDB is tried on
    // both its in and out columns.
    const QList<std::pair<QString, QString>> uses = {
        {"CKJH", "CKid"}, {"CKTH", "CKid"}, {"SXCH", "CKid"}, {"SXTH", "CKid"}, {"SPRK", "CKid"},
        {"SPCK", "CKid"}, {"KCPD", "CKid"}, {"CKDB", "InCK"}, {"CKDB", "OutCK"}};
    for (const auto& [table, column] : uses) {
        SCOPED_TRACE((table + "." + column).toStdString());
        addHeader(table, QStringLiteral("X.1"), column, id);
        EXPECT_EQ(deleteWarehouse(db(), id, {kAskDelete}).message, used);
        db().exec(QStringLiteral("DELETE FROM %1").arg(table));
    }
    // A stock row with a nonzero count blocks deletion. Once the count is set to 0, deletion asks,
    // then removes the warehouse, and the count below shows its stock rows are gone too.
    addStock(id, QStringLiteral("S1"), 2);
    EXPECT_EQ(deleteWarehouse(db(), id, {kAskDelete}).message, used);
    db().exec(QStringLiteral("UPDATE StockInfo SET SpCount=0"));
    EXPECT_EQ(deleteWarehouse(db(), id).message, U("是否真的要删除当前选中的仓库位置管理记录。"));
    EXPECT_TRUE(test::passed(deleteWarehouse(db(), id, {kAskDelete})));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockInfo")), 0);
    // Deleted meanwhile by another client: nothing to report as done.
    const RuleResult again = deleteWarehouse(db(), id, {kAskDelete});
    EXPECT_TRUE(again.refused());
    EXPECT_EQ(again.message, U("该记录已被删除，请刷新后再试。"));
}

// Two clients cannot share a warehouse name even when both pass the check at once.
TEST_P(WarehouseTest, TheDatabaseKeepsWarehouseNamesUnique)
{
    // The second save skips checkWarehouse, so the DbError comes from the database itself and only
    // one row remains.
    saveNewWarehouse(*m_tdm, warehouse(U("一号仓")));
    EXPECT_THROW(saveNewWarehouse(*m_tdm, warehouse(U("一号仓"))), db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZlCKInfo")), 1);
}

// A default saved inside a unit of work that rolls back (a file of records with a bad one)
// leaves the setting as it was; committed, the setting follows.
TEST_P(WarehouseTest, TheDefaultFollowsOnlyACommittedSave)
{
    m_tdm->settings.write(QStringLiteral("DefaultCK"), U("总仓"));
    // Without a commit the transaction is destroyed and rolls back, and the setting stays 总仓. With
    // a commit, the setting is still 总仓 inside the open transaction and becomes 二号仓 only
    // afterwards.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        db::Transaction tx(db());
        WarehouseInput w = warehouse(commit ? U("二号仓") : U("一号仓"));
        w.makeDefault = true;
        saveNewWarehouse(*m_tdm, w);
        EXPECT_EQ(m_tdm->settings.defaultWarehouse(), U("总仓"));
        if (commit) tx.commit();
    }
    EXPECT_EQ(m_tdm->settings.defaultWarehouse(), U("二号仓"));
    // A new Settings read from the same paths shows that the default reached the file, not just
    // the object in memory.
    app::Settings reread(m_tdm->settings.appDir(), m_tdm->settings.iniPath(), m_tdm->settings.credentialsPath());
    reread.read();
    EXPECT_EQ(reread.defaultWarehouse(), U("二号仓"));
}

// A default that cannot be written once the warehouse is stored (SysSet.ini cannot be
// replaced) is reported as such: the warehouse is saved, alone or in a larger unit of work.
TEST_P(WarehouseTest, ASettingThatCannotBeWrittenDoesNotUnsaveTheRecord)
{
    const QString ini = m_tdm->settings.iniPath();
    // Putting a directory where the ini file was makes every write of the settings fail.
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkpath(ini));
    // Without an outer transaction the save commits by itself; with one, the failure comes out of
    // commit.
    for (bool outer : {false, true}) {
        SCOPED_TRACE(outer);
        const QString name = outer ? U("二号仓") : U("一号仓");
        WarehouseInput w = warehouse(name);
        w.makeDefault = true;
        try {
            std::optional<db::Transaction> tx;
            if (outer) tx.emplace(db());
            saveNewWarehouse(*m_tdm, w);
            if (outer) tx->commit();
            ADD_FAILURE() << "the failed setting went unreported";
        } catch (const db::AfterCommitFailure& e) {
            EXPECT_TRUE(e.message().startsWith(U("已保存，但设置未能写入："))) << e.message().toStdString();
        }
        // Either way no transaction is left open and the warehouse can be found by name.
        EXPECT_FALSE(db().inTransaction());
        EXPECT_GT(warehouseIdByName(db(), name), 0);
    }
}

using FeeItemTest = test::MasterDataTest;

TEST_P(FeeItemTest, NamesAreUniqueAndAUsedItemCanBeRenamedOrDeleted)
{
    // A new fee item carries ID 0; saving returns the id that the later edit and delete use.
    FeeItemInput rent{0, U("房租")};
    ASSERT_TRUE(test::passed(checkFeeItem(*m_tdm, rent, Mode::Add)));
    rent.ID = saveNewFeeItem(*m_tdm, rent);
    EXPECT_EQ(feeItemIdByName(db(), U("房租")), rent.ID);

    FeeItemInput blank{0, QStringLiteral(" ")};
    // A name of one space counts as blank. Change is empty because the input is already spoiled.
    test::expectStop(checkFeeItem(*m_tdm, blank, Mode::Add), test::CheckCase<FeeItemInput>{"blank", {}, U("类别名称不能为空。"), "FeeName"});
    FeeItemInput again{0, U("房租")};
    test::expectStop(checkFeeItem(*m_tdm, again, Mode::Add), test::CheckCase<FeeItemInput>{"taken", {}, U("系统已存在相同的费用类别名称。"), "FeeName"});

    // A bill line names 房租, yet the item can still be renamed and deleted, and the line keeps the
    // text 房租.
    db().exec(QStringLiteral("INSERT INTO SRDJ (BillCode) VALUES ('SR.1')"));
    db().exec(QStringLiteral("INSERT INTO SRDJ_2 (BillCode, SH, FeeName) VALUES ('SR.1', 1, :n)"), {{"n", U("房租")}});
    rent.FeeName = U("场地租金");
    ASSERT_TRUE(test::passed(checkFeeItem(*m_tdm, rent, Mode::Edit)));
    saveEditedFeeItem(*m_tdm, rent);
    EXPECT_EQ(loadFeeItem(db(), rent.ID)->FeeName, U("场地租金"));
    EXPECT_EQ(deleteFeeItem(db(), rent.ID).message, U("是否真的要删除当前选中的费用项目类别。"));
    EXPECT_TRUE(test::passed(deleteFeeItem(db(), rent.ID, {kAskDelete})));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FeeName FROM SRDJ_2")).toString(), U("房租"));
}

using BankTest = test::MasterDataTest;

TEST_P(BankTest, AnEmptyBalanceIsZeroAndTheRunningTotalStartsAtZero)
{
    // The opening balance is left empty; the check itself fills it with "0", as the next line
    // shows.
    BankInput in{0, U("基本户"), QStringLiteral("6222"), U("王五"), {}, {}, {}};
    ASSERT_TRUE(test::passed(checkBank(*m_tdm, in, Mode::Add)));
    EXPECT_EQ(in.BankInitMoney, QStringLiteral("0"));
    const int id = saveNewBank(*m_tdm, in);
    in = *loadBank(db(), id);
    in.BankInitMoney = QStringLiteral("500");
    // Raising the opening balance to 500 on edit leaves the running total BankMoney at zero.
    saveEditedBank(*m_tdm, in);
    const auto row = db().firstRow(QStringLiteral("SELECT BankMoney, BankInitMoney FROM ZlBank"));
    EXPECT_EQ(row->money("BankMoney"), Currency());
    EXPECT_EQ(row->money("BankInitMoney"), Currency::fromInt(500));

    // The cases spoil a second account 6228; "number taken" reuses 6222, which is saved above.
    const QList<test::CheckCase<BankInput>> cases = {
        {"blank name", [](BankInput& b) { b.BankName.clear(); }, U("帐户名称不能为空。"), "BankName"},
        {"blank number", [](BankInput& b) { b.BankCode.clear(); }, U("银行帐号不能为空。"), "BankCode"},
        {"balance not a number", [](BankInput& b) { b.BankInitMoney = QStringLiteral("abc"); }, U("帐户余额必须是数字。"), "BankInitMoney"},
        {"number taken", [](BankInput& b) { b.BankCode = QStringLiteral("6222"); }, U("系统已存在了相同的银行帐户，请输入另外一个。"), "BankCode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BankInput other{0, U("一般户"), QStringLiteral("6228"), {}, {}, {}, {}};
        c.change(other);
        test::expectStop(checkBank(*m_tdm, other, Mode::Add), c);
    }
}

TEST_P(BankTest, AnAccountOnAMoneyBillStaysOneOnlyOnAnAdvanceBillGoes)
{
    BankInput in{0, U("基本户"), QStringLiteral("6222"), {}, {}, QStringLiteral("0"), {}};
    const int id = saveNewBank(*m_tdm, in);
    const QString used = U("该银行帐户已经开始在使用，不能删除，如不使用本帐户请修改为停止状态。");
    // A header in any of these four tables with the account's BankID blocks deletion; each table
    // is emptied before the next.
    for (const char* table : {"SRDJ", "ZCDJ", "JHFK", "SXSK"}) {
        SCOPED_TRACE(table);
        addHeader(QString::fromLatin1(table), QStringLiteral("X.1"), QStringLiteral("BankID"), id);
        EXPECT_EQ(deleteBank(db(), id, {kAskDelete}).message, used);
        db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    // A YSYFMoney header with the BankID does not block: deletion asks and then passes.
    addHeader(QStringLiteral("YSYFMoney"), QStringLiteral("YS.1"), QStringLiteral("BankID"), id);
    EXPECT_EQ(deleteBank(db(), id).message, U("是否真的要删除当前选中的银行帐户信息。"));
    EXPECT_TRUE(test::passed(deleteBank(db(), id, {kAskDelete})));
}

// Runs each suite once on each database engine.
INSTANTIATE_ON_BOTH_ENGINES(EmployeeTest);
INSTANTIATE_ON_BOTH_ENGINES(WarehouseTest);
INSTANTIATE_ON_BOTH_ENGINES(FeeItemTest);
INSTANTIATE_ON_BOTH_ENGINES(BankTest);

} // namespace
