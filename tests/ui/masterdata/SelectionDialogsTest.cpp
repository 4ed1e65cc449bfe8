/*
 * Tests the goods, partner, employee and fee pickers over a set holding goods, partners and
 * employees both in use and stopped. SetUp adds these rows; inDialog opens a picker modally
 * through whileModal and runs a step inside it, and shownCodes reads one field from every row of a
 * picker's grid model. Tests either drive a picker instance and read its getters after it closes,
 * or queue a single-shot timer and then call a static select, so the timer's lambda runs inside
 * the picker's modal loop and closes it by choosing.
 */
#include "MasterWindowsFixture.h"
#include "OperatorRights.h"

#include "masterdata/TfrmSelectCustom.h"
#include "masterdata/TfrmSelectEmp.h"
#include "masterdata/TfrmSelectFee.h"
#include "masterdata/TfrmSelectSp.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kv;
using namespace kv::ui;

namespace {

class SelectionDialogsTest : public test::MasterWindowsTest {
protected:
    void SetUp() override
    {
        MasterWindowsTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const int drinks = addClass("ZlSpClass", "饮料");
        addGoods("S00001", "可口可乐", drinks);
        addGoods("S00002", "雪碧", drinks);
        // A stopped goods, which the pickers are expected to leave out.
        addGoods("S00003", "芬达", drinks, "停用");
        // Stock of 7 for S00002 in warehouse 2; S00001 has no stock row there.
        db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (2, 'S00002', 7)");
        const int shops = addClass("ZlCustomClass", "商店");
        // The first partner carries balances of 30 and 5 for the picker to hand back; the second
        // is stopped.
        db().exec("INSERT INTO ZlCustom (CusCode, CusName, CusState, ClassID, IMCode, YsMoney, YfMoney) VALUES "
                  "('K00001', '华联超市', '启用', :k, 'HLCS', 30, 5), ('K00002', '物美', '停用', :k, 'WM', 0, 0)",
                  {{"k", shops}});
        const int staff = addClass("ZlEmployeeClass", "销售部");
        // The second employee has left service; its IMCode ZXS is searched for below.
        db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, ClassID, IMCode) VALUES "
                  "('E00001', '张三', '在职', :k, 'ZS'), ('E00002', '张小三', '离职', :k, 'ZXS')",
                  {{"k", staff}});
    }

    // Runs step in the dialog once it shows, then closes what is still open.
    template <class Dialog>
    void inDialog(Dialog& dlg, const std::function<void()>& step)
    {
        whileModal([&] { dlg.showModal(); }, step);
    }

    QStringList shownCodes(DataGrid* grid, const QString& field)
    {
        QStringList out;
        // Reads the field from each model row in order, so the expected lists fix the order too.
        for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->record(r).text(field);
        return out;
    }
};

TEST_P(SelectionDialogsTest, TheGoodsPickerShowsGoodsInUseTheirStockAndThePriceOfTheBill)
{
    TfrmSelectSp sp(*m_tdm);
    // Kind "TH" at warehouse 2.
    sp.setOptions({"TH", 2, std::nullopt});
    inDialog(sp, [&] {
        EXPECT_EQ(sp.windowTitle(), "商品选择");
        // S00003 is stopped and left out.
        EXPECT_EQ(shownCodes(sp.grid(), "SpCode"), (QStringList{"S00001", "S00002"}));
        // For this kind both price columns stay hidden; the "jh" picker below shows the purchase
        // price but still not the sale price.
        EXPECT_FALSE(sp.grid()->isColumnVisible(sp.model()->columnOf("SpPrice")));
        EXPECT_FALSE(sp.grid()->isColumnVisible(sp.model()->columnOf("SpOutPrice")));
        EXPECT_EQ(sp.lblWarehouse()->text(), "仓库ID：2");
        // The first row, S00001, has no stock in warehouse 2 and reads 0; moving to the second row
        // reads the 7 added in SetUp.
        EXPECT_EQ(sp.lblStock()->text(), "库存量：0");
        sp.grid()->setCurrentRow(1);
        EXPECT_EQ(sp.lblStock()->text(), "库存量：7");
        EXPECT_EQ(sp.edtSearch()->placeholderText(), "输入编码、名称、规格、条码、拼音码等关键字按回车键搜索");
    });
    // Closing without a choice leaves the code empty.
    EXPECT_TRUE(sp.GetSpCode().isEmpty());

    TfrmSelectSp jh(*m_tdm);
    // With no warehouse, the stock label is hidden.
    jh.setOptions({"jh", masterdata::kNoWarehouse, std::nullopt});
    inDialog(jh, [&] {
        EXPECT_TRUE(jh.grid()->isColumnVisible(jh.model()->columnOf("SpPrice")));
        EXPECT_FALSE(jh.grid()->isColumnVisible(jh.model()->columnOf("SpOutPrice")));
        EXPECT_FALSE(jh.lblStock()->isVisible());
    });
}

