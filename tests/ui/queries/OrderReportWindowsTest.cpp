// The order report windows show what the core's order reports give, as the choices select.

#include "DbFixture.h"
#include "ModalHelper.h"
#include "ScriptedPrompter.h"

#include "app/AppContext.h"
#include "queries/TfrmOpenOrders.h"
#include "queries/TfrmOrderFulfil.h"
#include "reports/TfrmReport.h"
#include "reports/TfrmReportPreview.h"
#include "session/Tdm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

// Two audited sales orders (one line of the first fully delivered), one sales order not
// audited, and an audited purchase order partly received.
class OrderReportWindowsTest : public test::DbTest {
protected:
    // Seeds the orders the fixture comment lists. Headers go into XSDD and CGDD and lines into the
    // matching _2 tables, so the windows read fixed data. The outcome that each test expects
    // follows from these quantities and prices.
    void SetUp() override
    {
        test::DbTest::SetUp();
        // A skipped engine or a failed base setup leaves no database to seed, so the test stops
        // here.
        if (IsSkipped() || HasFatalFailure()) return;
        auto& d = db();
        // Every header shares warehouse 1 and IsClose FALSE. The date is taken at the start of its
        // day, so the period filter of the fulfilment window compares whole days.
        const auto order = [&](const char* table, const char* code, const char* date, const char* unit, const char* name, bool audited) {
            d.exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, CKid, IsSH, IsClose) VALUES (:c, :d, :u, :n, 1, :s, FALSE)")
                       .arg(table),
                   {{"c", code}, {"d", QDate::fromString(date, "yyyy-MM-dd").startOfDay()}, {"u", unit}, {"n", name}, {"s", audited}});
        };
        // SpOutQty is the quantity already delivered or received; the open quantity is SpQty minus
        // SpOutQty. JKPrice repeats the sale price, so the cost side matches the amount.
        const auto line = [&](const char* table, const char* code, int sh, const char* goods, const char* name, int qty, int out, int price) {
            d.exec(QStringLiteral("INSERT INTO %1 (BillCode, SH, SpCode, SpName, SpDw, SpQty, SpOutQty, SpPrice, JK, JKPrice) "
                                  "VALUES (:c, :h, :g, :n, '个', :q, :o, :p, 100, :p)")
                       .arg(table),
                   {{"c", code}, {"h", sh}, {"g", goods}, {"n", name}, {"q", qty}, {"o", out}, {"p", price}});
        };
        order("XSDD", "XD.1", "2015-03-01", "K1", "甲客户", true);
        // Six of ten open at 15 gives the 90.00 expected for K1.
        line("XSDD_2", "XD.1", 1, "S1", "笔记本", 10, 4, 15);
        // Five of five delivered leaves this line with nothing open.
        line("XSDD_2", "XD.1", 2, "S2", "钢笔", 5, 5, 2);
        order("XSDD", "XD.2", "2015-03-05", "K2", "乙客户", true);
        // Three open at 15 gives 45.00 for K2, which places K2 below K1.
        line("XSDD_2", "XD.2", 1, "S1", "笔记本", 3, 0, 15);
        order("XSDD", "XD.3", "2015-03-06", "K1", "甲客户", false);
        // One hundred open, but the order is not audited, so no open-order figure counts it.
        line("XSDD_2", "XD.3", 1, "S1", "笔记本", 100, 0, 15);
        order("CGDD", "CD.1", "2015-03-02", "G1", "丙供应商", true);
        // Fifteen open at 10 gives the supplier's 150.00.
        line("CGDD_2", "CD.1", 1, "S1", "笔记本", 20, 5, 10);
    }

    // Each row's texts joined by "|".
    static std::vector<std::string> cells(const QTableWidget* grid)
    {
        std::vector<std::string> out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList row;
            // A cell with no item reads as empty text, so the row keeps its column count in the
            // joined string.
            for (int c = 0; c < grid->columnCount(); ++c) row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            out.push_back(row.join('|').toStdString());
        }
        return out;
    }
    static QStringList titles(const QTableWidget* grid)
    {
        QStringList out;
        // Assumes each column has a header item; the windows under test set one for every column.
        for (int c = 0; c < grid->columnCount(); ++c) out << grid->horizontalHeaderItem(c)->text();
        return out;
    }

    // The shipped forms of the order reports, where the report window looks for them.
    void shipForms()
    {
        // The forms come from the source tree under KV_SOURCE_DIR and are copied into
        // appDir/Reports, where the report window looks for them.
        const QString shipped = qEnvironmentVariable("KV_SOURCE_DIR") + "/resources/Reports/";
        QDir().mkpath(m_tdm->appDir + "Reports");
        for (const char* form : {"未完成订单按客户.kvr", "未完成订单按供应商.kvr", "未完成订单按商品.kvr", "订单执行情况.kvr"})
            ASSERT_TRUE(QFile::copy(shipped + QString::fromUtf8(form), m_tdm->appDir + "Reports/" + QString::fromUtf8(form))) << form;
    }

    // What 打印 of a window previews: the texts of its first page, one a line, and the rows
    // the form was given; empty when no report window opened.
    struct Printed {
        QString text;
        // Stays -1 when no preview opened, so a check of 0 rows and a check for no window stay
        // distinct.
        int rows = -1;
    };
    static Printed print(QWidget& window)
    {
        Printed out;
        // Both handlers are set up before the clicks that open their dialogs, because each dialog
        // is modal and the click does not return until it closes. The preview handler is
        // registered inside the report handler for the same reason.
        test::whenModal<TfrmReport>([&out](TfrmReport* report) {
            test::whenModal<TfrmReportPreview>([&out](TfrmReportPreview* preview) {
                out.rows = preview->report().data().detail.rowCount();
                for (const reports::PageItem& item : preview->report().page(0).items) out.text += item.text + '\n';
                // Closing the preview ends its modal loop, so the report window, and then
                // btnPrint, can return.
                preview->close();
            });
            report->findChild<QPushButton*>("btnPreview")->click();
        });
        window.findChild<QPushButton*>("btnPrint")->click();
        return out;
    }

    // Fixes the current time at 2015-03-12 09:30, which the fulfilment window takes as the end of
    // its default period.
    app::ScopedClock m_clock{QDateTime(QDate(2015, 3, 12), QTime(9, 30))};
    // Records every prompt the windows raise; each test expects either none or the exact texts.
    test::ScopedScriptedPrompter m_prompter;
};

