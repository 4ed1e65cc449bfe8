#include "masterdata/CodeChange.h"

#include "common/TextHelpers.h"
#include "db/schema/TableDef.h"
#include "masterdata/MasterFields.h"
#include "masterdata/RecordRules.h"

namespace kv::masterdata {

namespace {

// Names of the columns that hold a code of the kind, wherever they appear.
QStringList holderColumns(MasterKind kind)
{
    switch (kind) {
    case MasterKind::Goods: return {QStringLiteral("SpCode")};
    case MasterKind::Partner: return {QStringLiteral("UnitCode"), QStringLiteral("CusCode")};
    case MasterKind::Employee: return {QStringLiteral("EmpCode")};
    }
    return {};
}

// Bills keep goods and partner codes: the user is asked before they are rewritten.
bool rewritesBills(MasterKind kind) { return kind != MasterKind::Employee; }

} // namespace

QString codeChangedText(MasterKind kind)
{
    switch (kind) {
    case MasterKind::Goods: return QStringLiteral("编码更新成功。将关闭该窗口");
    case MasterKind::Partner: return QStringLiteral("编码更新成功，将关闭该窗口。");
    case MasterKind::Employee: return QStringLiteral("更新成功。将关闭该窗口。");
    }
    return {};
}

QList<CodeColumn> codeColumns(MasterKind kind)
{
    // Read from the table definitions, so a table that starts keeping the code is
    // rewritten with the others without a second list to remember.
    const MasterTable& m = masterTable(kind);
    QList<CodeColumn> out;
    for (const db::schema::TableDef& t : db::schema::accountSetTables()) {
        if (t.name == m.table) continue;
        for (const QString& c : holderColumns(kind))
            if (t.column(c)) out << CodeColumn{t.name, t.column(c)->name};
    }
    out << CodeColumn{m.table, m.codeColumn};
    return out;
}

namespace {

const QString kCodeTaken = QStringLiteral("系统已存在该编码，请输入另一个。");

bool codeTaken(db::Database& db, const MasterTable& m, const QString& code)
{
    return db.exists(QStringLiteral("SELECT %2 FROM %1 WHERE %2=:sCode").arg(m.table, m.codeColumn), {{QStringLiteral("sCode"), code}});
}

} // namespace

RuleResult rewriteCode(db::Database& db, MasterKind kind, const QString& oldCode, const QString& newCode)
{
    const MasterTable& m = masterTable(kind);
    db::Transaction t(db);
    // Another client may have taken the code or removed the record since the question.
    if (codeTaken(db, m, newCode)) return RuleResult::refuse(m.codeColumn, kCodeTaken);
    const db::Params params{{QStringLiteral("sNew"), newCode}, {QStringLiteral("sOld"), oldCode}};
    // The record's own row is taken first: a bill being saved holds the goods or partner it
    // names until it is stored, so the rename waits for it and then rewrites its lines as
    // well; a bill saved after the rename finds the old code gone.
    if (!db.isSqlite())
        db.exists(QStringLiteral("SELECT %2 FROM %1 WHERE %2=:sOld FOR UPDATE").arg(m.table, m.codeColumn), {{QStringLiteral("sOld"), oldCode}});
    int changed = 0;
    for (const CodeColumn& c : codeColumns(kind))
        changed = db.exec(QStringLiteral("UPDATE %1 SET %2=:sNew WHERE %2=:sOld").arg(c.table, c.column), params);
    // The record's own row comes last: it must have been there to be renamed.
    if (changed != 1) return RuleResult::refuse(m.codeColumn, QStringLiteral("该记录已被删除，请刷新后再试。"));
    t.commit();
    return RuleResult::ok();
}

RuleResult changeCode(db::Database& db, MasterKind kind, const QString& oldCode, const QString& newCode, const Answers& answers)
{
    const MasterTable& m = masterTable(kind);
    // Codes are kept trimmed everywhere else, so a typed space must not make a new one.
    const QString code = newCode.trimmed();
    if (code.isEmpty()) return RuleResult::refuse(m.codeColumn, {});
    const int width = columnWidth(m.table, m.codeColumn);
    if (code.size() > width) return RuleResult::refuse(m.codeColumn, QStringLiteral("编码不能超过%1个字符。").arg(width));
    if (hasControlCharacters(code)) return RuleResult::refuse(m.codeColumn, controlCharacterText(QStringLiteral("编码")));
    if (codeTaken(db, m, code)) return RuleResult::refuse(m.codeColumn, kCodeTaken);
    if (rewritesBills(kind) && !answers.contains(kAskRewriteBills))
        return RuleResult::ask(kAskRewriteBills, QStringLiteral("将对所有与该资料相关的信息更新，如果使用的是网络版，请其它客户端停止软件的操作\r\n"
                                                                "点击“是” 开始执行更新,点击”否“ 取消操作。"));
    return rewriteCode(db, kind, oldCode, code);
}

} // namespace kv::masterdata
