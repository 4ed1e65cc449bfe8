/*
 * Exercises DataGrid over an SqlTableModel filled with the 300-row test table: header clicks that
 * sort, footer totals, column layouts saved under GridDB and restored, columns fitted to their
 * text, the empty-list text, font size and row navigation. SetUp builds the table and model,
 * applies display formats taken from the settings, then attaches the model to a grid shown at 700
 * × 400. Layout and footer helpers from GridServices (DBGridEhSum, GetDBGridCol, SaveDBGridCol,
 * AutoFitGridColumns) are called on that grid and checked through its header and model.
 */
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
        // A skipped or failed base SetUp leaves no usable database, so nothing below is built.
        if (IsSkipped() || HasFatalFailure()) return;
        test::createGridTable(db(), 300);
        m_model = std::make_unique<grid::SqlTableModel>(db());
        m_model->setColumns(test::gridTableColumns());
        // The footer test depends on these formats: money as 0.00 and counts as "0.", as the
        // first-run settings give them.
        m_model->setFormats(grid::DisplayFormats::fromSettings(m_tdm->settings));
        m_model->open(test::gridTableQuery());
        m_grid.resize(700, 400);
        m_grid.setModel(m_model.get());
        m_grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }

    void clickHeader(int logical)
    {
        QHeaderView* h = m_grid.view()->horizontalHeader();
        // The click lands 10 pixels inside the section at half the header's height;
        // sectionViewportPosition already accounts for scrolling and moved sections.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(logical) + 10, h->height() / 2));
    }

    // Declared before m_grid, so the grid is destroyed first and never outlives its model.
    std::unique_ptr<grid::SqlTableModel> m_model;
    DataGrid m_grid;
};

