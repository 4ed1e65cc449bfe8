#pragma once
// Small bills and templates shared by the report tests.
#include "common/Currency.h"
#include "reports/ReportEngine.h"
#include "reports/ReportValue.h"

#include <QDateTime>

namespace kv::test {

// A purchase-in bill: header fields as the CKJH table names them, lines as the
// purchase line query names them. Line i has quantity i, price 2.5 and amount 2.5·i.
inline reports::ReportData sampleBill(int lines)
{
    using reports::DataSet;
    using reports::number;
    reports::ReportData d;
    d.master = DataSet::withColumns({QStringLiteral("BillCode"), QStringLiteral("dDate"), QStringLiteral("TheUnit"),
                                     QStringLiteral("BillMoney"), QStringLiteral("JhMan")});
    d.master.setCaptions({{QStringLiteral("BillCode"), QStringLiteral("单据编号")}, {QStringLiteral("TheUnit"), QStringLiteral("供应商")}});
    Currency total;
    d.detail = DataSet::withColumns({QStringLiteral("序号"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                     QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")});
    for (int i = 1; i <= lines; ++i) {
        const Currency qty = Currency::fromInt(i), price = *Currency::parse(QStringLiteral("2.5"));
        total += qty * price;
        d.detail.addRow({number(Currency::fromInt(i)), QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("商品%1号").arg(i), number(qty), number(price), number(qty * price)});
    }
    d.master.addRow({QStringLiteral("JH.20240105-00001"), QDate(2024, 1, 5).startOfDay(), QStringLiteral("华南五金批发部"),
                     number(total), QStringLiteral("张三")});
    d.variables = {{QStringLiteral("SumRow"), number(Currency::fromInt(10))},
                   {QStringLiteral("CompanyName"), QStringLiteral("柯维塔商贸有限公司")},
                   {QStringLiteral("CompanyPhone"), QStringLiteral("020-12345678")},
                   {QStringLiteral("zqBeginDate"), QDateTime()}, {QStringLiteral("zqEndDate"), QDateTime()}};
    d.namedFormats = {{QStringLiteral("MoneySet"), QStringLiteral("0.00")}};
    return d;
}

inline reports::ReportObject textObject(double x, double y, double w, double h, const QString& text)
{
    reports::ReportObject o;
    o.kind = reports::ObjectKind::Text;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    return o;
}

// A4 portrait, margins 10: 277 mm of height for bands.
inline reports::ReportTemplate sampleTemplate()
{
    using namespace reports;
    ReportTemplate t;
    t.name = QStringLiteral("测试单据");
    t.addBand(BandType::Title, 20).objects << textObject(0, 0, 190, 10, QStringLiteral("[CompanyName]"));
    t.addBand(BandType::PageHeader, 10).objects << textObject(0, 0, 190, 8, QStringLiteral("第[Page]页 共[TotalPages]页"));
    t.addBand(BandType::Master, 10).objects << textObject(0, 0, 190, 8, QStringLiteral("单号：[主表.单据编号]"));
    t.addBand(BandType::ColumnHeader, 8).objects << textObject(0, 0, 40, 8, QStringLiteral("商品名称"));
    ReportBand& d = t.addBand(BandType::Detail, 10);
    d.objects << textObject(0, 0, 10, 10, QStringLiteral("[Line]")) << textObject(10, 0, 40, 10, QStringLiteral("[从表.商品名称]"));
    ReportObject money = textObject(50, 0, 30, 10, QStringLiteral("[从表.金额]"));
    money.format = QStringLiteral("MoneySet");
    d.objects << money;
    t.addBand(BandType::Padding, 10).objects << textObject(0, 0, 10, 10, QStringLiteral("[Line]"));
    t.addBand(BandType::Summary, 20).objects << textObject(0, 0, 190, 10, QStringLiteral("合计：[Sum(从表.金额)] [SmallToBig(Sum(从表.金额))]"));
    t.addBand(BandType::PageFooter, 10).objects << textObject(0, 0, 190, 8, QStringLiteral("页脚"));
    return t;
}

} // namespace kv::test
