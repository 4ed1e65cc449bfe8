/*
 * Keeps agreed prices per partner, goods and unit in ZlAgreedPrice. resolve first checks that the
 * partner and goods exist and settles the unit: an empty unit becomes the goods' own, and any
 * other must be one the goods is sold in. Setting and removing then work on the row matching that
 * partner, goods and unit inside one transaction and write a SysLog entry before committing. The
 * listing joins partner and goods names for display.
 */
#include "masterdata/AgreedPrices.h"

#include "masterdata/GoodsUnits.h"

#include "session/SysLog.h"
#include "app/AppContext.h"
#include "db/Row.h"
#include "session/Tdm.h"

namespace kv::masterdata {

namespace {

// The resolved unit, or the refusal that stops the caller. A RuleResult tests false when it is not
// a refusal.
struct Names {
    QString unit;
    RuleResult refusal;
};

// The partner and goods must exist; the unit defaults to the goods' own.
Names resolve(db::Database& db, const QString& partner, const QString& goods, const QString& unit)
{
    Names n;
    if (!db.exists(QStringLiteral("SELECT CusCode FROM ZlCustom WHERE CusCode=:sCus"), {{QStringLiteral("sCus"), partner}})) {
        n.refusal = RuleResult::refuse(QStringLiteral("CusCode"), QStringLiteral("往来单位不存在：%1").arg(partner));
        return n;
    }
    const auto g = db.firstRow(QStringLiteral("SELECT SpDw FROM ZlSpInfo WHERE SpCode=:sSp"), {{QStringLiteral("sSp"), goods}});
    if (!g) {
        n.refusal = RuleResult::refuse(QStringLiteral("SpCode"), QStringLiteral("商品不存在：%1").arg(goods));
        return n;
    }
    // The supplied unit is trimmed; when it is blank, the goods' SpDw is used.
    n.unit = unit.trimmed().isEmpty() ? g->text(QStringLiteral("SpDw")) : unit.trimmed();
    // An overlong unit is refused here. That refusal takes precedence over the unknown-unit check
    // below.
    if (n.unit.size() > 50) n.refusal = RuleResult::refuse(QStringLiteral("SpDw"), QStringLiteral("该项内容不能超过50个字符。"));
    // A price in a unit the goods is not sold in would never be charged.
    bool known = n.unit == g->text(QStringLiteral("SpDw"));
    // The unit is known when it equals the goods' own unit or any name in goodsUnits for the
    // goods.
    for (const StoredUnit& u : goodsUnits(db, goods)) known = known || u.name == n.unit;
    if (!n.refusal && !known)
        n.refusal = RuleResult::refuse(QStringLiteral("SpDw"), QStringLiteral("商品【%1】没有单位“%2”，请在单位列表中选择。").arg(goods, n.unit));
    return n;
}

// Parameters named to match kWhere, so the lookup, update and delete all select the same row.
db::Params keyOf(const QString& partner, const QString& goods, const QString& unit)
{
    return {{QStringLiteral("sCus"), partner}, {QStringLiteral("sSp"), goods}, {QStringLiteral("sDw"), unit}};
}

// Starts with a space so it can be appended directly to a statement.
const QString kWhere = QStringLiteral(" WHERE CusCode=:sCus AND SpCode=:sSp AND SpDw=:sDw");

} // namespace

RuleResult setAgreedPrice(Tdm& tdm, const QString& partnerCode, const QString& goodsCode, const QString& unit, const QString& priceText)
{
    // Partner and goods are trimmed before the lookup, so the row key never carries surrounding
    // blanks.
    const QString partner = partnerCode.trimmed(), goods = goodsCode.trimmed();
    db::Database& db = tdm.con();
    const Names n = resolve(db, partner, goods, unit);
    if (n.refusal) return n.refusal;
    const auto price = Currency::parse(priceText.trimmed());
    // An unparsable or negative price is refused; zero is accepted.
    if (!price || *price < Currency())
        return RuleResult::refuse(QStringLiteral("AgreedPrice"), QStringLiteral("协议价必须是不小于0的数字。"));
    // The read of the old price, the write and the log entry all happen under one transaction.
    db::Transaction tx(db);
    db::Params p = keyOf(partner, goods, n.unit);
    // An invalid result means no row exists, and the price is inserted. A stored price leads to an
    // update of that row's price, operator and time.
    const QVariant old = db.scalar(QStringLiteral("SELECT AgreedPrice FROM ZlAgreedPrice") + kWhere, p);
    p.insert(QStringLiteral("mPrice"), QVariant::fromValue(*price));
    p.insert(QStringLiteral("sOper"), tdm.currentOperator.name);
    p.insert(QStringLiteral("dNow"), app::Clock::now());
    if (old.isValid() && !old.isNull())
        db.exec(QStringLiteral("UPDATE ZlAgreedPrice SET AgreedPrice=:mPrice, OperMan=:sOper, LastDate=:dNow") + kWhere, p);
    else
        db.exec(QStringLiteral("INSERT INTO ZlAgreedPrice(CusCode, SpCode, SpDw, AgreedPrice, OperMan, LastDate) "
                               "VALUES(:sCus, :sSp, :sDw, :mPrice, :sOper, :dNow)"),
                p);
    // The log shows "无" as the old price when none existed.
    const QString was = old.isValid() && !old.isNull() ? Currency::fromVariant(old).toString() : QStringLiteral("无");
    admin::writeSysLog(db, tdm.currentOperator.name,
                       QStringLiteral("协议价 %1 %2 %3：%4→%5").arg(partner, goods, n.unit, was, price->toString()));
    tx.commit();
    return RuleResult::ok();
}

RuleResult removeAgreedPrice(Tdm& tdm, const QString& partnerCode, const QString& goodsCode, const QString& unit)
{
    const QString partner = partnerCode.trimmed(), goods = goodsCode.trimmed();
    db::Database& db = tdm.con();
    const Names n = resolve(db, partner, goods, unit);
    if (n.refusal) return n.refusal;
    db::Transaction tx(db);
    // The result of exec is compared to zero as the number of rows deleted. When it is zero, the
    // call returns the refusal without committing or logging.
    if (db.exec(QStringLiteral("DELETE FROM ZlAgreedPrice") + kWhere, keyOf(partner, goods, n.unit)) == 0)
        return RuleResult::refuse(QStringLiteral("SpCode"), QStringLiteral("没有该商品的协议价。"));
    admin::writeSysLog(db, tdm.currentOperator.name, QStringLiteral("删除协议价 %1 %2 %3").arg(partner, goods, n.unit));
    tx.commit();
    return RuleResult::ok();
}

QList<AgreedPrice> agreedPrices(db::Database& db, const QString& partner)
{
    QString sql = QStringLiteral("SELECT a.CusCode, c.CusName, a.SpCode, g.SpName, a.SpDw, a.AgreedPrice, a.OperMan, a.LastDate "
                                 "FROM ZlAgreedPrice a LEFT JOIN ZlCustom c ON c.CusCode = a.CusCode "
                                 "LEFT JOIN ZlSpInfo g ON g.SpCode = a.SpCode");
    db::Params p;
    // A blank partner, after trimming, lists every partner's prices.
    if (!partner.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE a.CusCode=:sCus");
        p.insert(QStringLiteral("sCus"), partner.trimmed());
    }
    sql += QStringLiteral(" ORDER BY a.CusCode, a.SpCode, a.SpDw");
    QList<AgreedPrice> out;
    // The LEFT JOINs keep prices whose partner or goods row is missing; such rows get empty names.
    for (const db::Row& r : db.rows(sql, p))
        out.append({r.text(QStringLiteral("CusCode")), r.text(QStringLiteral("CusName")), r.text(QStringLiteral("SpCode")),
                    r.text(QStringLiteral("SpName")), r.text(QStringLiteral("SpDw")), r.money(QStringLiteral("AgreedPrice")),
                    r.text(QStringLiteral("OperMan")), r.dateTime(QStringLiteral("LastDate"))});
    return out;
}

} // namespace kv::masterdata
