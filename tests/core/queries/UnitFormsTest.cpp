// Stock printed in the goods' own units ("2包3瓶"): the stock report, the stocktaking form
// and the in-out summary's current stock; a set without units prints as it always did.

#include "bills/BillPrint.h"
#include "DbFixture.h"

#include "masterdata/PrintedUnits.h"
#include "queries/InOutReports.h"
#include "queries/ListReports.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSource.h"
#include "reports/TemplateFile.h"
#include "reports/UnitForms.h"
#include "warehouse/StockView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace kv;

namespace {

const QString kStocktaking = QStringLiteral("PD.20261201-00001");

// Looks for the shipped templates under KV_SOURCE_DIR when it is set, else two folders above the
// test executable, so the tests read the same files kept in resources/Reports.
QString shippedDir()
{
    const QString root = qEnvironmentVariable("KV_SOURCE_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    return root + QStringLiteral("/resources/Reports/");
}

// What a reader of the printed file sees.
QString pdfText(const QString& pdf)
{
    // Runs pdftotext with "-" as its output so the text comes back on stdout; it waits at most 30
    // seconds and returns whatever was read, an empty string if the tool printed nothing.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Cola in bottles, 1 箱 = 4 包 = 24 瓶, with 15 bottles in stock (2包3瓶); screws without
// units. An audited stocktaking of both in the month.
class UnitFormsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The base fixture may already have skipped or failed, in which case there is no database
        // to fill.
        if (IsSkipped() || HasFatalFailure()) return;
        // Every test here reads the printed PDF back as text, so without the tool the whole
        // fixture is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
        // Both the plain and the units layout of the stock report and of the stocktaking form are
        // copied into the test's own Reports folder, which is where the print code looks for them.
        QDir(m_dir.path()).mkpath(QStringLiteral("Reports"));
        for (const QString& name : {QStringLiteral("库存报表"), reports::unitsLayout(reports::templateName(btStockView)), QStringLiteral("库存盘点"),
                                    reports::unitsLayout(QStringLiteral("库存盘点"))})
            ASSERT_TRUE(QFile::copy(shippedDir() + name + reports::kTemplateExtension, m_dir.filePath(QStringLiteral("Reports/") + name + reports::kTemplateExtension)))
                << name.toStdString();
        db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        const int ck = db().scalar("SELECT ID FROM ZlCKInfo").toInt();
        db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw) VALUES ('YL01', '可乐', '瓶'), ('WJ01', '螺丝', '个')");
        // Rates are in base bottles: a 箱 is 24 瓶 and a 包 is 6 瓶, so the 15 bottles in stock are
        // 2×6+3, printed 2包3瓶.
        db().exec("INSERT INTO ZlSpUnit (SpCode, UnitName, UnitRate, SH) VALUES ('YL01', '箱', 24, 1), ('YL01', '包', 6, 2)");
        // Stock is stored in base units only; screws have no ZlSpUnit rows and so nothing to
        // convert.
        db().exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpDW, SpCount, SpMoney, SpCosQty) VALUES "
                  "(:k, 'YL01', '可乐', '瓶', 15, 30, 15), (:k, 'WJ01', '螺丝', '个', 7, 7, 7)",
                  {{"k", ck}});
        // IsSH true makes the stocktaking audited, which the in-out summary's Audited filter
        // relies on.
        db().exec("INSERT INTO KCPD (BillCode, dDate, IsSH, CKid, PDMan) VALUES (:c, :d, :s, :k, '张三')",
                  {{"c", kStocktaking}, {"d", QDateTime(QDate(2026, 12, 1), QTime(9, 0))}, {"s", true}, {"k", ck}});
        // Book quantity 27 and counted 15 give SpQty -12; only the book figure is expected in
        // mixed units, 27 = 24+3, printed 1箱3瓶.
        db().exec("INSERT INTO KCPD_2 (BillCode, SH, SpCode, SpName, SpDw, SpSysQty, SpPDQty, SpQty) VALUES "
                  "(:c, 1, 'YL01', '可乐', '瓶', 27, 15, -12), (:c, 2, 'WJ01', '螺丝', '个', 7, 7, 0)",
                  {{"c", kStocktaking}});
    }

    // The three kinds of set: units shown, units switched off, no units at all.
    void become(const std::string& set)
    {
        // "on" changes nothing, as units show by default; "off" keeps the unit rows but turns the
        // setting off; "none" deletes the rows and is never undone, so it must be the last set a
        // test runs.
        if (set == "off") m_tdm->settings.write(QStringLiteral("NoMixedUnits"), 1);
        if (set == "none") db().exec("DELETE FROM ZlSpUnit");
    }

    // The stock view's rows as its window prints them: the units column where it shows one.
    reports::ReportData stockRows(grid::SqlTableModel& model)
    {
        // The filler is empty when the setting is off or no goods have units; bool(filler) then
        // builds the view without the units column, so rows and columns stay the plain ones.
        grid::SqlTableModel::RowFiller filler = warehouse::mixedStockFiller(db(), m_tdm->settings.mixedUnits());
        const auto& view = warehouse::stockViewQuery(bool(filler), false);
        model.setColumns(view.columns);
        // The columns and the filler come from the same choice, so the filled units column lines
        // up with the query's column list.
        model.setRowFiller(std::move(filler));
        model.open(view.listQuery());
        return reports::listReportData(*m_tdm, queries::modelRows(model), 0, {});
    }
};

