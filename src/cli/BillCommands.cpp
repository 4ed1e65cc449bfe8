// korvelta-cli bill ...: bills through the program's own bill engine (the draft's checks,
// save, audit, cancel, delete, load and list of bills/), with the rights and messages of
// the bill windows. The engine writes the operation log.

#include "cli/BillInput.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "bills/BillPosting.h"
#include "bills/BillSearch.h"
#include "bills/BillStore.h"
#include "bills/BillMessages.h"
#include "db/schema/TableDef.h"

namespace kv::cli {

QCommandLineOption billKindOption();

namespace {

using bills::Outcome;

const QCommandLineOption auditOption(QStringLiteral("audit"), QStringLiteral("保存后立即审核（设置 SaveAndSh 为 1 时总是审核）。"));
const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("审核状态：all、audited、unaudited（默认 all）。"),
                                     QStringLiteral("state"), QStringLiteral("all"));
const QCommandLineOption listFromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd（默认本月第一天）。"), QStringLiteral("date"));
const QCommandLineOption listToOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd（默认本月最后一天）。"), QStringLiteral("date"));

QString opt(const QCommandLineOption& o) { return o.names().first(); }

const bills::BillKind& tradeKind(const QString& code)
{
    try {
        return bills::billKind(code);
    } catch (const std::invalid_argument&) {
        QStringList codes;
        for (const bills::BillKind& k : bills::billKinds()) codes << k.code;
        throw CliError(QStringLiteral("未知的单据类型：%1（可用：%2）").arg(code, codes.join(QStringLiteral("、"))), CliError::Usage);
    }
}

// The kind whose prefix the number carries ("JH.20261213-00001" is a CKJH).
const bills::BillKind& kindOfCode(const QString& billCode)
{
    if (const bills::BillKind* k = bills::kindOfNumber(billCode)) return *k;
    throw CliError(QStringLiteral("看不出单据 %1 的类型，请用 --kind 指定").arg(billCode), CliError::Usage);
}

const bills::BillKind& kindFor(CommandContext& c, const QString& billCode)
{
    return c.isSet(opt(billKindOption())) ? tradeKind(c.value(opt(billKindOption()))) : kindOfCode(billCode);
}

// A row as either engine returns it, in the names and types of the account-set schema
// (PostgreSQL folds names to lower case and returns NUMERIC as text); columns outside the
// table (YMoney, NoPay) keep what the query gave.
void putRow(const QString& table, const db::Row& row, QStringList* keys, QVariantMap* values)
{
    const db::schema::TableDef* def = db::schema::findTable(table);
    for (int i = 0; i < row.count(); ++i) {
        const db::schema::ColumnDef* column = def ? def->column(row.name(i)) : nullptr;
        const QString name = column ? column->name : row.name(i);
        QVariant v = row.value(i);
        if (column && !v.isNull()) v = bills::columnValue(table, name, v);
        else if (!column && !v.isNull()) v = QVariant::fromValue(Currency::fromVariant(v));
        if (keys) *keys << name;
        values->insert(name, v);
    }
}

// The bill as JSON: every header column, then its lines.
QByteArray billJson(const bills::BillKind& kind, const bills::StoredBill& bill)
{
    QStringList keys;
    QVariantMap values;
    putRow(kind.code, bill.header, &keys, &values);
    Table lines;
    for (const db::Row& line : bill.lines) {
        QVariantMap row;
        putRow(kind.lineTable, line, lines.columns.isEmpty() ? &lines.columns : nullptr, &row);
        lines.rows << row;
    }
    keys << QStringLiteral("lines");
    values.insert(QStringLiteral("lines"), QVariant::fromValue(lines));
    return jsonObject(keys, values);
}

// The list windows' messages for what a refused operation came to.
void refuseUnless(const bills::BillKind& kind, const QString& code, Outcome o, bills::BillAction action,
                  const bills::StockShortage* shortage = nullptr, const bills::BalanceRefusal* refusal = nullptr)
{
    if (o == Outcome::Done) return;
    if (o == Outcome::NotFound) throw CliError(QStringLiteral("找不到%1：%2").arg(kind.name, code), CliError::Refused);
    throw CliError(bills::refusalText(kind, action, o, code, shortage, refusal), CliError::Refused);
}

void createBills(CommandContext& c)
{
    Session& s = c.session();
    const QByteArray input = c.args[0] == QLatin1String("-") ? c.stdinData() : QByteArray();
    const QList<InputRecord> records = readRecords(c.args[0], &input);
    const bool audit = c.isSet(opt(auditOption)) || s.tdm().settings.saveAndAudit();

    // Every record is checked before anything is stored, so a bad record leaves no bill behind.
    struct Pending {
        const bills::BillKind* kind;
        bills::Bill bill;
    };
    // Every question the checks ask is answered by --yes, or refuses.
    QList<Pending> pending;
    BillLookups lookups;
    bills::BillDraft::PendingStock stream;
    for (const InputRecord& r : records) {
        QString kindCode = r.text(QStringLiteral("kind"));
        if (kindCode.isEmpty()) kindCode = c.value(opt(billKindOption()));
        if (kindCode.isEmpty()) throw CliError(QStringLiteral("%1：请给出单据类型（字段 kind 或 --kind）").arg(r.where()), CliError::Usage);
        const bills::BillKind& kind = tradeKind(kindCode);
        s.require(kind.menuItem, QStringLiteral("btnAdd"));
        if (audit) s.require(kind.menuItem, QStringLiteral("btnSh"));
        const bills::BillDraft draft = billFromRecord(s.tdm(), kind, r, &lookups);
        // Audited one after another, the bills before this one will have moved the stock it
        // is checked against.
        checkBill(draft, r, c.prompter.answerYes(), audit ? &stream : nullptr);
        if (audit) draft.addPostings(stream);
        pending << Pending{&kind, draft.toBill()};
    }

    // Each bill is saved, audited and logged in a transaction of its own, as the entry
    // window does: a long file never holds the stock rows for the whole run, and a failure
    // of the database half way keeps the bills before it, whose numbers are already printed.
    for (int i = 0; i < pending.size(); ++i) {
        const Pending& p = pending[i];
        try {
            db::Transaction tx = s.db().transaction();
            const bills::SaveResult saved = bills::saveNewBill(s.tdm(), *p.kind, p.bill);
            refuseUnless(*p.kind, saved.billCode, saved.outcome, bills::BillAction::Save, nullptr, &saved.refusal);
            if (audit) {
                bills::StockShortage shortage;
                bills::BalanceRefusal refusal;
                const Outcome o = bills::auditBill(s.db(), *p.kind, saved.billCode, s.tdm().currentOperator.name,
                                                   {s.tdm().settings.forbidNegativeStock(), &shortage, &refusal});
                refuseUnless(*p.kind, saved.billCode, o, bills::BillAction::Audit, &shortage, &refusal);
            }
            tx.commit();
            c.say(saved.billCode);
        } catch (const db::DbError& e) {
            throw CliError(QStringLiteral("%1：保存失败（之前的 %2 张单据已保存）：%3").arg(records[i].where()).arg(i).arg(e.message()));
        }
    }
}

void showBill(CommandContext& c)
{
    Session& s = c.session();
    const QString code = c.args[0].trimmed();
    const bills::BillKind& kind = kindFor(c, code);
    s.require(kind.menuItem, QStringLiteral("btnView"));
    const auto bill = bills::loadBill(s.db(), kind, code);
    if (!bill) refuseUnless(kind, code, Outcome::NotFound, bills::BillAction::Save);
    c.say(QString::fromUtf8(billJson(kind, *bill)));
}

// audit, cancel and delete: one stored bill, one rule, one log line.
void changeBill(CommandContext& c, const QString& action)
{
    Session& s = c.session();
    const QString code = c.args[0].trimmed();
    const bills::BillKind& kind = kindFor(c, code);
    const QString control = action == QLatin1String("audit")    ? QStringLiteral("btnSh")
                            : action == QLatin1String("cancel") ? QStringLiteral("btnNoSh")
                                                                : QStringLiteral("btnDel");
    s.require(kind.menuItem, control);
    const QString who = s.tdm().currentOperator.name;
    db::Transaction tx = s.db().transaction();
    Outcome o;
    QString done;
    bills::BillAction what;
    bills::StockShortage shortage;
    bills::BalanceRefusal refusal;
    const bills::PostingRules rules{s.tdm().settings.forbidNegativeStock(), &shortage, &refusal};
    if (action == QLatin1String("audit")) {
        o = bills::auditBill(s.db(), kind, code, who, rules);
        done = kind.texts.auditDone;
        what = bills::BillAction::Audit;
    } else if (action == QLatin1String("cancel")) {
        o = bills::cancelAudit(s.db(), kind, code, who, rules);
        done = kind.texts.cancelDone;
        what = bills::BillAction::Cancel;
    } else {
        o = bills::deleteBill(s.db(), kind, code, who);
        done = QStringLiteral("单据已删除。");
        what = bills::BillAction::Delete;
    }
    refuseUnless(kind, code, o, what, &shortage, &refusal);
    tx.commit();
    c.say(done);
}

void listBills(CommandContext& c)
{
    Session& s = c.session();
    const bills::BillKind& kind = tradeKind(c.args[0]);
    s.require(kind.menuItem);
    const bills::Period month = bills::monthOf(app::Clock::today());
    bills::TSearchObj f;
    f.FBeginDate = c.isSet(opt(listFromOption)) ? c.value(opt(listFromOption)) : app::dateText(month.begin);
    f.FEndDate = c.isSet(opt(listToOption)) ? c.value(opt(listToOption)) : app::dateText(month.end);
    const QString state = c.value(opt(stateOption));
    if (state == QLatin1String("audited")) f.FBs = bills::TBillState::bsComfir;
    else if (state == QLatin1String("unaudited")) f.FBs = bills::TBillState::bsCancel;
    else if (state != QLatin1String("all")) throw CliError(QStringLiteral("--state 只能是 all、audited 或 unaudited"), CliError::Usage);
    bills::BillListQuery q;
    try {
        q = bills::billListQuery(kind, f, s.db().dialect());
    } catch (const std::invalid_argument& e) {
        throw CliError(QString::fromUtf8(e.what()), CliError::Usage);
    }
    Table t;
    for (const db::Row& r : s.db().rows(q.sql(), q.params)) {
        QVariantMap row;
        putRow(kind.code, r, t.columns.isEmpty() ? &t.columns : nullptr, &row);
        t.rows << row;
    }
    writeTable(c.io.out, t, c.format());
}

} // namespace

