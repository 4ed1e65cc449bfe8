#include "reports/ListTemplates.h"

#include <algorithm>

namespace kv::reports {

namespace {

// Bill numbers and account numbers: cut, they say nothing.
bool isCode(const grid::Column& c)
{
    return c.caption.contains(QStringLiteral("编号")) || c.caption.contains(QStringLiteral("单号")) || c.caption.contains(QStringLiteral("单据号"))
           || c.caption == QStringLiteral("卡号");
}

// A barcode (EAN-13 and the like) is read digit by digit at the counter: cut, it is useless.
bool isBarcode(const grid::Column& c)
{
    return c.caption.contains(QStringLiteral("条码")) || c.caption.contains(QStringLiteral("条形码"));
}

// Natural widths in millimetres at the 8.5 pt body type, by what a column holds and how
// long its title is. A bill code (such as "SK.20260918-00001") needs 33 mm at that type,
// a bank card number as much.
double naturalWidth(const grid::Column& c)
{
    // Room for the title in bold.
    const double title = 3.3 * double(c.caption.size()) + 3;
    switch (c.kind) {
    case grid::ColumnKind::Integer: return std::max(11.0, title);
    case grid::ColumnKind::Boolean: return std::max(10.0, title);
    case grid::ColumnKind::Date: return std::max(19.0, title);
    case grid::ColumnKind::DateTime: return std::max(32.0, title);
    case grid::ColumnKind::Price:
    case grid::ColumnKind::Count:
    case grid::ColumnKind::Money: return std::max(17.0, title);
    case grid::ColumnKind::Text: break;
    }
    if (isCode(c)) return std::max(33.0, title);
    // Thirteen digits at that type.
    if (isBarcode(c)) return std::max(21.0, title);
    if (c.caption.contains(QStringLiteral("名称")) || c.caption == QStringLiteral("往来单位")) return 32;
    if (c.caption.contains(QStringLiteral("说明")) || c.caption.contains(QStringLiteral("备注")) || c.caption.contains(QStringLiteral("描述")))
        return 22;
    return std::max(12.0, title + 1);
}

// How much a column may give on narrow paper: codes, dates and figures nothing; short
// texts (a handler, a type) only what a smaller type gives; names and free texts most.
enum class Give { None, Type, Most };
Give giveOf(const grid::Column& c)
{
    if (c.kind != grid::ColumnKind::Text || isCode(c) || isBarcode(c)) return Give::None;
    const bool free = c.caption.contains(QStringLiteral("名称")) || c.caption == QStringLiteral("往来单位") || c.caption.contains(QStringLiteral("说明"))
                      || c.caption.contains(QStringLiteral("备注")) || c.caption.contains(QStringLiteral("描述")) || c.caption.contains(QStringLiteral("摘要"));
    return free ? Give::Most : Give::Type;
}

// The printed widths: the natural ones stretched (at most half again) to fill the paper.
// When they do not fit, at 8.5 pt (7 pt when much is missing, at last 6 pt) every column
// keeps the natural width of that type except names and free texts, which share the rest;
// when that leaves them too little, short texts share it too; everything shrinks alike only
// when even that fails.
QList<double> fittedWidths(const QList<grid::Column>& columns, double width, double* bodySize)
{
    QList<double> natural;
    double total = 0, most = 0, type = 0;
    for (const grid::Column& c : columns) {
        natural << naturalWidth(c);
        total += natural.last();
        if (giveOf(c) == Give::Most) most += natural.last();
        if (giveOf(c) == Give::Type) type += natural.last();
    }
    QList<double> out;
    const double k = total > 0 ? width / total : 1;
    if (k >= 1) {
        *bodySize = 8.5;
        for (const double n : natural) out << n * std::min(1.5, k);
        return out;
    }
    const auto fit = [&](double body, bool shortTextsGive, double least) {
        const double scale = body / 8.5;
        const double giving = most + (shortTextsGive ? type : 0);
        const double share = giving > 0 ? (width - (total - giving) * scale) / giving : 0;
        if (share < least * scale) return false;
        *bodySize = body;
        for (int i = 0; i < columns.size(); ++i) {
            const Give g = giveOf(columns[i]);
            out << natural[i] * (g == Give::Most || (shortTextsGive && g == Give::Type) ? share : scale);
        }
        return true;
    };
    if (fit(k >= 0.8 ? 8.5 : 7, false, 0.45) || fit(6, false, 0.35) || fit(6, true, 0.35)) return out;
    *bodySize = 6;
    for (const double n : natural) out << n * k;
    return out;
}

QString formatOf(grid::ColumnKind kind)
{
    switch (kind) {
    case grid::ColumnKind::Money: return QStringLiteral("MoneySet");
    case grid::ColumnKind::Price: return QStringLiteral("PriceSet");
    case grid::ColumnKind::Count: return QStringLiteral("CountSet");
    case grid::ColumnKind::Date: return QStringLiteral("yyyy-MM-dd");
    default: break;
    }
    return {};
}

HAlign alignOf(grid::ColumnKind kind)
{
    if (grid::isNumeric(kind) || kind == grid::ColumnKind::Integer) return HAlign::Right;
    if (kind == grid::ColumnKind::Boolean || kind == grid::ColumnKind::Date) return HAlign::Center;
    return HAlign::Left;
}

ReportObject text(QRectF r, const QString& s, double size, int borders = NoBorder, HAlign align = HAlign::Left, bool bold = false,
                  const QString& format = {})
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.rect = r;
    o.text = s;
    o.fontSize = size;
    o.borders = borders;
    o.hAlign = align;
    o.bold = bold;
    o.format = format;
    return o;
}

double rounded(double v) { return qRound(v * 100) / 100.0; }

} // namespace

