#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::trade {

// The shapes bills come in; the save, load, audit and list code reads what differs
// between them from BillKind, never from the family itself.
enum class BillFamily {
    Trade,      // CKJH CKTH SXCH SXTH: partner, settlement, discounted lines
    Stock,      // SPRK SPCK: in/out type, plain priced lines
    Stocktake,  // KCPD: counted and book quantities, no amounts
    Transfer,   // CKDB: two warehouses
    Settle,     // SXSK JHFK: lines name the trade bills they settle
    Fee,        // SRDJ ZCDJ: lines are fee items
};

// How one audited bill moves the stock row of one warehouse: each sign is +1, -1 or 0
// and applies to the line quantity (SpCount, SpCosQty) or the line amount (SpMoney).
// Cancelling applies the opposite signs.
struct StockPosting {
    QString warehouseColumn; // the header column naming the warehouse: CKid, InCK, OutCK
    int count = 0;           // SpCount  ± q
    int money = 0;           // SpMoney  ± m
    int cosQty = 0;          // SpCosQty ± q
};

// One searchable column of a bill list (TFieldObj): its column and its title.
struct TFieldObj {
    QString FEnName;
    QString FChName;
};

// Everything that tells one bill kind from another, as data.
struct BillKind {
    QString code;            // the kind and its header table: "CKJH"
    QString lineTable;       // "CKJH_2"
    QString prefix;          // bill-number prefix for GetBillCode: "JH."
    QString kindText;        // two-letter kind of the entry windows: "JH"
    QString name;            // "采购入库单"
    BillFamily family = BillFamily::Trade;

    QString personColumn;    // handling employee: JhMan
    QString noteColumn;      // summary: JhNote
    QString remarkColumn;    // second remark (RKRemark, PDRemark, SRRemark); empty when none
    QString partnerColumn;   // UnitCode; empty when the bill names no partner
    QString partnerNameColumn; // TheUnit

    // Header columns the entry window fills, besides the person, note, remark and partner
    // columns above (warehouse, order number, invoice, bank ...).
    QStringList inputColumns;
    // Header columns that hold the sum of the lines' amounts and quantities; empty when
    // the kind keeps none.
    QString totalMoneyColumn;
    QString totalQtyColumn;
    // Line columns the window fills, besides BillCode and SH.
    QStringList lineColumns;
    QString lineMoneyColumn; // the amount summed into totalMoneyColumn
    QString lineQtyColumn;   // the quantity posted to stock and summed into totalQtyColumn

    // Stock rows an audit moves; empty for the money bills.
    QList<StockPosting> postings;
    // Trade bills carry their own settlement (BillMoney, NotGetMoney, GetedMoney) and
    // cannot be un-audited once a line of this table names them.
    bool settled = false;
    QString settleLineTable; // JHFK_2 or SXSK_2

    // The list's searchable columns, in the order the field list offers them.
    QList<TFieldObj> searchFields;

    bool postsStock() const { return !postings.isEmpty(); }
    bool isGoods() const { return family != BillFamily::Settle && family != BillFamily::Fee; }
    // Every header column the entry window writes (person, note, remark, partner, inputs).
    QStringList enteredColumns() const;
};

// The twelve kinds, goods bills first.
const QList<BillKind>& billKinds();
// The kind by its code ("CKJH") or two-letter text ("JH"), ignoring case; throws
// std::invalid_argument for anything else, so no other name can reach SQL text.
const BillKind& billKind(const QString& codeOrKindText);

} // namespace kv::trade
