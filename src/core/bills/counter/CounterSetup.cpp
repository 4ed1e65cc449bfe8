/*
 * Turns counter settings into a CounterSetup and checks them. fromSettings reads each key.
 * checkCounterSetup confirms that the customer and warehouse still exist before a counter bill is
 * made or sold. counterChoices lists customers, warehouses and banks as value and text pairs.
 */
#include "bills/counter/CounterSetup.h"

#include "db/Row.h"

namespace kv::bills {

QString payMethodName(PayMethod method)
{
    switch (method) {
    case PayMethod::Cash: return QStringLiteral("现金");
    case PayMethod::Wechat: return QStringLiteral("微信");
    case PayMethod::Alipay: return QStringLiteral("支付宝");
    case PayMethod::Card: return QStringLiteral("银行卡");
    }
    // Reached only for a value outside the four enumerators, and yields an empty name.
    return {};
}

QString CounterSetup::bankKey(PayMethod method)
{
    switch (method) {
    case PayMethod::Cash: return QStringLiteral("CounterCashBank");
    case PayMethod::Wechat: return QStringLiteral("CounterWechatBank");
    case PayMethod::Alipay: return QStringLiteral("CounterAlipayBank");
    case PayMethod::Card: return QStringLiteral("CounterCardBank");
    }
    return {};
}

CounterSetup CounterSetup::fromSettings(const app::Settings& settings)
{
    CounterSetup s;
    s.customer = settings.str(QStringLiteral("CounterCustomer")).trimmed();
    s.warehouse = settings.integer(QStringLiteral("CounterCK"));
    // Each method's account is read under its bankKey and stored at the method's enum value.
    for (PayMethod m : kPayMethods) s.banks[int(m)] = settings.integer(bankKey(m));
    s.shopName = settings.str(QStringLiteral("CounterShop")).trimmed();
    s.printer = settings.str(QStringLiteral("CounterPrinter")).trimmed();
    // Any value other than 80, including an unset one, falls back to 58 mm paper.
    s.paperMm = settings.integer(QStringLiteral("CounterPaper")) == 80 ? 80 : 58;
    s.drawer = settings.flag(QStringLiteral("CounterDrawer"));
    s.scaleLayout = settings.str(QStringLiteral("ScaleLayout")).trimmed();
    return s;
}

RuleResult checkCounterSetup(db::Database& db, const CounterSetup& setup)
{
    // Each check binds one value to :v and asks only whether a row comes back.
    const auto exists = [&](const char* sql, const QVariant& v) { return db.firstRow(QString::fromUtf8(sql), {{QStringLiteral("v"), v}}).has_value(); };
    // The customer is checked first, so when both are missing only the customer refusal is
    // returned.
    if (setup.customer.isEmpty() || !exists("SELECT 1 FROM ZlCustom WHERE CusCode = :v", setup.customer))
        return RuleResult::refuse(QStringLiteral("CounterCustomer"), QStringLiteral("请先在系统设置中指定收银台的散客（往来单位）。"));
    // Non-positive IDs are refused without a query.
    if (setup.warehouse <= 0 || !exists("SELECT 1 FROM ZlCKInfo WHERE ID = :v", setup.warehouse))
        return RuleResult::refuse(QStringLiteral("CounterCK"), QStringLiteral("请先在系统设置中指定收银台的出货仓库。"));
    return RuleResult::ok();
}

CounterChoices counterChoices(db::Database& db)
{
    const auto read = [&db](const char* sql) {
        QList<CounterChoice> out;
        for (const db::Row& r : db.rows(QString::fromLatin1(sql))) out.append({r.value(QStringLiteral("v")), r.text(QStringLiteral("t"))});
        return out;
    };
    // Customers show as code, a closing parenthesis and name, and banks as name and account code.
    // Each list is ordered by its key.
    return {read("SELECT CusCode AS v, CusCode || ')' || CusName AS t FROM ZlCustom ORDER BY CusCode"),
            read("SELECT ID AS v, CKName AS t FROM ZlCKInfo ORDER BY ID"),
            read("SELECT iID AS v, BankName || ' ' || BankCode AS t FROM ZlBank ORDER BY iID")};
}

} // namespace kv::bills
