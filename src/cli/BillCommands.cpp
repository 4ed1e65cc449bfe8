// korvelta-cli bill ...: bills through the program's own bill rules (save, audit, cancel,
// delete, load and list of trade/), with the rights and messages of the bill windows.

#include "cli/BillInput.h"
#include "cli/BillKindInfo.h"
#include "cli/CliError.h"
#include "cli/Command.h"
#include "trade/BillPosting.h"
#include "trade/BillSearch.h"
#include "trade/BillStore.h"
#include "trade/TradeTexts.h"
#include "db/schema/TableDef.h"

namespace kv::cli {

QCommandLineOption billKindOption();

namespace {

using trade::Outcome;

const QCommandLineOption auditOption(QStringLiteral("audit"), QStringLiteral("保存后立即审核（设置 SaveAndSh 为 1 时总是审核）。"));
const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("审核状态：all、audited、unaudited（默认 all）。"),
                                     QStringLiteral("state"), QStringLiteral("all"));
const QCommandLineOption listFromOption(QStringLiteral("from"), QStringLiteral("开始日期 yyyy-mm-dd（默认本月第一天）。"), QStringLiteral("date"));
const QCommandLineOption listToOption(QStringLiteral("to"), QStringLiteral("结束日期 yyyy-mm-dd（默认本月最后一天）。"), QStringLiteral("date"));

QString opt(const QCommandLineOption& o) { return o.names().first(); }

const trade::BillKind& tradeKind(const QString& code)
{
    try {
        return trade::billKind(code);
    } catch (const std::invalid_argument&) {
        billKindInfo(code); // names the kinds
        throw;
    }
}

// The kind whose prefix the number carries ("JH.20261213-00001" is a CKJH).
const trade::BillKind& kindOfCode(const QString& billCode)
{
    for (const trade::BillKind& k : trade::billKinds())
        if (billCode.trimmed().startsWith(k.prefix, Qt::CaseInsensitive)) return k;
    throw CliError(QStringLiteral("看不出单据 %1 的类型，请用 --kind 指定").arg(billCode), CliError::Usage);
}

const trade::BillKind& kindFor(CommandContext& c, const QString& billCode)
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
        if (column && !v.isNull()) v = trade::columnValue(table, name, v);
        else if (!column && !v.isNull()) v = QVariant::fromValue(Currency::fromVariant(v));
        if (keys) *keys << name;
        values->insert(name, v);
    }
}

// The bill as JSON: every header column, then its lines.
QByteArray billJson(const trade::BillKind& kind, const trade::StoredBill& bill)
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
QString outcomeText(const trade::BillKind& kind, const QString& code, Outcome o, const QString& action)
{
    const trade::TradeTexts& t = trade::tradeTexts(kind.code);
    switch (o) {
    case Outcome::NotFound: return QStringLiteral("找不到%1：%2").arg(kind.name, code);
    case Outcome::Audited: return action == QLatin1String("delete") ? t.deleteAudited : t.alreadyAudited;
    case Outcome::NotAudited: return t.notAudited;
    case Outcome::Settled: return t.cancelRefused;
    case Outcome::Done: break;
    }
    return {};
}

void refuseUnless(const trade::BillKind& kind, const QString& code, Outcome o, const QString& action)
{
    if (o != Outcome::Done) throw CliError(outcomeText(kind, code, o, action), CliError::Refused);
}

// The out-of-stock question of purchase returns and sales-out, as CheckInput asks it.
void askOutOfStock(Session& s, const trade::BillKind& kind, const trade::Bill& bill, const InputRecord& r)
{
    if (s.tdm().settings.integer(QStringLiteral("NoOutStock")) != 1 || !trade::tradeTexts(kind.code).askOutOfStock) return;
    for (const QString& code : trade::linesShortOfStock(s.tdm(), kind, bill.header.value(QStringLiteral("CKid")).toInt(), bill.lines)) {
        const QString question = QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？").arg(code);
        if (!AskYesNo(question)) throw CliError(QStringLiteral("%1：%2（加 --yes 回答“是”）").arg(r.where(), question), CliError::Refused);
    }
}

