/*
 * Lays out the shipped bill forms from short descriptions. Each bill kind is first written as a
 * Form: rows of header fields, the detail columns, the column whose sum is printed in capitals,
 * the settlement fields, a note and the signatures. A helper such as tradeForm or stockForm fills
 * it, and defaultBillTemplate picks the helper and a Look for a file name. build then turns the
 * Form into a ReportTemplate with these bands: title, master (header fields), column header,
 * detail, padding, summary and, except on the compact look, a page footer. Widths are written for
 * a 225 mm content width and scaled by the paper's real content width. Every position is rounded
 * to 0.01 mm at the end.
 */
#include "reports/BillTemplates.h"

#include "reports/ListTemplates.h"
#include "reports/UnitForms.h"

namespace kv::reports {

namespace {

// One "label：value" in the bill header; widths are in a 225 mm wide layout and scaled
// to the paper.
struct Field {
    // Label plus placeholder, e.g. "单号：[主表.BillCode]"; a text containing "dDate" is given a date
    // format in build.
    QString text;
    double width;
};

// One detail column: its title in the column header band, its cell in the detail band and, when
// total is set, its sum in the summary band.
struct Column {
    QString title;
    // Empty for the first column, whose cells always print [Line] whatever field is set.
    QString field;   // alias in "从表"
    double width;    // in a 225 mm wide layout
    // Named format applied to the detail cell and to the total cell, e.g. "MoneySet".
    QString format;
    // Set on the columns that are summed under the table; the first such column also decides where
    // the "合计" label ends.
    bool total = false;
    HAlign align = HAlign::Left;
};

struct Form {
    QString name;                  // file name
    QString title;                 // printed under the company name
    QList<QList<Field>> header;    // rows of header fields
    QList<Column> columns;
    QString amountColumn;          // its sum is written in capitals; empty: no money on the bill
    // Widths in 225 mm units. These cells sit at the right end of the capitals row, so they are
    // printed only when amountColumn is set.
    QList<Field> settlement;       // beside the capitals: 优惠, 应付 ...
    // Not printed on the compact look.
    QString note;                  // 摘要 line
    // Spread evenly across the full width in one row.
    QStringList signatures;
};

// Standard is used for most forms, Wide only for 销售出货单二 and Compact only for 销售出货单三.
enum class Look { Standard, Wide, Compact };

// The page plus font sizes and the heights of the header-field rows, the column titles, the detail
// rows, the summary rows and the footer band.
struct Metrics {
    PageSetup page;
    double titleCompany, titleBill, body, small; // font sizes
    // footer is 0 for Compact, which never gets a footer band.
    double headerRow, columnHeader, row, summaryRow, footer;
};

// Standard has no return of its own: it breaks out of the switch to the final return, which is
// also reached by any value not listed.
Metrics metricsOf(Look look)
{
    switch (look) {
    case Look::Wide: // A4 portrait: room for more columns and the company's address
        return {PageSetup{QStringLiteral("A4"), 210, 297, false, 12, 10, 12, 10}, 17, 14, 9.5, 8.5, 7, 8, 8, 8, 6};
    case Look::Compact: // the narrow 241×93 form: everything a size smaller
        return {PageSetup{QStringLiteral("241×93"), 241, 93, false, 8, 4, 8, 4}, 12, 12, 8.5, 7.5, 4.5, 5, 4.5, 5, 0};
    case Look::Standard:
        break;
    }
    return {PageSetup{QStringLiteral("241×140"), 241, 140, false, 8, 5, 8, 5}, 15, 13, 9, 8, 6, 6.5, 6, 6.5, 5};
}

// A text object at (x, y, w, h), with no borders, left-aligned and not bold unless asked. format
// names the format used for its value.
ReportObject text(double x, double y, double w, double h, const QString& s, double size, int borders = NoBorder,
                  HAlign align = HAlign::Left, bool bold = false, const QString& format = {})
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = QRectF(x, y, w, h);
    o.text = s;
    o.fontSize = size;
    o.borders = borders;
    o.hAlign = align;
    o.bold = bold;
    o.format = format;
    return o;
}

// A horizontal rule of length w at (x, y), with zero height; width is the pen width.
ReportObject line(double x, double y, double w, double width)
{
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.rect = QRectF(x, y, w, 0);
    o.lineWidth = width;
    return o;
}

// Spaces out a short title the way printed forms do: 采 购 入 库 单.
QString spaced(const QString& s)
{
    // Each QChar becomes its own entry, joined by single spaces: "付款单" → "付 款 单", three characters
    // and two spaces.
    QStringList chars;
    for (const QChar c : s) chars << QString(c);
    return chars.join(QLatin1Char(' '));
}

// Builds the bands in print order: title, master, column header, detail, padding, summary and,
// except on Compact, the page footer. A running y is kept within each band, and each band's height
// is set from where its last row ends.
ReportTemplate build(const Form& f, Look look)
{
    const Metrics m = metricsOf(look);
    ReportTemplate t;
    t.name = f.name;
    t.page = m.page;
    const double width = t.page.contentRect().width();
    // Scale from the 225 mm design width to the paper. k is 1 when the content width is 225 mm.
    // For a content width of 190 mm, k ≈ 0.844, so a 105 mm field is placed about 88.7 mm wide.
    const double k = width / 225.0;
    const bool compact = look == Look::Compact;

    // Title: the company, the bill's name; the bill number and pages on the narrow form.
    ReportBand& title = t.addBand(BandType::Title, 0);
    // One line holds the company and the bill's title, with the page count right-aligned on the
    // same band. The compact look has no footer, so this is its only page number.
    if (compact) {
        title.height = 8;
        title.objects << text(0, 0, width, 7, QStringLiteral("[CompanyName]  ") + f.title, m.titleCompany, NoBorder, HAlign::Center, true);
        title.objects << text(width - 45, 1, 45, 6, QStringLiteral("第 [Page]/[TotalPages] 页"), m.small, NoBorder, HAlign::Right);
    } else {
        // Stacked lines: company (8 mm), the address line on Wide only (5 mm high, 6 mm advance),
        // then the spaced title. The band ends 1 mm below the title, just past the second rule:
        // Standard gives 8 + 9 = 17 mm, Wide 14 + 9 = 23 mm.
        double y = 0;
        title.objects << text(0, y, width, 8, QStringLiteral("[CompanyName]"), m.titleCompany, NoBorder, HAlign::Center, true);
        y += 8;
        if (look == Look::Wide) {
            title.objects << text(0, y, width, 5, QStringLiteral("地址：[CompanyAddress]    电话：[CompanyPhone]    传真：[CompanyFax]"), m.small,
                                  NoBorder, HAlign::Center);
            y += 6;
        }
        // An 80 mm box centred on the page, so x = width / 2 − 40.
        title.objects << text(width / 2 - 40, y, 80, 7, spaced(f.title), m.titleBill, NoBorder, HAlign::Center, true);
        // A double rule under the bill's name, as on printed forms.
        title.objects << line(width / 2 - 30, y + 7.2, 60, 0.3) << line(width / 2 - 30, y + 8, 60, 0.3);
        title.height = y + 9;
    }

    // Bill header fields, row by row.
    ReportBand& master = t.addBand(BandType::Master, 0);
    // x is added up in 225 mm units and scaled only when a field is placed, so each row's widths
    // (105 + 55 + 65 = 225) fill the content width exactly.
    double y = 0;
    for (const QList<Field>& row : f.header) {
        double x = 0;
        for (const Field& field : row) {
            ReportObject o = text(x * k, y, field.width * k, m.headerRow, field.text, m.body);
            // A text containing "dDate", such as "日期：[主表.dDate]", gets the yyyy-MM-dd format.
            if (field.text.contains(QStringLiteral("dDate"))) o.format = QStringLiteral("yyyy-MM-dd");
            master.objects << o;
            x += field.width;
        }
        y += m.headerRow;
    }
    // Adds 0.5 mm below the header fields, except on the compact look.
    master.height = y + (compact ? 0 : 0.5);

    // Column titles, lines, padding lines.
    // Adding a band may move the others: take the references once all three are there.
    t.addBand(BandType::ColumnHeader, m.columnHeader);
    t.addBand(BandType::Detail, m.row);
    t.addBand(BandType::Padding, m.row);
    ReportBand& columnHeader = *t.band(BandType::ColumnHeader);
    ReportBand& detail = *t.band(BandType::Detail);
    ReportBand& padding = *t.band(BandType::Padding);
    double x = 0;
    // Each column adds three bordered cells at the same x and width: the bold title, the value
    // cell and an empty padding cell. This keeps the three bands lined up.
    for (int i = 0; i < f.columns.size(); ++i) {
        const Column& c = f.columns[i];
        const double w = c.width * k;
        ReportObject head = text(x, 0, w, m.columnHeader, c.title, m.body, BorderAll, HAlign::Center, true);
        if (look == Look::Wide) head.fill = QColor(0xee, 0xee, 0xee);
        columnHeader.objects << head;
        // The first column prints the line number and is always centred. The others print the
        // column's field through detailField, in brackets.
        const QString value = i == 0 ? QStringLiteral("[Line]") : QLatin1Char('[') + detailField(c.field) + QLatin1Char(']');
        detail.objects << text(x, 0, w, m.row, value, m.body, BorderAll, i == 0 ? HAlign::Center : c.align, false, c.format);
        // Padding rows keep the grid and the line number but print no data.
        padding.objects << text(x, 0, w, m.row, i == 0 ? QStringLiteral("[Line]") : QString(), m.body, BorderAll, HAlign::Center);
        x += w;
    }

    // Totals under the columns, the amount in capitals, the note and the signatures.
    ReportBand& summary = t.addBand(BandType::Summary, 0);
    y = 0;
    int firstTotal = 0;
    while (firstTotal < f.columns.size() && !f.columns[firstTotal].total) ++firstTotal;
    x = 0;
    for (int i = 0; i < firstTotal; ++i) x += f.columns[i].width * k;
    // The label covers every column before the first total. With tradeColumns that is 10 + 24 + 50
    // + 26 + 12 = 122 mm × k.
    summary.objects << text(0, y, x, m.summaryRow, QStringLiteral("合    计"), m.body, BorderAll, HAlign::Center, true);
    for (int i = firstTotal; i < f.columns.size(); ++i) {
        const Column& c = f.columns[i];
        const double w = c.width * k;
        // From the first total onwards every column gets a bordered cell to keep the grid. Only
        // the total columns get a bold Sum over the detail field, in the column's format.
        summary.objects << text(x, y, w, m.summaryRow, c.total ? QStringLiteral("[Sum(从表.%1)]").arg(c.field) : QString(), m.body,
                                BorderAll, c.align, c.total, c.format);
        x += w;
    }
    y += m.summaryRow;
    // The capitals row fills the width left by the settlement cells. On a trade form these are 38
    // + 52 = 90, so the capitals take 135 × k. Without settlement fields the capitals take the
    // full width. Forms with no amountColumn (库存盘点) skip this row.
    if (!f.amountColumn.isEmpty()) {
        double settleWidth = 0;
        for (const Field& s : f.settlement) settleWidth += s.width * k;
        summary.objects << text(0, y, width - settleWidth, m.summaryRow,
                                QStringLiteral("金额大写：[SmallToBig(Sum(从表.%1))]").arg(f.amountColumn), m.body, BorderAll, HAlign::Left, true);
        x = width - settleWidth;
        for (const Field& s : f.settlement) {
            // Every settlement cell uses the MoneySet format.
            summary.objects << text(x, y, s.width * k, m.summaryRow, s.text, m.body, BorderAll, HAlign::Left, false, QStringLiteral("MoneySet"));
            x += s.width * k;
        }
        y += m.summaryRow;
    }
    // Space above the note and the signatures: 0.3 mm on Compact, 0.8 mm otherwise.
    const double gap = compact ? 0.3 : 0.8;
    // The compact look never prints the note line; 销售出货单三 puts 摘要 in its header instead.
    if (!f.note.isEmpty() && !compact) {
        summary.objects << text(0, y + gap, width, m.headerRow, f.note, m.body);
        y += m.headerRow + gap;
    }
    // max(1, …) avoids a division by zero when there are no signatures; the loop then adds
    // nothing. With four signatures on 225 mm each one gets 56.25 mm.
    const double each = width / std::max<qsizetype>(1, f.signatures.size());
    for (int i = 0; i < f.signatures.size(); ++i)
        summary.objects << text(i * each, y + gap, each, m.headerRow, f.signatures[i], m.body);
    // The band ends at the bottom of the signature row, which is counted even when there are no
    // signatures.
    summary.height = y + gap + m.headerRow;

    if (!compact) {
        ReportBand& footer = t.addBand(BandType::PageFooter, m.footer);
        // The bill number on every page, so a loose second page still says whose it is.
        footer.objects << text(0, 0, width * 0.7, m.footer, QStringLiteral("单号：[主表.BillCode]    打印时间：[Date] [Time]"), m.small);
        footer.objects << text(width * 0.7, 0, width * 0.3, m.footer, QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"), m.small,
                               NoBorder, HAlign::Right);
    }
    // Positions as the file keeps them (0.01 mm), so the form reads back unchanged.
    auto round = [](double v) { return qRound(v * 100) / 100.0; };
    for (ReportBand& b : t.bands) {
        b.height = round(b.height);
        for (ReportObject& o : b.objects) o.rect = QRectF(round(o.rect.x()), round(o.rect.y()), round(o.rect.width()), round(o.rect.height()));
    }
    return t;
}

// ---- the forms ----

const QString kMoney = QStringLiteral("MoneySet");
const QString kPrice = QStringLiteral("PriceSet");
const QString kCount = QStringLiteral("CountSet");

// Widths add up to 225, exactly the design width: 10 + 24 + 50 + 26 + 12 + 18 + 20 + 13 + 25 + 27.
QList<Column> tradeColumns()
{
    return {{QStringLiteral("序号"), {}, 10, {}},
            {QStringLiteral("商品编码"), QStringLiteral("商品编码"), 24, {}},
            {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 50, {}},
            {QStringLiteral("规格型号"), QStringLiteral("规格型号"), 26, {}},
            {QStringLiteral("单位"), QStringLiteral("单位"), 12, {}, false, HAlign::Center},
            {QStringLiteral("数量"), QStringLiteral("数量"), 18, kCount, true, HAlign::Right},
            {QStringLiteral("单价"), QStringLiteral("单价"), 20, kPrice, false, HAlign::Right},
            {QStringLiteral("折扣"), QStringLiteral("折扣"), 13, QStringLiteral("0.00"), false, HAlign::Right},
            {QStringLiteral("金额"), QStringLiteral("金额"), 25, kMoney, true, HAlign::Right},
            {QStringLiteral("备注"), QStringLiteral("备注"), 27, {}}};
}

// Like tradeColumns without 折扣, with the space given to the other columns; these also add up to
// 225.
QList<Column> stockColumns()
{
    return {{QStringLiteral("序号"), {}, 10, {}},
            {QStringLiteral("商品编码"), QStringLiteral("商品编码"), 26, {}},
            {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 54, {}},
            {QStringLiteral("规格型号"), QStringLiteral("规格型号"), 30, {}},
            {QStringLiteral("单位"), QStringLiteral("单位"), 13, {}, false, HAlign::Center},
            {QStringLiteral("数量"), QStringLiteral("数量"), 20, kCount, true, HAlign::Right},
            {QStringLiteral("单价"), QStringLiteral("单价"), 22, kPrice, false, HAlign::Right},
            {QStringLiteral("金额"), QStringLiteral("金额"), 25, kMoney, true, HAlign::Right},
            {QStringLiteral("备注"), QStringLiteral("备注"), 25, {}}};
}

// Purchase and sales bills: the partner, the warehouse, the settlement.
Form tradeForm(const QString& name, const QString& title, const QString& partner, const QString& warehouse, const QString& man,
               const QString& note, const QString& due, const QStringList& signatures)
{
    // partner and warehouse are labels. man and note name 主表 fields, e.g. "JhMan" gives
    // "经手人：[主表.JhMan]". due labels the balance, printed as the expression BillMoney − NotGetMoney.
    // Both header rows are 105 + 55 + 65 = 225.
    Form f;
    f.name = name;
    f.title = title;
    f.header = {{{partner + QStringLiteral("：[主表.TheUnit]"), 105}, {warehouse + QStringLiteral("：[主表.CKName]"), 55}, {QStringLiteral("单号：[主表.BillCode]"), 65}},
                {{QStringLiteral("联系人：[主表.UnitMan]  电话：[主表.UnitPhone]"), 105}, {QStringLiteral("经手人：[主表.%1]").arg(man), 55}, {QStringLiteral("日期：[主表.dDate]"), 65}}};
    f.columns = tradeColumns();
    f.amountColumn = QStringLiteral("金额");
    f.settlement = {{QStringLiteral("优惠：[主表.NotGetMoney]"), 38}, {due + QStringLiteral("：[主表.BillMoney - 主表.NotGetMoney]"), 52}};
    f.note = QStringLiteral("摘要：[主表.%1]").arg(note);
    f.signatures = signatures;
    return f;
}

Form stockForm(const QString& name, const QString& title, const QString& kind, const QString& prefix)
{
    // prefix builds the field names: "RK" gives RKRemark, RKNote and RKMan. There are no
    // settlement fields, so the capitals take the full width. The last signature is 送货人签字 for 入库
    // and 领用人签字 for any other kind.
    Form f;
    f.name = name;
    f.title = title;
    f.header = {{{kind + QStringLiteral("仓库：[主表.CKName]"), 80}, {kind + QStringLiteral("类型：[主表.InOutType]"), 80}, {QStringLiteral("单号：[主表.BillCode]"), 65}},
                {{kind + QStringLiteral("说明：[主表.%1Remark]").arg(prefix), 160}, {QStringLiteral("日期：[主表.dDate]"), 65}}};
    f.columns = stockColumns();
    f.amountColumn = QStringLiteral("金额");
    f.note = QStringLiteral("摘要：[主表.%1Note]      经手人：[主表.%1Man]").arg(prefix);
    f.signatures = {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("仓管签字："),
                    kind == QStringLiteral("入库") ? QStringLiteral("送货人签字：") : QStringLiteral("领用人签字：")};
    return f;
}

Form moneyLinesForm(const QString& name, const QString& title, const QString& amount, const QString& prefix)
{
    // title.left(2) makes the remark label: "收入单" → "收入说明". The amount column uses the same string
    // as title and field, is the only total, and is summed in capitals. Its widths are 12 + 70 +
    // 40 + 103 = 225.
    Form f;
    f.name = name;
    f.title = title;
    f.header = {{{QStringLiteral("结算账户：[主表.BankName] [主表.BankCode]"), 105}, {QStringLiteral("经手人：[主表.%1Man]").arg(prefix), 55}, {QStringLiteral("单号：[主表.BillCode]"), 65}},
                {{QStringLiteral("%1说明：[主表.%2Remark]").arg(title.left(2), prefix), 160}, {QStringLiteral("日期：[主表.dDate]"), 65}}};
    f.columns = {{QStringLiteral("序号"), {}, 12, {}},
                 {QStringLiteral("费用项目"), QStringLiteral("费用项目"), 70, {}},
                 {amount, amount, 40, kMoney, true, HAlign::Right},
                 {QStringLiteral("备注"), QStringLiteral("备注"), 103, {}}};
    f.amountColumn = amount;
    f.note = QStringLiteral("摘要：[主表.%1Note]").arg(prefix);
    f.signatures = {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("出纳："), QStringLiteral("经手人签字：")};
    return f;
}

Form settlementForm(const QString& name, const QString& title, const QString& partner, const QString& done, const QString& open,
                    const QString& thisTime, const QString& prefix)
{
    // Only the thisTime column is summed, so firstTotal is 6 and "合计" spans 10 + 42 + 26 + 29 + 29
    // + 29 = 165 × k. There are no settlement fields, so the capitals of thisTime take the full
    // width.
    Form f;
    f.name = name;
    f.title = title;
    f.header = {{{partner + QStringLiteral("：[主表.TheUnit]"), 105}, {QStringLiteral("经手人：[主表.%1Man]").arg(prefix), 55}, {QStringLiteral("单号：[主表.BillCode]"), 65}},
                {{QStringLiteral("结算账户：[主表.BankName] [主表.BankCode]"), 160}, {QStringLiteral("日期：[主表.dDate]"), 65}}};
    f.columns = {{QStringLiteral("序号"), {}, 10, {}},
                 {QStringLiteral("业务单据号"), QStringLiteral("业务单据号"), 42, {}},
                 {QStringLiteral("单据类型"), QStringLiteral("单据类型"), 26, {}, false, HAlign::Center},
                 {QStringLiteral("单据金额"), QStringLiteral("单据金额"), 29, kMoney, false, HAlign::Right},
                 {done, done, 29, kMoney, false, HAlign::Right},
                 {open, open, 29, kMoney, false, HAlign::Right},
                 {thisTime, thisTime, 30, kMoney, true, HAlign::Right},
                 {QStringLiteral("备注"), QStringLiteral("备注"), 30, {}}};
    f.amountColumn = thisTime;
    f.note = QStringLiteral("摘要：[主表.%1Note]").arg(prefix);
    f.signatures = {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("出纳："),
                    partner + QStringLiteral("签字：")};
    return f;
}

Form salesForm(const QString& name)
{
    // Also the base of the two other sales layouts, which keep its note and its settlement or
    // signatures where they do not replace them.
    return tradeForm(name, QStringLiteral("销售出货单"), QStringLiteral("客户"), QStringLiteral("出货仓库"), QStringLiteral("SXMan"),
                     QStringLiteral("SXNote"), QStringLiteral("本单应收"),
                     {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("仓管："),
                      QStringLiteral("送货人："), QStringLiteral("客户签收：")});
}

// The second sales layout: A4 with the goods' barcode, brand and colour and the
// customer's address, for shops that hand the bill to the customer.
Form salesWideForm()
{
    // Replaces the header with three rows (140 + 85, 140 + 85, 85 + 55 + 85) and the columns
    // (adding 颜色, 品牌 and 条码, again 225 in total). The settlement of 40 + 60 leaves 125 for the
    // capitals.
    Form f = salesForm(QStringLiteral("销售出货单二"));
    f.header = {{{QStringLiteral("客户：[主表.TheUnit]"), 140}, {QStringLiteral("单号：[主表.BillCode]"), 85}},
                {{QStringLiteral("地址：[主表.UnitAddr]"), 140}, {QStringLiteral("日期：[主表.dDate]"), 85}},
                {{QStringLiteral("联系人：[主表.UnitMan]  电话：[主表.UnitPhone]"), 85}, {QStringLiteral("出货仓库：[主表.CKName]"), 55},
                 {QStringLiteral("经手人：[主表.SXMan]"), 85}}};
    f.columns = {{QStringLiteral("序号"), {}, 10, {}},
                 {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 44, {}},
                 {QStringLiteral("规格型号"), QStringLiteral("规格型号"), 24, {}},
                 {QStringLiteral("颜色"), QStringLiteral("颜色"), 13, {}, false, HAlign::Center},
                 {QStringLiteral("品牌"), QStringLiteral("品牌"), 16, {}, false, HAlign::Center},
                 {QStringLiteral("条码"), QStringLiteral("条码"), 36, {}},
                 {QStringLiteral("单位"), QStringLiteral("单位"), 11, {}, false, HAlign::Center},
                 {QStringLiteral("数量"), QStringLiteral("数量"), 17, kCount, true, HAlign::Right},
                 {QStringLiteral("折后价"), QStringLiteral("折后价"), 23, kPrice, false, HAlign::Right},
                 {QStringLiteral("金额"), QStringLiteral("金额"), 31, kMoney, true, HAlign::Right}};
    f.settlement = {{QStringLiteral("优惠：[主表.NotGetMoney]"), 40}, {QStringLiteral("本单应收：[主表.BillMoney - 主表.NotGetMoney]"), 60}};
    return f;
}

// The third sales layout: the narrow 241×93 form with the essentials only.
Form salesCompactForm()
{
    // Columns add up to 225. A single 70 mm settlement field leaves 155 for the capitals. The
    // three signatures are spread a third of the width each.
    Form f = salesForm(QStringLiteral("销售出货单三"));
    f.header = {{{QStringLiteral("客户：[主表.TheUnit]"), 95}, {QStringLiteral("电话：[主表.UnitPhone]"), 65}, {QStringLiteral("单号：[主表.BillCode]"), 65}},
                {{QStringLiteral("摘要：[主表.SXNote]"), 95}, {QStringLiteral("经手人：[主表.SXMan]"), 65}, {QStringLiteral("日期：[主表.dDate]"), 65}}};
    f.columns = {{QStringLiteral("序号"), {}, 10, {}},
                 {QStringLiteral("商品编码"), QStringLiteral("商品编码"), 25, {}},
                 {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 58, {}},
                 {QStringLiteral("规格型号"), QStringLiteral("规格型号"), 30, {}},
                 {QStringLiteral("单位"), QStringLiteral("单位"), 13, {}, false, HAlign::Center},
                 {QStringLiteral("数量"), QStringLiteral("数量"), 20, kCount, true, HAlign::Right},
                 {QStringLiteral("折后价"), QStringLiteral("折后价"), 22, kPrice, false, HAlign::Right},
                 {QStringLiteral("金额"), QStringLiteral("金额"), 25, kMoney, true, HAlign::Right},
                 {QStringLiteral("备注"), QStringLiteral("备注"), 22, {}}};
    f.settlement = {{QStringLiteral("本单应收：[主表.BillMoney - 主表.NotGetMoney]"), 70}};
    f.signatures = {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("送货人："), QStringLiteral("客户签收：")};
    return f;
}

// No amountColumn, so there is no capitals row. Only 损溢数量 is totalled, so "合计" spans the first
// seven columns (173 × k).
Form stocktakingForm()
{
    Form f;
    f.name = QStringLiteral("库存盘点");
    f.title = QStringLiteral("库存盘点单");
    f.header = {{{QStringLiteral("盘点仓库：[主表.CKName]"), 80}, {QStringLiteral("经手人：[主表.PDMan]"), 80}, {QStringLiteral("单号：[主表.BillCode]"), 65}},
                {{QStringLiteral("盘点说明：[主表.PDRemark]"), 160}, {QStringLiteral("日期：[主表.dDate]"), 65}}};
    f.columns = {{QStringLiteral("序号"), {}, 10, {}},
                 {QStringLiteral("商品编码"), QStringLiteral("商品编码"), 26, {}},
                 {QStringLiteral("商品名称"), QStringLiteral("商品名称"), 52, {}},
                 {QStringLiteral("规格型号"), QStringLiteral("规格型号"), 28, {}},
                 {QStringLiteral("单位"), QStringLiteral("单位"), 13, {}, false, HAlign::Center},
                 {QStringLiteral("系统库存"), QStringLiteral("系统库存"), 22, kCount, false, HAlign::Right},
                 {QStringLiteral("实际库存"), QStringLiteral("实际库存"), 22, kCount, false, HAlign::Right},
                 {QStringLiteral("损溢数量"), QStringLiteral("损溢数量"), 22, kCount, true, HAlign::Right},
                 {QStringLiteral("备注"), QStringLiteral("备注"), 30, {}}};
    f.note = QStringLiteral("摘要：[主表.PDNote]");
    f.signatures = {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("盘点人签字："),
                    QStringLiteral("仓管签字：")};
    return f;
}

// The same with the book quantity also in the goods' own units ("2箱3瓶") beside it, for
// sets whose goods have units; the other columns give it room.
Form stocktakingUnitsForm()
{
    Form f = stocktakingForm();
    f.name = unitsLayout(QStringLiteral("库存盘点"));
    // Needs stocktakingForm's nine columns in this order: widths[i] is read for each of them. They
    // add up to 195, which leaves 30 for the inserted column.
    const double widths[] = {10, 24, 44, 24, 11, 20, 20, 20, 22}; // 序号 … 备注, 30 mm given to the units
    for (int i = 0; i < f.columns.size(); ++i) f.columns[i].width = widths[i];
    // Inserted at index 6, between 系统库存 and 实际库存; its caption serves as both title and field.
    f.columns.insert(6, {kMixedCaption, kMixedCaption, 30, {}, false, HAlign::Right});
    return f;
}

Form transferForm()
{
    // Uses stockColumns and sums 金额 in capitals. There are no settlement fields, so the capitals
    // take the full width.
    Form f;
    f.name = QStringLiteral("调拨单");
    f.title = QStringLiteral("仓库调拨单");
    f.header = {{{QStringLiteral("调出仓库：[主表.OutCKName]"), 80}, {QStringLiteral("调入仓库：[主表.InCKName]"), 80}, {QStringLiteral("单号：[主表.BillCode]"), 65}},
                {{QStringLiteral("经手人：[主表.DBMan]"), 160}, {QStringLiteral("日期：[主表.dDate]"), 65}}};
    f.columns = stockColumns();
    f.amountColumn = QStringLiteral("金额");
    f.note = QStringLiteral("摘要：[主表.DBNote]");
    f.signatures = {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("调出仓管："),
                    QStringLiteral("调入仓管：")};
    return f;
}

} // namespace