TEST_P(UnitFormsTest, StockReportPrintsTheStockInTheGoodsUnits)
{
    for (const std::string set : {"on", "off", "none"}) {
        SCOPED_TRACE(set);
        become(set);
        grid::SqlTableModel model(db());
        const auto data = std::make_shared<reports::ReportData>(stockRows(model));
        // printEntries returns the layouts that fit this data, preferred first; the test prints
        // the first entry.
        const QStringList entries = reports::printEntries(m_tdm->appDir, bills::formLayouts(btStockView), *data);
        const QString pdf = m_dir.filePath(QString::fromStdString(set) + QStringLiteral(".pdf"));
        reports::writePdf(reports::PreparedReport(reports::loadTemplate(reports::templatePath(m_tdm->appDir, bills::formLayouts(btStockView), entries.first())), data), pdf);
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("商品库存报表")) && text.contains(QStringLiteral("螺丝"))) << text.toStdString();
        if (set == "on") {
            // With units the units layout leads and the plain one follows as an alternative; the
            // total line counts both goods, 可乐 and 螺丝.
            EXPECT_EQ(entries, QStringList({QStringLiteral("库存报表（多单位）"), QStringLiteral("库存报表")}));
            EXPECT_TRUE(text.contains(QStringLiteral("箱/包/瓶"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("2包3瓶"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("合计（共 2 条）"))) << text.toStdString();
        } else {
            // The plain form, as before units: the rows carry no such column.
            EXPECT_EQ(entries, QStringList({QStringLiteral("库存报表")}));
            // For "off" and "none" the data itself has no units column, not just a form that hides
            // one.
            EXPECT_FALSE(reports::carriesUnits(data->detail));
            EXPECT_FALSE(text.contains(QStringLiteral("箱/包/瓶"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("2包3瓶"))) << text.toStdString();
        }
        // Clears the setting "off" wrote, so the next set starts with units shown.
        m_tdm->settings.write(QStringLiteral("NoMixedUnits"), 0);
    }
}

TEST_P(UnitFormsTest, StocktakingPrintsTheBookQuantityInTheGoodsUnits)
{
    for (const std::string set : {"on", "off", "none"}) {
        SCOPED_TRACE(set);
        become(set);
        const QString pdf = m_dir.filePath(QString::fromStdString(set) + QStringLiteral(".pdf"));
        // writeBillPdf reads the bill and picks the layout itself, so this checks the same choice
        // from the bill side.
        bills::writeBillPdf(*m_tdm, bills::billKind(btKCPD), kStocktaking, pdf);
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("库存盘点单")) && text.contains(QStringLiteral("可乐"))) << text.toStdString();
        // The book quantity 27 瓶 is 1箱3瓶; the counted 15 stays a base figure.
        EXPECT_EQ(text.contains(QStringLiteral("1箱3瓶")), set == "on") << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("箱/包/瓶")), set == "on") << text.toStdString();
        m_tdm->settings.write(QStringLiteral("NoMixedUnits"), 0);
    }
}

