/*
 * Tests the stock view window and the stock warning window against stock held in two warehouses.
 * SetUp builds a class tree in which 笔类 sits under 文具 and 日用 stands alone. It adds three goods
 * with lower and upper limits and four StockInfo rows, and replaces the print service with a
 * recorder that appends "type:rows" to m_printed. codes() reads the view's model back as
 * warehouse/code pairs in display order. The scripted prompter collects the messages that empty or
 * cancelled actions produce.
 */
#include "DbFixture.h"
#include "ScriptedPrompter.h"

#include "masterdata/GoodsUnits.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"
#include "warehouse/TfrmShowStockWarning.h"
#include "warehouse/TfrmViewStock.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace kv;
using namespace kv::ui;

namespace {

// A warehouse keeper looking at the stock of two warehouses.
class StockViewWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("张三")};
        auto& d = db();
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        d.exec("INSERT INTO ZlCKInfo (CKName) VALUES ('分仓')");
        // Inserts the class and then finds its MainID again by name, which depends on every seeded
        // class name being unique.
        const auto addClass = [&](const char* name, int parent) {
            d.exec("INSERT INTO ZlSpClass (ClassName, ParentID) VALUES (:n, :p)", {{"n", QString::fromUtf8(name)}, {"p", parent}});
            return d.scalar("SELECT MainID FROM ZlSpClass WHERE ClassName=:n", {{"n", QString::fromUtf8(name)}}).toInt();
        };
        m_stationery = addClass("文具", 0);
        const int pens = addClass("笔类", m_stationery);
        const int daily = addClass("日用", 0);
        m_main = d.scalar("SELECT ID FROM ZlCKInfo WHERE CKName='总仓'").toInt();
        const int branch = d.scalar("SELECT ID FROM ZlCKInfo WHERE CKName='分仓'").toInt();
        struct G { const char* code; const char* name; int cls; int low; int hi; };
        // S00001 has a lower limit of 5, S00002 an upper limit of 10, and S00003 no limits.
        const G goods[] = {{"S00001", "钢笔", pens, 5, 0}, {"S00002", "笔记本", m_stationery, 0, 10}, {"S00003", "毛巾", daily, 0, 0}};
        for (const G& g : goods)
            d.exec("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpLow, SpHi, SpDw) VALUES (:c, :n, :k, :l, :h, '个')",
                   {{"c", g.code}, {"n", QString::fromUtf8(g.name)}, {"k", g.cls}, {"l", g.low}, {"h", g.hi}});
        struct S { int ck; const char* code; const char* count; const char* money; };
        // Four rows worth 30 + 24 + 35 + 80 = 169 in total. S00001 is held in both warehouses,
        // with 3 in the main one and 8 in the branch.
        const S stock[] = {{m_main, "S00001", "3", "30"}, {m_main, "S00002", "12", "24"}, {m_main, "S00003", "7", "35"}, {branch, "S00001", "8", "80"}};
        // SpName is copied from the goods row rather than typed twice.
        for (const S& s : stock)
            d.exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) "
                   "SELECT :k, SpCode, SpName, :q, :m, :q FROM ZlSpInfo WHERE SpCode=:c",
                   {{"k", s.ck}, {"c", s.code}, {"q", s.count}, {"m", s.money}});
        // Records the bill type and the row count instead of printing, so a test can count the
        // prints and see what each one received.
        m_services.print = [this](QWidget*, TBillType type, const reports::DataSet& rows, int, const reports::ReportPeriod&) {
            m_printed << QStringLiteral("%1:%2").arg(int(type)).arg(rows.rowCount());
        };
    }

    void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir).filePath(name + ".png"));
    }
    QStringList codes(TfrmViewStock& w)
    {
        QStringList out;
        // Collects each row as CKName/SpCode.
        w.model()->forEachRow([&](const db::Row& r) {
            out << r.text("CKName") + QLatin1Char('/') + r.text("SpCode");
            return true;
        });
        return out;
    }

    test::ScopedScriptedPrompter m_prompter;
    QueryServices m_services;
    QStringList m_printed;
    int m_stationery = 0, m_main = 0;
};