QString detailField(const QString& title)
{
    bool plain = !title.isEmpty() && !title.front().isDigit();
    for (const QChar c : title)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) plain = false;
    return plain ? QStringLiteral("从表.") + title : QStringLiteral("从表.\"%1\"").arg(title);
}

ReportTemplate listTemplate(const ListLayout& layout)
{
    QList<grid::Column> columns;
    for (const grid::Column& c : layout.columns)
        if (c.visible) columns << c;

    ReportTemplate t;
    t.name = layout.name;
    t.page = PageSetup{QStringLiteral("A4"), 210, 297, false, 10, 10, 10, 10};
    double natural = 0;
    for (const grid::Column& c : columns) natural += naturalWidth(c);
    if (natural > t.page.contentRect().width()) t.page.landscape = true;
    const double width = t.page.contentRect().width();
    // Fitted to the paper, with a smaller type when the columns had to give much.
    double body = 8.5;
    const QList<double> widths = fittedWidths(columns, width, &body);
    const double row = 5.5;

    ReportBand& title = t.addBand(BandType::Title, 0);
    title.objects << text({0, 0, width, 8}, QStringLiteral("[CompanyName]"), 15, NoBorder, HAlign::Center, true);
    title.objects << text({0, 8, width, 7}, layout.title, 13, NoBorder, HAlign::Center, true);
    if (layout.withPeriod)
        title.objects << text({0, 15, width * 0.6, 5}, QStringLiteral("期间：[zqBeginDate] 至 [zqEndDate]"), 8.5, NoBorder, HAlign::Left,
                              false, QStringLiteral("yyyy-MM-dd"));
    title.objects << text({width * 0.6, 15, width * 0.4, 5}, QStringLiteral("打印时间：[Date] [Time]"), 8.5, NoBorder, HAlign::Right);
    title.height = 21;

    t.addBand(BandType::ColumnHeader, row + 0.5);
    t.addBand(BandType::Detail, row);
    ReportBand& header = *t.band(BandType::ColumnHeader);
    ReportBand& detail = *t.band(BandType::Detail);
    double x = 0;
    QList<double> xs, ws;
    for (int i = 0; i < columns.size(); ++i) {
        const grid::Column& c = columns[i];
        const double w = widths[i];
        xs << x;
        ws << w;
        ReportObject head = text({x, 0, w, row + 0.5}, c.caption, body, BorderAll, HAlign::Center, true);
        head.fill = QColor(0xee, 0xee, 0xee);
        header.objects << head;
        detail.objects << text({x, 0, w, row}, QLatin1Char('[') + detailField(c.caption) + QLatin1Char(']'), body, BorderAll,
                               alignOf(c.kind), false, formatOf(c.kind));
        x += w;
    }

    // The totals under their columns; "合计" and the row count before the first of them.
    ReportBand& summary = t.addBand(BandType::Summary, row + 0.5);
    int first = int(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        if (layout.totals.contains(columns[i].field, Qt::CaseInsensitive)) {
            first = i;
            break;
        }
    const double labelWidth = first < columns.size() ? xs[first] : x;
    summary.objects << text({0, 0, labelWidth, row + 0.5}, QStringLiteral("合计（共 [RecordCount] 条）"), body, BorderAll, HAlign::Left, true,
                            QStringLiteral("0"));
    for (int i = first; i < columns.size(); ++i) {
        const bool total = layout.totals.contains(columns[i].field, Qt::CaseInsensitive);
        summary.objects << text({xs[i], 0, ws[i], row + 0.5},
                                total ? QStringLiteral("[Sum(%1)]").arg(detailField(columns[i].caption)) : QString(), body, BorderAll,
                                alignOf(columns[i].kind), true, total ? formatOf(columns[i].kind) : QString());
    }

    ReportBand& footer = t.addBand(BandType::PageFooter, 6);
    footer.objects << text({0, 1, width * 0.6, 5}, layout.title, 7.5);
    footer.objects << text({width * 0.6, 1, width * 0.4, 5}, QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"), 7.5, NoBorder, HAlign::Right);

    // Positions as the file keeps them (0.01 mm), so the form reads back unchanged.
    for (ReportBand& b : t.bands) {
        b.height = rounded(b.height);
        for (ReportObject& o : b.objects)
            o.rect = QRectF(rounded(o.rect.x()), rounded(o.rect.y()), rounded(o.rect.width()), rounded(o.rect.height()));
    }
    return t;
}

} // namespace kv::reports