TEST_P(DataGridTest, HeaderClicksSortAlternatelyWithTheArrow)
{
    QHeaderView* h = m_grid.view()->horizontalHeader();
    clickHeader(4);
    EXPECT_EQ(m_model->sortColumn(), 4);
    EXPECT_EQ(m_model->sortOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), 4);
    // Ascending on column 4 puts S00001 first; the second click on the same header reverses the
    // order to S00300 first.
    EXPECT_EQ(m_model->index(0, 0).data().toString(), "S00001");
    clickHeader(4);
    EXPECT_EQ(m_model->sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(m_model->index(0, 0).data().toString(), "S00300");
    // Another column starts ascending again; the column layout survives the re-query.
    h->resizeSection(1, 170);
    clickHeader(0);
    EXPECT_EQ(m_model->sortColumn(), 0);
    EXPECT_EQ(m_model->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(h->sectionSize(1), 170);
    EXPECT_FALSE(m_grid.isColumnVisible(5));
}

TEST_P(DataGridTest, FooterShowsTotalsOfTheNamedCaptions)
{
    // Captions are matched after trimming the spaces around commas, and an unknown caption such as
    // "没有这列" adds no total.
    ui::DBGridEhSum(&m_grid, "数量, 金额,没有这列");
    EXPECT_EQ(m_grid.footerText(0), "合计");
    // MoneySet 0.00 and CountSet "0." of the first-run settings.
    EXPECT_EQ(m_grid.footerText(4), Currency::fromRaw(1001LL * 300 * 301 / 2).format("0.00"));
    // The raw sum is 1001 × 300 × 301 / 2 = 45195150; the expected "4519.52" implies four decimal
    // places in the raw value, which gives 4519.515, rounded to two places.
    EXPECT_EQ(m_grid.footerText(4), "4519.52");
    EXPECT_EQ(m_grid.footerText(2), "225");
    // Column 3 is not among the named captions, so its footer stays empty.
    EXPECT_EQ(m_grid.footerText(3), "");
    // The totals follow the filter; "合计" follows the first visible column.
    m_model->setFilter({"ID <= :n", {{"n", 2}}});
    // With rows 1 and 2 left, the raw sum is 1001 × 3 = 3003, shown as "0.30".
    EXPECT_EQ(m_grid.footerText(4), "0.30");
    // Hiding column 0 moves the "合计" label to the next visible column.
    m_grid.setColumnVisible(0, false);
    EXPECT_EQ(m_grid.footerText(1), "合计");
}

TEST_P(DataGridTest, ColumnLayoutIsSavedAndRestored)
{
    ui::GetDBGridCol(*m_tdm, "frmTestList", &m_grid);
    QHeaderView* h = m_grid.view()->horizontalHeader();
    // With no saved layout, each of the five columns starts at 100.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(h->sectionSize(c), 100);

    m_grid.setColumnVisible(2, false);
    h->resizeSection(1, 160);
    // Moves logical column 4 to the first visual place, which is checked at the end as
    // logicalIndex(0) == 4.
    h->moveSection(h->visualIndex(4), 0);
    m_grid.view()->verticalHeader()->setDefaultSectionSize(31);
    const grid::GridLayout saved = m_grid.layout();
    ui::SaveDBGridCol(*m_tdm, "frmTestList", &m_grid);
    // The layout is written to GridDB/<form name>.db under the application folder, as an ini file
    // with a DBGridParams section.
    const QString file = m_dir.path() + "/GridDB/frmTestList.db";
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(app::IniFile::load(file).hasSection("DBGridParams"));

    // A new window on the same list gets the same layout back.
    grid::SqlTableModel model2(db());
    model2.setColumns(test::gridTableColumns());
    model2.open(test::gridTableQuery());
    DataGrid grid2;
    grid2.setModel(&model2);
    ui::GetDBGridCol(*m_tdm, "frmTestList", &grid2);
    EXPECT_EQ(grid2.layout(), saved);
    EXPECT_FALSE(grid2.isColumnVisible(2));
    EXPECT_EQ(grid2.view()->horizontalHeader()->logicalIndex(0), 4);
    EXPECT_EQ(grid2.view()->verticalHeader()->defaultSectionSize(), 31);
    // saved.columns is indexed one past the logical column: entry 2 holds the 160 given to logical
    // column 1, and entry 3 is the hidden logical column 2.
    EXPECT_EQ(saved.columns[2].width, 160);
    EXPECT_FALSE(saved.columns[3].visible);
    EXPECT_EQ(saved.columns[3].width, 100);
}

// A list opened without a saved layout fits its columns to the first rows: a long text is
// never cut, short columns keep the usual 100.
TEST_P(DataGridTest, ColumnsFitTheirTextsWithoutASavedLayout)
{
    const QString longName = QStringLiteral("特级精选长白山野生蓝莓果汁饮料礼盒装");
    // Row 1 gets a name far longer than the others, so fitting the columns must widen column 1 for
    // it.
    db().exec("UPDATE GridT SET Name = :n WHERE ID = 1", {{"n", longName}});
    m_model->refresh();
    ui::GetDBGridCol(*m_tdm, "frmFitList", &m_grid);
    QHeaderView* h = m_grid.view()->horizontalHeader();
    EXPECT_GE(h->sectionSize(1), m_grid.view()->fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(h->sectionSize(2), 100);
}

TEST_P(DataGridTest, EmptyListPaintsItsText)
{
    // Repaints synchronously, grabs the viewport, and counts pixels darker than gray 160 in the
    // area; more than 20 such pixels means text was drawn there.
    auto inkIn = [&](const QRect& area) {
        m_grid.view()->viewport()->repaint();
        const QImage img = m_grid.view()->viewport()->grab().toImage();
        int ink = 0;
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                if (qGray(img.pixel(x, y)) < 160) ++ink;
        return ink;
    };
    // An 80 × 40 strip centred horizontally near the top of the viewport, where the empty-list
    // text is expected.
    const QRect middle(m_grid.view()->viewport()->width() / 2 - 40, 4, 80, 40);
    m_model->setFilter({"ID < 0", {}});
    EXPECT_TRUE(m_grid.isEmpty());
    EXPECT_GT(inkIn(middle), 20);
    EXPECT_EQ(ui::GridView::emptyText(), "暂无数据显示");
}

TEST_P(DataGridTest, FontSizeAndNavigation)
{
    m_grid.setFontSize(14);
    EXPECT_EQ(m_grid.view()->font().pointSize(), 14);
    // A bigger font also raises the default row height above the font's own line height.
    EXPECT_GT(m_grid.view()->verticalHeader()->defaultSectionSize(), QFontMetrics(m_grid.view()->font()).height());
    m_grid.last();
    // 300 rows, so the last one is row 299.
    EXPECT_EQ(m_grid.currentRow(), 299);
    m_grid.prior();
    EXPECT_EQ(m_grid.currentRow(), 298);
    m_grid.first();
    EXPECT_EQ(m_grid.currentRow(), 0);
    QTest::keyClick(m_grid.view(), Qt::Key_Down);
    EXPECT_EQ(m_grid.currentRow(), 1);
    // A keyboard move changes the selection as well as the current row.
    EXPECT_EQ(m_grid.selectedRows(), QList<int>{1});
}

TEST_P(DataGridTest, AutoFitWidensColumnsToTheirLongestText)
{
    // All columns are first set to a narrow 30 so that the fitting has to widen them.
    m_grid.setAllColumnWidths(30);
    ui::AutoFitGridColumns(&m_grid);
    const int charWidth = m_grid.view()->fontMetrics().averageCharWidth();
    // "商品编码" is 8 code-page bytes, longer than "S00001"; then 5 more.
    EXPECT_EQ(m_grid.view()->horizontalHeader()->sectionSize(0), (8 + 5) * charWidth);
    // Fitting does not move the current row.
    EXPECT_EQ(m_grid.currentRow(), 0);
}

INSTANTIATE_TEST_SUITE_P(SQLite, DataGridTest, ::testing::Values(db::Engine::SQLite), test::engineName);

} // namespace
