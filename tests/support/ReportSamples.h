/*
 * Builds report inputs for the report tests, either in memory or as one purchase-in bill in a
 * database. sampleBill fills a ReportData whose detail columns and master captions are the names
 * that sampleTemplate's text objects give in brackets. It also carries the CompanyName variable
 * and the MoneySet format that those objects use. textObject is how the template places every
 * text. createPurchaseBill takes its column types from the database's dialect, so the same script
 * works on each backend.
 */
#pragma once
// Small bills and templates shared by the report tests.
#include "common/Currency.h"
#include "db/Database.h"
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
    // The master row is added only after the loop, because BillMoney needs the total of the lines.
    d.master = DataSet::withColumns({QStringLiteral("BillCode"), QStringLiteral("dDate"), QStringLiteral("TheUnit"),
                                     QStringLiteral("BillMoney"), QStringLiteral("JhMan")});
    // The template's master band names the bill code by its caption 单据编号, not by the column name
    // BillCode.
    d.master.setCaptions({{QStringLiteral("BillCode"), QStringLiteral("单据编号")}, {QStringLiteral("TheUnit"), QStringLiteral("供应商")}});
    // Sums each line's amount, so for lines = 3 it reaches 2.5 + 5 + 7.5 = 15 before the master
    // row is written.
    Currency total;
    d.detail = DataSet::withColumns({QStringLiteral("序号"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                                     QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")});
    for (int i = 1; i <= lines; ++i) {
        // parse yields an optional, which is dereferenced for the fixed text 2.5.
        const Currency qty = Currency::fromInt(i), price = *Currency::parse(QStringLiteral("2.5"));
        total += qty * price;
        d.detail.addRow({number(Currency::fromInt(i)), QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("商品%1号").arg(i), number(qty), number(price), number(qty * price)});
    }
    d.master.addRow({QStringLiteral("JH.20240105-00001"), QDate(2024, 1, 5).startOfDay(), QStringLiteral("华南五金批发部"),
                     number(total), QStringLiteral("张三")});
    // A default QDateTime is null, so the two period variables exist but hold no date.
    d.variables = {{QStringLiteral("SumRow"), number(Currency::fromInt(10))},
                   {QStringLiteral("CompanyName"), QStringLiteral("柯维塔商贸有限公司")},
                   {QStringLiteral("CompanyPhone"), QStringLiteral("020-12345678")},
                   {QStringLiteral("zqBeginDate"), QDateTime()}, {QStringLiteral("zqEndDate"), QDateTime()}};
    // MoneySet is the format name that the detail band's amount object carries, and it resolves to
    // the pattern 0.00.
    d.namedFormats = {{QStringLiteral("MoneySet"), QStringLiteral("0.00")}};
    return d;
}

// Places a text of size w × h at x, y; every other member keeps its default.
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
    // addBand returns the new band by reference, so objects appended with << land in the template
    // itself.
    t.addBand(BandType::Title, 20).objects << textObject(0, 0, 190, 10, QStringLiteral("[CompanyName]"));
    t.addBand(BandType::PageHeader, 10).objects << textObject(0, 0, 190, 8, QStringLiteral("第[Page]页 共[TotalPages]页"));
    t.addBand(BandType::Master, 10).objects << textObject(0, 0, 190, 8, QStringLiteral("单号：[主表.单据编号]"));
    t.addBand(BandType::ColumnHeader, 8).objects << textObject(0, 0, 40, 8, QStringLiteral("商品名称"));
    // The band is held by reference so that three objects can be appended to it, one of them after
    // its format is set.
    ReportBand& d = t.addBand(BandType::Detail, 10);
    d.objects << textObject(0, 0, 10, 10, QStringLiteral("[Line]")) << textObject(10, 0, 40, 10, QStringLiteral("[从表.商品名称]"));
    ReportObject money = textObject(50, 0, 30, 10, QStringLiteral("[从表.金额]"));
    money.format = QStringLiteral("MoneySet");
    d.objects << money;
    t.addBand(BandType::Padding, 10).objects << textObject(0, 0, 10, 10, QStringLiteral("[Line]"));
    // Sums the amount column, then passes the same sum through SmallToBig.
    t.addBand(BandType::Summary, 20).objects << textObject(0, 0, 190, 10, QStringLiteral("合计：[Sum(从表.金额)] [SmallToBig(Sum(从表.金额))]"));
    // The bands other than Detail and Padding add up to 20 + 10 + 10 + 8 + 20 + 10 = 78 mm of
    // height.
    t.addBand(BandType::PageFooter, 10).objects << textObject(0, 0, 190, 8, QStringLiteral("页脚"));
    return t;
}

// A purchase-in bill JH.20240105-00001 in the few tables its print reads (not the whole
// account-set schema): two lines inserted out of line order, warehouse 一号仓.
inline void createPurchaseBill(db::Database& db)
{
    // The dialect supplies the column types: %1 is text(255), %2 date-time, %3 money and %4
    // floating, all filled by the single arg call.
    const db::Dialect& d = db.dialect();
    db.execScript(QStringLiteral("CREATE TABLE ZlCKInfo (ID INTEGER PRIMARY KEY, CKName %1);"
                                 "CREATE TABLE ZlSpInfo (SpCode %1 PRIMARY KEY, SpSN %1, SpPinPai %1);"
                                 "CREATE TABLE CKJH (BillCode %1 PRIMARY KEY, dDate %2, JhMan %1, TheUnit %1, UnitMan %1, UnitPhone %1, "
                                 "BillMoney %3, NotGetMoney %3, JhNote %1, OperMan %1, SHMan %1, CKid INTEGER);"
                                 "CREATE TABLE CKJH_2 (BillCode %1, SH INTEGER, SpCode %1, SpName %1, SpColor %1, SpKg %1, SpDw %1, "
                                 "SpQty %4, SpPrice %3, JK %3, JKPrice %3, SpMoney %3, SpNote %1)")
                      .arg(d.text(255), d.dateTime(), d.money(), d.floating()));
    // Warehouse ID 1 is the CKid that the header row refers to.
    db.exec(QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (1, :n)"), {{QStringLiteral("n"), QStringLiteral("一号仓")}});
    db.exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpPinPai) VALUES ('S00001', '6901234567892', '牌A'), ('S00002', '', '')"));
    // BillMoney 17.5 equals 12.5 + 5, the SpMoney of the two lines; the columns not named here
    // stay null.
    db.exec(QStringLiteral("INSERT INTO CKJH (BillCode, dDate, JhMan, TheUnit, BillMoney, CKid) VALUES (:c, :d, '张三', '华南五金', 17.5, 1)"),
            {{QStringLiteral("c"), QStringLiteral("JH.20240105-00001")}, {QStringLiteral("d"), QDate(2024, 1, 5).startOfDay()}});
    // Line SH 2 is inserted before SH 1, so only a query that orders by SH returns the lines in
    // line order. Quantities are bound as doubles and money as Currency values parsed from text.
    for (const auto& [sh, code, qty, money] : {std::tuple{2, "S00002", 1.5, "5"}, std::tuple{1, "S00001", 3.0, "12.5"}})
        db.exec(QStringLiteral("INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpName, SpQty, SpPrice, JK, JKPrice, SpMoney) "
                               "VALUES ('JH.20240105-00001', :sh, :code, :name, :qty, 2, 1, 2, :money)"),
                {{QStringLiteral("sh"), sh}, {QStringLiteral("code"), QLatin1String(code)},
                 {QStringLiteral("name"), QStringLiteral("商品") + QLatin1String(code)}, {QStringLiteral("qty"), qty},
                 {QStringLiteral("money"), QVariant::fromValue(*Currency::parse(QLatin1String(money)))}});
}

} // namespace kv::test