// The stock the picker reads goes through each engine's SQL.
class GoodsPickerStockTest : public SelectionDialogsTest {};

// Goods with packs show their stock in them too; goods without, and every goods when the
// set turns mixed units off, show the plain figure.
TEST_P(GoodsPickerStockTest, ShowsStockInTheGoodsUnits)
{
    // A box of 6 for S00002, whose base unit is the 瓶 that addGoods gives every goods.
    db().exec("INSERT INTO ZlSpUnit (SpCode, UnitName, UnitRate) VALUES ('S00002', '箱', 6)");
    db().exec("INSERT INTO StockInfo (StockID, SpCode, SpCount) VALUES (2, 'S00001', 5)");
    for (const bool mixed : {true, false}) {
        SCOPED_TRACE(mixed);
        // NoMixedUnits is written as the inverse of mixed: 0 turns mixed units on.
        m_tdm->settings.write(QStringLiteral("NoMixedUnits"), mixed ? 0 : 1);
        TfrmSelectSp sp(*m_tdm);
        sp.setOptions({"SX", 2, std::nullopt});
        inDialog(sp, [&] {
            sp.grid()->setCurrentRow(0);
            EXPECT_EQ(sp.lblStock()->text(), "库存量：5");
            sp.grid()->setCurrentRow(1);
            // 7 at a rate of 6 splits into 1 box and 1 base unit; with mixed units off only the
            // plain 7 shows, and S00001, with no packs, shows 5 either way.
            EXPECT_EQ(sp.lblStock()->text(), mixed ? "库存量：7（1箱1瓶）" : "库存量：7");
        });
    }
}

TEST_P(SelectionDialogsTest, ABillsFilterStillOffersOnlyGoodsInUse)
{
    std::optional<SelectedGoods> chosen;
    // Queued before select so it runs inside the picker's modal loop; clicking OK chooses the one
    // row.
    QTimer::singleShot(0, [] {
        auto* sp = qobject_cast<TfrmSelectSp*>(test::activeModal());
        ASSERT_TRUE(sp);
        EXPECT_EQ(sp->model()->rowCount(), 1);
        QTest::mouseClick(sp->btnOk(), Qt::LeftButton);
    });
    // The caller's condition matches the stopped S00003 and S00002; only S00002 is expected, so
    // the in-use filter still applies on top of it.
    const masterdata::Condition typed{"SpName LIKE :sTyped OR SpName LIKE :sOther", {{"sTyped", "%芬%"}, {"sOther", "%雪%"}}};
    chosen = TfrmSelectSp::select(*m_tdm, nullptr, {"SX", masterdata::kNoWarehouse, typed});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, "S00002");
    ASSERT_EQ(chosen->rows.size(), 1);
    EXPECT_EQ(chosen->rows[0].text("SpName"), "雪碧");
}

TEST_P(SelectionDialogsTest, NewRecordButtonsFollowTheMenuRights)
{
    // u1 holds only the partner menu right, so only the partner picker enables its new-record
    // button.
    test::grantRights(db(), "u1", {"mmCustom"});
    m_tdm->currentOperator = {"u1", "张三"};
    TfrmSelectSp sp(*m_tdm);
    inDialog(sp, [&] { EXPECT_FALSE(sp.btnAddSp()->isEnabled()); });
    TfrmSelectCustom cus(*m_tdm);
    inDialog(cus, [&] { EXPECT_TRUE(cus.btnAddCustom()->isEnabled()); });
    TfrmSelectEmp emp(*m_tdm);
    inDialog(emp, [&] { EXPECT_FALSE(emp.btnAddEmp()->isEnabled()); });
}

