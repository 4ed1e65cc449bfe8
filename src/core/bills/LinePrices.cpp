#include "bills/LinePrices.h"

#include "app/Settings.h"
#include "db/Row.h"

#include <algorithm>

namespace kv::bills {

namespace {

QString moneyText(Currency v) { return QStringLiteral("¥") + v.toFixed(2); }

std::optional<LinePrice> lastPrice(db::Database& db, const PriceRequest& r, const QString& unit)
{
    // The partner's own bills newest first (the header's partner-and-date index), each
    // probed for the goods by its key: the newest line found ends the search. A line
    // entered in a further unit keeps that unit and its price per unit beside it.
    const QString table = r.sales ? QStringLiteral("SXCH") : QStringLiteral("CKJH");
    const auto row = db.firstRow(
        QStringLiteral("SELECT h.dDate, COALESCE(u.UnitJKPrice, l.JKPrice) AS JKPrice FROM %1 h JOIN %1_2 l ON l.BillCode = h.BillCode "
                       "LEFT JOIN BillUnit u ON u.BillCode = l.BillCode AND u.SH = l.SH "
                       "WHERE h.UnitCode=:sCus AND h.BillCode<>:sSelf AND l.SpCode=:sSp AND COALESCE(u.UnitName, l.SpDw)=:sDw "
                       "ORDER BY h.dDate DESC, h.BillCode DESC, l.SH DESC LIMIT 1")
            .arg(table),
        // An empty text, not a null: BillCode <> NULL would hold for no row.
        {{QStringLiteral("sCus"), r.partner}, {QStringLiteral("sSelf"), r.exceptBill.isNull() ? QStringLiteral("") : r.exceptBill},
         {QStringLiteral("sSp"), r.goods},
         {QStringLiteral("sDw"), unit}});
    if (!row) return std::nullopt;
    const Currency price = row->money(QStringLiteral("JKPrice"));
    return LinePrice{price, Currency::fromInt(1), PriceFrom::Last,
                     QStringLiteral("上次 %1 %2").arg(row->date(QStringLiteral("dDate")).toString(QStringLiteral("yyyy-MM-dd")), moneyText(price))};
}

// The line's unit as the price rows are looked up by: an empty text, not a null (a null
// would match no unit at all).
QString unitKey(const QString& unit) { return unit.trimmed().isEmpty() ? QStringLiteral("") : unit.trimmed(); }

// The partner, the goods and the agreed price in the line's unit (the goods' own unit when
// the line names none) in one read: a line is filled once per goods typed, and on a server
// each read is a round trip. No partner, no row; no goods, no SpCode.
std::optional<db::Row> priceRow(db::Database& db, const PriceRequest& r)
{
    return db.firstRow(
        QStringLiteral("SELECT c.CusPrice, c.PriceLevel, g.SpCode, g.SpDw, g.SpPrice1, g.SpPrice2, g.SpPrice3, "
                       "(SELECT a.AgreedPrice FROM ZlAgreedPrice a WHERE a.CusCode=:sCus AND a.SpCode=:sSp "
                       "AND a.SpDw=(CASE WHEN :sDw='' THEN TRIM(g.SpDw) ELSE :sDw END) LIMIT 1) AS AgreedPrice "
                       "FROM ZlCustom c LEFT JOIN ZlSpInfo g ON g.SpCode=:sSp WHERE c.CusCode=:sCus LIMIT 1"),
        {{QStringLiteral("sCus"), r.partner}, {QStringLiteral("sSp"), r.goods}, {QStringLiteral("sDw"), unitKey(r.unit)}});
}

} // namespace

PricesAhead::PricesAhead(db::Database& db, const QString& partner, const QList<QPair<QString, QString>>& goodsAndUnits)
    : m_partner(partner)
{
    if (partner.trimmed().isEmpty()) return;
    QList<QPair<QString, QString>> wanted;
    for (const auto& [goods, unit] : goodsAndUnits) {
        const QPair<QString, QString> key{goods, unitKey(unit)};
        if (!wanted.contains(key)) wanted << key;
    }
    // The same read as priceRow's, for a list of goods and units at once; each row says
    // which it answers.
    constexpr int kChunk = 200;
    for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
        const QList<QPair<QString, QString>> chunk = wanted.mid(from, kChunk);
        db::Params params{{QStringLiteral("sCus"), partner}};
        QStringList values;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            values << QStringLiteral("(:sSp%1, :sDw%1)").arg(i);
            params.insert(QStringLiteral("sSp%1").arg(i), chunk[i].first);
            params.insert(QStringLiteral("sDw%1").arg(i), chunk[i].second);
            m_rows.insert(chunk[i], std::nullopt);
        }
        const QList<db::Row> rows = db.rows(
            QStringLiteral("SELECT x.column1 AS ForSp, x.column2 AS ForDw, c.CusPrice, c.PriceLevel, g.SpCode, g.SpDw, g.SpPrice1, "
                           "g.SpPrice2, g.SpPrice3, (SELECT a.AgreedPrice FROM ZlAgreedPrice a WHERE a.CusCode=:sCus "
                           "AND a.SpCode=x.column1 AND a.SpDw=(CASE WHEN x.column2='' THEN TRIM(g.SpDw) ELSE x.column2 END) "
                           "LIMIT 1) AS AgreedPrice FROM ZlCustom c CROSS JOIN (VALUES %1) AS x "
                           "LEFT JOIN ZlSpInfo g ON g.SpCode=x.column1 WHERE c.CusCode=:sCus")
                .arg(values.join(QLatin1Char(','))),
            params);
        for (const db::Row& row : rows) {
            auto it = m_rows.find({row.rawText(QStringLiteral("ForSp")), row.rawText(QStringLiteral("ForDw"))});
            if (it != m_rows.end() && !*it) *it = row;
        }
    }
}

