#include "DbFixture.h"
#include "GridTestTable.h"

#include "app/IniFile.h"
#include "widgets/DataGrid.h"
#include "widgets/GridServices.h"

#include <QFile>
#include <QHeaderView>
#include <QTest>

using namespace kv;
using kv::ui::DataGrid;

namespace {

class DataGridTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        test::createGridTable(db(), 300);
        model = std::make_unique<grid::SqlTableModel>(db());
        model->setColumns(test::gridTableColumns());
        model->setFormats(grid::DisplayFormats::fromSettings(tdm->settings));
        model->open(test::gridTableQuery());
        grid.resize(700, 400);
        grid.setModel(model.get());
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    void clickHeader(int logical)
    {
        QHeaderView* h = grid.view()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(logical) + 10, h->height() / 2));
    }

    std::unique_ptr<grid::SqlTableModel> model;
    DataGrid grid;
};

TEST_P(DataGridTest, HeaderClicksSortAlternatelyWithTheArrow)
{
    QHeaderView* h = grid.view()->horizontalHeader();
    clickHeader(4);
    EXPECT_EQ(model->sortColumn(), 4);
    EXPECT_EQ(model->sortOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), 4);
    EXPECT_EQ(model->index(0, 0).data().toString(), "S00001");
    clickHeader(4);
    EXPECT_EQ(model->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model->index(0, 0).data().toString(), "S00300");
    // Another column starts ascending again; the column layout survives the re-query.
    h->resizeSection(1, 170);
    clickHeader(0);
    EXPECT_EQ(model->sortColumn(), 0);
    EXPECT_EQ(model->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(h->sectionSize(1), 170);
    EXPECT_FALSE(grid.isColumnVisible(5));
}

TEST_P(DataGridTest, FooterShowsTotalsOfTheNamedCaptions)
{
    ui::DBGridEhSum(&grid, "数量, 金额,没有这列");
    EXPECT_EQ(grid.footerText(0), "合计");
    // MoneySet 0.00 and CountSet "0." of the first-run settings.
    EXPECT_EQ(grid.footerText(4), Currency::fromRaw(1001LL * 300 * 301 / 2).format("0.00"));
    EXPECT_EQ(grid.footerText(4), "4519.52");
    EXPECT_EQ(grid.footerText(2), "225");
    EXPECT_EQ(grid.footerText(3), "");
    // The totals follow the filter; "合计" follows the first visible column.
    model->setFilter({"ID <= :n", {{"n", 2}}});
    EXPECT_EQ(grid.footerText(4), "0.30");
    grid.setColumnVisible(0, false);
    EXPECT_EQ(grid.footerText(1), "合计");
}

TEST_P(DataGridTest, ColumnLayoutIsSavedAndRestored)
{
    ui::GetDBGridCol(*tdm, "frmTestList", &grid);
    QHeaderView* h = grid.view()->horizontalHeader();
    for (int c = 0; c < 5; ++c) EXPECT_EQ(h->sectionSize(c), 100);

    grid.setColumnVisible(2, false);
    h->resizeSection(1, 160);
    h->moveSection(h->visualIndex(4), 0);
    grid.view()->verticalHeader()->setDefaultSectionSize(31);
    const grid::GridLayout saved = grid.layout();
    ui::SaveDBGridCol(*tdm, "frmTestList", &grid);
    const QString file = dir.path() + "/GridDB/frmTestList.db";
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(app::IniFile::load(file).hasSection("DBGridParams"));

    // A new window on the same list gets the same layout back.
    grid::SqlTableModel model2(db());
    model2.setColumns(test::gridTableColumns());
    model2.open(test::gridTableQuery());
    DataGrid grid2;
    grid2.setModel(&model2);
    ui::GetDBGridCol(*tdm, "frmTestList", &grid2);
    EXPECT_EQ(grid2.layout(), saved);
    EXPECT_FALSE(grid2.isColumnVisible(2));
    EXPECT_EQ(grid2.view()->horizontalHeader()->logicalIndex(0), 4);
    EXPECT_EQ(grid2.view()->verticalHeader()->defaultSectionSize(), 31);
    EXPECT_EQ(saved.columns[2].width, 160);
    EXPECT_FALSE(saved.columns[3].visible);
    EXPECT_EQ(saved.columns[3].width, 100);
}

// A list opened without a saved layout fits its columns to the first rows: a long text is
// never cut, short columns keep the usual 100.
TEST_P(DataGridTest, ColumnsFitTheirTextsWithoutASavedLayout)
{
    const QString longName = QStringLiteral("特级精选长白山野生蓝莓果汁饮料礼盒装");
    db().exec("UPDATE GridT SET Name = :n WHERE ID = 1", {{"n", longName}});
    model->refresh();
    ui::GetDBGridCol(*tdm, "frmFitList", &grid);
    QHeaderView* h = grid.view()->horizontalHeader();
    EXPECT_GE(h->sectionSize(1), grid.view()->fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(h->sectionSize(2), 100);
}

TEST_P(DataGridTest, EmptyListPaintsItsText)
{
    auto inkIn = [&](const QRect& area) {
        grid.view()->viewport()->repaint();
        const QImage img = grid.view()->viewport()->grab().toImage();
        int ink = 0;
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                if (qGray(img.pixel(x, y)) < 160) ++ink;
        return ink;
    };
    const QRect middle(grid.view()->viewport()->width() / 2 - 40, 4, 80, 40);
    model->setFilter({"ID < 0", {}});
    EXPECT_TRUE(grid.isEmpty());
    EXPECT_GT(inkIn(middle), 20);
    EXPECT_EQ(ui::GridView::emptyText(), "暂无数据显示");
}

TEST_P(DataGridTest, FontSizeAndNavigation)
{
    grid.setFontSize(14);
    EXPECT_EQ(grid.view()->font().pointSize(), 14);
    EXPECT_GT(grid.view()->verticalHeader()->defaultSectionSize(), QFontMetrics(grid.view()->font()).height());
    grid.last();
    EXPECT_EQ(grid.currentRow(), 299);
    grid.prior();
    EXPECT_EQ(grid.currentRow(), 298);
    grid.first();
    EXPECT_EQ(grid.currentRow(), 0);
    QTest::keyClick(grid.view(), Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.selectedRows(), QList<int>{1});
}

TEST_P(DataGridTest, AutoFitWidensColumnsToTheirLongestText)
{
    grid.setAllColumnWidths(30);
    ui::AutoFitGridColumns(&grid);
    const int charWidth = grid.view()->fontMetrics().averageCharWidth();
    // "商品编码" is 8 code-page bytes, longer than "S00001"; then 5 more.
    EXPECT_EQ(grid.view()->horizontalHeader()->sectionSize(0), (8 + 5) * charWidth);
    EXPECT_EQ(grid.currentRow(), 0);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DataGridTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
