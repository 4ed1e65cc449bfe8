/*
 * Opens every master list, record dialog and picker over a small account set and checks each one's
 * title, row count, chosen texts and painting, keeping a picture per window under the name given.
 * SetUp adds the rows after the base fixture's setup. shootList shows a list window directly.
 * shootDialog and shootPicker go through shootModal, which hands its check to whileModal so the
 * check runs once the modal window shows. Every helper ends in expectShown, so each window passes
 * the same title, text and paint checks.
 */
#include "MasterWindowsFixture.h"
#include "Screenshots.h"

#include "masterdata/BankWindows.h"
#include "masterdata/EmployeeWindows.h"
#include "masterdata/FeeItemWindows.h"
#include "masterdata/GoodsWindows.h"
#include "masterdata/PartnerWindows.h"
#include "masterdata/TfrmGroup.h"
#include "masterdata/TfrmSelectCustom.h"
#include "masterdata/TfrmSelectEmp.h"
#include "masterdata/TfrmSelectFee.h"
#include "masterdata/TfrmSelectSp.h"
#include "masterdata/WarehouseWindows.h"

#include "widgets/DataGrid.h"

#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// Every master list and dialog with a few records: each shows its title, its rows and its
// texts, and paints the whole window. The pictures are kept for a person to look at when
// KV_SCREENSHOT_DIR names a directory.
class MasterScreenshotTest : public test::MasterWindowsTest {
protected:
    void SetUp() override
    {
        MasterWindowsTest::SetUp();
        // No rows are added when the base setup failed fatally or was skipped.
        if (HasFatalFailure() || IsSkipped()) return;
        // The drinks class hangs under the food class, giving the goods tree a nested level; the
        // third class stays empty.
        const int food = addClass("ZlSpClass", "食品");
        const int drink = addClass("ZlSpClass", "饮料", food);
        addClass("ZlSpClass", "日用品");
        addGoods("S00001", "可口可乐", drink);
        addGoods("S00002", "康师傅红烧牛肉面", food);
        addGoods("S00003", "雪碧", drink);
        // The fourth goods is stopped: the goods list below expects all four rows, while the goods
        // picker expects only the three in use.
        addGoods("S00004", "农夫山泉", drink, "停用");
        const int shops = addClass("ZlCustomClass", "商超客户");
        db().exec("INSERT INTO ZlCustom (CusCode, CusName, CusMan, CusPhone, CusAddr, CusState, ClassID, IMCode, CusPrice) VALUES "
                  "('K00001', '华联超市', '王经理', '010-88886666', '北京市海淀区', '启用', :k, 'HLCS', 1)",
                  {{"k", shops}});
        const int sales = addClass("ZlEmployeeClass", "销售部");
        db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpSex, EmpPhone, EmpState, ClassID, IMCode, EmpInDate) VALUES "
                  "('E00001', '张三', '男性', '13900001111', '在职', :k, 'ZS', '2011-01-01')",
                  {{"k", sales}});
        db().exec("INSERT INTO ZlCKInfo (CKName, CKMan, CKLinkMan) VALUES ('一号仓库', '张三', '张三')");
        db().exec("INSERT INTO ZlFeeClass (FeeName, OperMan) VALUES ('房租', '超级管理员'), ('水电费', '超级管理员')");
        db().exec("INSERT INTO ZlBank (BankName, BankCode, BankMan, BankInitMoney) VALUES ('基本户', '6222020200001', '张三', 500)");
        // Two colours for the group window opened with ShowME(1), which expects two rows.
        db().exec("INSERT INTO ZlSpColor (SpColor) VALUES ('红色'), ('蓝色')");
        // Stock for the first goods in warehouse 1, the warehouse the goods picker is set to
        // below.
        db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 24, 240, 24)");
    }

    // The window shows its title and the texts named, and paints all of itself.
    static void expectShown(QWidget* w, const QString& name, const QString& title, const QStringList& texts)
    {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(w->windowTitle(), title);
        for (const QString& t : texts) EXPECT_TRUE(test::shows(w, t));
        EXPECT_TRUE(test::paintedWhole(w, test::picture(w, name)));
    }

    template <class Window>
    void shootList(const QString& name, const QString& title, int rows, const QStringList& texts)
    {
        Window w(*m_tdm);
        // Every list window is grabbed at the same fixed size.
        w.resize(1100, 520);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Counts the rows the grid's model holds, which includes rows scrolled out of view.
        EXPECT_EQ(w.grid()->model()->rowCount(), rows) << name.toStdString();
        expectShown(&w, name, title, texts);
    }

    // Runs check on the dialog once open() shows it; a dialog that never showed fails.
    void shootModal(QWidget& dlg, const std::function<void()>& open, const QString& name, const QString& title,
                    const QStringList& texts, const std::function<void()>& check = {})
    {
        // Stays false if the check never ran or ran while the dialog was hidden; the expectation
        // at the end turns either case into a failure.
        bool shown = false;
        whileModal(open, [&] {
            shown = dlg.isVisible();
            if (check) check();
            expectShown(&dlg, name, title, texts);
        });
        // A dialog that did not wait in a loop of its own: the look runs now, while what it
        // looks at still exists.
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown) << name.toStdString();
    }

    template <class Dialog>
    void shootDialog(const QString& name, const QString& title, const QStringList& texts, const QString& editCode = {})
    {
        Dialog dlg(*m_tdm);
        // An empty editCode opens the dialog to add a record; any other code opens that record for
        // editing.
        shootModal(dlg, [&] { editCode.isEmpty() ? dlg.AddRecord() : dlg.EditRecord(editCode); }, name, title, texts);
    }

    template <class Picker>
    void shootPicker(Picker& picker, const QString& name, const QString& title, int rows, const QStringList& texts)
    {
        shootModal(picker, [&] { picker.showModal(); }, name, title, texts,
                   [&] { EXPECT_EQ(picker.grid()->model()->rowCount(), rows) << name.toStdString(); });
    }
};