TEST_P(SelectionDialogsTest, ThePartnerPickerHandsBackCodeNameAndAdvanceBalances)
{
    // Runs inside the modal loop of the select call below.
    QTimer::singleShot(0, [this] {
        auto* cus = qobject_cast<TfrmSelectCustom*>(test::activeModal());
        ASSERT_TRUE(cus);
        // Only K00001 is listed at first: K00002 is stopped.
        EXPECT_EQ(shownCodes(cus->grid(), "CusCode"), QStringList{"K00001"});
        // hl finds K00001 by its IMCode HLCS; Down then moves from the search box into the grid,
        // and Enter there chooses.
        test::typeText(cus->edtSearch(), "hl");
        QTest::keyClick(cus->edtSearch(), Qt::Key_Return);
        EXPECT_EQ(cus->model()->rowCount(), 1);
        QTest::keyClick(cus->edtSearch(), Qt::Key_Down);
        QTest::keyClick(cus->grid()->view(), Qt::Key_Return);
    });
    const std::optional<PartnerChoice> chosen = TfrmSelectCustom::select(*m_tdm, nullptr);
    ASSERT_TRUE(chosen);
    // The text joins code and name with ")"; the balances are the partner's YsMoney 30 and YfMoney
    // 5.
    EXPECT_EQ(chosen->text(), "K00001)华联超市");
    EXPECT_EQ(chosen->ysMoney, Currency::fromInt(30));
    EXPECT_EQ(chosen->yfMoney, Currency::fromInt(5));

    // Cancelled: nothing, and balances of 0.
    TfrmSelectCustom cancelled(*m_tdm);
    // Esc closes without a choice, so the code is empty and the balance is a default Currency.
    inDialog(cancelled, [&] { QTest::keyClick(&cancelled, Qt::Key_Escape); });
    EXPECT_EQ(cancelled.GetCusCode(), "");
    EXPECT_EQ(cancelled.GetysMoney(), Currency());
}