TEST_P(UnitFormsTest, InOutSummaryShowsTheCurrentStockInTheGoodsUnits)
{
    // December 2026 covers the audited stocktaking dated 1 December.
    const queries::ReportFilter f{QDate(2026, 12, 1), QDate(2026, 12, 31), queries::AuditChoice::Audited, {}};
    for (const std::string set : {"on", "none"}) {
        SCOPED_TRACE(set);
        become(set);
        grid::SqlTableModel model(db());
        grid::SqlTableModel::RowFiller filler =
            warehouse::mixedStockFiller(db(), m_tdm->settings.mixedUnits(), QStringLiteral("NowQty"), QStringLiteral("SpDw"));
        const queries::QueryDescriptor& d = queries::inOutSum(bool(filler));
        model.setColumns(d.columns);
        model.setRowFiller(std::move(filler));
        const queries::Conditions c = queries::inOutSumConditions(f);
        model.setFilter(c.filter());
        model.open(c.listQuery(d));
        QStringList got;
        for (int row = 0; row < model.rowCount(); ++row) {
            // Looked up by caption; when the filler is empty the column is absent, giving -1,
            // which the row prints as "-".
            const int mixed = model.columnOfCaption(reports::kMixedCaption);
            got << model.value(row, QStringLiteral("SpCode")).toString() + QLatin1Char('/') +
                       (mixed < 0 ? QStringLiteral("-") : model.data(model.index(row, mixed)).toString());
        }
        // Sorted so the check does not depend on the order the query returns goods.
        got.sort();
        // Screws have no units, so with units on their mixed cell is present but empty: "WJ01/".
        EXPECT_EQ(got, set == "on" ? QStringList({"WJ01/", "YL01/2包3瓶"}) : QStringList({"WJ01/-", "YL01/-"}));
        // The units query has exactly one column more than the plain one, so a set without units
        // keeps the old column list.
        EXPECT_EQ(d.columns.size(), queries::inOutSum().columns.size() + (set == "on" ? 1 : 0));
    }
}

INSTANTIATE_ON_BOTH_ENGINES(UnitFormsTest);

TEST(UnitForms, ShippedUnitsFormsAreWhatTheColumnsMake)
{
    // The units layout of the stock report is generated from the view's columns; the shipped file
    // must equal it byte for byte, and a mismatch means regenerating it with the named tool.
    const auto stock = queries::listUnitsTemplate(btStockView);
    ASSERT_TRUE(stock.has_value());
    QFile f(shippedDir() + reports::unitsLayout(reports::templateName(btStockView)) + reports::kTemplateExtension);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "run tools/make_report_templates";
    EXPECT_EQ(f.readAll(), reports::serializeTemplate(*stock));
    // The units column sits beside the stock quantity, as in the window.
    const QString detail = reports::serializeTemplate(*stock);
    // The quote shows as &quot; because the caption sits inside an attribute of the serialized
    // template.
    EXPECT_LT(detail.indexOf(QStringLiteral("[从表.库存数量]")), detail.indexOf(QStringLiteral("箱/包/瓶&quot;]")));
    // The in-out report gets no units layout.
    EXPECT_FALSE(queries::listUnitsTemplate(btInOutReport).has_value());
}

} // namespace
