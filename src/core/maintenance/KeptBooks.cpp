/*
 * Keeps the stock rows, advance balances and bank balances that an initialisation leaves in place.
 * readKeptBooks snapshots StockInfo, ZlCustom and ZlBank before the bills are emptied. After the
 * balances have been rebuilt from the remaining bills, carryKeptBooks compares each snapshot row
 * with the rebuilt figures. It writes the difference as audited opening bills: stock-in and
 * stocktaking per warehouse, advance bills per partner, and an income bill per account. It then
 * writes the snapshot figures back, so the opening bills and the kept figures agree from then on.
 */
#include "maintenance/KeptBooks.h"

#include "app/AppContext.h"
#include "bills/BillKind.h"
#include "session/Tdm.h"

#include <QHash>
#include <QMap>

namespace kv::admin {

namespace {

using db::Params;

// The three stock figures of one StockInfo row (count, amount, cost-basis quantity), as rebuilt
// from the bills that remain.
struct Figures {
    Currency count, money, cosQty;
};

// One stock row's share of the opening records: what the other stock-in carries
// (the cost basis, moving the count by the same quantity) and what the stocktaking adds
// to the count on top of that.
struct OpeningLine {
    // The StockInfo row as read before the emptying; it supplies the goods columns and the figures
    // to keep.
    db::Row kept;
    Figures now;   // as the remaining bills explain it
    // Differences between kept and rebuilt figures. For example, kept cosQty 10, money 100, count
    // 12 against rebuilt 4, 40, 5 gives inQty 6, inMoney 60 and countRest 12−5−6 = 1.
    Currency inQty, inMoney, countRest;
};

// The note written on every opening header and line, so they can be told apart from ordinary
// bills.
QString note() { return QString::fromUtf8(kOpeningNote); }

// Wraps a Currency in a QVariant for binding as a statement parameter.
QVariant money(Currency c) { return QVariant::fromValue(c); }

// The header of an audited opening bill of a goods kind, with the columns it shares.
void insertGoodsHeader(Tdm& tdm, const bills::BillKind& kind, const QString& code, int warehouse, const Params& extra)
{
    // The current operator is entered as the bill's person, entry operator and auditor, so the
    // bill goes in already audited (IsSH true).
    const QString who = tdm.currentOperator.name;
    Params p{{QStringLiteral("BillCode"), code},
             {QStringLiteral("dDate"), app::Clock::today()},
             {kind.personColumn, who},
             {kind.noteColumn, note()},
             {QStringLiteral("IsSH"), true},
             {QStringLiteral("IsPrint"), false},
             {QStringLiteral("OperMan"), who},
             {QStringLiteral("SHMan"), who},
             {QStringLiteral("InputDate"), app::Clock::now()},
             {QStringLiteral("LastDate"), app::Clock::now()},
             {QStringLiteral("CKid"), warehouse}};
    // The kind-specific columns in extra are merged into the shared set before the column list is
    // taken.
    p.insert(extra);
    // Placeholders are named after their columns. For example, keys BillCode and dDate give
    // "(BillCode,dDate) VALUES (:BillCode,:dDate)", so columns and values always line up.
    QStringList columns = p.keys();
    tdm.con().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)").arg(kind.code, columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:"))), p);
}

// Inserts one opening line into the kind's line table, copying the goods' code, name, colour, spec
// and unit from the kept stock row.
void insertGoodsLine(db::Database& db, const bills::BillKind& kind, const QString& code, int sh, const db::Row& goods, const Params& extra)
{
    // The unit comes from the kept row's SpDW column, as read by readKeptBooks, and goes into the
    // line's SpDw column.
    Params p{{QStringLiteral("BillCode"), code},
             {QStringLiteral("SH"), sh},
             {QStringLiteral("SpCode"), goods.text(QStringLiteral("SpCode"))},
             {QStringLiteral("SpName"), goods.text(QStringLiteral("SpName"))},
             {QStringLiteral("SpColor"), goods.text(QStringLiteral("SpColor"))},
             {QStringLiteral("SpKg"), goods.text(QStringLiteral("SpKg"))},
             {QStringLiteral("SpDw"), goods.text(QStringLiteral("SpDW"))},
             {QStringLiteral("SpNote"), note()}};
    p.insert(extra);
    QStringList columns = p.keys();
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)").arg(kind.lineTable, columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:"))), p);
}

