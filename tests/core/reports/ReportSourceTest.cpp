/*
 * Reads a purchase bill created in the test database through the bill report source and prints it,
 * on both database engines. billReportData yields a one-row master set and a detail set whose
 * columns carry the captions and field names templates use, plus variables such as SumRow and
 * named formats; writeBillPdf needs a template in the app's Reports folder. The other tests check
 * how a kind's layout names map to template paths and that every kind's queries fit its shipped
 * default forms.
 */
#include "DbFixture.h"
#include "ReportSamples.h"
#include "bills/BillPrint.h"
#include "reports/BillTemplates.h"
#include "reports/ReportError.h"
#include "reports/ReportSource.h"
#include "reports/ReportValue.h"
#include "reports/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace kv::reports;
using kv::bills::billKind;
using kv::bills::formLayouts;
using kv::bills::formPath;

namespace {

class ReportSourceTest : public kv::test::EmptyDbTest {
protected:
    void SetUp() override
    {
        EmptyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        kv::test::createPurchaseBill(db());
    }
};

TEST_P(ReportSourceTest, BillHeaderAndLinesAsTheTemplatesNameThem)
{
    // The code is passed with spaces around it and must still find the bill.
    const ReportData d = kv::bills::billReportData(*m_tdm, billKind(kv::btCKJH), QStringLiteral(" JH.20240105-00001 "));
    ASSERT_EQ(d.master.rowCount(), 1);
    auto master = [&](const char* col) { return d.master.value(0, d.master.columnIndex(QString::fromUtf8(col))); };
    EXPECT_EQ(displayText(master("单据编号")), QStringLiteral("JH.20240105-00001"));
    EXPECT_EQ(displayText(master("供应商")), QStringLiteral("华南五金"));
    EXPECT_EQ(displayText(master("仓库")), QStringLiteral("一号仓"));
    EXPECT_EQ(displayText(master("dDate")), QStringLiteral("2024-01-05"));
    // Money is shown here with the 0.00 format.
    EXPECT_EQ(displayText(master("BillMoney"), QStringLiteral("0.00")), QStringLiteral("17.50"));

    ASSERT_EQ(d.detail.rowCount(), 2);
    auto line = [&](int r, const char* col) { return displayText(d.detail.value(r, d.detail.columnIndex(QString::fromUtf8(col)))); };
    EXPECT_EQ(line(0, "序号"), QStringLiteral("1"));
    EXPECT_EQ(line(0, "商品编码"), QStringLiteral("S00001"));
    EXPECT_EQ(line(0, "条码"), QStringLiteral("6901234567892"));
    EXPECT_EQ(line(0, "数量"), QStringLiteral("3"));
    EXPECT_EQ(line(1, "数量"), QStringLiteral("1.5"));
    EXPECT_EQ(displayText(d.detail.value(0, d.detail.columnIndex(QStringLiteral("金额"))), QStringLiteral("0.00")), QStringLiteral("12.50"));
    EXPECT_EQ(d.variables.value(QStringLiteral("SumRow")).value<kv::Currency>(), kv::Currency::fromInt(10));
    EXPECT_EQ(d.namedFormats.value(QStringLiteral("MoneySet")), QStringLiteral("0.00"));
}

TEST_P(ReportSourceTest, UnknownBillGivesEmptySets)
{
    const ReportData d = kv::bills::billReportData(*m_tdm, billKind(kv::btCKJH), QStringLiteral("JH.nothing"));
    EXPECT_EQ(d.master.rowCount(), 0);
    EXPECT_EQ(d.detail.rowCount(), 0);
    // An unknown code still returns the column layout, so templates bind against empty sets.
    EXPECT_GE(d.detail.columnIndex(QStringLiteral("金额")), 0);
}

TEST_P(ReportSourceTest, BillPrintsToPdfWithoutAWindow)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Reports"));
    // A default template is saved first because writeBillPdf reads the form from the Reports
    // folder.
    saveTemplate(defaultBillTemplate(QStringLiteral("采购进货")), m_dir.filePath(QStringLiteral("Reports/采购进货.kvr")));
    const QString pdf = m_dir.filePath(QStringLiteral("单据.pdf"));
    kv::bills::writeBillPdf(*m_tdm, billKind(kv::btCKJH), QStringLiteral("JH.20240105-00001"), pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_THROW(kv::bills::writeBillPdf(*m_tdm, billKind(kv::btCKJH), QStringLiteral("JH.nothing"), pdf), ReportError);
    // No template is saved for btCKTH, so printing throws even though the code exists.
    EXPECT_THROW(kv::bills::writeBillPdf(*m_tdm, billKind(kv::btCKTH), QStringLiteral("JH.20240105-00001"), pdf), ReportError); // no template
}

INSTANTIATE_ON_BOTH_ENGINES(ReportSourceTest);

TEST(BillTypes, TemplatesAndEntries)
{
    EXPECT_EQ(formLayouts(kv::btSXCH), QStringList({"销售出货", "销售出货单二", "销售出货单三"}));
    EXPECT_EQ(formLayouts(kv::btCKJH), QStringList({"采购进货"}));
    EXPECT_EQ(formLayouts(kv::btDayReport), QStringList({"日销售报表"}));
    EXPECT_EQ(formPath(QStringLiteral("/app/"), kv::btSXCH, QStringLiteral(" 销售出货单二 ")), QStringLiteral("/app/Reports/销售出货单二.kvr"));
    // The entry 报表模版 resolves to the kind's file 采购进货.kvr rather than a file of that name.
    EXPECT_EQ(formPath(QStringLiteral("/app/"), kv::btCKJH, QStringLiteral("报表模版")), QStringLiteral("/app/Reports/采购进货.kvr"));
    // Without an entry the kind's default layout is used.
    EXPECT_EQ(formPath(QStringLiteral("/app/"), kv::btCKFK), QStringLiteral("/app/Reports/付款单.kvr"));
    EXPECT_EQ(formPath(QStringLiteral("/app/"), kv::btInOutReport), QStringLiteral("/app/Reports/商品出入库明细报表.kvr"));
    // A layout is chosen by name among the kind's own, never by a path to another file.
    for (const char* entry : {"../../etc/x", "/tmp/evil", "采购进货", "销售出货单四"})
        EXPECT_THROW(formPath(QStringLiteral("/app/"), kv::btSXCH, QString::fromUtf8(entry)), kv::reports::ReportError) << entry;
    // Every kind's report is a bill form and its line query takes the bill code as :sCode.
    for (const kv::bills::BillKind& k : kv::bills::billKinds()) {
        EXPECT_TRUE(kv::bills::isBillForm(k.report)) << k.code.toStdString();
        EXPECT_TRUE(k.form.lineQuery.contains(QStringLiteral(":sCode"))) << k.code.toStdString();
    }
    EXPECT_FALSE(kv::bills::isBillForm(kv::btStockView));
}

} // namespace

