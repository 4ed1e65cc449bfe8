/*
 * Lists one partner's audited documents that still have an open amount a receipt or payment can
 * settle. It also maps a document code to its type by prefix and sums each partner's open amounts.
 * Each side names three source tables. part turns one table into a SELECT, and openDocuments joins
 * the three with UNION ALL and binds the partner, period and edited bill. partnerBalances uses the
 * same open-amount formula, grouped per partner.
 */
#include "money/OpenDocuments.h"

namespace kv::money {

namespace {

// negate turns the money columns of return documents negative. opening drops the discount and
// filters the union part by BillType.
struct DocSource {
    const char* table;
    const char* type;   // the line type text
    const char* man;
    const char* note;
    bool negate;        // returns are settled with negative amounts
    bool opening;       // ZlInitMoney: no discount, a BillType
};

const DocSource kSales[] = {
    {"SXCH", "销售出货单", "SXMan", "SXNote", false, false},
    {"SXTH", "销售退货单", "SXMan", "SXNote", true, false},
    {"ZlInitMoney", "期初应收款", "InMan", "InNote", false, true},
};
const DocSource kPurchase[] = {
    {"CKJH", "采购入库单", "JhMan", "JhNote", false, false},
    {"CKTH", "采购退货单", "ThMan", "ThNote", true, false},
    {"ZlInitMoney", "期初应付款", "InMan", "InNote", false, true},
};

QString part(const DocSource& d, int billType, const QString& lineTable, const QString& headerTable, const QString& period,
             const QString& self)
{
    // The open amount is BillMoney minus discount minus settled. For example, 100 - 5 - 30 = 65,
    // or 100 - 0 - 30 = 70 for an opening record. Rows whose open amount rounds to 0 at 4 places
    // drop out.
    const QString neg = d.negate ? QStringLiteral("0 - ") : QString();
    const QString discount = d.opening ? QStringLiteral("0") : QStringLiteral("COALESCE(d.NotGetMoney, 0)");
    const QString open = QStringLiteral("(d.BillMoney - %1 - COALESCE(d.GetedMoney, 0))").arg(discount);
    QString where = QStringLiteral("d.IsSH = TRUE AND d.UnitCode = :sUnit AND ROUND(%1, 4) <> 0%2").arg(open, period);
    if (d.opening) where += QStringLiteral(" AND d.BillType = %1").arg(billType);
    // The nine-argument arg call fills %1 to %9 and leaves %10 for the second call, which places
    // self in the Claimed subquery. Claimed sums ThisGet over lines of unaudited receipts or
    // payments that name this document. It is not negated for returns.
    return QStringLiteral("SELECT d.BillCode, d.dDate, d.UnitCode, d.TheUnit, d.%1 AS Man, %2d.BillMoney AS BillMoney, "
                          "%2%3 AS NotGetMoney, %2(d.BillMoney - %3) AS YMoney, %2COALESCE(d.GetedMoney, 0) AS GetedMoney, "
                          "%2%4 AS NoPay, d.%5 AS Note, '%6' AS BillType, "
                          "(SELECT COALESCE(SUM(l.ThisGet), 0) FROM %7 l JOIN %8 h ON h.BillCode = l.BillCode "
                          "WHERE h.IsSH = FALSE AND l.BusBillCode = d.BillCode%10) AS Claimed "
                          "FROM %9 d WHERE ")
               .arg(QString::fromLatin1(d.man), neg, discount, open, QString::fromLatin1(d.note), QString::fromUtf8(d.type),
                    lineTable, headerTable, QString::fromLatin1(d.table))
               .arg(self)
           + where;
}

} // namespace

QList<db::Row> openDocuments(db::Database& db, const OpenDocumentFilter& f)
{
    // The partner code is trimmed before binding. exceptBill adds its clause only when it is not
    // blank.
    db::Params p{{QStringLiteral("sUnit"), f.partner.trimmed()}};
    QString self;
    if (!f.exceptBill.trimmed().isEmpty()) {
        self = QStringLiteral(" AND l.BillCode <> :sSelf");
        p.insert(QStringLiteral("sSelf"), f.exceptBill.trimmed());
    }
    QString period;
    // The period applies only when both ends are given, and one end alone is ignored. The end is
    // exclusive at the next day, so the last day is whole.
    if (f.from && f.to) {
        period = QStringLiteral(" AND d.dDate >= :dFrom AND d.dDate < :dTo");
        p.insert(QStringLiteral("dFrom"), *f.from);
        p.insert(QStringLiteral("dTo"), f.to->addDays(1));
    }
    // The sales side checks claims against SXSK lines and takes opening records of type 1. The
    // purchase side uses JHFK and type 2.
    const QString lines = f.sales ? QStringLiteral("SXSK_2") : QStringLiteral("JHFK_2");
    const QString header = f.sales ? QStringLiteral("SXSK") : QStringLiteral("JHFK");
    QStringList parts;
    for (const DocSource& d : f.sales ? kSales : kPurchase) parts << part(d, f.sales ? 1 : 2, lines, header, period, self);
    return db.rows(QStringLiteral("SELECT * FROM (%1) k ORDER BY dDate, BillCode").arg(parts.join(QStringLiteral(" UNION ALL "))), p);
}

QString settledTypeOf(const QString& documentCode)
{
    // The code is trimmed and upper-cased, so " sx12" matches "SX". A code shorter than two
    // letters, or with any other prefix, gives an empty string.
    const QString prefix = documentCode.trimmed().left(2).toUpper();
    static const std::pair<const char*, const char*> kTypes[] = {
        {"SX", "销售出货单"}, {"ST", "销售退货单"}, {"YS", "期初应收款"},
        {"JH", "采购入库单"}, {"TH", "采购退货单"}, {"YF", "期初应付款"},
    };
    for (const auto& [p, t] : kTypes)
        if (prefix == QLatin1String(p)) return QString::fromUtf8(t);
    return {};
}

// Receivable is audited sales-out minus audited sales returns plus opening receivables. Opening
// rows are chosen by BillType only. Payable is built the same way from the purchase tables. The
// rows are driven from ZlCustom, so a UnitCode with no partner row never shows. A partner is
// dropped only when all four amounts are zero.
QList<db::Row> partnerBalances(db::Database& db)
{
    const QString open = QStringLiteral("(BillMoney - COALESCE(NotGetMoney, 0) - COALESCE(GetedMoney, 0))");
    const QString openInit = QStringLiteral("(BillMoney - COALESCE(GetedMoney, 0))");
    return db.rows(QStringLiteral(
        "SELECT c.CusCode, c.CusName, ROUND(COALESCE(r.Total, 0), 4) AS Receivable, ROUND(COALESCE(p.Total, 0), 4) AS Payable, "
        "COALESCE(c.YsMoney, 0) AS YsMoney, COALESCE(c.YfMoney, 0) AS YfMoney FROM ZlCustom c "
        "LEFT JOIN (SELECT UnitCode, SUM(Amount) AS Total FROM ("
        "SELECT UnitCode, %1 AS Amount FROM SXCH WHERE IsSH = TRUE UNION ALL "
        "SELECT UnitCode, 0 - %1 FROM SXTH WHERE IsSH = TRUE UNION ALL "
        "SELECT UnitCode, %2 FROM ZlInitMoney WHERE BillType = 1) x GROUP BY UnitCode) r ON r.UnitCode = c.CusCode "
        "LEFT JOIN (SELECT UnitCode, SUM(Amount) AS Total FROM ("
        "SELECT UnitCode, %1 AS Amount FROM CKJH WHERE IsSH = TRUE UNION ALL "
        "SELECT UnitCode, 0 - %1 FROM CKTH WHERE IsSH = TRUE UNION ALL "
        "SELECT UnitCode, %2 FROM ZlInitMoney WHERE BillType = 2) y GROUP BY UnitCode) p ON p.UnitCode = c.CusCode "
        "WHERE ROUND(COALESCE(r.Total, 0), 4) <> 0 OR ROUND(COALESCE(p.Total, 0), 4) <> 0 "
        "OR COALESCE(c.YsMoney, 0) <> 0 OR COALESCE(c.YfMoney, 0) <> 0 ORDER BY c.CusCode")
                       .arg(open, openInit));
}

} // namespace kv::money
