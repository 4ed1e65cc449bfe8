/*
 * Describes each kind of bill as a BillKind record: its header and line tables, numbering prefix,
 * display name, the columns a user enters and the stock postings it makes. Builders fill the
 * fields each family shares (trade, goods movements, money). buildKinds assembles the fixed list
 * once, and billKind looks an entry up by code or short kind text.
 */
#include "trade/BillKind.h"

#include <stdexcept>

namespace kv::trade {

namespace {

// Splits a space-separated column list and drops empty pieces, so doubled spaces do no harm.
QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
QString s(const char* text) { return QString::fromLatin1(text); }

// Each pair is given label first and column second, but TFieldObj is filled column first; the
// label is decoded as UTF-8 because it is Chinese text.
QList<TFieldObj> fields(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<TFieldObj> out;
    for (const auto& [chName, enName] : list) out.append({s(enName), QString::fromUtf8(chName)});
    return out;
}

// The first member names the header column that holds the warehouse; the trailing comments give
// what the three numbers do.
const StockPosting kIn{s("CKid"), +1, +1, +1};   // goods come in at their bill amount
const StockPosting kOut{s("CKid"), -1, 0, 0};    // goods leave, the cost basis stays
const StockPosting kBack{s("CKid"), +1, 0, 0};   // goods come back at no new cost
const StockPosting kReturn{s("CKid"), -1, -1, -1}; // goods go back to the supplier

// What every kind has: its tables, numbering, names and the person and note columns.
BillKind named(const char* code, const char* prefix, const char* kindText, const char* name, BillFamily family,
               const char* person, const char* note, const char* remark, QList<TFieldObj> search)
{
    BillKind k;
    k.code = s(code);
    // The line table is the code with _2 appended, e.g. CKJH gives CKJH_2.
    k.lineTable = k.code + s("_2");
    k.prefix = s(prefix);
    k.kindText = s(kindText);
    k.name = QString::fromUtf8(name);
    k.family = family;
    k.personColumn = s(person);
    k.noteColumn = s(note);
    k.remarkColumn = s(remark);
    k.searchFields = std::move(search);
    return k;
}

BillKind trade(const char* code, const char* prefix, const char* kindText, const char* name, const char* person,
               const char* note, StockPosting posting, const char* settleLines, QList<TFieldObj> search)
{
    // Trade bills have no remark column; settleLines names the line table of the payment kind that
    // settles them.
    BillKind k = named(code, prefix, kindText, name, BillFamily::Trade, person, note, "", std::move(search));
    k.partnerColumn = s("UnitCode");
    k.partnerNameColumn = s("TheUnit");
    k.inputColumns = words("dDate UnitAddr UnitPhone UnitMan DBillCode NotGetMoney CKid FpCode GetPay");
    k.totalMoneyColumn = s("BillMoney");
    k.totalQtyColumn = s("BillQty");
    k.lineColumns = words("SpCode SpName SpColor SpKg SpDw SpQty SpPrice JK JKPrice SpMoney SpNote");
    k.lineMoneyColumn = s("SpMoney");
    k.lineQtyColumn = s("SpQty");
    k.postings = {posting};
    k.settled = true;
    k.settleLineTable = s(settleLines);
    return k;
}

BillKind goods(const char* code, const char* prefix, const char* kindText, const char* name, BillFamily family,
               const char* person, const char* note, const char* remark, QList<StockPosting> postings,
               QList<TFieldObj> search)
{
    // The family picks the entry and line columns; postings are passed in because a transfer posts
    // to two warehouses.
    BillKind k = named(code, prefix, kindText, name, family, person, note, remark, std::move(search));
    k.lineQtyColumn = s("SpQty");
    k.postings = std::move(postings);
    switch (family) {
    case BillFamily::Stock:
        k.inputColumns = words("dDate CKid InOutType");
        k.lineColumns = words("SpCode SpName SpColor SpKg SpDw SpQty SpPrice SpMoney SpNote");
        break;
    case BillFamily::Transfer:
        k.inputColumns = words("dDate OutCK InCK OutCKName InCKName");
        k.lineColumns = words("SpCode SpName SpColor SpKg SpDw SpQty SpPrice SpMoney SpNote");
        break;
    default: // Stocktake: the difference SpQty = SpPDQty - SpSysQty is what posts
        k.inputColumns = words("dDate CKid");
        k.lineColumns = words("SpCode SpName SpColor SpKg SpDw SpPDQty SpSysQty SpQty SpNote");
        // Stocktake returns here, so it gets no money columns and no total quantity column, only
        // the line quantity.
        return k;
    }
    k.totalMoneyColumn = s("BillMoney");
    k.totalQtyColumn = s("BillQty");
    k.lineMoneyColumn = s("SpMoney");
    return k;
}

BillKind money(const char* code, const char* prefix, const char* kindText, const char* name, BillFamily family,
               const char* person, const char* note, const char* remark, QList<TFieldObj> search)
{
    BillKind k = named(code, prefix, kindText, name, family, person, note, remark, std::move(search));
    // Settlement lines refer to other bills through BusBillCode and BillType, with ThisGet as
    // their money; fee lines use FeeMoney.
    if (family == BillFamily::Settle) {
        k.partnerColumn = s("UnitCode");
        k.partnerNameColumn = s("TheUnit");
        // The receipt's amount is kept in its GetedMoney; IFYS / IFYF: settled from the advance.
        k.inputColumns = words("dDate BankID BankName BankCode") << (k.code == s("SXSK") ? s("IFYS") : s("IFYF"));
        k.totalMoneyColumn = s("GetedMoney");
        k.lineColumns = words("BusBillCode BillType ThisGet GetNote");
        k.lineMoneyColumn = s("ThisGet");
    } else {
        k.inputColumns = words("dDate BankID BankName BankCode");
        k.totalMoneyColumn = s("BillMoney");
        k.lineColumns = words("FeeName FeeMoney FeeNote");
        k.lineMoneyColumn = s("FeeMoney");
    }
    return k;
}

QList<BillKind> buildKinds()
{
    // supplier only switches the labels; the same UnitCode and TheUnit columns are searched either
    // way.
    const auto partnerFields = [](const char* person, const char* note, bool supplier) {
        return fields({{"单据编号", "BillCode"},
                       {"经手人", person},
                       {supplier ? "供应商简码" : "客户简码", "UnitCode"},
                       {supplier ? "供应商名称" : "客户名称", "TheUnit"},
                       {"订单号", "DBillCode"},
                       {"摘要说明", note},
                       {"发票号码", "FPCode"},
                       {"结算方式", "GetPay"},
                       {"审核人", "SHMan"},
                       {"操作员", "OperMan"}});
    };
    // The order built here is the order billKinds() returns and billKind() searches.
    QList<BillKind> k;
    k << trade("CKJH", "JH.", "JH", "采购入库单", "JhMan", "JhNote", kIn, "JHFK_2", partnerFields("JhMan", "JHNote", true));
    // Each return shares its settlement table with its forward kind: JHFK_2 for purchases, SXSK_2
    // for sales.
    k << trade("CKTH", "TH.", "TH", "采购退货单", "ThMan", "ThNote", kReturn, "JHFK_2", partnerFields("ThMan", "THNote", true));
    k << trade("SXCH", "SX.", "SX", "销售出库单", "SXMan", "SXNote", kOut, "SXSK_2", partnerFields("SxMan", "SXNote", false));
    k << trade("SXTH", "ST.", "ST", "销售退货单", "SXMan", "SXNote", kBack, "SXSK_2", partnerFields("SxMan", "SXNote", false));
    k << goods("SPRK", "RK.", "RK", "其它入库单", BillFamily::Stock, "RKMan", "RKNote", "RKRemark", {kIn},
               fields({{"单据编号", "BillCode"}, {"经手人", "RKMan"}, {"入库类型", "InOutType"}}));
    k << goods("SPCK", "CK.", "CK", "其它出库单", BillFamily::Stock, "CKMan", "CKNote", "CKRemark", {kOut},
               fields({{"单据编号", "BillCode"}, {"经手人", "CKMan"}, {"出库类型", "InOutType"}}));
    // The receiving side carries the value into its cost basis; the issuing side is a plain outflow.
    k << goods("CKDB", "DB.", "DB", "仓库调拨单", BillFamily::Transfer, "DBMan", "DBNote", "",
               {{s("InCK"), +1, +1, +1}, {s("OutCK"), -1, 0, 0}},
               fields({{"单据编号", "BillCode"}, {"经手人", "DBMan"}}));
    // Stocktake posts kBack on the difference SpQty, which is negative when fewer goods were
    // counted than recorded.
    k << goods("KCPD", "PD.", "PD", "商品库存盘点单", BillFamily::Stocktake, "PDMan", "PDNote", "PDRemark", {kBack},
               fields({{"单据编号", "BillCode"}, {"经手人", "PDMan"}}));
    const auto settleFields = [](const char* person) {
        return fields({{"单据编号", "BillCode"}, {"经手人", person}, {"往来单位名称", "TheUnit"}, {"往来单位简码", "UnitCode"}});
    };
    k << money("SXSK", "SK.", "SK", "销售收款单", BillFamily::Settle, "SKMan", "SKNote", "", settleFields("SKMan"));
    k << money("JHFK", "FK.", "FK", "采购付款单", BillFamily::Settle, "FKMan", "FKNote", "", settleFields("FKMan"));
    k << money("SRDJ", "SR.", "SR", "日常收入单", BillFamily::Fee, "SRMan", "SRNote", "SRRemark",
               fields({{"单据编号", "BillCode"}, {"经手人", "SRMan"}}));
    k << money("ZCDJ", "ZC.", "ZC", "日常支出单", BillFamily::Fee, "ZCMan", "ZCNote", "ZCRemark",
               fields({{"单据编号", "BillCode"}, {"经手人", "ZCMan"}}));
    return k;
}

} // namespace

// Person, note, remark, partner code and partner name come first, skipping empty ones, then
// inputColumns; e.g. SPRK gives RKMan RKNote RKRemark dDate CKid InOutType.
QStringList BillKind::enteredColumns() const
{
    QStringList out;
    for (const QString* c : {&personColumn, &noteColumn, &remarkColumn, &partnerColumn, &partnerNameColumn})
        if (!c->isEmpty()) out << *c;
    return out + inputColumns;
}

const QList<BillKind>& billKinds()
{
    // A function-local static is built once, on the first call, even with concurrent callers. The
    // references it hands out stay valid for the life of the program.
    static const QList<BillKind> kinds = buildKinds();
    return kinds;
}

const BillKind& billKind(const QString& codeOrKindText)
{
    // Matches code or kindText without regard to case, and the first match wins: 'sk' finds SXSK
    // by its kind text, 'sxch' finds SXCH by its code.
    const QString key = codeOrKindText.trimmed();
    for (const BillKind& k : billKinds())
        if (k.code.compare(key, Qt::CaseInsensitive) == 0 || k.kindText.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    // An unknown or blank key throws instead of falling back to a default kind.
    throw std::invalid_argument("unknown bill kind: " + key.toStdString());
}

} // namespace kv::trade