void createBills(CommandContext& c)
{
    Session& s = c.session();
    const QByteArray input = c.args[0] == QLatin1String("-") ? c.stdinData() : QByteArray();
    const QList<InputRecord> records = readRecords(c.args[0], &input);
    const bool audit = c.isSet(opt(auditOption)) || s.tdm().settings.integer(QStringLiteral("SaveAndSh")) == 1;

    // Every record is checked before anything is stored, so a bad record leaves no bill behind.
    struct Pending {
        const trade::BillKind* kind;
        trade::Bill bill;
    };
    QList<Pending> pending;
    BillLookups lookups;
    for (const InputRecord& r : records) {
        QString kindCode = r.text(QStringLiteral("kind"));
        if (kindCode.isEmpty()) kindCode = c.value(opt(billKindOption()));
        if (kindCode.isEmpty()) throw CliError(QStringLiteral("%1：请给出单据类型（字段 kind 或 --kind）").arg(r.where()), CliError::Usage);
        const trade::BillKind& kind = tradeKind(kindCode);
        const BillKindInfo& info = billKindInfo(kind.code);
        s.require(info.menuItem, QStringLiteral("btnAdd"));
        if (audit) s.require(info.menuItem, QStringLiteral("btnSh"));
        trade::Bill bill = billFromRecord(s.tdm(), kind, r, &lookups);
        askOutOfStock(s, kind, bill, r);
        pending << Pending{&kind, std::move(bill)};
    }

    // Each bill is saved, audited and logged in a transaction of its own, as the entry
    // window does: a long file never holds the stock rows for the whole run, and a failure
    // of the database half way keeps the bills before it, whose numbers are already printed.
    for (int i = 0; i < pending.size(); ++i) {
        const Pending& p = pending[i];
        try {
            db::Transaction tx = s.db().transaction();
            const trade::SaveResult saved = trade::saveNewBill(s.tdm(), *p.kind, p.bill);
            refuseUnless(*p.kind, saved.billCode, saved.outcome, QStringLiteral("save"));
            QString note = QStringLiteral("新增%1 %2").arg(p.kind->name, saved.billCode);
            if (audit) {
                refuseUnless(*p.kind, saved.billCode,
                             trade::auditBill(s.db(), *p.kind, saved.billCode, s.tdm().currentOperator.name), QStringLiteral("audit"));
                note += QStringLiteral(" 并审核");
            }
            s.log(note);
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
    const trade::BillKind& kind = kindFor(c, code);
    s.require(billKindInfo(kind.code).menuItem, QStringLiteral("btnView"));
    const auto bill = trade::loadBill(s.db(), kind, code);
    if (!bill) refuseUnless(kind, code, Outcome::NotFound, {});
    c.say(QString::fromUtf8(billJson(kind, *bill)));
}

// audit, cancel and delete: one stored bill, one rule, one log line.
void changeBill(CommandContext& c, const QString& action)
{
    Session& s = c.session();
    const QString code = c.args[0].trimmed();
    const trade::BillKind& kind = kindFor(c, code);
    const QString control = action == QLatin1String("audit")    ? QStringLiteral("btnSh")
                            : action == QLatin1String("cancel") ? QStringLiteral("btnNoSh")
                                                                : QStringLiteral("btnDel");
    s.require(billKindInfo(kind.code).menuItem, control);
    const QString who = s.tdm().currentOperator.name;
    db::Transaction tx = s.db().transaction();
    Outcome o;
    QString done;
    if (action == QLatin1String("audit")) {
        o = trade::auditBill(s.db(), kind, code, who);
        done = QStringLiteral("单据审核成功。");
    } else if (action == QLatin1String("cancel")) {
        o = trade::cancelAudit(s.db(), kind, code, who);
        done = QStringLiteral("单据去审成功。");
    } else {
        o = trade::deleteBill(s.db(), kind, code);
        done = QStringLiteral("单据已删除。");
    }
    refuseUnless(kind, code, o, action);
    const QString verb = action == QLatin1String("audit") ? QStringLiteral("审核") : action == QLatin1String("cancel") ? QStringLiteral("去审")
                                                                                                                       : QStringLiteral("删除");
    s.log(QStringLiteral("%1%2 %3").arg(verb, kind.name, code));
    tx.commit();
    c.say(done);
}

void listBills(CommandContext& c)
{
    Session& s = c.session();
    const trade::BillKind& kind = tradeKind(c.args[0]);
    s.require(billKindInfo(kind.code).menuItem);
    const trade::Period month = trade::monthOf(app::Clock::today());
    trade::TSearchObj f;
    f.FBeginDate = c.isSet(opt(listFromOption)) ? c.value(opt(listFromOption)) : app::dateText(month.begin);
    f.FEndDate = c.isSet(opt(listToOption)) ? c.value(opt(listToOption)) : app::dateText(month.end);
    const QString state = c.value(opt(stateOption));
    if (state == QLatin1String("audited")) f.FBs = trade::TBillState::bsComfir;
    else if (state == QLatin1String("unaudited")) f.FBs = trade::TBillState::bsCancel;
    else if (state != QLatin1String("all")) throw CliError(QStringLiteral("--state 只能是 all、audited 或 unaudited"), CliError::Usage);
    trade::BillListQuery q;
    try {
        q = trade::billListQuery(kind, f, s.db().dialect());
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

const BillKindInfo& kindOfBill(CommandContext& c, const QString& billCode)
{
    return billKindInfo(kindFor(c, billCode).code);
}

QList<Command> billCommands()
{
    const QString kindHelp = QStringLiteral("单据类型由单据编号的前缀得出，也可用 --kind 指定。");
    return {
        {QStringLiteral("bill"), QStringLiteral("create"), QStringLiteral("<file>"),
         QStringLiteral("从 JSON 文件（“-”为标准输入；一个对象、对象数组或连续的多个对象）开具单据：表头字段用列名，"
                        "lines 为明细数组（SpCode、SpQty、SpPrice、JK、SpNote），kind 为单据类型。先检查全部单据，"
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
