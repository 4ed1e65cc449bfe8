#include "DbFixture.h"
#include "GridTestTable.h"
#include "ScriptedPrompter.h"

#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "forms/base/TfrmBaseBaseInfoLeftManager.h"
#include "shell/TfrmMain.h"
#include "shell/TfrmUI.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/GridServices.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// Pictures of the main window, the home page's pages, a class window, a list and a record
// dialog, for a person to look at. Runs only when KV_SCREENSHOT_DIR names a directory.
class ScreenshotTest : public test::DbTest {
protected:
    void SetUp() override
    {
        m_out = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (m_out.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QDir().mkpath(m_out);
    }
    void save(QWidget* w, const QString& name)
    {
        QCoreApplication::processEvents();
        w->grab().save(QDir(m_out).filePath(name + ".png"));
    }
    QString m_out;
    test::ScopedScriptedPrompter prompter;
};

class GoodsList : public TfrmBaseBaseInfoLeftManager {
public:
    explicit GoodsList(Tdm& dm) : TfrmBaseBaseInfoLeftManager(dm)
    {
        setObjectName("frmShotList");
        setWindowTitle("商品资料管理");
        model()->setColumns(test::gridTableColumns());
        DBGridEhSum(grid(), "数量,金额");
    }
    void RefreshRecord(const grid::Filter& f) override
    {
        model()->setFilter(f);
        if (!model()->isOpen()) model()->open(test::gridTableQuery());
    }
    void FillSearchFields() override { addSearchField("Name", "商品名称"); }

protected:
    void OpenData() override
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
    tdm->currentOperator = {"admin", "超级管理员"};
    tdm->company.name = "示例商贸有限公司";
    // Bills that wait, for the reminders the window counts when it shows.
    int serial = 0;
    const auto waiting = [&](const char* table, int n, bool audited, int unpaid) {
        const bool trade = QStringList{"SXCH", "SXTH", "CKJH", "CKTH"}.contains(table);
        for (int i = 0; i < n; ++i)
            db().exec(trade ? QString("INSERT INTO %1(BillCode, IsSH, BillMoney, GetedMoney, NotGetMoney) VALUES(:c, :a, :m, 0, 0)").arg(table)
                            : QString("INSERT INTO %1(BillCode, IsSH) VALUES(:c, :a)").arg(table),
                      {{"c", QString("T.%1").arg(++serial)}, {"a", audited}, {"m", i < unpaid ? 10 : 0}});
    };
    waiting("SXCH", 3, false, 3);
    waiting("SXCH", 3, true, 3);
    waiting("SXTH", 1, false, 0);
    waiting("CKJH", 5, false, 2);
    waiting("SPRK", 2, false, 0);
    waiting("SPCK", 1, false, 0);
    waiting("SXSK", 4, false, 0);
    for (const char* c : {"文具", "办公用品", "电子产品"}) db().exec("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, :n)", {{"n", c}});
    db().exec("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (1, '笔类'), (1, '本册'), (3, '耳机')");
    test::createGridTable(db(), 300);

    tdm->settings.write("FirstRun", 1);
    TfrmMain m(*tdm);
    m.resize(1280, 800);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.showHomePage();
    QTest::qWait(2400);
    save(&m, "main_home");
    auto* home = qobject_cast<TfrmUI*>(m.openWindow("TfrmUI"));
    ASSERT_TRUE(home);
    for (int i = 0; i < home->pageControl()->count(); ++i) {
        home->pageControl()->setCurrentIndex(i);
        save(home, QString("home_page_%1").arg(i + 1));
    }
    home->pageControl()->setCurrentIndex(2);
    m.execute("mmSpClass");
    save(&m, "class_window");

    auto* list = new GoodsList(*tdm);
    list->setParent(m.tabs(), Qt::Widget);
    list->setTabbed(&m);
    m.tabs()->addTab(list, list->windowTitle());
    m.tabs()->setCurrentWidget(list);
    save(&m, "list_window");

    GoodsDialog dlg(*tdm);
    dlg.startNewRecord();
    dlg.show();
    save(&dlg, "record_dialog");
}

INSTANTIATE_TEST_SUITE_P(SQLite, ScreenshotTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
