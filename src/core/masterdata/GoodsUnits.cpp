/*
 * Keeps a goods' further units in ZlSpUnit. It reads them, checks a new set, replaces the stored
 * set, and finds which goods and unit a barcode names or which bill uses a unit. checkGoodsUnits
 * normalises the typed units in place: names and barcodes are trimmed and the rate is rewritten as
 * a whole number. saveGoodsUnits then replaces the whole set in one transaction and repeats the
 * used-unit check there. Units keep their order through the SH column, which is numbered from 1 on
 * save and used in every ordered read.
 */
#include "masterdata/GoodsUnits.h"

#include "session/SysLog.h"
#include "masterdata/RecordRules.h"

#include <QSet>

namespace kv::masterdata {

namespace {

const QString kField = QStringLiteral("Units");

// A rate as typed: a whole number of base units ("24", "24.00"); nullopt for anything
// else, a fraction included.
std::optional<int> wholeRate(const QString& text)
{
    const auto v = Currency::parse(text.trimmed());
    if (!v || v->raw() % Currency::kScale != 0) return std::nullopt;
    const int64_t n = v->raw() / Currency::kScale;
    // The bound is checked on the 64-bit value before the narrowing cast to int.
    if (n > kMaxUnitRate || n < -kMaxUnitRate) return std::nullopt;
    return int(n);
}

QString usedText(const QString& unit, const QString& bill)
{
    return QStringLiteral("单位“%1”已在单据 %2 中使用，不能再修改它的换算率或删除它。").arg(unit, bill);
}

// The first unit of the stored set a bill uses that the new set removes or re-rates.
RuleResult usedUnitChanged(db::Database& db, const QString& spCode, const QList<GoodsUnit>& units)
{
    // New goods, with an empty code, have no stored units and so none a bill can use.
    if (spCode.trimmed().isEmpty()) return RuleResult::ok();
    for (const StoredUnit& old : goodsUnits(db, spCode)) {
        bool kept = false;
        for (const GoodsUnit& u : units)
            kept = kept || (u.name.trimmed() == old.name && wholeRate(u.rate) == old.rate);
        if (kept) continue;
        // Only dropped or re-rated units are looked up in bills, and the first one found in use
        // ends the check.
        const QString bill = billUsingUnit(db, spCode, old.name);
        if (!bill.isEmpty()) return RuleResult::refuse(kField, usedText(old.name, bill));
    }
    return RuleResult::ok();
}

} // namespace

bool anyGoodsUnits(db::Database& db) { return db.exists(QStringLiteral("SELECT SpCode FROM ZlSpUnit LIMIT 1")); }

QList<StoredUnit> goodsUnits(db::Database& db, const QString& spCode)
{
    QList<StoredUnit> out;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT UnitName, UnitRate, UnitSN, SpPrice, SpOutPrice FROM ZlSpUnit "
                                                   "WHERE SpCode=:sCode ORDER BY SH, UnitName"),
                                    {{QStringLiteral("sCode"), spCode.trimmed()}}))
        out << StoredUnit{r.text(QStringLiteral("UnitName")), r.integer(QStringLiteral("UnitRate")), r.text(QStringLiteral("UnitSN")),
                          r.money(QStringLiteral("SpPrice")), r.money(QStringLiteral("SpOutPrice"))};
    return out;
}

QList<GoodsUnit> loadGoodsUnits(db::Database& db, const QString& spCode)
{
    QList<GoodsUnit> out;
    for (const StoredUnit& u : goodsUnits(db, spCode))
        out << GoodsUnit{u.name, QString::number(u.rate), u.barcode, u.price.toString(), u.outPrice.toString()};
    return out;
}

