// Customer prices and credit: agreed prices, the prices charged before, the price a new
// line would get, a customer's credit and the open amounts by age.

#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/ListPdf.h"
#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "bills/LineQuote.h"
#include "bills/PriceHistory.h"
#include "db/Row.h"
#include "masterdata/AgreedPrices.h"
#include "bills/Credit.h"
#include "queries/AgedAccounts.h"

namespace kv::cli {

namespace {

// With no default value, an unset --unit reads as an empty string, which is passed through to the
// price calls.
const QCommandLineOption unitOption(QStringLiteral("unit"), QStringLiteral("计量单位（默认商品的基本单位）。"), QStringLiteral("unit"));
// Selects purchase prices for history and quote.
const QCommandLineOption purchaseOption(QStringLiteral("purchase"), QStringLiteral("采购价（供应商），而不是销售价。"));
// Selects payables for aged, which also changes the required menu item.
const QCommandLineOption payableOption(QStringLiteral("payable"), QStringLiteral("应付账款（供应商），而不是应收账款。"));
// Registered under the name "date" and parsed in aged with the yyyy-MM-dd format.
const QCommandLineOption asOfOption(QStringLiteral("date"), QStringLiteral("计算账龄的日期 yyyy-mm-dd（默认今天）。"), QStringLiteral("date"));

// The menu item guarding agreed prices; credit checks the same literal.
const QString kAgreedItem = QStringLiteral("mmCustom");

// Turns a refusing RuleResult into a Refused error; a passing result does nothing.
void refuseIf(const RuleResult& r)
{
    if (r) throw CliError(r.message, CliError::Refused);
}

// Dispatches on the first argument and on the exact count of the arguments after it; any other
// combination falls through to the usage error.
void agreed(CommandContext& c)
{
    Session& s = c.session();
    const QString what = c.args.value(0);
    const QStringList rest = c.args.mid(1);
    // set takes exactly partner, goods and price; the price is passed on as text, together with
    // the --unit value.
    if (what == QLatin1String("set") && rest.size() == 3) {
        s.require(kAgreedItem, QStringLiteral("btnMod"));
        refuseIf(masterdata::setAgreedPrice(s.tdm(), rest[0], rest[1], c.value(unitOption), rest[2]));
        c.say(QStringLiteral("协议价已保存。"));
    } else if (what == QLatin1String("delete") && rest.size() == 2) {
        s.require(kAgreedItem, QStringLiteral("btnDel"));
        refuseIf(masterdata::removeAgreedPrice(s.tdm(), rest[0], rest[1], c.value(unitOption)));
        c.say(QStringLiteral("协议价已删除。"));
    } else if (what == QLatin1String("list") && rest.size() <= 1) {
        s.require(kAgreedItem);
        Table t;
        t.columns = {QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
                     QStringLiteral("SpDw"), QStringLiteral("AgreedPrice"), QStringLiteral("OperMan"), QStringLiteral("LastDate")};
        // Each agreed price becomes a row keyed by the column names above.
        for (const masterdata::AgreedPrice& a : masterdata::agreedPrices(s.db(), rest.value(0)))
            t.rows << QVariantMap{{t.columns[0], a.partner},  {t.columns[1], a.partnerName},
                                  {t.columns[2], a.goods},    {t.columns[3], a.goodsName},
                                  {t.columns[4], a.unit},     {t.columns[5], QVariant::fromValue(a.price)},
                                  {t.columns[6], a.operatorName}, {t.columns[7], a.changed}};
        writeTable(c.io.out, t, c.format());
    } else {
        // Any other subcommand or argument count ends here as a usage error.
        throw CliError(QStringLiteral("用法：korvelta-cli prices agreed set <往来单位> <商品> <价格> [--unit 单位] | "
                                      "list [往来单位] | delete <往来单位> <商品> [--unit 单位]"),
                       CliError::Usage);
    }
}

// The purchase-in or the sales-out: the kind whose entry rules price a line, and whose
// menu item is the right to read its prices.
const bills::BillKind& tradeKind(bool purchase) { return bills::billKind(purchase ? btCKJH : btSXCH); }

// Reading prices needs only the trade kind's menu item, with no button right.
QString tradeItem(bool purchase) { return tradeKind(purchase).menuItem; }

// args[0] is the partner and args[1] the goods code; !purchase tells priceHistory to read the
// sales side.
void history(CommandContext& c)
{
    Session& s = c.session();
    const bool purchase = c.isSet(purchaseOption);
    s.require(tradeItem(purchase));
    Table t;
    t.columns = {QStringLiteral("Scope"), QStringLiteral("dDate"), QStringLiteral("BillCode"), QStringLiteral("UnitCode"),
                 QStringLiteral("TheUnit"), QStringLiteral("SpDw"), QStringLiteral("SpQty"), QStringLiteral("Price"),
                 QStringLiteral("CosPrice"), QStringLiteral("Margin")};
    // The partner's own prices first, then everyone's.
    for (const bool own : {true, false}) {
        // The own pass filters by the partner, and the second pass passes an empty partner. Both
        // passes append to one table, labelled by Scope.
        for (const bills::PricePoint& p : bills::priceHistory(s.tdm(), !purchase, own ? c.args[0] : QString(), c.args[1]))
            t.rows << QVariantMap{{t.columns[0], own ? QStringLiteral("本单位") : QStringLiteral("全部")},
                                  {t.columns[1], p.date},
                                  {t.columns[2], p.billCode},
                                  {t.columns[3], p.partner},
                                  {t.columns[4], p.partnerName},
                                  {t.columns[5], p.unit},
                                  {t.columns[6], QVariant::fromValue(p.qty)},
                                  {t.columns[7], QVariant::fromValue(p.price)},
                                  {t.columns[8], QVariant::fromValue(p.cost)},
                                  {t.columns[9], QVariant::fromValue(p.margin)}};
    }
    // Written once, after both passes.
    writeTable(c.io.out, t, c.format());
}

// The price a new line for the partner would get, and where it comes from.
void quote(CommandContext& c)
{
    // The purchase flag picks both the required menu item and the trade kind used for quoting.
    Session& s = c.session();
    const bool purchase = c.isSet(purchaseOption);
    s.require(tradeItem(purchase));
    bills::LineQuote q;
    // quoteLine fills q only on success; a refusal aborts before any table is built.
    if (const RuleResult r = bills::quoteLine(s.tdm(), tradeKind(purchase), c.args[0], c.args[1], c.value(unitOption), q))
        throw CliError(r.message, CliError::Refused);
    Table t;
    // Price, discount, discounted price and the source of the price, as one row.
    t.columns = {QStringLiteral("SpPrice"), QStringLiteral("JK"), QStringLiteral("JKPrice"), QStringLiteral("PriceFrom")};
    t.rows << QVariantMap{{t.columns[0], QVariant::fromValue(q.price)},
                          {t.columns[1], QVariant::fromValue(q.discount)},
                          {t.columns[2], QVariant::fromValue(q.afterDiscount)},
                          {t.columns[3], q.from}};
    writeTable(c.io.out, t, c.format());
}

void credit(CommandContext& c)
{
    Session& s = c.session();
    // The same menu item as agreed prices guards the credit figures.
    s.require(QStringLiteral("mmCustom"));
    // Figures are taken as of today; an empty result means the partner was not found.
    const auto f = money::creditFigures(s.db(), c.args[0], app::Clock::today());
    if (!f) throw CliError(QStringLiteral("往来单位不存在：%1").arg(c.args[0]), CliError::Refused);
    Table t;
    t.columns = {QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("Owed"), QStringLiteral("CreditLimit"),
                 QStringLiteral("Available"), QStringLiteral("CreditDays"), QStringLiteral("OverdueDays"), QStringLiteral("OverdueBill")};
    t.rows << QVariantMap{{t.columns[0], f->partner},
                          {t.columns[1], f->name},
                          {t.columns[2], QVariant::fromValue(f->owed)},
                          {t.columns[3], QVariant::fromValue(f->limit)},
                          {t.columns[4], f->limited() ? QVariant::fromValue(f->available()) : QVariant()},
                          {t.columns[5], f->days},
                          {t.columns[6], f->overdueDays},
                          {t.columns[7], f->overdueBill}};
    writeTable(c.io.out, t, c.format());
}

void aged(CommandContext& c)
{
    Session& s = c.session();
    // Payables need mmYfSum and receivables mmYsSum; agedAccounts takes the receivable flag, which
    // is !payable.
    const bool payable = c.isSet(payableOption);
    s.require(payable ? QStringLiteral("mmYfSum") : QStringLiteral("mmYsSum"));
    QDate asOf = app::Clock::today();
    if (c.isSet(asOfOption)) {
        // Only yyyy-MM-dd is accepted; a bad value is quoted back in the usage error.
        asOf = QDate::fromString(c.value(asOfOption), QStringLiteral("yyyy-MM-dd"));
        if (!asOf.isValid()) throw CliError(QStringLiteral("日期格式应为 yyyy-mm-dd：%1").arg(c.value(asOfOption)), CliError::Usage);
    }
    const queries::AgedAccounts a = queries::agedAccounts(s.db(), !payable, asOf);
    if (c.isSet(pdfOutOption())) {
        const QDateTime day(asOf, QTime(0, 0));
        // The PDF gets the as-of day as both ends of its date range.
        return writeListPdf(c, queries::agedAccountsForm(!payable), queries::agedAccountRows(a, !payable), {day, day});
    }
    Table t;
    t.columns = {QStringLiteral("CusCode"), QStringLiteral("CusName")};
    // The columns are code and name, then one per age bucket titled by ageBucketTitle, then the
    // total.
    for (int i = 0; i < queries::AgeBucketCount; ++i) t.columns << queries::ageBucketTitle(queries::AgeBucket(i));
    t.columns << QStringLiteral("合计");
    // Bucket i goes into column 2 + i. Example: with four buckets, bucket 0 lands in column 2,
    // bucket 3 in column 5, and the total in the last column, 6.
    auto put = [&](const QString& code, const QString& name, const std::array<Currency, queries::AgeBucketCount>& b, Currency total) {
        QVariantMap row{{t.columns[0], code}, {t.columns[1], name}};
        for (int i = 0; i < queries::AgeBucketCount; ++i) row.insert(t.columns[2 + i], QVariant::fromValue(b[i]));
        row.insert(t.columns.last(), QVariant::fromValue(total));
        t.rows << row;
    };
    // One row per partner, in the order agedAccounts returns them.
    for (const queries::AgedRow& r : a.rows) put(r.partner, r.name, r.buckets, r.total);
    // The grand-total row is always appended last, with an empty name.
    put(QStringLiteral("合计"), QString(), a.totals, a.total);
    writeTable(c.io.out, t, c.format());
}

} // namespace

// Each entry gives the command group, subcommand, argument text, help text, options and handler.
QList<Command> priceCommands()
{
    return {
        {QStringLiteral("prices"), QStringLiteral("agreed"), QStringLiteral("<set|list|delete ...>"),
         QStringLiteral("协议价：set <往来单位> <商品> <价格> [--unit 单位] 设置；list [往来单位] 列出；delete <往来单位> <商品> 删除。"),
         {unitOption, formatOption()}, agreed},
        {QStringLiteral("prices"), QStringLiteral("history"), QStringLiteral("<partner> <goods>"),
         QStringLiteral("最近十次卖给该单位和卖给所有单位的价格（日期、单据、成本价、毛利）；--purchase 为进价。"),
         {purchaseOption, formatOption()}, history},
        {QStringLiteral("prices"), QStringLiteral("quote"), QStringLiteral("<partner> <goods>"),
         QStringLiteral("新开单据时该商品的价格及其来源（协议价、上次价格、等级价、预设价格）；--purchase 为进价。"),
         {purchaseOption, unitOption, formatOption()}, quote},
        {QStringLiteral("partners"), QStringLiteral("credit"), QStringLiteral("<partner>"),
         QStringLiteral("客户的欠款、信用额度、可用额度和最早逾期天数。"), {formatOption()}, credit},
        {QStringLiteral("aged"), QString(), QString(),
         QStringLiteral("应收账款账龄分析（--payable 为应付）：每个往来单位 0-30、31-60、61-90、90 天以上的未结金额。"),
         {payableOption, asOfOption, pdfOutOption(), formatOption()}, aged},
    };
}

} // namespace kv::cli