// One stock row whose value passes the range does not empty the view: every row is listed,
// the bad one under its warehouse and goods with its value left blank.
TEST_P(StockViewWindowTest, ARowBeyondTheRangeHidesNoOther)
{
    // Only S00002's row in the main warehouse gets values this large.
    db().exec("UPDATE StockInfo SET SpCount = 90000000000, SpMoney = 90000000000, SpCosQty = 1 WHERE StockID = :k AND SpCode = 'S00002'",
              {{"k", m_main}});
    TfrmViewStock w(*m_tdm, m_services);
    w.resize(1100, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(codes(w), QStringList({"总仓/S00001", "总仓/S00002", "总仓/S00003", "分仓/S00001"}));
    const int value = w.model()->columnOf("StockMoney");
    // Row 1 is S00002 and shows a blank value, while its neighbours keep theirs. The footer sums
    // the rest: 169 − 24 = 145.
    EXPECT_EQ(w.model()->data(w.model()->index(1, value), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(w.model()->data(w.model()->index(0, value), Qt::DisplayRole).toString(), "30.00");
    EXPECT_EQ(w.DBGrid()->footerText(value), "145.00");
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join(' ').toStdString();
}

// Goods sold by the case show their stock in cases and singles beside the base count; a
// set without further units shows the view as it always was, and so does the setting.
TEST_P(StockViewWindowTest, StockInTheGoodsOwnUnitsBesideTheCount)
{
    const auto mixedColumn = [](TfrmViewStock& w) { return w.model()->columnOf("MixedQty"); };
    {
        TfrmViewStock w(*m_tdm, m_services);
        w.show();
        // No goods has extra units yet, so the column is left out altogether.
        EXPECT_LT(mixedColumn(w), 0) << "no goods has units";
    }
    db().exec("INSERT INTO ZlDW (DWName) VALUES ('个'), ('盒')");
    // One box (盒) of S00001 holds 4 of the base unit.
    QList<masterdata::GoodsUnit> units{{QStringLiteral("盒"), "4", "", "", ""}};
    ASSERT_TRUE(masterdata::saveGoodsUnits(db(), "S00001", units, QStringLiteral("张三")).isOk());
    TfrmViewStock w(*m_tdm, m_services);
    w.show();
    const int mixed = mixedColumn(w);
    ASSERT_GE(mixed, 0);
    EXPECT_EQ(w.model()->headerData(mixed, Qt::Horizontal, Qt::DisplayRole).toString(), "箱/包/瓶");
    QStringList shown;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        shown << w.model()->data(w.model()->index(r, mixed), Qt::DisplayRole).toString();
    // 3 and 8 pens (4 a box); the notebook and the towel have no further unit.
    EXPECT_EQ(shown, QStringList({"3个", "", "", "2盒"}));

    m_tdm->settings.write(QStringLiteral("NoMixedUnits"), 1);
    // After the setting is switched on and the window refreshed, the column is gone again.
    w.RefreshRecord();
    EXPECT_LT(mixedColumn(w), 0);
}

TEST_P(StockViewWindowTest, FiltersColoursAndPrinting)
{
    m_tdm->settings.write(QStringLiteral("ShowGreen"), 1);
    TfrmViewStock w(*m_tdm, m_services);
    w.resize(1100, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.button("btnView")->isHidden());
    EXPECT_EQ(codes(w), QStringList({"总仓/S00001", "总仓/S00002", "总仓/S00003", "分仓/S00001"}));
    const int value = w.model()->columnOf("StockMoney");
    // With no filter applied, the footer is the total of all four rows, and the cost-price column
    // has no total.
    EXPECT_EQ(w.DBGrid()->footerText(value), "169.00");
    EXPECT_EQ(w.DBGrid()->footerText(w.model()->columnOf("CosPrice")), "");

    // Green below the goods' lower limit (3 < 5); red below the chosen number only while on.
    EXPECT_EQ(w.rowColor(0), warehouse::StockRowColor::Green);
    EXPECT_EQ(w.rowColor(2), warehouse::StockRowColor::Normal);
    w.edtWarning()->setText("8");
    EXPECT_EQ(w.rowColor(2), warehouse::StockRowColor::Normal);
    w.chkWarning()->setChecked(true);
    // Row 2 holds 7, below 8, and turns red only once the check box is on.
    EXPECT_EQ(w.rowColor(2), warehouse::StockRowColor::Red);
    EXPECT_EQ(w.rowColor(1), warehouse::StockRowColor::Normal);
    EXPECT_EQ(w.rowColor(0), warehouse::StockRowColor::Green); // the later rule wins
    shot(&w, "view_stock");

    // A field search, then a warehouse on top of it. The field box starts on the names, so
    // a name typed without choosing a field finds its goods.
    EXPECT_EQ(w.cbbField()->currentText(), "商品名称");
    w.edtValue()->setText("笔");
    QTest::keyClick(w.edtValue(), Qt::Key_Return);
    // 笔 matches 钢笔 and 笔记本 in both warehouses; the towel drops out.
    EXPECT_EQ(codes(w), QStringList({"总仓/S00001", "总仓/S00002", "分仓/S00001"}));
    w.cbbCK()->showPopup();
    w.cbbCK()->hidePopup();
    ASSERT_EQ(w.cbbCK()->count(), 2);
    w.cbbCK()->setCurrentIndex(1);
    // The activated signal is emitted by hand because setCurrentIndex alone does not emit it; the
    // branch warehouse is then applied on top of the name search.
    emit w.cbbCK()->activated(1);
    EXPECT_EQ(codes(w), QStringList({"分仓/S00001"}));
    w.findChild<QPushButton*>("btnSearch")->click();
    EXPECT_EQ(codes(w), QStringList({"分仓/S00001"}));

    // A class takes its sub-classes; the root all.
    ClassTreeWidget* tree = w.tree();
    tree->selectKey(m_stationery);
    emit tree->itemClicked(tree->currentItem(), 0);
    // Clicking a class replaces the field and warehouse filters: 文具 brings back the main
    // warehouse, including its sub-class 笔类, and the root lists all four rows with the towel.
    EXPECT_EQ(codes(w), QStringList({"总仓/S00001", "总仓/S00002", "分仓/S00001"}));
    tree->selectKey(0);
    emit tree->itemClicked(tree->currentItem(), 0);
    EXPECT_EQ(w.model()->rowCount(), 4);

    w.button("btnPrint")->click();
    EXPECT_EQ(m_printed, QStringList({QStringLiteral("%1:4").arg(int(btStockView))}));
    w.cbbField()->setCurrentText("商品编码");
    w.edtValue()->setText("无此商品");
    w.findChild<QPushButton*>("btnSearch")->click();
    EXPECT_EQ(w.model()->rowCount(), 0);
    w.button("btnPrint")->click();
    w.button("btnExcel")->click();
    w.button("btnDel")->click();
    // With no rows listed, print, export and delete each stop with their own message, and the
    // print service is not called a second time.
    EXPECT_EQ(m_prompter.texts(), QStringList({"没有数据可打印。", "没有数据可导出。", "当前没有库存记录可操作。"}));
    EXPECT_EQ(m_printed.size(), 1);
}

TEST_P(StockViewWindowTest, WarningWindowListsRowsOutsideTheLimits)
{
    WindowRegistry registry;
    registerStockViewWindows(registry);
    ASSERT_TRUE(registry.find("TfrmShowStockWarning"));
    ASSERT_TRUE(registry.find("mmViewStock"));

    TfrmShowStockWarning w(*m_tdm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Below 5 in the first warehouse, above 10; the second warehouse's 8 is inside.
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.model()->value(0, "SpCode").toString(), "S00001");
    EXPECT_EQ(w.model()->value(1, "SpCode").toString(), "S00002");
    shot(&w, "stock_warning");
    m_prompter.m_files = {QString()}; // the save box cancelled
    w.btnExcel()->click();
    // A cancelled save box returns an empty file name, and the export then ends without any
    // message.
    EXPECT_TRUE(m_prompter.m_messages.isEmpty());
    w.btnOK()->click();
    EXPECT_FALSE(w.isVisible());
}

INSTANTIATE_ON_BOTH_ENGINES(StockViewWindowTest);

} // namespace