// Writes the opening stock-in and stocktaking bills that make the rebuilt StockInfo match the kept
// rows, then restores the kept figures.
void carryStock(Tdm& tdm, const QList<db::Row>& kept)
{
    db::Database& db = tdm.con();
    // Rebuilt figures keyed by warehouse and goods code. A kept row with no rebuilt match gets
    // all-zero figures, so its whole kept amount becomes opening.
    QHash<QPair<int, QString>, Figures> now;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT StockID, SpCode, SpCount, SpMoney, SpCosQty FROM StockInfo")))
        now.insert({r.integer(QStringLiteral("StockID")), r.text(QStringLiteral("SpCode"))},
                   {r.money(QStringLiteral("SpCount")), r.money(QStringLiteral("SpMoney")), r.money(QStringLiteral("SpCosQty"))});
    QMap<int, QList<OpeningLine>> byWarehouse;
    for (const db::Row& r : kept) {
        const int stockId = r.integer(QStringLiteral("StockID"));
        OpeningLine l{r, now.value({stockId, r.text(QStringLiteral("SpCode"))}), {}, {}, {}};
        l.inQty = r.money(QStringLiteral("SpCosQty")) - l.now.cosQty;
        l.inMoney = r.money(QStringLiteral("SpMoney")) - l.now.money;
        l.countRest = r.money(QStringLiteral("SpCount")) - l.now.count - l.inQty;
        // Only rows with some difference get an opening line. Rows that already match still get
        // the write-back at the end.
        if (l.inQty != Currency() || l.inMoney != Currency() || l.countRest != Currency()) byWarehouse[stockId] << l;
    }
    const bills::BillKind& stockIn = bills::billKind(QStringLiteral("SPRK"));
    const bills::BillKind& stocktake = bills::billKind(QStringLiteral("KCPD"));
    // One pair of bills per warehouse, in ascending StockID order. Lines follow the kept rows'
    // StockID, SpCode order.
    for (auto it = byWarehouse.cbegin(); it != byWarehouse.cend(); ++it) {
        Currency qty, value;
        QList<const OpeningLine*> in, rest;
        for (const OpeningLine& l : it.value()) {
            // A row can land in both lists: the stock-in carries the cost basis and its quantity,
            // and the stocktaking carries only the remaining count.
            if (l.inQty != Currency() || l.inMoney != Currency()) {
                in << &l;
                qty += l.inQty;
                value += l.inMoney;
            }
            if (l.countRest != Currency()) rest << &l;
        }
        // The header's BillMoney and BillQty are the sums over this warehouse's stock-in lines.
        if (!in.isEmpty()) {
            const QString code = tdm.GetBillCode(stockIn.code, QStringLiteral("BillCode"), stockIn.prefix);
            insertGoodsHeader(tdm, stockIn, code, it.key(),
                              {{QStringLiteral("InOutType"), QStringLiteral("期初")}, {QStringLiteral("BillMoney"), money(value)},
                               {QStringLiteral("BillQty"), money(qty)}});
            // Line numbers (SH) start at 1 within each bill.
            int sh = 0;
            for (const OpeningLine* l : in) {
                Currency price;
                try {
                    // The unit price is derived as amount over quantity, e.g. 60 / 6 = 10. When
                    // the division raises CurrencyRangeError, the line keeps the zero price and
                    // its amount still carries the value.
                    price = l->inMoney / l->inQty;
                } catch (const CurrencyRangeError&) {
                    // A price beyond the range says nothing the amount does not.
                }
                insertGoodsLine(db, stockIn, code, ++sh, l->kept,
                                {{QStringLiteral("SpQty"), money(l->inQty)}, {QStringLiteral("SpPrice"), money(price)},
                                 {QStringLiteral("SpMoney"), money(l->inMoney)}});
            }
        }
        if (!rest.isEmpty()) {
            const QString code = tdm.GetBillCode(stocktake.code, QStringLiteral("BillCode"), stocktake.prefix);
            // The stocktaking header has no extra columns beyond the shared ones.
            insertGoodsHeader(tdm, stocktake, code, it.key(), {});
            int sh = 0;
            for (const OpeningLine* l : rest) {
                // The stocktaking line records the kept count as counted and the count minus
                // countRest as the system figure. For example, 12 counted and 11 system gives a
                // difference of 1.
                const Currency counted = l->kept.money(QStringLiteral("SpCount"));
                insertGoodsLine(db, stocktake, code, ++sh, l->kept,
                                {{QStringLiteral("SpPDQty"), money(counted)}, {QStringLiteral("SpSysQty"), money(counted - l->countRest)},
                                 {QStringLiteral("SpQty"), money(l->countRest)}});
            }
        }
    }
    // The kept figures overwrite the rebuilt ones for every kept row, including rows that needed
    // no opening line.
    for (const db::Row& r : kept)
        db.exec(QStringLiteral("UPDATE StockInfo SET SpCount = :c, SpMoney = :m, SpCosQty = :q WHERE StockID = :iID AND SpCode = :sCode"),
                {{QStringLiteral("c"), money(r.money(QStringLiteral("SpCount")))},
                 {QStringLiteral("m"), money(r.money(QStringLiteral("SpMoney")))},
                 {QStringLiteral("q"), money(r.money(QStringLiteral("SpCosQty")))},
                 {QStringLiteral("iID"), r.integer(QStringLiteral("StockID"))},
                 {QStringLiteral("sCode"), r.text(QStringLiteral("SpCode"))}});
}

