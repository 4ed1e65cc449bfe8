/*
 * Checks the report templates shipped under resources/Reports. Each file must equal the bytes
 * serializeTemplate makes from defaultBillTemplate and must parse back to the same template. Each
 * bill form must also print a sample bill on the expected number of pages. The helpers build that
 * sample: headerColumns lists a kind's header columns, sampleOf fills one master row and n detail
 * lines from them and from the kind's line query, and forms pairs each kind from btCKJH to btCKDB
 * with every layout it lists. The last test prints the purchase bill to PDF and reads its text
 * back with pdftotext when that tool is installed.
 */
#include "bills/BillKind.h"
#include "reports/BillTemplates.h"
#include "reports/BillType.h"
#include "reports/ReportOutput.h"
#include "reports/ReportSource.h"
#include "reports/ReportValue.h"
#include "reports/TemplateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::reports;

namespace {

// ctest names the source tree; run by hand from build/tests, it is two levels up.
QString shippedDir()
{
    // KV_SOURCE_DIR wins when set; otherwise the root is two directories above the test binary.
    // The result ends in a slash so a template name can be appended directly.
    const QString root = qEnvironmentVariable("KV_SOURCE_DIR", QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    return root + QStringLiteral("/resources/Reports/");
}

// The header columns of each bill table, as the account set holds them.
QStringList headerColumns(TBillType t)
{
    // %1 takes the kind's person column and %2 its note column, so for btCKJH the list holds JhMan
    // and JhNote.
    const QString trade = QStringLiteral("BillCode dDate %1 UnitCode TheUnit UnitAddr UnitPhone UnitMan DBillCode BillMoney GetedMoney "
                                         "NotGetMoney %2 IsSH IsOver IsPrint OperMan LastDate InputDate CKid IsFp SHMan FpCode GetPay BillQty CKName");
    // Every %1 gets the same two-letter prefix: for btSPRK the columns read RKMan, RKNote and
    // RKRemark.
    const QString stock = QStringLiteral("BillCode dDate %1Man %1Note %1Remark IsSH IsPrint OperMan InputDate LastDate CKid SHMan InOutType "
                                         "BillMoney BillQty CKName");
    const QString money = QStringLiteral("BillCode dDate %1Man BillMoney %1Note %1Remark IsSH IsPrint OperMan InputDate LastDate SHMan BankID BankName BankCode");
    // %1 prefixes the person, note and money columns and %2 is the one trailing column, IFYS for
    // receipts and IFYF for payments.
    const QString settle = QStringLiteral("BillCode dDate %1Man UnitCode TheUnit %1Note GetedMoney %1Money OperMan IsSH InputDate LastDate "
                                          "SHMan BankID BankName BankCode %2");
    QString cols;
    // Kinds outside the switch keep cols empty, so the split returns an empty list and the sample
    // bill gets no header columns.
    switch (t) {
    case btCKJH: cols = trade.arg(QStringLiteral("JhMan"), QStringLiteral("JhNote")); break;
    case btCKTH: cols = trade.arg(QStringLiteral("ThMan"), QStringLiteral("ThNote")); break;
    // Sales-out and sales-return share one header layout.
    case btSXCH: case btSXTH: cols = trade.arg(QStringLiteral("SXMan"), QStringLiteral("SXNote")); break;
    case btSPRK: cols = stock.arg(QStringLiteral("RK")); break;
    case btSPCK: cols = stock.arg(QStringLiteral("CK")); break;
    // The stock-take header is the stock one without three columns. The removed text must stay
    // contiguous in stock, where "SHMan InOutType BillMoney BillQty CKName" shrinks to "SHMan
    // CKName".
    case btKCPD: cols = stock.arg(QStringLiteral("PD")).remove(QStringLiteral(" InOutType BillMoney BillQty")); break;
    case btSRDJ: cols = money.arg(QStringLiteral("SR")); break;
    case btZCDJ: cols = money.arg(QStringLiteral("ZC")); break;
    case btSXSK: cols = settle.arg(QStringLiteral("SK"), QStringLiteral("IFYS")); break;
    case btCKFK: cols = settle.arg(QStringLiteral("FK"), QStringLiteral("IFYF")); break;
    case btCKDB:
        cols = QStringLiteral("BillCode dDate DBMan DBNote IsSH IsPrint OperMan InputDate LastDate OutCK InCK SHMan OutCKName InCKName BillMoney BillQty");
        break;
    default: break;
    }
    return cols.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A bill of the kind with n lines, filled the way the account set would fill it.
ReportData sampleOf(TBillType t, int n)
{
    ReportData d;
    // Captions come from the kind's form description, not from the column names.
    d.master = DataSet::withColumns(headerColumns(t));
    d.master.setCaptions(bills::billKind(t).form.captions);
    QVariantList header;
    // One value is produced per column, in column order, and the branches are tried top to bottom.
    // Every money column and BillQty get 1234 except NotGetMoney, which gets 12. A column matching
    // no branch holds its own name as its value.
    for (const DataSet::Column& c : d.master.columns()) {
        const QString name = c.name;
        if (name == QLatin1String("dDate")) header << QDate(2024, 3, 9).startOfDay();
        else if (name.endsWith(QLatin1String("Money")) || name == QLatin1String("BillQty")) header << number(Currency::fromInt(name == QLatin1String("NotGetMoney") ? 12 : 1234));
        else if (name == QLatin1String("BillCode")) header << QStringLiteral("%1.20240309-00012").arg(bills::billKind(t).code.left(2));
        else if (name == QLatin1String("TheUnit")) header << QStringLiteral("广州市华南五金机电批发部");
        else if (name == QLatin1String("UnitPhone")) header << QStringLiteral("13800138000");
        else if (name.endsWith(QLatin1String("Man"))) header << QStringLiteral("李小明");
        else if (name.contains(QLatin1String("CKName"))) header << QStringLiteral("一号仓库");
        else if (name.endsWith(QLatin1String("Note"))) header << QStringLiteral("月底结清");
        else header << name;
    }
    // The master set has exactly one row, the bill header.
    d.master.addRow(header);

    // The line query's aliases are the names of "从表".
    static const QRegularExpression alias(QStringLiteral("AS (\\S+?)(,| FROM)"));
    QStringList names;
    for (auto it = alias.globalMatch(bills::billKind(t).form.lineQuery); it.hasNext();) names << it.next().captured(1);
    // Detail columns follow the alias order in the query.
    d.detail = DataSet::withColumns(names);
    for (int i = 1; i <= n; ++i) {
        QVariantList row;
        for (const QString& c : names) {
            if (c == QStringLiteral("商品名称") || c == QStringLiteral("费用项目")) row << QStringLiteral("不锈钢内六角螺丝 %1 号").arg(i);
            else if (c == QStringLiteral("规格型号")) row << QStringLiteral("M8×40");
            else if (c == QStringLiteral("单位")) row << QStringLiteral("盒");
            else if (c == QStringLiteral("商品编码")) row << QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
            else if (c == QStringLiteral("条码")) row << QStringLiteral("690123456789%1").arg(i % 10);
            else if (c == QStringLiteral("备注") || c == QStringLiteral("颜色") || c == QStringLiteral("品牌")) row << QStringLiteral("银色");
            else if (c == QStringLiteral("业务单据号")) row << QStringLiteral("SX.20240301-%1").arg(i, 5, 10, QLatin1Char('0'));
            else if (c == QStringLiteral("单据类型")) row << QStringLiteral("销售出货单");
            else if (c == QStringLiteral("折扣")) row << number(*Currency::parse(QStringLiteral("0.95")));
            else row << number(Currency::fromInt(i) * *Currency::parse(QStringLiteral("12.5")));
        }
        d.detail.addRow(row);
    }
    // Company details feed the standard variables; the second argument is left empty.
    d.variables = standardVariables({QStringLiteral("柯维塔商贸有限公司"), QStringLiteral("广州市天河区五山路 1 号"), QStringLiteral("020-87654321"),
                                     QStringLiteral("020-87654322"), QStringLiteral("王经理"), QStringLiteral("sales@example.com")},
                                    {});
    // Money and price formats use two decimals.
    d.namedFormats = {{QStringLiteral("MoneySet"), QStringLiteral("0.00")}, {QStringLiteral("PriceSet"), QStringLiteral("0.00")},
                      {QStringLiteral("CountSet"), QStringLiteral("0.")}};
    return d;
}

// Every form a bill kind can load: the kind's own, and for sales-out its three entries.
QList<std::pair<TBillType, QString>> forms()
{
    QList<std::pair<TBillType, QString>> out;
    // Kinds are walked as integers from btCKJH to btCKDB inclusive, so every enum value in that
    // range is visited.
    for (int t = btCKJH; t <= btCKDB; ++t)
        for (const QString& layout : bills::billKind(TBillType(t)).form.layouts) out << std::pair{TBillType(t), layout};
    return out;
}

} // namespace

TEST(ShippedTemplates, AreWhatTheDescriptionMakes)
{
    // The exact count makes adding or dropping a shipped template fail here until the number is
    // changed.
    EXPECT_EQ(shippedTemplateNames().size(), 17);
    for (const QString& name : shippedTemplateNames()) {
        QFile f(shippedDir() + name + kTemplateExtension);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray bytes = f.readAll();
        // The file must be byte-identical to what its default description serializes to. The
        // message names the tool that regenerates the files.
        EXPECT_EQ(bytes, serializeTemplate(defaultBillTemplate(name))) << name.toStdString() << ": run tools/make_report_templates";
        EXPECT_EQ(parseTemplate(bytes, name), defaultBillTemplate(name)); // load → save → compare
    }
    EXPECT_EQ(forms().size(), 14); // every bill kind and sales-out entry has its file
}

TEST(ShippedTemplates, PrintEveryBillKindOnOnePageAndLongBillsOnMore)
{
    // Each pair is a bill kind and one layout name; a kind appears once per layout it lists.
    for (const auto& [type, name] : forms()) {
        SCOPED_TRACE(name.toStdString());
        const ReportTemplate t = loadTemplate(shippedDir() + name + kTemplateExtension);
        // Three detail lines fit on one page. Their money column sums to 12.5 + 25 + 37.5 = 75,
        // which the amount in words below spells out.
        const PreparedReport shortBill(t, std::make_shared<ReportData>(sampleOf(type, 3)));
        ASSERT_EQ(shortBill.pageCount(), 1);
        QStringList texts;
        for (const PageItem& i : shortBill.page(0).items) texts << i.text;
        EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("柯维塔商贸有限公司")));
        EXPECT_TRUE(texts.contains(QStringLiteral("10"))); // padded to SumRow
        // The stock-take form is left out of the amount-in-words check.
        if (type != btKCPD) {
            EXPECT_TRUE(texts.join(' ').contains(QStringLiteral("金额大写：柒拾伍元零角零分"))) << texts.join('|').toStdString();
        }

        if (qEnvironmentVariableIsSet("KV_KEEP_PDF_DIR")) // to look at the forms: pdftoppm -png
            writePdf(shortBill, qEnvironmentVariable("KV_KEEP_PDF_DIR") + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        // Forty lines must overflow one page.
        const PreparedReport longBill(t, std::make_shared<ReportData>(sampleOf(type, 40)));
        EXPECT_GT(longBill.pageCount(), 1);
        // Every page is built although nothing on it is checked, so an exception while laying out
        // any page fails the test.
        for (int p = 0; p < longBill.pageCount(); ++p) longBill.page(p);
    }
}

TEST(ShippedTemplates, PdfOfThePurchaseBillReadsRight)
{
    // Twelve lines make this bill two pages. The money column sums to 12.5 × (1 + … + 12) = 975,
    // the figure written out in words below.
    const PreparedReport r(loadTemplate(shippedDir() + QStringLiteral("采购进货.kvr")), std::make_shared<ReportData>(sampleOf(btCKJH, 12)));
    QTemporaryDir dir;
    // When KV_KEEP_PDF is set, the PDF is kept at that path; otherwise it goes into a temporary
    // directory removed at the end of the test.
    const QString file = qEnvironmentVariable("KV_KEEP_PDF", dir.filePath(QStringLiteral("采购进货.pdf")));
    writePdf(r, file);
    ASSERT_EQ(r.pageCount(), 2);
    // Without pdftotext the page count is still checked and only the text checks are skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
    QProcess p;
    // The "-" argument makes pdftotext write to standard output, which is read once the process
    // ends or the 30-second wait runs out.
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The bill number is the first two letters of the kind's code followed by the fixed date and
    // serial from sampleOf. The supplier is the sample TheUnit. 1222.00 is 1234 less the 12 put in
    // NotGetMoney.
    for (const char* s : {"采购入库单", "供应商：广州市华南五金机电批发部", "单号：CK.20240309-00012", "金额大写：玖佰柒拾伍元零角零分",
                          "本单应付：1222.00", "共2页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}
