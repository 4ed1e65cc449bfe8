/*
 * Builds the receivable and payable account reports: a statement with one row per bill, a ledger
 * with one row per partner, and the bound conditions they run with. accountsUnion writes one SQL
 * union of a side's two bill tables plus its opening balances. build wraps that union three ways:
 * as the statement, again with the partner bound inside each part as the partner statement, and
 * grouped by partner as the ledger. Each side is built once into a function-local static, so the
 * registry's pointers to its descriptors stay valid. statementQuery and statementConditions must
 * read the same filter, since only the partner statement carries :sParty.
 */
#include "queries/PartnerAccounts.h"

namespace kv::queries {

namespace {

using grid::ColumnKind;

// One bill table of a side: its table name, the text shown as BillKind, the handler and note
// columns it reads under that table's own names, and whether its money figures are negated.
struct Part {
    const char* table;
    const char* kindText;
    const char* man;
    const char* note;
    bool negated;
};

// One bill per row with its figures, its settlement state and the fields the reports
// narrow by; the period, the audit state and the partner are applied inside each part.
// The partner's condition is written only into the statement of one partner: a condition
// that could be switched off by a value keeps SQLite off the partner index.
QString accountsUnion(bool receivable, bool onePartner)
{
    // Receivable reads sales-out and sales-return, payable reads purchase-in and purchase-return,
    // whose handler and note columns have other names; the return of each side is negated so that
    // summing a partner's rows nets it out.
    const QList<Part> parts = receivable ? QList<Part>{{"SXCH", "销售出货单", "SXMan", "SXNote", false}, {"SXTH", "销售退货单", "SXMan", "SXNote", true}}
                                         : QList<Part>{{"CKJH", "采购入库单", "JhMan", "JhNote", false}, {"CKTH", "采购退货单", "ThMan", "ThNote", true}};
    // Shared by every part, the opening balances included, so the audit state, the period and, for
    // one partner, the partner are tested on each table's own columns before the union.
    const QString where = QStringLiteral("a.IsSH = :bAudited AND ") + periodSql(QStringLiteral("a.dDate"))
                          + (onePartner ? QStringLiteral(" AND a.UnitCode = :sParty") : QString());
    QStringList selects;
    for (const Part& p : parts) {
        // For a return every figure becomes 0 minus it: BillMoney 200, NotGetMoney 0 and
        // GetedMoney 150 show as BillMoney -200, Due -200, GetedMoney -150 and OpenMoney -50.
        const QString s = p.negated ? QStringLiteral("0 - ") : QString();
        // Tested on the raw columns, before any sign is applied, so a return settles by the same
        // rule as a sale: BillMoney 1000, NotGetMoney 50 and GetedMoney 950 give Due 950 and
        // settled, while GetedMoney 900 leaves OpenMoney 50 and open.
        const QString settled = QStringLiteral("a.GetedMoney >= a.BillMoney - a.NotGetMoney");
        selects << QStringLiteral("SELECT a.BillCode, a.dDate, a.%1 AS Man, '%2' AS BillKind, a.UnitCode, a.TheUnit, a.DBillCode, a.FpCode, "
                                  "%3a.BillMoney AS BillMoney, %3a.NotGetMoney AS NotGetMoney, %3(a.BillMoney - a.NotGetMoney) AS Due, "
                                  "%3a.GetedMoney AS GetedMoney, %3(a.BillMoney - a.NotGetMoney - a.GetedMoney) AS OpenMoney, "
                                  "CASE WHEN %4 THEN 1 ELSE 0 END AS Settled, CASE WHEN %4 THEN '已结算' ELSE '未结算' END AS SettleState, "
                                  "a.OperMan, a.SHMan, a.%5 AS Note FROM %6 a WHERE %7")
                       .arg(QLatin1String(p.man), QString::fromUtf8(p.kindText), s, settled, QLatin1String(p.note), QLatin1String(p.table), where);
    }
    // Typed as the bills' columns: a union whose parts agree in type is flattened by
    // PostgreSQL, which may then split it between workers.
    selects << QStringLiteral("SELECT a.BillCode, a.dDate, a.InMan AS Man, '%1' AS BillKind, a.UnitCode, a.TheUnit, CAST('' AS VARCHAR) AS DBillCode, "
                              "CAST('' AS VARCHAR) AS FpCode, a.BillMoney, CAST(0 AS NUMERIC) AS NotGetMoney, a.BillMoney AS Due, a.GetedMoney, (a.BillMoney - a.GetedMoney) AS OpenMoney, "
                              "CASE WHEN a.GetedMoney >= a.BillMoney THEN 1 ELSE 0 END AS Settled, "
                              "CASE WHEN a.GetedMoney >= a.BillMoney THEN '已结算' ELSE '未结算' END AS SettleState, "
                              "a.OperMan, a.SHMan, a.InNote AS Note FROM ZlInitMoney a WHERE a.BillType = %2 AND %3")
                   .arg(receivable ? QStringLiteral("期初应收") : QStringLiteral("期初应付"), receivable ? QStringLiteral("1") : QStringLiteral("2"), where);
    // UNION ALL keeps every bill row; the outer statements filter or group it.
    return selects.join(QStringLiteral(" UNION ALL "));
}

// Fills every field of one side; r picks the receivable or payable texts, print forms, column
// captions and bill tables.
PartnerAccounts build(bool r)
{
    PartnerAccounts a;
    a.receivable = r;
    a.ledgerClass = r ? QStringLiteral("TfrmYsSum") : QStringLiteral("TfrmYfSum");
    a.ledgerMenu = r ? QStringLiteral("mmYsSum") : QStringLiteral("mmYfSum");
    a.ledgerTitle = r ? QStringLiteral("应收客户账款总帐") : QStringLiteral("应付供应商账款总帐");
    a.ledgerError = r ? QStringLiteral("统计应收客户账款总帐发生错误：") : QStringLiteral("统计应付供应商账款总帐发生错误：");
    a.statementClass = r ? QStringLiteral("TfrmYsGetCount") : QStringLiteral("TfrmYfPayCount");
    a.statementMenu = r ? QStringLiteral("mmYSCount") : QStringLiteral("mmYfCount");
    a.statementTitle = r ? QStringLiteral("应收往来账款对账单") : QStringLiteral("应付往来账款对账单");
    a.statementError = r ? QStringLiteral("统计应收账款对账单时发生错误：") : QStringLiteral("统计应付账款对账单时发生错误：");
    a.ledgerPrint = r ? btYsSum : btYfSum;
    a.statementPrint = r ? btNotGet : btNotPay;
    // The union with no partner condition, read both by the all-partner statement and by the
    // ledger.
    const QString u = accountsUnion(r, false);

    // Wrapped as a derived table so the outer conditions (handler, Settled) and the sorting work
    // on the union's column names.
    a.statement.select = QStringLiteral("SELECT * FROM (") + u + QStringLiteral(") SXTable");
    const QString due = r ? QStringLiteral("本单应收") : QStringLiteral("本单应付");
    a.statement.columns = {{QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text},
                           {QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date},
                           {QStringLiteral("Man"), QStringLiteral("经手人"), ColumnKind::Text},
                           {QStringLiteral("BillKind"), QStringLiteral("单据类型"), ColumnKind::Text},
                           {QStringLiteral("UnitCode"), QStringLiteral("往来单位简码"), ColumnKind::Text},
                           {QStringLiteral("TheUnit"), QStringLiteral("往来单位"), ColumnKind::Text},
                           {QStringLiteral("DBillCode"), QStringLiteral("订单号"), ColumnKind::Text},
                           {QStringLiteral("FpCode"), QStringLiteral("发票号码"), ColumnKind::Text},
                           {QStringLiteral("BillMoney"), QStringLiteral("单据金额"), ColumnKind::Money},
                           {QStringLiteral("NotGetMoney"), QStringLiteral("优惠金额"), ColumnKind::Money},
                           {QStringLiteral("Due"), due, ColumnKind::Money},
                           {QStringLiteral("GetedMoney"), QStringLiteral("已结算金额"), ColumnKind::Money},
                           {QStringLiteral("OpenMoney"), QStringLiteral("未结算金额"), ColumnKind::Money},
                           {QStringLiteral("SettleState"), QStringLiteral("结算状态"), ColumnKind::Text},
                           {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text},
                           {QStringLiteral("SHMan"), QStringLiteral("审核人"), ColumnKind::Text},
                           {QStringLiteral("Note"), QStringLiteral("摘要说明"), ColumnKind::Text}};
    a.statement.tieBreak = {QStringLiteral("dDate"), QStringLiteral("BillCode")};
    a.statement.footer = {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("Due"), QStringLiteral("GetedMoney"),
                          QStringLiteral("OpenMoney")};
    // Copies the statement's columns, tie-break and footer and replaces only the select, so the
    // two stay alike except that this one needs :sParty bound.
    a.partnerStatement = a.statement;
    a.partnerStatement.select = QStringLiteral("SELECT * FROM (") + accountsUnion(r, true) + QStringLiteral(") SXTable");
    // Only these boxes become outer conditions; statementConditions drops the partner box before
    // using them, because the partner is already tested inside each part.
    a.statementBoxes = {{Box::Party, QStringLiteral("往来单位"), QStringLiteral("UnitCode")}, {Box::Man, QStringLiteral("经手人"), QStringLiteral("Man")}};

    // After grouping by partner the per-bill Settled flag is gone, so the settlement choice is
    // applied inside the grouped query through :iSettleAll and :iSettled, which ledgerConditions
    // binds.
    a.ledger.select = QStringLiteral("SELECT t.UnitCode, t.TheUnit, %1 AS BillMoney, %2 AS NotGetMoney, %3 AS Due, %4 AS GetedMoney, "
                                     "%5 AS OpenMoney FROM (%6) t WHERE (:iSettleAll = 1 OR t.Settled = :iSettled) GROUP BY t.UnitCode, t.TheUnit")
                          .arg(exactSum(QStringLiteral("t.BillMoney")), exactSum(QStringLiteral("t.NotGetMoney")), exactSum(QStringLiteral("t.Due")),
                               exactSum(QStringLiteral("t.GetedMoney")), exactSum(QStringLiteral("t.OpenMoney")), u);
    const grid::Column code{QStringLiteral("UnitCode"), QStringLiteral("往来单位编码"), ColumnKind::Text};
    const grid::Column name{QStringLiteral("TheUnit"), QStringLiteral("往来单位名称"), ColumnKind::Text};
    const grid::Column bill{QStringLiteral("BillMoney"), QStringLiteral("单据总金额"), ColumnKind::Money};
    const grid::Column cut{QStringLiteral("NotGetMoney"), QStringLiteral("优惠总金额"), ColumnKind::Money};
    const grid::Column dueSum{QStringLiteral("Due"), r ? QStringLiteral("应收款总金额") : QStringLiteral("应付款总金额"), ColumnKind::Money};
    const grid::Column done{QStringLiteral("GetedMoney"), r ? QStringLiteral("已收款总金额") : QStringLiteral("已付款总金额"), ColumnKind::Money};
    const grid::Column open{QStringLiteral("OpenMoney"), r ? QStringLiteral("本期应收余额") : QStringLiteral("本期应付余额"), ColumnKind::Money};
    // The payable ledger puts the paid and balance columns before the discount and due columns;
    // the receivable ledger keeps bill, discount, due, received, balance.
    a.ledger.columns = r ? QList<grid::Column>{code, name, bill, cut, dueSum, done, open} : QList<grid::Column>{code, name, bill, done, open, cut, dueSum};
    a.ledger.tieBreak = {QStringLiteral("UnitCode"), QStringLiteral("TheUnit")};
    a.ledger.grouped = true;
    a.ledger.footer = {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("Due"), QStringLiteral("GetedMoney"),
                       QStringLiteral("OpenMoney")};
    return a;
}

// Empty when the filter has no partner box, since QMap::value then gives an empty string;
// "C001)Acme" gives "C001".
QString partyOf(const AccountsFilter& f)
{
    return codeOfItem(f.boxes.value(Box::Party));
}

// Binds the period and bAudited true that every part of the union reads; these reports count
// audited bills only, because AccountsFilter carries no audit choice.
void bindCommon(Conditions& c, const AccountsFilter& f)
{
    c.statementPeriod(f.from, f.to).statementValue(QStringLiteral("bAudited"), true);
}

} // namespace

const PartnerAccounts& receivables()
{
    // Built on the first call and kept for the program's life; the registry holds pointers to its
    // descriptors.
    static const PartnerAccounts a = build(true);
    return a;
}

// Built once, like receivables.
const PartnerAccounts& payables()
{
    static const PartnerAccounts a = build(false);
    return a;
}

Conditions ledgerConditions(const AccountsFilter& filter)
{
    Conditions c;
    bindCommon(c, filter);
    // All gives iSettleAll 1, so the Settled test is ignored; Open gives iSettleAll 0 and iSettled
    // 0; Settled gives iSettleAll 0 and iSettled 1.
    c.statementValue(QStringLiteral("iSettleAll"), filter.settlement == Settlement::All ? 1 : 0);
    c.statementValue(QStringLiteral("iSettled"), filter.settlement == Settlement::Settled ? 1 : 0);
    return c;
}

Conditions statementConditions(const PartnerAccounts& a, const AccountsFilter& filter)
{
    Conditions c;
    bindCommon(c, filter);
    // sParty is bound only when a partner is named, the same test statementQuery uses to pick the
    // partner statement, the only one with that placeholder.
    if (const QString party = partyOf(filter); !party.isEmpty()) c.statementValue(QStringLiteral("sParty"), party);
    // A copy, so the caller's filter still names the partner when it is later passed to
    // statementQuery.
    AccountsFilter rest = filter;
    rest.boxes.remove(Box::Party); // applied inside each part
    ReportFilter boxes;
    // Only the boxes are carried over, since addBoxConditions reads nothing else of a
    // ReportFilter.
    boxes.boxes = rest.boxes;
    addBoxConditions(c, a.statementBoxes, boxes);
    // Open and Settled narrow the outer Settled column to 0 or 1; All adds nothing.
    if (filter.settlement != Settlement::All) c.equals(QStringLiteral("Settled"), filter.settlement == Settlement::Settled ? 1 : 0);
    return c;
}

const QueryDescriptor& statementQuery(const PartnerAccounts& a, const AccountsFilter& filter)
{
    // Must be given the same filter as statementConditions, so the chosen statement and the bound
    // sParty agree.
    return partyOf(filter).isEmpty() ? a.statement : a.partnerStatement;
}

QString statementBillKind(const PartnerAccounts& a, const QString& billCode)
{
    // The trimmed, upper-cased first two characters: " st0012" gives "ST", hence "SXTH".
    const QString prefix = billCode.trimmed().left(2).toUpper();
    // Each side checks only its own prefixes, so a purchase code such as "JH01" on the receivable
    // side returns empty.
    if (a.receivable) {
        if (prefix == QLatin1String("SX")) return QStringLiteral("SXCH");
        if (prefix == QLatin1String("ST")) return QStringLiteral("SXTH");
        if (prefix == QLatin1String("YS")) return QStringLiteral("YS");
    } else {
        if (prefix == QLatin1String("JH")) return QStringLiteral("CKJH");
        if (prefix == QLatin1String("TH")) return QStringLiteral("CKTH");
        if (prefix == QLatin1String("YF")) return QStringLiteral("YF");
    }
    return {};
}

} // namespace kv::queries