// Each name here is handled by defaultBillTemplate; the last is the units layout "库存盘点（多单位）".
QStringList shippedTemplateNames()
{
    return {QStringLiteral("采购进货"), QStringLiteral("采购退货"), QStringLiteral("销售出货"), QStringLiteral("销售出货单二"),
            QStringLiteral("销售出货单三"), QStringLiteral("销售退货"), QStringLiteral("商品入库"), QStringLiteral("商品出库"),
            QStringLiteral("库存盘点"), QStringLiteral("收入单"), QStringLiteral("支出单"), QStringLiteral("收款单"),
            QStringLiteral("付款单"), QStringLiteral("调拨单"), QStringLiteral("销售订单"), QStringLiteral("采购订单"),
            unitsLayout(QStringLiteral("库存盘点"))};
}

// Compares the name against each known form in turn. An unknown name falls through to an empty
// template.
ReportTemplate defaultBillTemplate(const QString& name)
{
    // Used only for 采购进货.
    const QStringList purchaseSigns = {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"),
                                       QStringLiteral("仓管签字："), QStringLiteral("送货人签字：")};
    if (name == QStringLiteral("采购进货"))
        return build(tradeForm(name, QStringLiteral("采购入库单"), QStringLiteral("供应商"), QStringLiteral("入库仓库"), QStringLiteral("JhMan"),
                               QStringLiteral("JhNote"), QStringLiteral("本单应付"), purchaseSigns),
                     Look::Standard);
    if (name == QStringLiteral("采购退货"))
        return build(tradeForm(name, QStringLiteral("采购退货单"), QStringLiteral("供应商"), QStringLiteral("出货仓库"), QStringLiteral("ThMan"),
                               QStringLiteral("ThNote"), QStringLiteral("本单应退"),
                               {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("仓管签字："),
                                QStringLiteral("供应商签收：")}),
                     Look::Standard);
    if (name == QStringLiteral("销售出货")) return build(salesForm(name), Look::Standard);
    if (name == QStringLiteral("销售出货单二")) return build(salesWideForm(), Look::Wide);
    if (name == QStringLiteral("销售出货单三")) return build(salesCompactForm(), Look::Compact);
    if (name == QStringLiteral("销售退货"))
        return build(tradeForm(name, QStringLiteral("销售退货单"), QStringLiteral("客户"), QStringLiteral("退入仓库"), QStringLiteral("SXMan"),
                               QStringLiteral("SXNote"), QStringLiteral("本单应退"),
                               {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"), QStringLiteral("仓管签字："),
                                QStringLiteral("客户签字：")}),
                     Look::Standard);
    if (name == QStringLiteral("商品入库")) return build(stockForm(name, QStringLiteral("商品入库单"), QStringLiteral("入库"), QStringLiteral("RK")), Look::Standard);
    if (name == QStringLiteral("商品出库")) return build(stockForm(name, QStringLiteral("商品出库单"), QStringLiteral("出库"), QStringLiteral("CK")), Look::Standard);
    if (name == QStringLiteral("库存盘点")) return build(stocktakingForm(), Look::Standard);
    // Matches "库存盘点（多单位）", the name unitsLayout gives.
    if (name == unitsLayout(QStringLiteral("库存盘点"))) return build(stocktakingUnitsForm(), Look::Standard);
    if (name == QStringLiteral("收入单")) return build(moneyLinesForm(name, QStringLiteral("收入单"), QStringLiteral("收入金额"), QStringLiteral("SR")), Look::Standard);
    if (name == QStringLiteral("支出单")) return build(moneyLinesForm(name, QStringLiteral("支出单"), QStringLiteral("支出金额"), QStringLiteral("ZC")), Look::Standard);
    if (name == QStringLiteral("收款单"))
        return build(settlementForm(name, QStringLiteral("收款单"), QStringLiteral("客户"), QStringLiteral("已收金额"), QStringLiteral("未收金额"),
                                    QStringLiteral("本次收款"), QStringLiteral("SK")),
                     Look::Standard);
    if (name == QStringLiteral("付款单"))
        return build(settlementForm(name, QStringLiteral("付款单"), QStringLiteral("供应商"), QStringLiteral("已付金额"), QStringLiteral("未付金额"),
                                    QStringLiteral("本次付款"), QStringLiteral("FK")),
                     Look::Standard);
    if (name == QStringLiteral("调拨单")) return build(transferForm(), Look::Standard);
    // The orders: the trade form with the day the goods are due in place of the settlement.
    if (name == QStringLiteral("销售订单") || name == QStringLiteral("采购订单")) {
        // Switches between the sales and purchase labels and fields; the bill's name is also its
        // title.
        const bool sales = name == QStringLiteral("销售订单");
        Form f = tradeForm(name, name, sales ? QStringLiteral("客户") : QStringLiteral("供应商"), sales ? QStringLiteral("发货仓库") : QStringLiteral("收货仓库"),
                           sales ? QStringLiteral("SXMan") : QStringLiteral("JhMan"), sales ? QStringLiteral("SXNote") : QStringLiteral("JhNote"),
                           sales ? QStringLiteral("本单应收") : QStringLiteral("本单应付"),
                           {QStringLiteral("制单：[主表.OperMan]"), QStringLiteral("审核：[主表.SHMan]"),
                            sales ? QStringLiteral("客户确认：") : QStringLiteral("供应商确认：")});
        // Replaces the settlement with one 52 mm date field, so the capitals get 173 × k.
        f.settlement = {{(sales ? QStringLiteral("交货日期") : QStringLiteral("到货日期")) + QStringLiteral("：[主表.DelivDate]"), 52}};
        return build(f, Look::Standard);
    }
    // An unknown name gives a default-constructed template.
    return {};
}

} // namespace kv::reports