const bills::BillKind& kindOfBill(CommandContext& c, const QString& billCode)
{
    return kindFor(c, billCode);
}

QList<Command> billCommands()
{
    const QString kindHelp = QStringLiteral("单据类型由单据编号的前缀得出，也可用 --kind 指定。");
    return {
        {QStringLiteral("bill"), QStringLiteral("create"), QStringLiteral("<file>"),
         QStringLiteral("从 JSON 文件（“-”为标准输入；一个对象、对象数组或连续的多个对象）开具单据：表头字段用列名，"
                        "lines 为明细数组（SpCode 及录入表格可填的列：SpQty、SpPrice、JK、SpNote；盘点单 SpPDQty），kind 为单据类型（八种商品单据）。先检查全部单据，"
                        "有一张不对就一张也不写；然后每张单据各在一个事务中保存（和审核），保存后即输出它的编号。"),
         {billKindOption(), auditOption}, createBills},
        {QStringLiteral("bill"), QStringLiteral("show"), QStringLiteral("<billcode>"),
         QStringLiteral("以 JSON 输出单据的表头和明细。") + kindHelp, {billKindOption()}, showBill},
        {QStringLiteral("bill"), QStringLiteral("audit"), QStringLiteral("<billcode>"), QStringLiteral("审核单据，过账到库存。") + kindHelp,
         {billKindOption()}, [](CommandContext& c) { changeBill(c, QStringLiteral("audit")); }},
        {QStringLiteral("bill"), QStringLiteral("cancel"), QStringLiteral("<billcode>"),
         QStringLiteral("取消单据的审核（去审），冲回库存；已有收付款的单据不能去审。") + kindHelp, {billKindOption()},
         [](CommandContext& c) { changeBill(c, QStringLiteral("cancel")); }},
        {QStringLiteral("bill"), QStringLiteral("delete"), QStringLiteral("<billcode>"), QStringLiteral("删除未审核的单据。") + kindHelp,
         {billKindOption()}, [](CommandContext& c) { changeBill(c, QStringLiteral("delete")); }},
        {QStringLiteral("bill"), QStringLiteral("list"), QStringLiteral("<kind>"),
         QStringLiteral("列出一段时间内某类单据的表头（默认本月）。"), {listFromOption, listToOption, stateOption, formatOption()},
         listBills},
    };
}

} // namespace kv::cli
