/*
 * Computes purchase suggestions from stock positions, recent sales, pending orders, pack units and
 * last suppliers, and turns accepted suggestions into purchase orders. purchaseSuggestions first
 * loads each lookup into a hash. It then walks the goods in use once, warehouse by warehouse,
 * deciding target and quantity, and wholePacks rounds that quantity to packs. makePurchaseOrders
 * groups lines by supplier and warehouse and checks every supplier before writing. It then saves
 * and audits one order per group inside a single transaction that is committed only after all
 * groups succeed. The bill kinds involved are found by their postings, not by name.
 */
#include "queries/Suggestions.h"

#include "app/AppContext.h"
#include "bills/BillDraft.h"
#include "bills/BillMessages.h"
#include "bills/SaveAndAudit.h"
#include "queries/OrderStock.h"
#include "session/Tdm.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace kv::queries {

namespace {

using bills::BillKind;

// The order kind suggestions become, and the bill kinds whose figures they read: the
// purchase-in delivering it and the sales-out whose recent sales count.
const BillKind& purchaseIn()
{
    // Picks the first kind that has an order kind and whose first posting adds to stock. A
    // logic_error is thrown if the kind table has none.
    for (const BillKind& k : bills::billKinds())
        if (!k.orderKind.isEmpty() && !k.postings.isEmpty() && k.postings.first().count > 0) return k;
    throw std::logic_error("no bill kind delivers purchase orders");
}

const BillKind& salesOut()
{
    // The same search, but for a first posting that removes stock.
    for (const BillKind& k : bills::billKinds())
        if (!k.orderKind.isEmpty() && !k.postings.isEmpty() && k.postings.first().count < 0) return k;
    throw std::logic_error("no bill kind delivers sales orders");
}

// Whole packs of `rate`: rounded up, unless that would take the goods past their high
// limit while fewer packs still bring them to the low one.
Currency wholePacks(Currency qty, int rate, Currency position, Currency low, Currency high)
{
    // A rate of 1 or less means there is no larger unit, so the quantity is kept as is.
    if (rate <= 1) return qty;
    const int64_t step = int64_t(rate) * Currency::kScale;
    // Raw values are scaled by kScale, so step is one pack in raw units; up rounds to the next
    // whole pack and down truncates. With rate 12, qty 25 gives up 36 and down 24. At position 5,
    // low 10 and high 35, 5 + 36 passes 35 while 5 + 24 reaches 10, so 24 is returned.
    const Currency up = Currency::fromRaw((qty.raw() + step - 1) / step * step);
    const Currency down = Currency::fromRaw(qty.raw() / step * step);
    // A high limit of 0 counts as no limit, and down is taken only when it is at least one pack.
    if (high > Currency() && position + up > high && down > Currency() && position + down >= low) return down;
    return up;
}

} // namespace

SuggestOptions suggestOptions(const Tdm& tdm)
{
    SuggestOptions o;
    o.bySales = tdm.settings.suggestBySales();
    // The day count is clamped to at least 1.
    o.days = std::max(1, tdm.settings.suggestDays());
    o.today = app::Clock::today();
    return o;
}