TEST_P(SelectionDialogsTest, TheEmployeePickerOffersOnlyEmployeesInService)
{
    TfrmSelectEmp emp(*m_tdm);
    inDialog(emp, [&] {
        // Only the employee in service is listed.
        EXPECT_EQ(shownCodes(emp.grid(), "EmpCode"), QStringList{"E00001"});
        EXPECT_EQ(emp.cbbField()->currentText(), "拼音简码");
        // Searching with an empty key prompts instead of searching.
        emp.btnSearch()->click();
        EXPECT_EQ(m_prompts.lastText(), "请输入查询关键字。");
        // zxs is the IMCode of the employee who left, so nothing is found; OK with no rows then
        // prompts.
        test::typeText(emp.edtKey(), "zxs");
        QTest::keyClick(emp.edtKey(), Qt::Key_Return);
        EXPECT_EQ(emp.model()->rowCount(), 0);
        emp.btnOk()->click();
        EXPECT_EQ(m_prompts.lastText(), "没有经手人信息。");
        emp.edtKey()->setText("zs");
        emp.btnSearch()->click();
        ASSERT_EQ(emp.model()->rowCount(), 1);
        const QPoint cell = emp.grid()->view()->visualRect(emp.model()->index(0, 1)).center();
        // A click selects the cell, then the double-click chooses its row.
        QTest::mouseClick(emp.grid()->view()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(emp.grid()->view()->viewport(), Qt::LeftButton, {}, cell);
    });
    // GetEmpCode hands back the employee's name, not the EmpCode.
    EXPECT_EQ(emp.GetEmpCode(), "张三");
}

// The pickers at the keyboard, from their search box: Enter finds and, with one row found,
// chooses; an empty keyword lists every row in use; Down and the arrows then Enter choose the
// row moved to; Esc chooses nothing.
TEST_P(SelectionDialogsTest, PickersChooseWithEnterAndTheArrows)
{
    // A third goods in class 0 and a third partner and employee in use, so an empty keyword lists
    // more than one row of each.
    addGoods("S00004", "雪糕", 0);
    db().exec("INSERT INTO ZlCustom (CusCode, CusName, CusState, IMCode) VALUES ('K00003', '联华', '启用', 'LH')");
    db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES ('E00003', '李四', '在职', 'LS')");
    struct Picker {
        const char* name;
        std::function<std::unique_ptr<SelectionDialog>()> make;
        std::function<QString(SelectionDialog&)> chosen;
        QString one, oneChosen; // a keyword that finds one row, and that row
        int inUse;              // rows an empty keyword lists
        QString secondChosen;   // the second row of all
    };
    const Picker pickers[] = {
        {"goods", [&] { return std::make_unique<TfrmSelectSp>(*m_tdm); },
         [](SelectionDialog& d) { return static_cast<TfrmSelectSp&>(d).GetSpCode(); }, "xb", "S00002", 3, "S00002"},
        {"partner", [&] { return std::make_unique<TfrmSelectCustom>(*m_tdm); },
         [](SelectionDialog& d) { return static_cast<TfrmSelectCustom&>(d).GetCusCode(); }, "lh", "K00003)联华", 2, "K00003)联华"},
        {"employee", [&] { return std::make_unique<TfrmSelectEmp>(*m_tdm); },
         [](SelectionDialog& d) { return static_cast<TfrmSelectEmp&>(d).GetEmpCode(); }, "ls", "李四", 2, "李四"},
    };
    // The goods and partner pickers name their box edtSearch, the employee picker edtKey.
    const auto box = [](SelectionDialog& d) {
        auto* b = d.findChild<QLineEdit*>("edtSearch");
        return b ? b : d.findChild<QLineEdit*>("edtKey");
    };
    for (const Picker& p : pickers) {
        SCOPED_TRACE(p.name);
        auto one = p.make();
        inDialog(*one, [&] {
            EXPECT_TRUE(one->findChild<QLabel*>("lblKeys")->text().contains("回车选入"));
            ASSERT_TRUE(box(*one)->hasFocus());
            test::typeText(box(*one), p.one);
            // With one row found, Enter chooses it and the dialog closes.
            QTest::keyClick(box(*one), Qt::Key_Return);
        });
        EXPECT_EQ(p.chosen(*one), p.oneChosen);

        auto all = p.make();
        inDialog(*all, [&] {
            // qqq finds nothing; Enter on the cleared box then lists every row in use, and the
            // dialog stays open.
            test::typeText(box(*all), "qqq");
            QTest::keyClick(box(*all), Qt::Key_Return);
            EXPECT_EQ(all->model()->rowCount(), 0);
            box(*all)->clear();
            QTest::keyClick(box(*all), Qt::Key_Return);
            EXPECT_EQ(all->model()->rowCount(), p.inUse);
            EXPECT_TRUE(all->isVisible());
            // Down from the box lands on the first row, the next Down on the second, and Enter
            // chooses that row.
            QTest::keyClick(box(*all), Qt::Key_Down);
            QTest::keyClick(all->grid()->view(), Qt::Key_Down);
            QTest::keyClick(all->grid()->view(), Qt::Key_Return);
        });
        EXPECT_EQ(p.chosen(*all), p.secondChosen);

        auto esc = p.make();
        inDialog(*esc, [&] {
            test::typeText(box(*esc), p.one);
            // Esc after typing chooses nothing, even though the keyword matches one row.
            QTest::keyClick(box(*esc), Qt::Key_Escape);
        });
        EXPECT_EQ(p.chosen(*esc), "");
    }
}

TEST_P(SelectionDialogsTest, EnterStaysInTheSearchBoxAndPressesAFocusedButton)
{
    TfrmSelectSp sp(*m_tdm);
    inDialog(sp, [&] {
        ASSERT_TRUE(sp.edtSearch()->hasFocus());
        QTest::keyClick(sp.edtSearch(), Qt::Key_Return); // both goods in use: nothing chosen yet
        EXPECT_EQ(sp.model()->rowCount(), 2);
        EXPECT_TRUE(sp.edtSearch()->hasFocus());
        EXPECT_TRUE(sp.isVisible());
        sp.grid()->setCurrentRow(1);
        // Enter on the focused OK button presses it and chooses the current row, the second.
        sp.btnOk()->setFocus();
        QTest::keyClick(sp.btnOk(), Qt::Key_Return);
    });
    EXPECT_EQ(sp.GetSpCode(), "S00002");
}

TEST_P(SelectionDialogsTest, TheFeePickerAsksForItemsWhenThereAreNone)
{
    TfrmSelectFee none(*m_tdm);
    // With no fee items, OK prompts instead of choosing.
    inDialog(none, [&] { none.btnOk()->click(); });
    EXPECT_EQ(m_prompts.lastText(), "当前没有费用项目，请在基础资料中新增。");

    db().exec("INSERT INTO ZlFeeClass (FeeName) VALUES ('房租')");
    // Runs inside select's modal loop; Enter on the grid chooses the only item, whose name select
    // returns.
    QTimer::singleShot(0, [] {
        auto* fee = qobject_cast<TfrmSelectFee*>(test::activeModal());
        ASSERT_TRUE(fee);
        QTest::keyClick(fee->grid()->view(), Qt::Key_Return);
    });
    EXPECT_EQ(TfrmSelectFee::select(*m_tdm, nullptr), QString("房租"));
}

INSTANTIATE_TEST_SUITE_P(SQLite, SelectionDialogsTest, ::testing::Values(db::Engine::SQLite), test::engineName);
INSTANTIATE_ON_BOTH_ENGINES(GoodsPickerStockTest);

} // namespace
