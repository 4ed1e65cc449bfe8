#include "MasterWindowsFixture.h"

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

#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// Pictures of every master list and dialog, for a person to look at. Runs only when
// KV_SCREENSHOT_DIR names a directory.
class MasterScreenshotTest : public test::MasterWindowsTest {
protected:
    void SetUp() override
    {
        m_out = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (m_out.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
        MasterWindowsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QDir().mkpath(m_out);
        const int food = addClass("ZlSpClass", "食品");
        const int drink = addClass("ZlSpClass", "饮料", food);
        addClass("ZlSpClass", "日用品");
        addGoods("S00001", "可口可乐", drink);
        addGoods("S00002", "康师傅红烧牛肉面", food);
        addGoods("S00003", "雪碧", drink);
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
        db().exec("INSERT INTO ZlSpColor (SpColor) VALUES ('红色'), ('蓝色')");
        db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney, SpCosQty) VALUES (1, 'S00001', 24, 240, 24)");
    }

    void save(QWidget* w, const QString& name)
    {
        QCoreApplication::processEvents();
        w->grab().save(QDir(m_out).filePath(name + ".png"));
    }

    template <class Window>
    void shootList(const QString& name)
    {
        Window w(*tdm);
        w.resize(1100, 520);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        save(&w, name);
    }

    template <class Dialog>
    void shootDialog(const QString& name, const QString& editCode = {})
    {
        Dialog dlg(*tdm);
        whileModal([&] { editCode.isEmpty() ? dlg.AddRecord() : dlg.EditRecord(editCode); }, [&] { save(&dlg, name); });
    }

    QString m_out;
};

TEST_P(MasterScreenshotTest, ListsAndDialogs)
{
    shootList<TfrmZlSp>("goods_list");
    shootList<TfrmZlCustom>("partner_list");
    shootList<TfrmZlEmployee>("employee_list");
    shootList<TfrmZlCKInfo>("warehouse_list");
    shootList<TfrmZlFeeClass>("fee_list");
    shootList<TfrmZlBank>("bank_list");
    shootDialog<TfrmEditSp>("goods_add");
    shootDialog<TfrmEditSp>("goods_edit", "S00001");
    shootDialog<TfrmEditCustom>("partner_add");
    shootDialog<TfrmEditEmployee>("employee_edit", "E00001");
    shootDialog<TfrmEditCKInfo>("warehouse_add");
    shootDialog<TfrmEditFeeClass>("fee_add");
    shootDialog<TfrmEditBank>("bank_add");

    TfrmGroup group(*tdm);
    whileModal([&] { group.ShowME(1); }, [&] { save(&group, "group_colours"); });
    TfrmSelectSp sp(*tdm);
    sp.setOptions({"JH", 1, std::nullopt});
    whileModal([&] { sp.showModal(); }, [&] { save(&sp, "select_goods"); });
    TfrmSelectCustom cus(*tdm);
    whileModal([&] { cus.showModal(); }, [&] { save(&cus, "select_partner"); });
    TfrmSelectEmp emp(*tdm);
    whileModal([&] { emp.showModal(); }, [&] { save(&emp, "select_employee"); });
    TfrmSelectFee fee(*tdm);
    whileModal([&] { fee.showModal(); }, [&] { save(&fee, "select_fee"); });
}

INSTANTIATE_TEST_SUITE_P(Engines, MasterScreenshotTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