// An advance bill bound to no account: it explains the partner's balance and moves no bank.
void carryAdvances(Tdm& tdm, const QList<db::Row>& kept)
{
    // For each kept partner, writes one advance bill per nonzero difference, then restores the
    // partner's kept balances.
    db::Database& db = tdm.con();
    const QString who = tdm.currentOperator.name;
    // Rebuilt receivable and payable advance balances keyed by partner code. Missing partners read
    // as zero.
    QHash<QString, std::pair<Currency, Currency>> now;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT CusCode, YsMoney, YfMoney FROM ZlCustom")))
        now.insert(r.text(QStringLiteral("CusCode")), {r.money(QStringLiteral("YsMoney")), r.money(QStringLiteral("YfMoney"))});
    for (const db::Row& r : kept) {
        const QString partner = r.text(QStringLiteral("CusCode"));
        const auto [ys, yf] = now.value(partner);
        // Type 1 carries the receivable (YsMoney) difference and type 2 the payable (YfMoney) one.
        // For example, kept YsMoney 500 against a rebuilt 200 gives a type-1 bill of 300.
        const std::pair<int, Currency> moves[] = {{1, r.money(QStringLiteral("YsMoney")) - ys}, {2, r.money(QStringLiteral("YfMoney")) - yf}};
        for (const auto& [type, amount] : moves) {
            if (amount == Currency()) continue;
            const bills::BillKind& advance = bills::recordKind(QStringLiteral("YSYFMoney"), type);
            const QString code = tdm.GetBillCode(advance.code, QStringLiteral("BillCode"), advance.prefix);
            // The bill carries no bank column, so it explains the partner's balance without
            // touching any account.
            db.exec(QStringLiteral("INSERT INTO YSYFMoney (BillCode, dDate, yyMan, CusCode, CusName, BillType, yyMoney, yyNote, ISSH, SHMan, OperMan) "
                                   "VALUES (:sCode, :dDate, :sMan, :sCus, :sName, :iType, :mMoney, :sNote, TRUE, :sMan, :sMan)"),
                    {{QStringLiteral("sCode"), code},
                     {QStringLiteral("dDate"), app::Clock::today()},
                     {QStringLiteral("sMan"), who},
                     {QStringLiteral("sCus"), partner},
                     {QStringLiteral("sName"), r.text(QStringLiteral("CusName"))},
                     {QStringLiteral("iType"), type},
                     {QStringLiteral("mMoney"), money(amount)},
                     {QStringLiteral("sNote"), note()}});
        }
        // Written back whether or not any bill was written for this partner.
        db.exec(QStringLiteral("UPDATE ZlCustom SET YsMoney = :ys, YfMoney = :yf WHERE CusCode = :sCode"),
                {{QStringLiteral("ys"), money(r.money(QStringLiteral("YsMoney")))},
                 {QStringLiteral("yf"), money(r.money(QStringLiteral("YfMoney")))},
                 {QStringLiteral("sCode"), partner}});
    }
}

