/*
 * Fills a database with waiting bills, goods classes and 300 grid rows, then works through the
 * main window, every home-page page, the goods-class window, a goods list in a tab and a
 * new-record dialog. Each stop checks its titles, texts and numbers and captures a picture that
 * must be painted over the whole widget. Two small subclasses of the base list and input forms
 * stand in for a real goods list over the shared grid test table and a six-field goods dialog.
 */
#include "bills/Reminders.h"
#include "DbFixture.h"
#include "GridTestTable.h"
#include "ScriptedPrompter.h"
#include "Screenshots.h"

#include "common/VersionInfo.h"
#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "forms/base/TfrmBaseBaseInfoLeftManager.h"
#include "shell/ReminderPanel.h"
#include "shell/TfrmMain.h"
#include "shell/TfrmUI.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"
#include "widgets/GridServices.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <iterator>

using namespace kv;
using namespace kv::ui;

namespace {

// The main window with bills waiting, the home page's pages, a class window, a list and a
// record dialog: each shows its title, data and texts and paints the whole window. The
// pictures are kept for a person to look at when KV_SCREENSHOT_DIR names a directory.
class ScreenshotTest : public test::DbTest {
protected:
    // Captures the widget under the given name and fails, naming the picture, unless every part of
    // it was painted.
    static void expectPainted(QWidget* w, const QString& name)
    {
        EXPECT_TRUE(test::paintedWhole(w, test::picture(w, name))) << name.toStdString();
    }
    test::ScopedScriptedPrompter m_prompter;
};

// A goods list over the grid test table, with footer sums on the quantity and amount columns.
class GoodsList : public TfrmBaseBaseInfoLeftManager {
public:
    explicit GoodsList(Tdm& dm) : TfrmBaseBaseInfoLeftManager(dm)
    {
        setObjectName("frmShotList");
        setWindowTitle("商品资料管理");
        model()->setColumns(test::gridTableColumns());
        DBGridEhSum(grid(), "数量,金额");
    }
    // The query is opened only the first time; later calls only change the filter on the open
    // model.
    void RefreshRecord(const grid::Filter& f) override
    {
        model()->setFilter(f);
        if (!model()->isOpen()) model()->open(test::gridTableQuery());
    }
    void FillSearchFields() override { addSearchField("Name", "商品名称"); }

protected:
    // Loads every row with an empty filter and fills the class tree from ZlSpClass.
    void openData() override
    {
        RefreshRecord({});
        tvClass()->load(dm().con(), "ZlSpClass");
    }
};

class GoodsDialog : public TfrmBaseBaseInfoInput {
public:
    explicit GoodsDialog(Tdm& dm) : TfrmBaseBaseInfoInput(dm)
    {
        setObjectName("frmEditSp");
        addField("商品名称", new QLineEdit(this), 1, 0, 2);
        addField("规格型号", new QLineEdit(this), 2, 0);
        addField("计量单位", new QComboBox(this), 2, 1);
        addField("进货价", new QLineEdit(this), 3, 0);
        addField("销售价", new QLineEdit(this), 3, 1);
        addField("备注", new QLineEdit(this), 4, 0, 2);
    }
};

TEST_P(ScreenshotTest, MainWindowPagesAndWindows)
{
    m_tdm->currentOperator = {"admin", "超级管理员"};
    m_tdm->company.name = "示例商贸有限公司";
    // Bills that wait, for the reminders the window counts when it shows.
    int serial = 0;
    // Inserts n bills into the table with codes T.1, T.2 and so on. Sales, sales-return, purchase
    // and purchase-return tables also get money columns, with BillMoney 10 on the first `unpaid`
    // rows and 0 after them. Other tables get only the code and the audit flag.
    const auto waiting = [&](const char* table, int n, bool audited, int unpaid) {
        const bool trade = QStringList{"SXCH", "SXTH", "CKJH", "CKTH"}.contains(table);
        for (int i = 0; i < n; ++i)
            db().exec(trade ? QString("INSERT INTO %1(BillCode, IsSH, BillMoney, GetedMoney, NotGetMoney) VALUES(:c, :a, :m, 0, 0)").arg(table)
                            : QString("INSERT INTO %1(BillCode, IsSH) VALUES(:c, :a)").arg(table),
                      {{"c", QString("T.%1").arg(++serial)}, {"a", audited}, {"m", i < unpaid ? 10 : 0}});
    };
    // Six sales, three of them unaudited and all six with money due, give 待审核销售单 3 and 待结算销售单 6.
    waiting("SXCH", 3, false, 3);
    waiting("SXCH", 3, true, 3);
    waiting("SXTH", 1, false, 0);
    // Five unaudited purchases, two of them with money due, give 待审核采购单 5 and 待结算采购单 2.
    waiting("CKJH", 5, false, 2);
    waiting("SPRK", 2, false, 0);
    waiting("SPCK", 1, false, 0);
    waiting("SXSK", 4, false, 0);
    for (const char* c : {"文具", "办公用品", "电子产品"}) db().exec("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, :n)", {{"n", c}});
    db().exec("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (1, '笔类'), (1, '本册'), (3, '耳机')");
    test::createGridTable(db(), 300);

    // Keeps the modal start tip from opening during the captures.
    m_tdm->settings.write("FirstRun", 1);
    TfrmMain m(*m_tdm);
    m.resize(1280, 800);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.showHomePage();
    EXPECT_EQ(m.windowTitle(), "Korvelta " + GetVersionNumber() + " - 【示例商贸有限公司】");
    // The reminders grow into the corner with the bills that wait.
    ASSERT_TRUE(m.reminders()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.reminderTimer()->isActive(); }, 5000));
    EXPECT_EQ(m.reminders()->height(), 250);
    QHash<QString, QString> numbers;
    for (int i = 0; i < bills::reminders().size(); ++i)
        numbers[bills::reminders()[i].caption] = m.reminders()->numberLabel(i)->text();
    const struct { const char* caption; int count; } waitingNow[] = {
        {"待审核销售单", 3}, {"待审核销退单", 1}, {"待结算销售单", 6}, {"待结算销退单", 0}, {"待审核采购单", 5},
        {"待审核退货单", 0}, {"待结算采购单", 2}, {"待结算退货单", 0}, {"待审核入库单", 2}, {"待审核出库单", 1},
        {"待审核盘点单", 0}, {"待审核调拨单", 0}, {"待审核收款单", 4}, {"待审核付款单", 0}};
    // Every reminder caption must have an expected count. Counts are matched inside their markup
    // as ">n<".
    ASSERT_EQ(numbers.size(), int(std::size(waitingNow)));
    for (const auto& w : waitingNow)
        EXPECT_TRUE(numbers.value(QString::fromUtf8(w.caption)).contains(QString(">%1<").arg(w.count))) << w.caption;
    expectPainted(&m, "main_home");

    // Each page of the home page shows something of its own.
    auto* home = qobject_cast<TfrmUI*>(m.openWindow("TfrmUI"));
    ASSERT_TRUE(home);
    ASSERT_GT(home->pageControl()->count(), 1);
    QList<QImage> pages;
    for (int i = 0; i < home->pageControl()->count(); ++i) {
        home->pageControl()->setCurrentIndex(i);
        EXPECT_TRUE(home->pageControl()->currentWidget()->isVisible());
        pages << test::picture(home, QString("home_page_%1").arg(i + 1));
        EXPECT_TRUE(test::paintedWhole(home, pages.last())) << i;
        // Each page's picture must differ from the one before it, so no page comes out blank or
        // the same as its neighbour.
        if (i > 0) EXPECT_NE(pages[i], pages[i - 1]) << "pages " << i << " and " << i + 1 << " look the same";
    }

    // The goods classes: three at the top, three below them.
    home->pageControl()->setCurrentIndex(2);
    m.execute("mmSpClass");
    EXPECT_EQ(m.tabs()->tabText(m.tabs()->currentIndex()), "商品资料分类管理");
    auto* classes = m.tabs()->currentWidget()->findChild<ClassTreeWidget*>();
    ASSERT_TRUE(classes);
    QStringList names;
    for (QTreeWidgetItemIterator it(classes); *it; ++it) names << (*it)->text(0);
    for (const char* c : {"文具", "办公用品", "电子产品", "笔类", "本册", "耳机"})
        EXPECT_FALSE(names.filter(QString::fromUtf8(c)).isEmpty()) << c << " not among " << names.join('|').toStdString();
    expectPainted(&m, "class_window");

    // A list in a tab: its rows, its columns and the sums under them.
    auto* list = new GoodsList(*m_tdm);
    // The list is added by hand: it is parented to the tab widget and tied to the main window
    // before its tab is added.
    list->setParent(m.tabs(), Qt::Widget);
    list->setTabbed(&m);
    m.tabs()->addTab(list, list->windowTitle());
    m.tabs()->setCurrentWidget(list);
    EXPECT_EQ(m.tabs()->tabText(m.tabs()->currentIndex()), "商品资料管理");
    DataGrid* grid = list->grid();
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->view()->isColumnHidden(c)) headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"商品编码", "商品名称", "数量", "单价", "金额"}));
    ASSERT_GT(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "S00001");
    // The sums are of all 300 rows, read or not: quantities 0.5, 1, 1.5, 0 over and over;
    // amounts 0.1001 × the row's number.
    EXPECT_EQ(grid->footerText(0), "合计");
    // Quantities repeat 0.5, 1, 1.5, 0, which is 3 for every four rows, and 75 groups make 225.
    // The amounts add to 0.1001 × (1 + … + 300) = 0.1001 × 45150 = 4519.515, shown as 4519.52.
    EXPECT_EQ(grid->footerText(2), "225");
    EXPECT_EQ(grid->footerText(4), "4519.52");
    expectPainted(&m, "list_window");

    GoodsDialog dlg(*m_tdm);
    // Starting a new record gives the dialog the title "新增记录".
    dlg.startNewRecord();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), "新增记录");
    for (const char* label : {"商品名称", "规格型号", "计量单位", "进货价", "销售价", "备注"})
        EXPECT_TRUE(test::shows(&dlg, QString::fromUtf8(label)));
    expectPainted(&dlg, "record_dialog");
}

INSTANTIATE_TEST_SUITE_P(SQLite, ScreenshotTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