namespace {

// The queries against the account-set schema itself.
class BillQueriesOnTheSchema : public kv::test::DbTest {};

// Every bill kind's header and line queries run on the real tables, and every shipped
// form of the kind finds all its fields in what they return.
TEST_P(BillQueriesOnTheSchema, FitTheShippedForms)
{
    for (const kv::bills::BillKind& kind : kv::bills::billKinds()) {
        SCOPED_TRACE(kind.code.toStdString());
        ReportData d;
        // XX.none matches no bill, so only the column sets are checked; a query that does not fit
        // the schema would throw here.
        ASSERT_NO_THROW(d = kv::bills::billReportData(*m_tdm, kind, QStringLiteral("XX.none")));
        EXPECT_GT(d.master.columnCount(), 5);
        EXPECT_GT(d.detail.columnCount(), 3);
        for (const QString& entry : kind.form.layouts) {
            // Only the file's base name is needed, so an empty app folder is passed.
            const QString name = QFileInfo(formPath(QString(), kind.report, entry)).completeBaseName();
            // Building PreparedReport binds every field, so a field a form names but the queries
            // lack makes it throw.
            EXPECT_NO_THROW(PreparedReport(defaultBillTemplate(name), std::make_shared<ReportData>(d))) << name.toStdString();
        }
    }
}

INSTANTIATE_ON_BOTH_ENGINES(BillQueriesOnTheSchema);

} // namespace
