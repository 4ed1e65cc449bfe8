// korvelta-cli advance, opening, bank and partners: the money records that are no bills of
// the bill engine, the bank accounts and what partners owe.

#include "app/AppContext.h"
#include "bills/BillStore.h"
#include "db/schema/TableDef.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "cli/InputRecords.h"
#include "money/AdvanceBills.h"
#include "money/BankBalances.h"
#include "money/OpenDocuments.h"
#include "money/OpeningBalances.h"

namespace kv::cli {

namespace {

// Only the save path reads --audit, and only when adding records, so "advance update --audit" does
// not audit.
const QCommandLineOption auditOption(QStringLiteral("audit"), QStringLiteral("保存后立即审核。"));
// --from and --to are read only by bankLedger, which parses them as ISO dates and fills in the
// current month when either is absent.
const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd（默认本月第一天）。"), QStringLiteral("date"));
const QCommandLineOption toOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd（默认本月最后一天，含当天）。"), QStringLiteral("date"));
const QCommandLineOption accountOption(QStringLiteral("account"), QStringLiteral("只列出这个银行帐户（iID）。"), QStringLiteral("id"));


// Puts the record location of the failing field in front of the rule's message. Being noreturn
// lets callers write "if (check) refuse(...)" with no else branch.
[[noreturn]] void refuse(const InputRecord& r, const RuleResult& result)
{
    throw CliError(QStringLiteral("%1：%2").arg(r.where(result.field), result.message), CliError::Refused);
}

void refuseUnlessOk(const RuleResult& r)
{
    // Here a RuleResult that tests true carries a refusal, so an empty result passes through
    // silently.
    if (r) throw CliError(r.message, CliError::Refused);
}

QDate dateField(const InputRecord& r, const QString& field)
{
    // A missing or blank date gives a null QDate rather than an error, so the money layer decides
    // what an absent date means.
    if (!r.has(field) || r.text(field).isEmpty()) return {};
    const QDate d = QDate::fromString(r.text(field), QStringLiteral("yyyy-MM-dd"));
    // Only an exact yyyy-MM-dd text passes; a malformed or impossible date such as month 13 is
    // rejected here with the record location.
    if (!d.isValid()) throw CliError(QStringLiteral("%1：日期应写作 yyyy-mm-dd").arg(r.where(field)));
    return d;
}

// 1 or 2 by the record's BillType.
int billTypeField(const InputRecord& r)
{
    const QString t = r.text(QStringLiteral("BillType"));
    // Only the exact texts "1" and "2" are accepted; " 1" or "01" fall through to the Usage error.
    if (t == QLatin1String("1") || t == QLatin1String("2")) return t.toInt();
    throw CliError(QStringLiteral("%1：BillType 应为 1 或 2").arg(r.where(QStringLiteral("BillType"))), CliError::Usage);
}

// A stored row as JSON, in the names and types of the account-set schema (PostgreSQL
// folds names to lower case and returns NUMERIC as text).
void printRow(CommandContext& c, const QString& table, const db::Row& row)
{
    // If the table is not in the schema, def is null. Each column then keeps the lower-case name
    // the database returned and its raw value.
    const db::schema::TableDef* def = db::schema::findTable(table);
    QStringList keys;
    QVariantMap values;
    for (int i = 0; i < row.count(); ++i) {
        // The schema lookup maps the folded name back to its declared spelling, such as BillCode
        // instead of billcode.
        const db::schema::ColumnDef* column = def ? def->column(row.name(i)) : nullptr;
        const QString name = column ? column->name : row.name(i);
        QVariant v = row.value(i);
        // Nulls are left as they are; every other value of a known column is converted to its
        // schema type, so NUMERIC text becomes a number.
        if (column && !v.isNull()) v = bills::columnValue(table, name, v);
        keys << name;
        values.insert(name, v);
    }
    c.say(QString::fromUtf8(jsonObject(keys, values)));
}

void printRows(CommandContext& c, const QStringList& columns, const QList<db::Row>& rows, const QStringList& amounts)
{
    // Rows follow the given column order, not the query's order.
    Table t{columns, {}};
    for (const db::Row& r : rows) {
        QVariantMap row;
        for (const QString& col : columns)
            row.insert(col, amounts.contains(col) ? QVariant::fromValue(r.money(col)) : r.value(col));
        t.rows << row;
    }
    writeTable(c.io.out, t, c.format());
}

// ---- advance receipts and payments ----

const QStringList kAdvanceFields{QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("dDate"), QStringLiteral("BankID"),
                                 QStringLiteral("yyMan"), QStringLiteral("CusCode"), QStringLiteral("yyMoney"), QStringLiteral("yyNote")};

money::AdvanceInput advanceFrom(const InputRecord& r)
{
    money::AdvanceInput in;
    in.BillCode = r.text(QStringLiteral("BillCode"));
    in.BillType = billTypeField(r);
    in.dDate = dateField(r, QStringLiteral("dDate"));
    // ok starts true so that an empty BankID, which becomes 0 without parsing, is not reported as
    // bad.
    bool ok = true;
    in.BankID = r.text(QStringLiteral("BankID")).isEmpty() ? 0 : r.text(QStringLiteral("BankID")).toInt(&ok);
    if (!ok) throw CliError(QStringLiteral("%1：应为银行帐户 iID").arg(r.where(QStringLiteral("BankID"))));
    in.yyMan = r.text(QStringLiteral("yyMan"));
    in.CusCode = r.text(QStringLiteral("CusCode"));
    in.amount = r.text(QStringLiteral("yyMoney"));
    in.yyNote = r.text(QStringLiteral("yyNote"));
    return in;
}

// The advance list a stored code belongs to, for its rights; refused when there is none.
const money::AdvanceKind& advanceOf(Session& s, const QString& code)
{
    // The row is looked up only to learn its BillType; the rights check in the caller depends on
    // which advance kind that type selects.
    const auto row = money::advanceRow(s.db(), code);
    if (!row) throw CliError(QStringLiteral("找不到预收预付款单：%1").arg(code), CliError::Refused);
    return money::advanceKind(row->integer(QStringLiteral("BillType")));
}

void saveAdvances(CommandContext& c, bool adding)
{
    Session& s = c.session();
    // Standard input is read only when the file argument is "-"; otherwise an empty buffer is
    // passed along with the path.
    const QByteArray input = c.args[0] == QLatin1String("-") ? c.stdinData() : QByteArray();
    QList<InputRecord> records = readRecords(c.args[0], &input);
    checkColumns(records, kAdvanceFields);
    const bool audit = adding && c.isSet(auditOption);
    // The first pass checks rights and rules for every record before anything is written. A bad
    // record anywhere in the file then stops the command before the transaction opens.
    for (const InputRecord& r : records) {
        const money::AdvanceInput in = advanceFrom(r);
        const money::AdvanceKind& k = money::advanceKind(in.BillType);
        s.require(k.kind.menuItem, adding ? QStringLiteral("btnAdd") : QStringLiteral("btnEdit"));
        // Auditing needs the btnSh right as well as btnAdd, checked per record because each
        // record's BillType may pick a different menu item.
        if (audit) s.require(k.kind.menuItem, QStringLiteral("btnSh"));
        if (RuleResult check = money::checkAdvance(in, adding)) refuse(r, check);
    }
    // All or nothing: a record the save or the audit refuses leaves none of the file stored.
    QStringList codes;
    db::Transaction tx = s.db().transaction();
    for (const InputRecord& r : records) {
        // The record is parsed again rather than kept from the first pass; parsing has no side
        // effects, so both passes see the same input.
        const money::AdvanceInput in = advanceFrom(r);
        const money::MoneySave saved = money::saveAdvance(s.tdm(), in, adding);
        // refuse throws, so tx is left uncommitted and the loop stops at the first refused record.
        if (saved.result) refuse(r, saved.result);
        if (audit)
            if (RuleResult a = money::auditAdvance(s.db(), saved.billCode, s.tdm().currentOperator.name)) refuse(r, a);
        codes << saved.billCode;
    }
    tx.commit();
    // Codes are printed only after the commit, so printed codes are always ones that were stored.
    for (const QString& code : codes) c.say(code);
}

void createAdvances(CommandContext& c) { saveAdvances(c, true); }
void updateAdvances(CommandContext& c) { saveAdvances(c, false); }

void showAdvance(CommandContext& c)
{
    Session& s = c.session();
    s.require(advanceOf(s, c.args[0]).kind.menuItem, QStringLiteral("btnView"));
    // The dereference relies on advanceOf having already thrown when the code has no row; the row
    // is fetched a second time for printing.
    printRow(c, QStringLiteral("YSYFMoney"), *money::advanceRow(s.db(), c.args[0]));
}

void changeAdvance(CommandContext& c, const QString& action)
{
    Session& s = c.session();
    // The code is trimmed here, unlike in showAdvance, before both the kind lookup and the action.
    const QString code = c.args[0].trimmed();
    const money::AdvanceKind& k = advanceOf(s, code);
    const QString who = s.tdm().currentOperator.name;
    if (action == QLatin1String("audit")) {
        s.require(k.kind.menuItem, QStringLiteral("btnSh"));
        refuseUnlessOk(money::auditAdvance(s.db(), code, who));
        c.say(QStringLiteral("单据审核成功。"));
    } else if (action == QLatin1String("cancel")) {
        s.require(k.kind.menuItem, QStringLiteral("btnNoSh"));
        refuseUnlessOk(money::cancelAdvance(s.db(), code, who));
        c.say(QStringLiteral("单据去审核成功。"));
    } else {
        s.require(k.kind.menuItem, QStringLiteral("btnDel"));
        refuseUnlessOk(money::deleteAdvance(s.db(), code, who));
        c.say(QStringLiteral("单据已删除。"));
    }
}

// ---- opening receivables and payables ----

const QStringList kOpeningFields{QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("dDate"), QStringLiteral("InMan"),
                                 QStringLiteral("UnitCode"), QStringLiteral("BillMoney"), QStringLiteral("InNote")};

// The braced list fills OpeningInput in declaration order, so the order of these expressions must
// follow its fields.
money::OpeningInput openingFrom(const InputRecord& r)
{
    return {r.text(QStringLiteral("BillCode")), billTypeField(r), dateField(r, QStringLiteral("dDate")), r.text(QStringLiteral("InMan")),
            r.text(QStringLiteral("UnitCode")), r.text(QStringLiteral("BillMoney")), r.text(QStringLiteral("InNote"))};
}

const money::OpeningKind& openingOf(Session& s, const QString& code)
{
    const auto row = money::openingRow(s.db(), code);
    if (!row) throw CliError(QStringLiteral("找不到期初账款：%1").arg(code), CliError::Refused);
    return money::openingKind(row->integer(QStringLiteral("BillType")));
}

void saveOpenings(CommandContext& c, bool adding)
{
    Session& s = c.session();
    const QByteArray input = c.args[0] == QLatin1String("-") ? c.stdinData() : QByteArray();
    QList<InputRecord> records = readRecords(c.args[0], &input);
    checkColumns(records, kOpeningFields);
    // As with advances, all rights and rule checks finish before the first save.
    for (const InputRecord& r : records) {
        const money::OpeningInput in = openingFrom(r);
        s.require(money::openingKind(in.BillType).kind.menuItem, adding ? QStringLiteral("btnAdd") : QStringLiteral("btnEdit"));
        if (RuleResult check = money::checkOpening(in, adding)) refuse(r, check);
    }
    // No transaction wraps this loop. When a later record is refused, the earlier ones stay stored
    // and their codes have already been printed.
    for (const InputRecord& r : records) {
        const money::MoneySave saved = money::saveOpening(s.tdm(), openingFrom(r), adding);
        if (saved.result) refuse(r, saved.result);
        c.say(saved.billCode);
    }
}

void createOpenings(CommandContext& c) { saveOpenings(c, true); }
void updateOpenings(CommandContext& c) { saveOpenings(c, false); }

void showOpening(CommandContext& c)
{
    Session& s = c.session();
    // openingOf throws when the code is unknown, which makes the dereference of the second lookup
    // below depend on it.
    s.require(openingOf(s, c.args[0]).kind.menuItem, QStringLiteral("btnView"));
    printRow(c, QStringLiteral("ZlInitMoney"), *money::openingRow(s.db(), c.args[0]));
}

void deleteOpening(CommandContext& c)
{
    Session& s = c.session();
    // Deletion is refused by the money layer, not here, when the opening may not be removed; the
    // rights check comes first.
    s.require(openingOf(s, c.args[0]).kind.menuItem, QStringLiteral("btnDel"));
    refuseUnlessOk(money::deleteOpening(s.db(), c.args[0], s.tdm().currentOperator.name));
    c.say(QStringLiteral("期初账款已删除。"));
}

// ---- bank accounts and partners ----

void listBanks(CommandContext& c)
{
    Session& s = c.session();
    // Listing and rebuilding both need the same mmBankView right.
    s.require(QStringLiteral("mmBankView"));
    printRows(c, {QStringLiteral("iID"), QStringLiteral("BankName"), QStringLiteral("BankCode"), QStringLiteral("BankMoney"),
                  QStringLiteral("BankInitMoney"), QStringLiteral("BMoney")},
              money::bankBalanceRows(s.db()),
              {QStringLiteral("BankMoney"), QStringLiteral("BankInitMoney"), QStringLiteral("BMoney")});
}

void rebuildBanks(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmBankView"));
    // The returned count is the number of accounts whose BankMoney changed, so 0 means the stored
    // balances already matched.
    const int changed = money::rebuildBankMoney(s.db(), s.tdm().currentOperator.name);
    c.say(QStringLiteral("更新余额成功：%1 个帐户的流动金额有变动。").arg(changed));
}

void bankLedger(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmBankDetail"));
    const QDate today = app::Clock::today();
    // The default period is the whole current month: from is day 1, and to is one month later
    // minus one day, so in a 30-day month it is day 30.
    QDate from(today.year(), today.month(), 1), to = from.addMonths(1).addDays(-1);
    // An unparsable --from or --to gives an invalid QDate, which the check below turns into a
    // Usage error. Nothing checks that from comes before to.
    if (c.isSet(fromOption)) from = QDate::fromString(c.value(fromOption), Qt::ISODate);
    if (c.isSet(toOption)) to = QDate::fromString(c.value(toOption), Qt::ISODate);
    if (!from.isValid() || !to.isValid()) throw CliError(QStringLiteral("日期应写作 yyyy-mm-dd"), CliError::Usage);
    bool ok = true;
    // When --account is absent, 0 is passed to bankLedgerRows; a non-numeric value clears ok and
    // is refused.
    const int account = c.isSet(accountOption) ? c.value(accountOption).toInt(&ok) : 0;
    if (!ok) throw CliError(QStringLiteral("--account 应为银行帐户 iID"), CliError::Usage);
    printRows(c, {QStringLiteral("BillCode"), QStringLiteral("dDate"), QStringLiteral("Kind"), QStringLiteral("BankID"), QStringLiteral("BankName"),
                  QStringLiteral("BankCode"), QStringLiteral("Note"), QStringLiteral("Amount")},
              money::bankLedgerRows(s.db(), from, to, account), {QStringLiteral("Amount")});
}

void listPartnerBalances(CommandContext& c)
{
    Session& s = c.session();
    s.require(QStringLiteral("mmYsSum"));
    const QStringList amounts{QStringLiteral("Receivable"), QStringLiteral("Payable"), QStringLiteral("YsMoney"), QStringLiteral("YfMoney")};
    // The columns are the partner code and name followed by the four amounts, and only the amounts
    // are read as money.
    printRows(c, QStringList{QStringLiteral("CusCode"), QStringLiteral("CusName")} + amounts, money::partnerBalances(s.db()), amounts);
}

} // namespace

// Each entry gives the group, the verb, the argument placeholder, the help text, the options and
// the handler. Commands with an empty placeholder take no positional argument.
QList<Command> moneyCommands()
{
    // The file commands read records from a path or "-", and the code commands take one stored
    // BillCode in args[0].
    const QString file = QStringLiteral("<file>"), code = QStringLiteral("<billcode>");
    return {
        {QStringLiteral("advance"), QStringLiteral("create"), file,
         QStringLiteral("从 JSON/CSV 记录开具预收款单（BillType 1）或预付款单（BillType 2）：BankID、yyMan、CusCode、yyMoney、yyNote、dDate；"
                        "编号在保存时取得并打印。--audit 保存后审核。"),
         {auditOption}, createAdvances},
        {QStringLiteral("advance"), QStringLiteral("update"), file, QStringLiteral("按 BillCode 修改未审核的预收预付款单。"), {}, updateAdvances},
        {QStringLiteral("advance"), QStringLiteral("show"), code, QStringLiteral("以 JSON 显示一张预收预付款单。"), {}, showAdvance},
        {QStringLiteral("advance"), QStringLiteral("audit"), code, QStringLiteral("审核预收预付款单：往来单位余额和银行帐户随之变动。"), {},
         [](CommandContext& c) { changeAdvance(c, QStringLiteral("audit")); }},
        {QStringLiteral("advance"), QStringLiteral("cancel"), code,
         QStringLiteral("去审预收预付款单；余额已被收付款单使用、去审后将小于零时拒绝。"), {},
         [](CommandContext& c) { changeAdvance(c, QStringLiteral("cancel")); }},
        {QStringLiteral("advance"), QStringLiteral("delete"), code, QStringLiteral("删除未审核的预收预付款单。"), {},
         [](CommandContext& c) { changeAdvance(c, QStringLiteral("delete")); }},
        {QStringLiteral("opening"), QStringLiteral("create"), file,
         QStringLiteral("录入期初应收款（BillType 1）或期初应付款（BillType 2）：UnitCode、InMan、BillMoney、InNote、dDate；每个往来单位只能有一笔。"),
         {}, createOpenings},
        {QStringLiteral("opening"), QStringLiteral("update"), file, QStringLiteral("按 BillCode 修改尚无收付款记录的期初账款。"), {}, updateOpenings},
        {QStringLiteral("opening"), QStringLiteral("show"), code, QStringLiteral("以 JSON 显示一笔期初账款。"), {}, showOpening},
        {QStringLiteral("opening"), QStringLiteral("delete"), code, QStringLiteral("删除尚无收付款记录的期初账款。"), {}, deleteOpening},
        {QStringLiteral("bank"), QStringLiteral("balances"), QString(),
         QStringLiteral("列出银行帐户的流动金额、期初金额和余额。需要“银行帐户余额查询”的权限。"), {formatOption()}, listBanks},
        {QStringLiteral("bank"), QStringLiteral("rebuild"), QString(),
         QStringLiteral("更新余额：按已审核的收支单据重写每个帐户的流动金额，打印有变动的帐户数。"), {}, rebuildBanks},
        {QStringLiteral("bank"), QStringLiteral("ledger"), QString(), QStringLiteral("银行帐户收支明细：一个期间（可选一个帐户）的已审核收支。"),
         {fromOption, toOption, accountOption, formatOption()}, bankLedger},
        {QStringLiteral("partners"), QStringLiteral("balances"), QString(),
         QStringLiteral("每个往来单位的未结应收（Receivable）、未结应付（Payable）和预收、预付款余额。"), {formatOption()},
         listPartnerBalances},
    };
}

} // namespace kv::cli