TEST_P(OrderReportWindowsTest, OpenOrdersByCustomerSupplierAndGoods)
{
    TfrmOpenOrders w(*m_tdm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "未完成订单查询");
    EXPECT_EQ(titles(w.grid()), (QStringList{"客户编码", "客户名称", "订单数", "订购数量", "已执行数量", "未执行数量", "未执行金额"}));
    // Delivered lines and orders not audited hold nothing open; the largest open amount first.
    using Rows = std::vector<std::string>;
    EXPECT_EQ(cells(w.grid()), (Rows{"K1|甲客户|1|10|4|6|90.00", "K2|乙客户|1|3|0|3|45.00"}));
    // Grouping by customer implies sales orders, so the kind box is disabled.
    EXPECT_FALSE(w.cbKind()->isEnabled());

    w.cbBy()->setFocus();
    QTest::keyClick(w.cbBy(), Qt::Key_Down);
    EXPECT_EQ(w.cbBy()->currentText(), "按供应商");
    // Grouping by supplier switches the kind to purchase orders on its own.
    EXPECT_EQ(w.cbKind()->currentText(), "采购订单");
    EXPECT_EQ(titles(w.grid()).first(), "供应商编码");
    EXPECT_EQ(cells(w.grid()), (Rows{"G1|丙供应商|1|20|5|15|150.00"}));

    QTest::keyClick(w.cbBy(), Qt::Key_Down);
    ASSERT_TRUE(w.cbKind()->isEnabled());
    EXPECT_EQ(titles(w.grid()).mid(0, 3), (QStringList{"商品编码", "商品名称", "单位"}));
    // The kind stays on purchase orders from the supplier grouping, so S1 shows only CD.1's line.
    EXPECT_EQ(cells(w.grid()), (Rows{"S1|笔记本|个|1|20|5|15|150.00"}));
    w.cbKind()->setFocus();
    QTest::keyClick(w.cbKind(), Qt::Key_Up);
    // S1 over sales: ordered 10+3 = 13, delivered 4, open 6+3 = 9, amount 90+45 = 135.00, across 2
    // orders.
    EXPECT_EQ(cells(w.grid()), (Rows{"S1|笔记本|个|2|13|4|9|135.00"}));
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join("|").toStdString();
}