TEST_P(MasterScreenshotTest, ListsAndDialogs)
{
    shootList<TfrmZlSp>("goods_list", "商品资料管理", 4, {"商品编码", "可口可乐", "打印条码标签"});
    shootList<TfrmZlCustom>("partner_list", "客户,供应商资料管理", 1, {"华联超市", "010-88886666"});
    shootList<TfrmZlEmployee>("employee_list", "公司职员信息管理", 1, {"张三", "13900001111"});
    shootList<TfrmZlCKInfo>("warehouse_list", "仓库位置管理", 1, {"一号仓库"});
    shootList<TfrmZlFeeClass>("fee_list", "费用项目(名称)管理", 2, {"房租", "水电费"});
    shootList<TfrmZlBank>("bank_list", "银行帐户资料管理", 1, {"基本户", "6222020200001"});
    shootDialog<TfrmEditSp>("goods_add", "新增记录", {"商品编码", "商品名称"});
    shootDialog<TfrmEditSp>("goods_edit", "修改记录", {"S00001", "可口可乐"}, "S00001");
    // The add dialog shows the next partner code, K00002, after the one partner in the set; the
    // base setup turns automatic partner codes on.
    shootDialog<TfrmEditCustom>("partner_add", "新增记录", {"K00002", "联系电话"});
    shootDialog<TfrmEditEmployee>("employee_edit", "修改记录", {"E00001", "张三"}, "E00001");
    shootDialog<TfrmEditCKInfo>("warehouse_add", "新增记录", {"仓库名称"});
    shootDialog<TfrmEditFeeClass>("fee_add", "新增记录", {"费用名称"});
    shootDialog<TfrmEditBank>("bank_add", "新增记录", {"帐户名称"});

    TfrmGroup group(*m_tdm);
    // The group window's grid must hold the two colours added in SetUp.
    shootModal(group, [&] { group.ShowME(1); }, "group_colours", "商品颜色管理", {"红色", "蓝色"},
               [&] { EXPECT_EQ(group.grid()->model()->rowCount(), 2); });
    TfrmSelectSp sp(*m_tdm);
    // The "JH" kind at warehouse 1; the stopped fourth goods leaves three rows.
    sp.setOptions({"JH", 1, std::nullopt});
    shootPicker(sp, "select_goods", "商品选择", 3, {"可口可乐", "雪碧"});
    TfrmSelectCustom cus(*m_tdm);
    shootPicker(cus, "select_partner", "往来单位选择", 1, {"华联超市"});
    TfrmSelectEmp emp(*m_tdm);
    shootPicker(emp, "select_employee", "员工选择", 1, {"张三"});
    TfrmSelectFee fee(*m_tdm);
    shootPicker(fee, "select_fee", "费用项目选择", 2, {"房租", "水电费"});
}

INSTANTIATE_TEST_SUITE_P(Engines, MasterScreenshotTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