RuleResult checkGoodsUnits(db::Database& db, const QString& spCode, const QString& baseUnit, const QString& spSN,
                           QList<GoodsUnit>& units)
{
    // The count is checked before any entry is looked at, so too many entries are refused even
    // when some are blank.
    if (units.size() > kMaxGoodsUnits) return RuleResult::refuse(kField, QStringLiteral("每个商品最多只能设置两个辅助单位。"));
    QSet<QString> names, barcodes;
    // Trimmed names and barcodes and the normalised rate are written back, so the caller's list is
    // what saveGoodsUnits then stores.
    for (GoodsUnit& u : units) {
        u.name = u.name.trimmed();
        u.barcode = u.barcode.trimmed();
        if (u.name.isEmpty()) return RuleResult::refuse(kField, QStringLiteral("辅助单位的名称不能为空。"));
        // The base-unit check sits inside the loop, so an empty SpDw is refused only when at least
        // one unit is given.
        if (baseUnit.trimmed().isEmpty())
            return RuleResult::refuse(QStringLiteral("SpDw"), QStringLiteral("设置辅助单位前，请先填写商品的计量单位。"));
        if (u.name == baseUnit.trimmed())
            return RuleResult::refuse(kField, QStringLiteral("辅助单位“%1”不能与计量单位相同。").arg(u.name));
        if (names.contains(u.name)) return RuleResult::refuse(kField, QStringLiteral("辅助单位“%1”重复。").arg(u.name));
        names.insert(u.name);
        // The trimmed name must exist exactly in the unit list ZlDW.
        if (!db.exists(QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=:sName"), {{QStringLiteral("sName"), u.name}}))
            return RuleResult::refuse(kField, QStringLiteral("单位“%1”不在计量单位列表中，请先在计量单位中添加。").arg(u.name));
        const std::optional<int> rate = wholeRate(u.rate);
        if (!rate) return RuleResult::refuse(kField, QStringLiteral("单位“%1”的换算率必须是计量单位的整数倍。").arg(u.name));
        // Rates of 1 or less are refused, so "1" and "-3" fail here while "24" passes and is
        // stored back as "24".
        if (*rate < 2) return RuleResult::refuse(kField, QStringLiteral("单位“%1”的换算率必须大于 1。").arg(u.name));
        u.rate = QString::number(*rate);
        if (RuleResult r = checkNumber(u.price, kField, QStringLiteral("单位“%1”的预设进价").arg(u.name))) return r;
        if (RuleResult r = checkNumber(u.outPrice, kField, QStringLiteral("单位“%1”的预设售价").arg(u.name))) return r;
        // The length check comes before the empty test; an empty barcode skips every barcode check
        // that follows.
        if (u.barcode.size() > 50) return RuleResult::refuse(kField, QStringLiteral("条形码不能超过50个字符。"));
        if (u.barcode.isEmpty()) continue;
        const QString taken = QStringLiteral("条形码“%1”已被%2使用，不能重复。");
        // A unit barcode may not repeat the goods' own SpSN or another unit's barcode in the same
        // set, and both cases name this goods as the holder.
        if (u.barcode == spSN.trimmed() || barcodes.contains(u.barcode))
            return RuleResult::refuse(kField, taken.arg(u.barcode, QStringLiteral("本商品")));
        barcodes.insert(u.barcode);
        // Other goods' own barcodes and other goods' unit barcodes are looked up separately, and
        // both lookups exclude the current goods by code.
        if (auto other = db.firstRow(QStringLiteral("SELECT SpCode FROM ZlSpInfo WHERE SpSN=:sSN AND SpCode<>:sCode LIMIT 1"),
                                     {{QStringLiteral("sSN"), u.barcode}, {QStringLiteral("sCode"), spCode.trimmed()}}))
            return RuleResult::refuse(kField, taken.arg(u.barcode, QStringLiteral("商品 ") + other->text(QStringLiteral("SpCode"))));
        const QString owner = unitBarcodeOwner(db, u.barcode, spCode);
        if (!owner.isEmpty()) return RuleResult::refuse(kField, taken.arg(u.barcode, owner));
    }
    // The used-unit rule runs last, and only after every unit has passed its own checks.
    return usedUnitChanged(db, spCode, units);
}

RuleResult saveGoodsUnits(db::Database& db, const QString& spCode, const QList<GoodsUnit>& units, const QString& who)
{
    const QString code = spCode.trimmed();
    // Inside this transaction the delete and the inserts below are undone together if any
    // statement throws.
    db::Transaction t(db);
    // A bill saved since the check may have taken a unit into use.
    if (RuleResult r = usedUnitChanged(db, code, units)) return r;
    QStringList before, after;
    // Before and after use the same name=rate/barcode/price/outPrice text, so an unchanged set
    // writes no log line.
    for (const StoredUnit& u : goodsUnits(db, code))
        before << QStringLiteral("%1=%2/%3/%4/%5").arg(u.name).arg(u.rate).arg(u.barcode, u.price.toString(), u.outPrice.toString());
    // The whole set is deleted and inserted again rather than updated row by row.
    db.exec(QStringLiteral("DELETE FROM ZlSpUnit WHERE SpCode=:sCode"), {{QStringLiteral("sCode"), code}});
    int sh = 0;
    for (const GoodsUnit& u : units) {
        // Unparsable text falls back to rate 1 and to default prices here; checked input already
        // holds a whole rate.
        const int rate = wholeRate(u.rate).value_or(1);
        const Currency price = Currency::parse(u.price).value_or(Currency());
        const Currency outPrice = Currency::parse(u.outPrice).value_or(Currency());
        // SH numbers the units 1, 2 in list order, which is the order goodsUnits and the list
        // subqueries read them back.
        db.exec(QStringLiteral("INSERT INTO ZlSpUnit (SpCode, UnitName, UnitRate, UnitSN, SpPrice, SpOutPrice, SH) "
                               "VALUES (:sCode, :sName, :iRate, :sSN, :mPrice, :mOut, :iSH)"),
                {{QStringLiteral("sCode"), code}, {QStringLiteral("sName"), u.name.trimmed()}, {QStringLiteral("iRate"), rate},
                 {QStringLiteral("sSN"), u.barcode.trimmed()}, {QStringLiteral("mPrice"), QVariant::fromValue(price)},
                 {QStringLiteral("mOut"), QVariant::fromValue(outPrice)}, {QStringLiteral("iSH"), ++sh}});
        after << QStringLiteral("%1=%2/%3/%4/%5").arg(u.name.trimmed()).arg(rate).arg(u.barcode.trimmed(), price.toString(), outPrice.toString());
    }
    // An empty set logs as 无, so removing every unit still leaves a readable entry.
    if (before != after)
        admin::writeSysLog(db, who,
                           QStringLiteral("修改商品 %1 的单位：%2").arg(code, after.isEmpty() ? QStringLiteral("无") : after.join(QLatin1Char(','))));
    t.commit();
    return RuleResult::ok();
}

QString billUsingUnit(db::Database& db, const QString& spCode, const QString& unitName)
{
    // ORDER BY BillCode reports the lowest bill code, so repeated calls name the same bill.
    const auto r = db.firstRow(QStringLiteral("SELECT BillCode FROM BillUnit WHERE SpCode=:sCode AND UnitName=:sName "
                                              "ORDER BY BillCode LIMIT 1"),
                               {{QStringLiteral("sCode"), spCode.trimmed()}, {QStringLiteral("sName"), unitName.trimmed()}});
    return r ? r->text(QStringLiteral("BillCode")) : QString();
}

QList<BarcodeHit> findBarcode(db::Database& db, const QString& barcode)
{
    const QString sn = barcode.trimmed();
    QList<BarcodeHit> out;
    // A blank barcode returns no hits without a query, so empty SpSN and UnitSN values never match
    // each other.
    if (sn.isEmpty()) return out;
    // Goods' own barcodes come back with an empty unit name and rate 1. ORDER BY 1, 2 sorts by
    // code and then unit name, so a goods' base-unit hit comes before its unit hits.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT SpCode, '' AS UnitName, 1 AS UnitRate FROM ZlSpInfo WHERE SpSN=:sSN "
                                                   "UNION ALL SELECT SpCode, UnitName, UnitRate FROM ZlSpUnit WHERE UnitSN=:sSN "
                                                   "ORDER BY 1, 2"),
                                    {{QStringLiteral("sSN"), sn}}))
        out << BarcodeHit{r.text(QStringLiteral("SpCode")), r.text(QStringLiteral("UnitName")), r.integer(QStringLiteral("UnitRate"))};
    return out;
}

QString unitBarcodeOwner(db::Database& db, const QString& barcode, const QString& exceptGoods)
{
    if (barcode.trimmed().isEmpty()) return {};
    // SpCode<>:sCode skips the goods being checked, so its own units never count as another owner.
    const auto r = db.firstRow(QStringLiteral("SELECT SpCode, UnitName FROM ZlSpUnit WHERE UnitSN=:sSN AND SpCode<>:sCode "
                                              "ORDER BY SpCode LIMIT 1"),
                               {{QStringLiteral("sSN"), barcode.trimmed()}, {QStringLiteral("sCode"), exceptGoods.trimmed()}});
    if (!r) return {};
    return QStringLiteral("商品 %1 的单位“%2”").arg(r->text(QStringLiteral("SpCode")), r->text(QStringLiteral("UnitName")));
}

} // namespace kv::masterdata
