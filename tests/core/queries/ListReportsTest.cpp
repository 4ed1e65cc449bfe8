/*
 * Checks the shipped list-report templates and the printing of lists through them. One plain case
 * compares each shipped template file with the template built from the list's columns, and parses
 * the file back into that template. Another prints three made-up rows through every list, then
 * checks the title, totals and period, and checks that codes, dates and figures fit their boxes.
 * The database fixture stores stock rows, opens the stock view in a model, turns its rows into
 * report data and prepares the stock template. Its cases check one page, a PDF read back by
 * pdftotext, and a list of many pages.
 */
#include "DbFixture.h"

#include "queries/ListReports.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPainter.h"
#include "reports/ReportSource.h"
#include "reports/TemplateFile.h"
#include "warehouse/StockView.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kv;

namespace {

// The root comes from KV_SOURCE_DIR, else two directories above the test executable; templates are
// read from its resources/Reports folder.
QString shippedDir()
{
    const QString root = qEnvironmentVariable("KV_SOURCE_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    return root + QStringLiteral("/resources/Reports/");
}

// Every page's texts joined, the way a reader of the printout sees them.
QString pageText(const reports::PreparedReport& r, int page)
{
    // Texts are joined with '|' so the end of one item and the start of the next never run
    // together into a false match.
    QStringList texts;
    for (const reports::PageItem& i : r.page(page).items) texts << i.text;
    return texts.join(QLatin1Char('|'));
}

// stock() must run before print(), which reads whatever stock() stored.
class ListReportsTest : public test::DbTest {
protected:
    // n stock rows in one warehouse, goods Gxxxxx with quantity i and value i × 1.5.
    void stock(int n)
    {
        db().exec("INSERT INTO ZlCKInfo (CKName) VALUES ('总仓')");
        const int ck = db().scalar("SELECT ID FROM ZlCKInfo").toInt();
        db::Transaction t(db());
        for (int i = 1; i <= n; ++i) {
            // Codes are zero-padded to five digits: i = 3 gives "G00003" and i = 2600 gives
            // "G02600", the codes the page checks search for.
            const QString code = QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
            db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw) VALUES (:c, :n, '个')", {{"c", code}, {"n", QStringLiteral("商品%1").arg(i)}});
            // SpCount is i and SpMoney is i × 1.5 with one decimal, so three rows give quantities
            // 1 + 2 + 3 = 6 and money 1.5 + 3.0 + 4.5 = 9.00.
            db().exec("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney, SpCosQty) VALUES (:k, :c, :n, :q, :m, :q)",
                      {{"k", ck}, {"c", code}, {"n", QStringLiteral("商品%1").arg(i)}, {"q", i}, {"m", QString::number(i * 1.5, 'f', 1)}});
        }
        t.commit();
    }
    reports::PreparedReport print(grid::SqlTableModel& model)
    {
        // The model is opened with the stock view's columns and list query, and its rows become
        // the report data paired with the shipped stock template.
        const auto& d = warehouse::stockViewQuery();
        model.setColumns(d.columns);
        model.open(d.listQuery());
        const auto data = std::make_shared<reports::ReportData>(reports::listReportData(*m_tdm, queries::modelRows(model), 0, {}));
        return reports::PreparedReport(reports::loadTemplate(shippedDir() + QStringLiteral("库存报表.kvr")), data);
    }
};

TEST(ListReports, ShippedFormsAreWhatTheColumnsMake)
{
    // The number of list reports is pinned, so adding or removing one means shipping or dropping
    // its template and changing this count.
    EXPECT_EQ(queries::listReports().size(), 22);
    for (const queries::ListReport& r : queries::listReports()) {
        const QString name = reports::templateName(r.type);
        QFile f(shippedDir() + name + reports::kTemplateExtension);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString() << ": run tools/make_report_templates";
        const QByteArray bytes = f.readAll();
        // The file must match the serialized template byte for byte, and parsing it must give the
        // template back, so loading and saving unchanged keeps the same file.
        EXPECT_EQ(bytes, reports::serializeTemplate(queries::listReportTemplate(r.type))) << name.toStdString();
        EXPECT_EQ(reports::parseTemplate(bytes, name), queries::listReportTemplate(r.type)); // editable: load → save → same
    }
}

TEST(ListReports, EveryShippedListPrintsItsColumnsAndTotals)
{
    for (const queries::ListReport& r : queries::listReports()) {
        const QString name = reports::templateName(r.type);
        SCOPED_TRACE(name.toStdString());
        // Three rows of plausible values by column kind; every amount 1.25 a row.
        QList<reports::DataSet::Column> columns;
        for (const grid::Column& c : r.query->columns) columns << reports::DataSet::Column{c.field, c.caption};
        reports::DataSet rows(columns);
        for (int i = 1; i <= 3; ++i) {
            QVariantList values;
            for (const grid::Column& c : r.query->columns) {
                // Numeric columns get 1.25 on each row, so a footer total is 3 × 1.25 = 3.75.
                // Dates fall on December 1 to 3 of 2026, and bill-code fields get the longest
                // code. Other text columns get their caption followed by the row number.
                if (grid::isNumeric(c.kind)) values << QVariant::fromValue(*Currency::parse("1.25"));
                else if (c.kind == grid::ColumnKind::Date) values << QDateTime(QDate(2026, 12, i), QTime(0, 0));
                else if (c.kind == grid::ColumnKind::Integer) values << QVariant::fromValue(Currency::fromInt(i));
                else if (c.kind == grid::ColumnKind::Boolean) values << true;
                else if (c.field.contains(QStringLiteral("BillCode"), Qt::CaseInsensitive))
                    values << QStringLiteral("SK.20261218-0000%1").arg(i); // the longest code the program makes
                else values << QStringLiteral("%1%2").arg(c.caption).arg(i);
            }
            rows.addRow(values);
        }
        reports::ReportData data;
        data.master = rows;
        data.detail = rows;
        // Master and detail are the same three rows, flagged as such with sameRows.
        data.sameRows = true;
        app::CompanyInfo company;
        company.name = QStringLiteral("柯维塔商贸有限公司");
        // The period is December 2026, which a list with withPeriod must print as "2026-12-01 至
        // 2026-12-31".
        data.variables = reports::standardVariables(company, {QDate(2026, 12, 1).startOfDay(), QDate(2026, 12, 31).startOfDay()});
        data.namedFormats = {{"MoneySet", "0.00"}, {"PriceSet", "0.00"}, {"CountSet", "0.##"}};
        const reports::PreparedReport report(reports::loadTemplate(shippedDir() + name + reports::kTemplateExtension),
                                             std::make_shared<reports::ReportData>(data));
        // Three rows must fit on one page, and the later checks read only page 0.
        ASSERT_EQ(report.pageCount(), 1);
        const QString text = pageText(report, 0);
        EXPECT_TRUE(text.contains(r.title)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("合计（共 3 条）"))) << text.toStdString();
        if (!r.query->footer.isEmpty()) EXPECT_TRUE(text.contains(QStringLiteral("3.75"))) << text.toStdString();
        if (r.withPeriod) EXPECT_TRUE(text.contains(QStringLiteral("2026-12-01 至 2026-12-31"))) << text.toStdString();
        // Bill codes, dates and figures are never cut; names and free texts may be.
        static const QRegularExpression whole(QStringLiteral("^(SK\\.\\d{8}-\\d{5}|\\d{4}-\\d{2}-\\d{2}|[\\d.,]+)$"));
        for (const reports::PageItem& item : report.page(0).items) {
            // Items without a report object, or whose whole text is not a bill code, a date or a
            // figure, are skipped. For the others, the text's advance at size 10, divided by 10,
            // may not exceed the item's width less 1.2.
            if (!item.object || !whole.match(item.text).hasMatch()) continue;
            const QFontMetricsF metrics(reports::reportFont(*item.object, item.object->fontFamily, 10, nullptr));
            EXPECT_LE(metrics.horizontalAdvance(item.text) / 10, item.rect.width() - 1.2) << item.text.toStdString();
        }
        // When KV_KEEP_PDF_DIR is set, each list is also written there as a PDF named after its
        // template.
        if (qEnvironmentVariableIsSet("KV_KEEP_PDF_DIR")) // to look at the printed lists: pdftoppm -png
            reports::writePdf(report, qEnvironmentVariable("KV_KEEP_PDF_DIR") + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    }
}

TEST_P(ListReportsTest, StockViewPrintsItsRowsAndTotals)
{
    stock(3);
    grid::SqlTableModel model(db());
    const reports::PreparedReport r = print(model);
    ASSERT_EQ(r.pageCount(), 1);
    const QString text = pageText(r, 0);
    for (const char* s : {"商品库存报表", "仓库名称", "库存数量", "商品2", "G00003", "总仓", "合计（共 3 条）", "6", "9.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("库存报表.pdf"));
    reports::writePdf(r, pdf);
    // The PDF is written before the pdftotext check, so writing is exercised even when the case is
    // skipped. The extraction keeps the layout and writes to standard output.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("商品库存报表"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("合计（共 3 条）"))) << printed.toStdString();
}

TEST_P(ListReportsTest, LongListsPrintPageByPageReadingRunsOfRows)
{
    // 2600 rows must spread over more than 40 pages.
    stock(2600);
    grid::SqlTableModel model(db());
    const reports::PreparedReport r = print(model);
    ASSERT_GT(r.pageCount(), 40);
    // The last row and the exact totals on the last page; a page in the middle on its own.
    const QString last = pageText(r, r.pageCount() - 1);
    EXPECT_TRUE(last.contains(QStringLiteral("G02600"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("合计（共 2600 条）")));
    // The totals cover every row, not only the last page: 2600 × 2601 / 2 = 3381300 for quantity
    // and 1.5 × 3381300 = 5071950.00 for money.
    EXPECT_TRUE(last.contains(QStringLiteral("3381300"))) << last.toStdString(); // 1 + … + 2600
    EXPECT_TRUE(last.contains(QStringLiteral("5071950.00"))) << last.toStdString();
    const QString middle = pageText(r, r.pageCount() / 2);
    // Column captions must repeat on a page in the middle, not only on the first.
    EXPECT_TRUE(middle.contains(QStringLiteral("仓库名称")));
}

INSTANTIATE_ON_BOTH_ENGINES(ListReportsTest);

} // namespace