// For each kept account whose rebuilt BankMoney differs, writes an audited income bill bound to
// that account, then restores the kept balance.
void carryBanks(Tdm& tdm, const QList<db::Row>& kept)
{
    db::Database& db = tdm.con();
    const QString who = tdm.currentOperator.name;
    QHash<int, Currency> now;
    for (const db::Row& r : db.rows(QStringLiteral("SELECT iID, BankMoney FROM ZlBank")))
        now.insert(r.integer(QStringLiteral("iID")), r.money(QStringLiteral("BankMoney")));
    const bills::BillKind& income = bills::billKind(QStringLiteral("SRDJ"));
    for (const db::Row& r : kept) {
        const int id = r.integer(QStringLiteral("iID"));
        // For example, kept 1000 against a rebuilt 800 gives an income bill of 200. Accounts
        // missing from the rebuild read as zero.
        const Currency amount = r.money(QStringLiteral("BankMoney")) - now.value(id);
        if (amount != Currency()) {
            const QString code = tdm.GetBillCode(income.code, QStringLiteral("BillCode"), income.prefix);
            db.exec(QStringLiteral("INSERT INTO %1 (BillCode, dDate, %2, BillMoney, %3, IsSH, IsPrint, OperMan, InputDate, LastDate, SHMan, "
                                   "BankID, BankName, BankCode) VALUES (:sCode, :dDate, :sMan, :mMoney, :sNote, TRUE, FALSE, :sMan, :tNow, "
                                   ":tNow, :sMan, :iID, :sBank, :sCard)")
                        .arg(income.code, income.personColumn, income.noteColumn),
                    {{QStringLiteral("sCode"), code},
                     {QStringLiteral("dDate"), app::Clock::today()},
                     {QStringLiteral("sMan"), who},
                     {QStringLiteral("mMoney"), money(amount)},
                     {QStringLiteral("sNote"), note()},
                     {QStringLiteral("tNow"), app::Clock::now()},
                     {QStringLiteral("iID"), id},
                     {QStringLiteral("sBank"), r.text(QStringLiteral("BankName"))},
                     {QStringLiteral("sCard"), r.text(QStringLiteral("BankCode"))}});
        }
        // The income bill is inserted here without changing ZlBank; this statement alone sets the
        // balance back to the kept figure.
        db.exec(QStringLiteral("UPDATE ZlBank SET BankMoney = :m WHERE iID = :iID"),
                {{QStringLiteral("m"), money(r.money(QStringLiteral("BankMoney")))}, {QStringLiteral("iID"), id}});
    }
}

} // namespace

// A false flag leaves that list empty, so carryKeptBooks writes nothing for that table.
KeptBooks readKeptBooks(db::Database& db, bool stock, bool partners, bool banks)
{
    KeptBooks k;
    if (stock)
        k.stock = db.rows(QStringLiteral("SELECT StockID, SpCode, SpName, SpColor, SpKg, SpDW, SpCount, SpMoney, SpCosQty FROM StockInfo "
                                         "ORDER BY StockID, SpCode"));
    if (partners) k.partners = db.rows(QStringLiteral("SELECT CusCode, CusName, YsMoney, YfMoney FROM ZlCustom ORDER BY CusCode"));
    if (banks) k.banks = db.rows(QStringLiteral("SELECT iID, BankName, BankCode, BankMoney FROM ZlBank ORDER BY iID"));
    return k;
}

// Called after the rebuild. Each step compares against figures read at the time it runs and writes
// only to its own tables.
void carryKeptBooks(Tdm& tdm, const KeptBooks& kept)
{
    carryStock(tdm, kept.stock);
    carryAdvances(tdm, kept.partners);
    carryBanks(tdm, kept.banks);
}

} // namespace kv::admin