const std::optional<db::Row>* PricesAhead::find(const PriceRequest& r) const
{
    if (r.partner != m_partner) return nullptr;
    auto it = m_rows.constFind({r.goods, unitKey(r.unit)});
    return it == m_rows.cend() ? nullptr : &*it;
}

LinePrice linePrice(db::Database& db, const app::Settings& settings, const PriceRequest& r, const PricesAhead* ahead)
{
    LinePrice preset{r.preset, Currency::fromInt(1), PriceFrom::Preset, r.presetText};
    if (r.partner.trimmed().isEmpty()) return preset;
    const std::optional<db::Row>* known = ahead ? ahead->find(r) : nullptr;
    const std::optional<db::Row> row = known ? *known : priceRow(db, r);
    if (!row) return preset;
    preset.discount = row->money(QStringLiteral("CusPrice"));
    if (row->isNull(QStringLiteral("SpCode"))) return preset;
    const QString baseUnit = row->text(QStringLiteral("SpDw"));
    const QString unit = r.unit.trimmed().isEmpty() ? baseUnit : r.unit.trimmed();

    if (!row->isNull(QStringLiteral("AgreedPrice")))
        return LinePrice{row->money(QStringLiteral("AgreedPrice")), Currency::fromInt(1), PriceFrom::Agreed, QStringLiteral("协议价")};
    if (settings.flag(QStringLiteral("UseLastPrice")))
        if (auto p = lastPrice(db, r, unit)) return *p;
    const int level = int(row->money(QStringLiteral("PriceLevel")).toDouble());
    if (r.sales && level >= 1 && level <= 3) {
        const Currency levelPrice = row->money(QStringLiteral("SpPrice%1").arg(level)) * int64_t(std::max(r.rate, 1));
        if (!levelPrice.isZero()) return LinePrice{levelPrice, preset.discount, PriceFrom::Level, QStringLiteral("等级价")};
    }
    return preset;
}

QString typedPriceText() { return QStringLiteral("手工"); }

QString belowCostKey(const QString& goods) { return QStringLiteral("belowCost:") + goods.trimmed(); }

} // namespace kv::bills