TEST_P(OrderReportWindowsTest, FulfilmentOfEachLineOfTheOrdersInThePeriod)
{
    TfrmOrderFulfil w(*m_tdm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "订单执行情况");
    // The default period runs from the first day of the clock's year to the clock's date.
    EXPECT_EQ(w.dFrom()->date(), QDate(2015, 1, 1));
    EXPECT_EQ(w.dTo()->date(), QDate(2015, 3, 12));
    using Rows = std::vector<std::string>;
    // The status is the same on both lines of XD.1, including the fully delivered 钢笔 line, so it
    // follows the order rather than the line. The fourth column is empty for every row.
    const Rows sales{
        "XD.1|2015-03-01||K1|甲客户|S1|笔记本|个|10|4|6|部分执行",
        "XD.1|2015-03-01||K1|甲客户|S2|钢笔|个|5|5|0|部分执行",
        "XD.2|2015-03-05||K2|乙客户|S1|笔记本|个|3|0|3|未执行",
    };
    EXPECT_EQ(cells(w.grid()), sales);

    // The click lands 8 pixels from the left, on the box itself rather than on its label text.
    QTest::mouseClick(w.chkOpenOnly(), Qt::LeftButton, {}, QPoint(8, w.chkOpenOnly()->height() / 2));
    ASSERT_TRUE(w.chkOpenOnly()->isChecked());
    // Open-only drops the line whose open quantity is 0.
    EXPECT_EQ(cells(w.grid()), (Rows{sales[0], sales[2]}));

    // The period ends before the second order.
    w.dTo()->setDate(QDate(2015, 3, 4));
    w.findChild<QPushButton*>("btnRefresh")->click();
    // XD.2 is dated 2015-03-05, after the new end of 2015-03-04.
    EXPECT_EQ(cells(w.grid()), (Rows{sales[0]}));

    w.cbKind()->setFocus();
    QTest::keyClick(w.cbKind(), Qt::Key_Down);
    // CD.1 on 2015-03-02 falls inside the shortened period, so switching to purchase orders shows
    // its line.
    EXPECT_EQ(cells(w.grid()),
              (Rows{"CD.1|2015-03-02||G1|丙供应商|S1|笔记本|个|20|5|15|部分执行"}));
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join("|").toStdString();
}

// 打印 previews the form of the grouping shown over the rows shown, titled by the grouping
// and closed by the totals.
TEST_P(OrderReportWindowsTest, PrintPreviewsTheRowsShownInTheGroupingsForm)
{
    shipForms();
    TfrmOpenOrders w(*m_tdm);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Printed p = print(w);
    EXPECT_EQ(p.rows, 2);
    // The total 135.00 is the sum 90.00 + 45.00 of the two customer rows.
    for (const char* text : {"未完成订单（按客户）", "客户名称", "订单类型：销售订单", "甲客户", "乙客户", "90.00", "合计（共 2 个客户）", "135.00"})
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(text))) << text << "\n" << p.text.toStdString();

    w.cbBy()->setCurrentIndex(TfrmOpenOrders::ByGoods);
    p = print(w);
    EXPECT_EQ(p.rows, 1);
    for (const char* text : {"未完成订单（按商品）", "订单类型：销售订单", "笔记本", "合计（共 1 种商品）"})
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(text))) << text << "\n" << p.text.toStdString();
    // A single goods row makes its amount equal the total, so 135.00 appears exactly twice.
    EXPECT_EQ(p.text.count("135.00"), 2) << "the row and the total";
    EXPECT_FALSE(p.text.contains("甲客户"));

    TfrmOrderFulfil f(*m_tdm);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.chkOpenOnly()->setChecked(true);
    p = print(f);
    EXPECT_EQ(p.rows, 2);
    for (const char* text : {"订单执行情况", "订单类型：销售订单", "2015-01-01 至 2015-03-12", "XD.1", "XD.2", "部分执行", "合计（共 2 行）"})
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(text))) << text << "\n" << p.text.toStdString();
    EXPECT_FALSE(p.text.contains("钢笔")) << "the delivered line the window leaves out";
    EXPECT_TRUE(m_prompter.texts().isEmpty()) << m_prompter.texts().join("|").toStdString();

    // Nothing shown, nothing printed.
    f.dTo()->setDate(QDate(2015, 1, 2));
    // No modal handler is registered, because an empty grid raises the prompt instead of the
    // report window.
    f.findChild<QPushButton*>("btnPrint")->click();
    EXPECT_EQ(m_prompter.texts(), QStringList{"没有数据可打印。"});
}

// Each parameterized test runs once for every engine this macro instantiates.
INSTANTIATE_ON_BOTH_ENGINES(OrderReportWindowsTest);

} // namespace