QList<Suggestion> purchaseSuggestions(db::Database& db, const SuggestOptions& options)
{
    const BillKind& in = purchaseIn();
    const BillKind& out = salesOut();
    const BillKind& order = bills::billKind(in.orderKind);
    QHash<OrderStockKey, OrderStock> stock = orderStock(db);

    // What each warehouse sold of each goods in the period.
    QHash<OrderStockKey, Currency> sold;
    if (options.bySales) {
        // A null today in the options falls back to the clock.
        const QDate today = options.today.isValid() ? options.today : app::Clock::today();
        // Only audited sales-out lines count. The window is [today − days + 1, today + 1), so days
        // = 30 covers today and the 29 days before it.
        for (const db::Row& r : db.rows(QStringLiteral("SELECT h.CKid, l.SpCode, SUM(ROUND(CAST(l.SpQty AS NUMERIC), 4)) AS Qty FROM %1 h "
                                                       "JOIN %2 l ON l.BillCode = h.BillCode WHERE h.IsSH = TRUE "
                                                       "AND h.dDate >= :dBegin AND h.dDate < :dAfter GROUP BY h.CKid, l.SpCode")
                                            .arg(out.code, out.lineTable),
                                        {{QStringLiteral("dBegin"), today.addDays(1 - options.days)}, {QStringLiteral("dAfter"), today.addDays(1)}}))
            sold.insert({r.integer(QStringLiteral("CKid")), r.text(QStringLiteral("SpCode"))}, r.money(QStringLiteral("Qty")));
    }
    // Goods waiting on a purchase order not yet confirmed.
    QSet<OrderStockKey> pending;
    // Any line on an unaudited, unclosed purchase order blocks its goods in that warehouse.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT DISTINCT h.CKid, o.SpCode FROM %1 h JOIN %2 o ON o.BillCode = h.BillCode "
                                                   "WHERE h.IsSH = FALSE AND h.IsClose = FALSE")
                                        .arg(order.code, order.lineTable)))
        pending.insert({r.integer(QStringLiteral("CKid")), r.text(QStringLiteral("SpCode"))});

    // The warehouse a goods without any stock row or order is suggested for.
    const auto firstWarehouse = db.firstRow(QStringLiteral("SELECT ID FROM ZlCKInfo ORDER BY CASE WHEN IfDefault = TRUE THEN 0 ELSE 1 END, ID LIMIT 1"));
    QHash<int, QString> warehouses;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo"))) warehouses.insert(r.integer(QStringLiteral("ID")), r.text(QStringLiteral("CKName")));

    QHash<QString, std::pair<QString, int>> largestUnit;
    // Sorted by rate descending, so the first row kept for each goods is its largest unit; equal
    // rates are ordered by unit name.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT SpCode, UnitName, UnitRate FROM ZlSpUnit WHERE UnitRate > 1 ORDER BY SpCode, UnitRate DESC, UnitName")))
        if (!largestUnit.contains(r.text(QStringLiteral("SpCode"))))
            largestUnit.insert(r.text(QStringLiteral("SpCode")), {r.text(QStringLiteral("UnitName")), r.integer(QStringLiteral("UnitRate"))});

    // The partner of each goods' latest audited purchase-in.
    QHash<QString, std::pair<QString, QString>> lastSupplier;
    // Newest first, so the first row kept for each goods is from its latest audited purchase-in;
    // bills on one date are ordered by code.
    for (const db::Row& r : db.rows(QStringLiteral("SELECT l.SpCode, h.UnitCode, h.TheUnit FROM %1 h JOIN %2 l ON l.BillCode = h.BillCode "
                                                   "WHERE h.IsSH = TRUE ORDER BY h.dDate DESC, h.BillCode DESC")
                                        .arg(in.code, in.lineTable)))
        if (!lastSupplier.contains(r.text(QStringLiteral("SpCode"))))
            lastSupplier.insert(r.text(QStringLiteral("SpCode")), {r.text(QStringLiteral("UnitCode")), r.text(QStringLiteral("TheUnit"))});

    QList<Suggestion> out_;
    // Goods with a null state count as in use. The SpCode order carries through to the final
    // stable sort.
    const QList<db::Row> goods = db.rows(QStringLiteral("SELECT SpCode, SpName, SpDw, SpLow, SpHi FROM ZlSpInfo "
                                                        "WHERE COALESCE(SpState, '') <> '停用' ORDER BY SpCode"));
    QHash<QString, QList<int>> warehousesOf;
    // A goods' warehouses are those with a stock row or with sales in the window, so a goods sold
    // somewhere without a stock row is still considered there.
    for (auto it = stock.cbegin(); it != stock.cend(); ++it) warehousesOf[it.key().second] << it.key().first;
    for (const auto& [key, qty] : sold.asKeyValueRange()) {
        if (!warehousesOf[key.second].contains(key.first)) warehousesOf[key.second] << key.first;
    }
    for (const db::Row& g : goods) {
        const QString code = g.text(QStringLiteral("SpCode"));
        const Currency low = Currency::fromDouble(g.number(QStringLiteral("SpLow")));
        const Currency high = Currency::fromDouble(g.number(QStringLiteral("SpHi")));
        QList<int> ids = warehousesOf.value(code);
        // A goods with neither stock rows nor sales is tried only in the first warehouse: the
        // default one first, otherwise the lowest ID. If there is no warehouse at all, it gets no
        // suggestion.
        if (ids.isEmpty() && firstWarehouse) ids << firstWarehouse->integer(QStringLiteral("ID"));
        std::sort(ids.begin(), ids.end());
        for (int id : ids) {
            const OrderStockKey key{id, code};
            // A pending order suppresses the suggestion even if that order would not cover the
            // shortfall.
            if (pending.contains(key)) continue;
            const OrderStock s = stock.value(key);
            const Currency sales = sold.value(key);
            // By sales the target is low plus sales; otherwise it is the larger of the two limits.
            // For example, low 10, high 50 and position 4 give target 50 and a need of 46 before
            // packs.
            const Currency target = options.bySales ? low + sales : std::max(low, high);
            const Currency position = s.available() + s.expected;
            // Nothing is suggested without a positive target, or when the position already reaches
            // the target.
            if (target <= Currency() || position >= target) continue;
            // A position of exactly 0 passes this test, so it is suggested even when low is 0.
            if (position >= low && position > Currency()) continue; // still above the low limit
            Suggestion x;
            x.stockId = id;
            x.ckName = warehouses.value(id);
            x.spCode = code;
            x.spName = g.text(QStringLiteral("SpName"));
            x.spDw = g.text(QStringLiteral("SpDw"));
            x.onHand = s.onHand;
            x.promised = s.promised;
            x.expected = s.expected;
            x.available = s.available();
            x.low = low;
            x.high = high;
            x.sales = sales;
            x.target = target;
            // Without a larger unit, unitRate stays 1 and wholePacks leaves the quantity
            // unchanged.
            if (largestUnit.contains(code)) std::tie(x.unitName, x.unitRate) = largestUnit.value(code);
            x.qty = wholePacks(target - position, x.unitRate, position, low, high);
            // A goods never bought gets an empty supplier, which makePurchaseOrders refuses.
            std::tie(x.supplierCode, x.supplierName) = lastSupplier.value(code);
            out_ << x;
        }
    }
    // The sort is stable, so within one supplier and warehouse the goods stay in code order. Lines
    // without a supplier sort first.
    std::stable_sort(out_.begin(), out_.end(), [](const Suggestion& a, const Suggestion& b) {
        return std::tie(a.supplierCode, a.stockId) < std::tie(b.supplierCode, b.stockId);
    });
    return out_;
}

