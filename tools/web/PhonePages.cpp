/*
 * Builds the HTML of the read-only phone pages as strings: login and message pages, sales figures,
 * stock search, partner balances and their open bills, stock warnings, and the view of one bill.
 * Each public builder puts together a body and passes it to page(), which adds the head with the
 * shared inline style and the title bar. Only when an operator name is given does page() also add
 * the navigation tabs and the logout link. Text taken from data goes through escapeHtml before it
 * enters markup. Amounts, quantities, cells and links go through small helpers, and long lists are
 * cut to kMaxRows with a note giving the total.
 */
#include "PhonePages.h"

#include <QUrl>

namespace kv::web {

namespace {

// One stylesheet placed inline in every page's head, so a page needs no second request. Class neg
// colours negative amounts, n right-aligns numeric cells, and on marks the active tab.
const char* kStyle =
    "*{box-sizing:border-box}body{margin:0;font:16px/1.45 sans-serif;color:#222;background:#f4f5f7}"
    "header{background:#1f5f99;color:#fff;padding:10px 12px;display:flex;justify-content:space-between;align-items:center}"
    "header a{color:#fff}h1{font-size:18px;margin:0}h2{font-size:16px;margin:14px 12px 6px}"
    "nav{display:flex;flex-wrap:wrap;background:#e3e9f0}nav a{flex:1 1 0;text-align:center;padding:9px 4px;color:#1f5f99;"
    "text-decoration:none;border-bottom:2px solid transparent}nav a.on{border-color:#1f5f99;font-weight:bold}"
    "main{padding:6px 0 20px}.card{background:#fff;margin:8px 10px;padding:10px 12px;border-radius:8px;box-shadow:0 1px 2px #0002}"
    ".fig{display:grid;grid-template-columns:1fr 1fr;gap:8px}.fig div{background:#fff;border-radius:8px;padding:10px;"
    "box-shadow:0 1px 2px #0002}.fig b{display:block;font-size:22px}.fig>div>span{color:#666;font-size:13px}"
    "table{width:100%;border-collapse:collapse;font-size:14px}th,td{padding:6px 4px;border-bottom:1px solid #e5e5e5;text-align:left}"
    "td.n,th.n{text-align:right;white-space:nowrap}.neg{color:#b00}.msg{color:#b00;margin:8px 0}"
    "form.s{display:flex;gap:6px}form.s button{flex:none;white-space:nowrap}input{font-size:16px;padding:9px;border:1px solid #bbb;border-radius:6px;width:100%}"
    "button{font-size:16px;padding:9px 14px;border:0;border-radius:6px;background:#1f5f99;color:#fff}"
    "label{display:block;margin:10px 0 4px}.muted{color:#777;font-size:13px}a{color:#1f5f99}.line{padding:6px 0;border-bottom:1px solid #e5e5e5}";

// Only title is escaped here; who, nav and body go in as given, so a caller must pass body already
// escaped. active is compared with each tab's href, so "/stock" gives that tab class "on", and an
// empty active, as on the bill page, marks no tab.
QString page(const QString& title, const QString& operatorName, const QString& active, const QString& body)
{
    QString nav;
    // Pages shown before login, the login page and the message page, pass an empty operator name,
    // so they get neither tabs nor a logout link.
    if (!operatorName.isEmpty()) {
        const std::pair<const char*, const char*> items[] = {
            {"/sales", "销售"}, {"/stock", "库存"}, {"/partners", "往来"}, {"/warnings", "库存警报"}};
        nav = QStringLiteral("<nav>");
        for (const auto& [href, text] : items)
            nav += QStringLiteral("<a href=\"%1\"%2>%3</a>")
                       .arg(QLatin1String(href), active == QLatin1String(href) ? QStringLiteral(" class=\"on\"") : QString(),
                            QString::fromUtf8(text));
        nav += QStringLiteral("</nav>");
    }
    const QString who = operatorName.isEmpty()
        ? QString()
        : QStringLiteral("<span>%1 · <a href=\"/logout\">退出</a></span>").arg(escapeHtml(operatorName));
    // %1 appears twice, so the title fills both the browser's title and the header's h1.
    return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                          "<title>%1</title><style>%2</style></head><body><header><h1>%1</h1>%3</header>%4<main>%5</main></body></html>")
        .arg(escapeHtml(title), QLatin1String(kStyle), who, nav, body);
}

// Always two decimals; raw() < 0 alone decides whether the neg class, and so the red colour, is
// added.
QString amount(Currency c)
{
    return QStringLiteral("<span%1>%2</span>").arg(c.raw() < 0 ? QStringLiteral(" class=\"neg\"") : QString(), c.toFixed(2));
}

// Trailing zeros are cut back to the decimal point and then the point itself: 12.3400 gives
// "12.34", 5.0000 gives "5." and then "5", and 0 gives "0". The loop stops at the point, so
// 10.0000 still gives "10".
QString num(Currency c)
{
    // Quantities show as many decimals as they have.
    QString t = c.toFixed(4);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

// value is percent-encoded for the query string and then HTML-escaped for the attribute, so "A&B
// 1" becomes "A%26B%201". path and name go in unescaped; callers pass only fixed literals for
// them.
QString link(const QString& path, const QString& name, const QString& value, const QString& text)
{
    return QStringLiteral("<a href=\"%1?%2=%3\">%4</a>")
        .arg(path, name, escapeHtml(QString::fromLatin1(QUrl::toPercentEncoding(value))), escapeHtml(text));
}

// A page stays small on a phone whatever the set holds: long lists show their first rows
// and say how many there are.
constexpr int kMaxRows = 200;

// Produces only the note; each caller cuts its own list with mid(0, kMaxRows). With 250 rows the
// note reports 250 and says the first 200 are shown, and with exactly 200 rows there is no note.
QString moreRows(qsizetype total)
{
    return total > kMaxRows ? QStringLiteral("<p class=\"muted\" id=\"more\">共 %1 条，只显示前 %2 条。</p>").arg(total).arg(kMaxRows)
                            : QString();
}

// text goes in unescaped, so callers pass either escaped text or markup from amount, num or link.
QString cell(const QString& text, bool numeric = false)
{
    return numeric ? QStringLiteral("<td class=\"n\">%1</td>").arg(text) : QStringLiteral("<td>%1</td>").arg(text);
}

} // namespace

// toHtmlEscaped covers <, >, & and the double quote; the single quote is replaced as well, so
// values stay safe in single-quoted attributes too.
QString escapeHtml(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }

// The typed code is shown again, escaped, in its field after a failed login; the password field is
// never filled in.
QString loginPage(const QString& message, const QString& code)
{
    QString body = QStringLiteral("<div class=\"card\"><form method=\"post\" action=\"/login\">");
    if (!message.isEmpty()) body += QStringLiteral("<p class=\"msg\" id=\"msg\">%1</p>").arg(escapeHtml(message));
    body += QStringLiteral("<label for=\"code\">用户编码</label><input id=\"code\" name=\"code\" autocomplete=\"username\" "
                           "autocapitalize=\"off\" value=\"%1\" required>"
                           "<label for=\"password\">密码</label><input id=\"password\" name=\"password\" type=\"password\" "
                           "autocomplete=\"current-password\"><p><button id=\"login\" type=\"submit\">登 陆</button></p>"
                           "</form><p class=\"muted\">只读查看：销售、库存、往来和单据。</p></div>")
                .arg(escapeHtml(code));
    return page(QStringLiteral("系统登陆"), {}, {}, body);
}

// link is HTML-escaped as attribute text but not percent-encoded, so callers pass a ready-made
// path.
QString messagePage(const QString& title, const QString& message, const QString& linkText, const QString& link)
{
    return page(title, {}, {},
                QStringLiteral("<div class=\"card\"><p class=\"msg\" id=\"msg\">%1</p><p><a href=\"%2\">%3</a></p></div>")
                    .arg(escapeHtml(message), escapeHtml(link), escapeHtml(linkText)));
}

// periods[chosen] is read without a check, so chosen must be a valid index into periods. Only the
// first three periods get tabs, keyed today, week and month in that order.
QString salesPage(const QString& operatorName, const QList<Period>& periods, int chosen, const PeriodFigures& f)
{
    QString body = QStringLiteral("<nav>");
    static const char* keys[] = {"today", "week", "month"};
    for (int i = 0; i < periods.size() && i < 3; ++i)
        body += QStringLiteral("<a href=\"/sales?p=%1\"%2>%3</a>")
                    .arg(QLatin1String(keys[i]), i == chosen ? QStringLiteral(" class=\"on\"") : QString(), periods[i].caption);
    const Period& p = periods[chosen];
    body += QStringLiteral("</nav><h2>%1 %2 至 %3（已审核）</h2><div class=\"fig\" style=\"margin:0 10px\">")
                .arg(p.caption, p.from.toString(Qt::ISODate), p.to.toString(Qt::ISODate));
    body += QStringLiteral("<div><span>销售金额</span><b id=\"sales\">%1</b></div>").arg(amount(f.sales));
    body += QStringLiteral("<div><span>退货金额</span><b id=\"returns\">%1</b></div>").arg(amount(f.returns));
    body += QStringLiteral("<div><span>毛利</span><b id=\"profit\">%1</b></div>").arg(amount(f.profit));
    body += QStringLiteral("<div><span>销售单数</span><b id=\"bills\">%1</b></div></div>").arg(f.bills);
    body += QStringLiteral("<h2>畅销商品</h2><div class=\"card\"><table id=\"best\"><tr><th>商品</th><th class=\"n\">数量</th>"
                           "<th class=\"n\">金额</th></tr>");
    // Every best-selling row links its name to the stock search for its code. f.best is not cut to
    // kMaxRows.
    for (const GoodsSales& g : f.best)
        body += QStringLiteral("<tr>%1%2%3</tr>")
                    .arg(cell(link(QStringLiteral("/stock"), QStringLiteral("q"), g.code, g.name) + QStringLiteral(" <span class=\"muted\">%1</span>").arg(escapeHtml(g.spec))),
                         cell(num(g.qty) + escapeHtml(g.unit), true), cell(amount(g.money), true));
    if (f.best.isEmpty()) body += QStringLiteral("<tr><td colspan=\"3\" class=\"muted\">这段时间没有销售。</td></tr>");
    body += QStringLiteral("</table></div><p class=\"muted\" style=\"margin:0 12px\">毛利按商品在仓库今天的平均成本计算，整单优惠未分摊。</p>");
    return page(QStringLiteral("销售概况"), operatorName, QStringLiteral("/sales"), body);
}

QString stockPage(const QString& operatorName, const QString& key, const QList<GoodsStock>& goods)
{
    QString body = QStringLiteral("<div class=\"card\"><form class=\"s\" method=\"get\" action=\"/stock\"><input id=\"q\" name=\"q\" "
                                  "value=\"%1\" placeholder=\"编码、名称、拼音码或条码\"><button id=\"find\" type=\"submit\">查询</button></form></div>")
                       .arg(escapeHtml(key));
    // The "not found" note needs a non-blank key, so the first visit with no key shows just the
    // search form.
    if (!key.trimmed().isEmpty() && goods.isEmpty()) body += QStringLiteral("<div class=\"card muted\" id=\"none\">没有找到商品。</div>");
    for (const GoodsStock& g : goods) {
        body += QStringLiteral("<div class=\"card goods\" data-code=\"%1\"><b>%2</b> <span class=\"muted\">%1 %3 %4</span>"
                               "<table><tr><th>仓库</th><th class=\"n\">库存数量</th></tr>")
                    .arg(escapeHtml(g.code), escapeHtml(g.name), escapeHtml(g.spec), escapeHtml(g.barcode));
        for (const StockPlace& p : g.places)
            body += QStringLiteral("<tr>%1%2</tr>").arg(cell(escapeHtml(p.warehouse)), cell(num(p.count) + escapeHtml(g.unit), true));
        if (g.places.isEmpty()) body += QStringLiteral("<tr><td colspan=\"2\" class=\"muted\">没有库存记录。</td></tr>");
        // The total also sits in data-v as the bare number, without the unit.
        body += QStringLiteral("<tr><th>合计</th><th class=\"n total\" data-v=\"%1\">%1%2</th></tr></table></div>").arg(num(g.total), escapeHtml(g.unit));
    }
    return page(QStringLiteral("库存查询"), operatorName, QStringLiteral("/stock"), body);
}

QString partnersPage(const QString& operatorName, const QList<PartnerBalance>& partners)
{
    QString body = QStringLiteral("<div class=\"card\"><table id=\"partners\"><tr><th>往来单位</th><th class=\"n\">应收</th>"
                                  "<th class=\"n\">应付</th></tr>");
    // The two advance amounts are added under the name only when they are non-zero.
    for (const PartnerBalance& p : partners.mid(0, kMaxRows)) {
        QString extra;
        if (!p.advanceIn.isZero()) extra += QStringLiteral(" 预收 ") + p.advanceIn.toFixed(2);
        if (!p.advanceOut.isZero()) extra += QStringLiteral(" 预付 ") + p.advanceOut.toFixed(2);
        body += QStringLiteral("<tr data-code=\"%1\">%2%3%4</tr>")
                    .arg(escapeHtml(p.code),
                         cell(link(QStringLiteral("/partner"), QStringLiteral("code"), p.code, p.name)
                              + (extra.isEmpty() ? QString() : QStringLiteral("<br><span class=\"muted\">%1</span>").arg(extra))),
                         cell(amount(p.receivable), true), cell(amount(p.payable), true));
    }
    // The empty-list row tests the full list, not the cut one, so it appears only when there are
    // no partners at all.
    if (partners.isEmpty()) body += QStringLiteral("<tr><td colspan=\"3\" class=\"muted\">没有未结的往来。</td></tr>");
    body += QStringLiteral("</table>") + moreRows(partners.size()) + QStringLiteral("</div>");
    return page(QStringLiteral("应收应付"), operatorName, QStringLiteral("/partners"), body);
}

// The rows are read by the columns BillCode, dDate, BillType, YMoney and NoPay. Each bill code
// links to /bill?code=, and the partners tab stays marked because this page is reached from it.
QString partnerPage(const QString& operatorName, const QString& code, const QString& name, const QList<db::Row>& bills)
{
    QString body = QStringLiteral("<h2>%1 <span class=\"muted\">%2</span></h2><div class=\"card\"><table id=\"open\"><tr><th>单据</th>"
                                  "<th class=\"n\">应收应付</th><th class=\"n\">未结金额</th></tr>")
                       .arg(escapeHtml(name), escapeHtml(code));
    for (const db::Row& r : bills.mid(0, kMaxRows))
        body += QStringLiteral("<tr data-bill=\"%1\">%2%3%4</tr>")
                    .arg(escapeHtml(r.text(QStringLiteral("BillCode"))),
                         cell(link(QStringLiteral("/bill"), QStringLiteral("code"), r.text(QStringLiteral("BillCode")), r.text(QStringLiteral("BillCode")))
                              + QStringLiteral("<br><span class=\"muted\">%1 %2</span>")
                                    .arg(escapeHtml(r.value(QStringLiteral("dDate")).toDate().toString(Qt::ISODate)),
                                         escapeHtml(r.text(QStringLiteral("BillType"))))),
                         cell(amount(Currency::fromVariant(r.value(QStringLiteral("YMoney")))), true),
                         cell(amount(Currency::fromVariant(r.value(QStringLiteral("NoPay")))), true));
    if (bills.isEmpty()) body += QStringLiteral("<tr><td colspan=\"3\" class=\"muted\">没有未结的单据。</td></tr>");
    body += QStringLiteral("</table>") + moreRows(bills.size()) + QStringLiteral("</div>");
    return page(QStringLiteral("往来单据"), operatorName, QStringLiteral("/partners"), body);
}

QString warningsPage(const QString& operatorName, const QList<StockWarning>& warnings)
{
    QString body = QStringLiteral("<div class=\"card\"><table id=\"warnings\"><tr><th>商品</th><th class=\"n\">库存</th>"
                                  "<th class=\"n\">下限/上限</th></tr>");
    for (const StockWarning& w : warnings.mid(0, kMaxRows))
        body += QStringLiteral("<tr data-code=\"%1\">%2%3%4</tr>")
                    .arg(escapeHtml(w.code),
                         cell(link(QStringLiteral("/stock"), QStringLiteral("q"), w.code, w.name)
                              + QStringLiteral("<br><span class=\"muted\">%1 %2</span>").arg(escapeHtml(w.warehouse), escapeHtml(w.spec))),
                         cell(num(w.count) + escapeHtml(w.unit), true), cell(num(w.low) + QStringLiteral(" / ") + num(w.high), true));
    if (warnings.isEmpty()) body += QStringLiteral("<tr><td colspan=\"3\" class=\"muted\">没有超出上下限的库存。</td></tr>");
    body += QStringLiteral("</table>") + moreRows(warnings.size()) + QStringLiteral("</div>");
    return page(QStringLiteral("库存警报"), operatorName, QStringLiteral("/warnings"), body);
}

// v.kind is dereferenced without a check, so it must be set. Each optional header line appears
// only when the bill kind names its column, or, for the warehouse, when v.warehouse is non-empty.
QString billPage(const QString& operatorName, const BillView& v)
{
    const bills::BillKind& k = *v.kind;
    const db::Row& h = v.bill.header;
    QString body = QStringLiteral("<div class=\"card\" id=\"header\"><b>%1</b> %2<br>日期：%3")
                       .arg(escapeHtml(k.name), escapeHtml(h.text(QStringLiteral("BillCode"))),
                            escapeHtml(h.value(QStringLiteral("dDate")).toDate().toString(Qt::ISODate)));
    if (!k.partnerNameColumn.isEmpty()) body += QStringLiteral("<br>往来单位：%1").arg(escapeHtml(h.text(k.partnerNameColumn)));
    if (!v.warehouse.isEmpty()) body += QStringLiteral("<br>仓库：%1").arg(escapeHtml(v.warehouse));
    if (!k.personColumn.isEmpty()) body += QStringLiteral("<br>经手人：%1").arg(escapeHtml(h.text(k.personColumn)));
    body += QStringLiteral("<br>状态：%1").arg(h.value(QStringLiteral("IsSH")).toBool() ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    if (!k.noteColumn.isEmpty() && !h.text(k.noteColumn).isEmpty()) body += QStringLiteral("<br>摘要：%1").arg(escapeHtml(h.text(k.noteColumn)));
    // One block per line, the goods' name first: a phone has no room for the entry grid's columns.
    body += QStringLiteral("</div><div class=\"card\" id=\"lines\">");
    for (const db::Row& line : v.bill.lines.mid(0, kMaxRows)) {
        QString title;
        QStringList parts;
        for (const bills::EntryColumn& c : k.entryColumns) {
            // num never returns an empty string (zero gives "0"), so numeric columns always appear
            // and only blank text columns are skipped. The SpName column becomes the bold title;
            // every other column shows as "title value", joined by " · ".
            const QString value = c.numeric() ? num(Currency::fromVariant(line.value(c.column))) : line.text(c.column);
            if (value.isEmpty()) continue;
            if (c.column == QLatin1String("SpName")) title = value;
            else parts << QStringLiteral("%1 %2").arg(escapeHtml(c.title), escapeHtml(value));
        }
        body += QStringLiteral("<div class=\"line\"><b>%1</b><br><span class=\"muted\">%2</span></div>")
                    .arg(escapeHtml(title), parts.join(QStringLiteral(" · ")));
    }
    body += moreRows(v.bill.lines.size()) + QStringLiteral("</div>");
    // The settlement card opens with the total only when the kind has a total column; otherwise it
    // opens empty. It is closed in both cases below.
    if (!k.totalMoneyColumn.isEmpty())
        body += QStringLiteral("<div class=\"card\" id=\"settlement\">合计金额：%1").arg(amount(Currency::fromVariant(h.value(k.totalMoneyColumn))));
    else
        body += QStringLiteral("<div class=\"card\" id=\"settlement\">");
    // The amount due, settled and still open are shown only for trade bills.
    if (v.trade)
        body += QStringLiteral("<br>应收应付：<span id=\"due\">%1</span><br>已结金额：<span id=\"settled\">%2</span><br>未结金额：<span id=\"open\">%3</span>")
                    .arg(amount(v.due), amount(v.settled), amount(v.open));
    body += QStringLiteral("</div>");
    return page(QStringLiteral("单据查看"), operatorName, QString(), body);
}

} // namespace kv::web