RuleResult checkSupplier(db::Database& db, const QString& code, QString* name)
{
    const QString key = code.trimmed();
    const auto partner = db.firstRow(QStringLiteral("SELECT CusName, CusState FROM ZlCustom WHERE CusCode = :sCode"), {{QStringLiteral("sCode"), key}});
    if (key.isEmpty() || !partner)
        return RuleResult::refuse(QStringLiteral("supplierCode"), QStringLiteral("没有编码为【%1】的供应商，请重新输入或选择供应商。").arg(key));
    // A stopped partner may no longer be used in bills; the pickers do not offer it either.
    if (partner->text(QStringLiteral("CusState")) == QStringLiteral("停用"))
        return RuleResult::refuse(QStringLiteral("supplierCode"), QStringLiteral("供应商【%1】已停用，不能在业务单据中使用。").arg(key));
    // name is optional and is filled only when the check succeeds.
    if (name) *name = partner->text(QStringLiteral("CusName"));
    return RuleResult::ok();
}

RuleResult makePurchaseOrders(Tdm& tdm, const QList<Suggestion>& suggestions, QStringList* made)
{
    const BillKind& order = bills::billKind(purchaseIn().orderKind);
    // An ordered map, so orders are created by supplier code, then by warehouse ID, and lines keep
    // their input order within a group.
    std::map<std::pair<QString, int>, QList<const Suggestion*>> groups;
    for (const Suggestion& s : suggestions) {
        // Lines with no positive quantity are skipped. Any remaining line without a supplier
        // refuses the whole batch before anything is written.
        if (s.qty <= Currency()) continue;
        if (s.supplierCode.trimmed().isEmpty())
            return RuleResult::refuse(QStringLiteral("supplierCode"), QStringLiteral("商品【%1】没有供应商，请先选择供应商。").arg(s.spCode));
        groups[{s.supplierCode.trimmed(), s.stockId}] << &s;
    }
    if (groups.empty()) return RuleResult::refuse(QStringLiteral("qty"), QStringLiteral("没有需要采购的商品。"));
    db::Database& db = tdm.con();
    // All suppliers are checked before the transaction starts, so an unknown or stopped supplier
    // leaves no order half-made.
    for (const auto& [key, lines] : groups)
        if (RuleResult r = checkSupplier(db, key.first)) return r;
    QStringList codes;
    // Everything from here to the commit shares one transaction. Each refusal below returns before
    // the commit is reached.
    db::Transaction t(db);
    for (const auto& [key, lines] : groups) {
        bills::BillDraft draft(tdm, order);
        draft.newBill();
        if (!draft.setPartner(key.first)) return RuleResult::refuse(QStringLiteral("supplierCode"), order.texts.noPartner);
        draft.setWarehouse(order.warehouseColumn, key.second);
        draft.setHeader(order.noteColumn, QStringLiteral("采购建议"));
        // Without a default handler the operator who made the orders handles them.
        if (draft.headerText(order.personColumn).isEmpty()) draft.setHeader(order.personColumn, tdm.currentOperator.name);
        for (const Suggestion* s : lines) {
            // Each goods goes into the draft's next empty line.
            const int index = draft.firstEmptyLine();
            const auto goods = bills::goodsByCode(db, s->spCode);
            if (!goods) return RuleResult::refuse(QStringLiteral("SpCode"), QStringLiteral("商品【%1】不存在。").arg(s->spCode));
            if (RuleResult r = draft.fillGoods(index, {*goods})) return r;
            // The quantity is set after fillGoods, in the base units the suggestion holds.
            draft.setCell(index, QStringLiteral("SpQty"), s->qty.toString());
        }
        // A check result that would ask a question is turned into a refusal with the same field
        // and message.
        if (RuleResult r = draft.check()) return r.asks() ? RuleResult::refuse(r.field, r.message) : r;
        const bills::SaveAndAuditResult r = bills::saveAndAudit(tdm, order, draft.toBill(), true, true);
        if (!r.audited()) {
            // The refusal text names the step that failed: save when nothing was saved, otherwise
            // audit, each with its own outcome and refusal.
            const bool saveFailed = !r.saved();
            return RuleResult::refuse(QStringLiteral("BillCode"),
                                      bills::refusalText(order, saveFailed ? bills::BillAction::Save : bills::BillAction::Audit,
                                                         saveFailed ? r.save.outcome : r.audit.outcome, r.save.billCode,
                                                         &r.audit.shortage, saveFailed ? &r.save.refusal : &r.audit.refusal));
        }
        codes << r.save.billCode;
    }
    t.commit();
    // made is written only after the commit, so a refusal leaves it untouched.
    if (made) *made = codes;
    return RuleResult::ok();
}

} // namespace kv::queries
