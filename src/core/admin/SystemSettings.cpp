/*
 * Saves what the administrator sets: the company row in ZlCompany, and the decimal formats and
 * system parameters in SysSet.ini through tdm.settings, plus single keys from the command line.
 * Each save checks its values first, writes them, then logs a line under the current operator's
 * name; a refusal returns before anything is written. Text values from the parameter tab and from
 * the command line both pass through textValueRefusal. saveCompany and saveSystemParameters also
 * refresh the copies Tdm holds after the write, so the running session sees the new values.
 */
#include "admin/SystemSettings.h"

#include "admin/CounterSettings.h"
#include "session/SysLog.h"
#include "common/TextHelpers.h"
#include "session/Tdm.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace kv::admin {

namespace {

// The order must follow companyColumns(), because saveCompany pairs values[i] with
// companyColumns()[i].
QStringList valuesOf(const CompanyRow& r)
{
    return {r.name.trimmed(), r.addr.trimmed(), r.man.trimmed(), r.phone.trimmed(), r.fax.trimmed(),
            r.email.trimmed(), r.yb.trimmed(), r.url.trimmed(), r.note.trimmed()};
}

// The empty field name ties this refusal to no control.
RuleResult writeFailed(const std::exception& e)
{
    return RuleResult::refuse(QString(), QStringLiteral("保存失败，错误信息：") + QString::fromUtf8(e.what()));
}

// The one check of a text value, whichever way it comes in. A line or paragraph separator
// ends a line for other readers of SysSet.ini, a control character for most; and a default
// that names nobody in this set would only fail later, at the first bill saved.
std::optional<RuleResult> textValueRefusal(Tdm& tdm, const QString& key, const QString& caption, const QString& value)
{
    if (hasControlCharacters(value)) return RuleResult::refuse(key, controlCharacterText(caption));
    // An empty value is accepted for every key, so DefaultEmp and DefaultCK can be cleared; the
    // name lookups run only on non-empty text.
    if (value.isEmpty()) return std::nullopt;
    // Keys are compared ignoring case, because setSetting passes the key as it was typed.
    if (key.compare(QLatin1String("DefaultEmp"), Qt::CaseInsensitive) == 0
        && !tdm.HaveValue(QStringLiteral("ZlEmployee"), QStringLiteral("EmpName"), value))
        return RuleResult::refuse(key, QStringLiteral("没有名为“%1”的职员，不能设为默认经手人。").arg(value));
    if (key.compare(QLatin1String("DefaultCK"), Qt::CaseInsensitive) == 0
        && !tdm.HaveValue(QStringLiteral("ZlCKInfo"), QStringLiteral("CKName"), value))
        return RuleResult::refuse(key, QStringLiteral("没有名为“%1”的仓库，不能设为默认仓库。").arg(value));
    return std::nullopt;
}

} // namespace

RuleResult saveCompany(Tdm& tdm, const CompanyRow& row)
{
    const QStringList values = valuesOf(row);
    // values[0] is already trimmed, so a name made only of spaces is refused as empty.
    if (values[0].isEmpty())
        return RuleResult::refuse(QStringLiteral("CompanyName"), QStringLiteral("企业名称不能为空，这里将作为所有报表的标题信息打印。"));
    db::Database& db = tdm.con();
    // Reading, deleting, reinserting and logging all run inside this transaction, which is
    // committed only at the end.
    db::Transaction t(db);
    // Every row is written back in its order with the first replaced, so the row saved
    // here stays the one start-up reads on both engines (an UPDATE moves a row to the end
    // of PostgreSQL's physical order).
    const QString columns = companyColumns().join(QStringLiteral(", "));
    // The old rows must be read before the DELETE so that the rows after the first can be written
    // back.
    const QList<db::Row> rows = db.rows(QStringLiteral("SELECT %1 FROM ZlCompany ORDER BY %2").arg(columns, companyRowOrder(db)));
    db.exec(QStringLiteral("DELETE FROM ZlCompany"));
    QStringList placeholders;
    for (int i = 0; i < companyColumns().size(); ++i) placeholders << QStringLiteral(":c%1").arg(i);
    const QString insert = QStringLiteral("INSERT INTO ZlCompany(%1) VALUES(%2)").arg(columns, placeholders.join(QStringLiteral(", ")));
    // With an empty table, one row is still inserted with the new values. With three rows, row 0
    // gets the new values and rows 1 and 2 are copied back unchanged; the old first row is
    // dropped.
    for (int r = 0; r < std::max<int>(1, rows.size()); ++r) {
        db::Params p;
        for (int i = 0; i < companyColumns().size(); ++i)
            p.insert(QStringLiteral("c%1").arg(i), r == 0 ? QVariant(values[i]) : rows[r].value(companyColumns()[i]));
        db.exec(insert, p);
    }
    writeSysLog(db, tdm.currentOperator.name, QStringLiteral("修改企业信息：") + values[0]);
    t.commit();
    // Tdm's copy changes only after the commit and takes six fields; yb, url and note are stored
    // but not copied here.
    tdm.company.name = values[0];
    tdm.company.addr = values[1];
    tdm.company.man = values[2];
    tdm.company.phone = values[3];
    tdm.company.fax = values[4];
    tdm.company.email = values[5];
    return RuleResult::ok();
}

// Places are clamped to 0-8: 2 gives "0.00", -1 gives "0.", and 12 gives eight zeros.
QString floatFormat(int places) { return QStringLiteral("0.") + QString(std::clamp(places, 0, 8), QLatin1Char('0')); }

int placesOf(const QString& format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    // Every character after the dot is counted, whatever it is; with no dot the result is 0.
    return dot < 0 ? 0 : int(format.size()) - dot - 1;
}

RuleResult saveFloatFormats(Tdm& tdm, int pricePlaces, int countPlaces, int moneyPlaces)
{
    // All three counts are checked before any write, so one bad count changes none of the formats.
    for (int p : {pricePlaces, countPlaces, moneyPlaces})
        if (p < 0 || p > 8) return RuleResult::refuse(QString(), QStringLiteral("小数位数只能是 0 到 8。"));
    const QString price = floatFormat(pricePlaces), count = floatFormat(countPlaces), money = floatFormat(moneyPlaces);
    try {
        // A single writeAll, so the three formats change together or not at all.
        tdm.settings.writeAll({{QStringLiteral("PriceSet"), price}, {QStringLiteral("CountSet"), count}, {QStringLiteral("MoneySet"), money}});
    } catch (const std::exception& e) {
        return writeFailed(e);
    }
    // The log line is written only after the file write succeeds.
    writeSysLog(tdm.con(), tdm.currentOperator.name, QStringLiteral("修改小数位数：单价%1 数量%2 金额%3").arg(pricePlaces).arg(countPlaces).arg(moneyPlaces));
    return RuleResult::ok();
}

const QList<SystemParameter>& systemParameters()
{
    // Built once; currentParameters and saveSystemParameters both walk this list, so a key not
    // listed here is neither shown nor saved by the tab.
    static const QList<SystemParameter> params{
        {QStringLiteral("OutIfTip"), QStringLiteral("退出系统时不显示提示信息框"), ParamKind::Box},
        {QStringLiteral("IfZeroStock"), QStringLiteral("不允许负库存"), ParamKind::Box},
        {QStringLiteral("NoOutStock"), QStringLiteral("当出库数量大于库存数量时给出信息提示"), ParamKind::Box},
        {QStringLiteral("StartWarning"), QStringLiteral("启动商品库存上下限警报"), ParamKind::Box},
        {QStringLiteral("IfLogin"), QStringLiteral("记住上次登陆的用户名"), ParamKind::Box},
        {QStringLiteral("AutoBackup"), QStringLiteral("退出系统时自动备份当前账套"), ParamKind::Box},
        {QStringLiteral("AutoDir"), QStringLiteral("自动备份目录："), ParamKind::Text},
        {QStringLiteral("ShowZero"), QStringLiteral("不显示库存数量为0的记录"), ParamKind::Box},
        {QStringLiteral("ShowBlue"), QStringLiteral("当库存数量大于库存上限时以蓝色字体显示"), ParamKind::Box},
        {QStringLiteral("ShowGreen"), QStringLiteral("当库存数量小于库存下限时以绿色字体显示"), ParamKind::Box},
        {QStringLiteral("FontSize"), QStringLiteral("设置表格中的字体为"), ParamKind::FontSize},
        {QStringLiteral("IfCosPrice"), QStringLiteral("入库时使用成本均价作为参考价格"), ParamKind::Box},
        {QStringLiteral("AutoSpCode"), QStringLiteral("商品资料自动编码"), ParamKind::Box},
        {QStringLiteral("AutoCusCode"), QStringLiteral("客户供应商自动编码"), ParamKind::Box},
        {QStringLiteral("AutoEmpCode"), QStringLiteral("职员档案自动编码"), ParamKind::Box},
        {QStringLiteral("IME"), QStringLiteral("设置输入法"), ParamKind::Text},
        {QStringLiteral("SavedPopPrint"), QStringLiteral("单据保存成功后弹出打印窗口"), ParamKind::Box},
        {QStringLiteral("SaveAndSh"), QStringLiteral("单据保存成功后自动执行审核过程"), ParamKind::Box},
        {QStringLiteral("SysTip"), QStringLiteral("显示系统提醒信息"), ParamKind::InvertedBox},
        {QStringLiteral("UseLastPrice"), QStringLiteral("开单时优先使用上次价格"), ParamKind::Box},
        {QStringLiteral("BelowCostRefuse"), QStringLiteral("售价低于成本价时不允许保存"), ParamKind::Box},
        {QStringLiteral("CountPromised"), QStringLiteral("销售出库缺货提示时计入其它订单占用"), ParamKind::Box},
        {QStringLiteral("SuggestBySales"), QStringLiteral("采购建议按近期销量计算"), ParamKind::Box},
        {QStringLiteral("SuggestDays"), QStringLiteral("统计最近天数"), ParamKind::Days},
    };
    return params;
}

int fontSizeFrom(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // "12" gives 12, while "30", "7" or "abc" give 8.
    return ok && v >= 8 && v <= 22 ? v : 8;
}

QMap<QString, QString> currentParameters(const Tdm& tdm)
{
    QMap<QString, QString> out;
    for (const SystemParameter& p : systemParameters()) {
        // Read for every key, but used only for Text.
        const QString stored = tdm.settings.str(p.key);
        switch (p.kind) {
        case ParamKind::Box:
            out.insert(p.key, tdm.settings.flag(p.key) ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ParamKind::InvertedBox:
            // Inverted: a stored 0 shows the box ticked; for SysTip, a stored 0 means reminders
            // are shown.
            out.insert(p.key, tdm.settings.integer(p.key) == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ParamKind::FontSize:
            // Shown from settings.fontSize() rather than from the stored text.
            out.insert(p.key, QString::number(tdm.settings.fontSize()));
            break;
        case ParamKind::Text:
            out.insert(p.key, stored);
            break;
        case ParamKind::Days:
            out.insert(p.key, QString::number(tdm.settings.integer(p.key)));
            break;
        }
    }
    return out;
}

RuleResult saveSystemParameters(Tdm& tdm, const QMap<QString, QString>& values)
{
    QList<std::pair<QString, QString>> writes;
    for (const SystemParameter& p : systemParameters()) {
        // A key missing from values reads as empty: a box stores "0", an inverted box "1", a font
        // size 8, and Days is refused.
        const QString v = values.value(p.key);
        QString stored;
        switch (p.kind) {
        case ParamKind::Box:
            // Anything but exactly "1" counts as unticked.
            stored = v == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case ParamKind::InvertedBox:
            stored = v == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
            break;
        case ParamKind::FontSize:
            stored = QString::number(fontSizeFrom(v));
            break;
        case ParamKind::Text:
            stored = v.trimmed();
            // The first refusal returns before writeAll, so no key of the tab is written.
            if (auto refusal = textValueRefusal(tdm, p.key, QStringLiteral("“%1”").arg(p.caption), stored)) return *refusal;
            break;
        case ParamKind::Days: {
            bool ok = false;
            const int days = v.trimmed().toInt(&ok);
            // " 30 " is trimmed and stored as "30"; "0", "366" and "abc" are refused.
            if (!ok || days < 1 || days > 365) return RuleResult::refuse(p.key, QStringLiteral("“%1”应为 1 到 365 之间的整数。").arg(p.caption));
            stored = QString::number(days);
            break;
        }
        }
        writes.append({p.key, stored});
    }
    try {
        // Every key goes in one writeAll.
        tdm.settings.writeAll(writes);
    } catch (const std::exception& e) {
        return writeFailed(e);
    }
    // The input method is read back after the write so the session uses the new one.
    tdm.ime = tdm.settings.inputMethod();
    writeSysLog(tdm.con(), tdm.currentOperator.name, QStringLiteral("修改系统参数"));
    return RuleResult::ok();
}

RuleResult setSetting(Tdm& tdm, const QString& key, const QString& value)
{
    // The checks run in order (unknown key, password key, text, counter, integer, FloatSet
    // format), and the first refusal wins.
    if (!tdm.settings.isKnownKey(key)) return RuleResult::refuse(QStringLiteral("key"), QStringLiteral("没有这个设置项：%1").arg(key));
    if (app::Settings::isSecretKey(key))
        return RuleResult::refuse(QStringLiteral("key"), QStringLiteral("密码类设置保存在用户自己的凭据文件中，不能在这里修改：%1").arg(key));
    const QString v = value.trimmed();
    if (auto refusal = textValueRefusal(tdm, key, QStringLiteral("设置值"), v)) return *refusal;
    if (auto refusal = counterValueRefusal(tdm, key, v)) return *refusal;
    if (app::Settings::isIntegerKey(key)) {
        bool ok = false;
        const int n = v.toInt(&ok);
        // The message shows the value as typed, before trimming.
        if (!ok) return RuleResult::refuse(key, QStringLiteral("%1 应为整数：%2").arg(key, value));
        if (key.compare(QLatin1String("FontSize"), Qt::CaseInsensitive) == 0 && (n < 8 || n > 22))
            return RuleResult::refuse(key, QStringLiteral("FontSize 只能是 8 到 22。"));
    }
    // "0." and "0.00000000" pass; "0", "0.000000000" (nine zeros) and "0.0#" are refused.
    if (tdm.settings.sectionOf(key) == QLatin1String("FloatSet")
        && !QRegularExpression(QStringLiteral("^0\\.0{0,8}$")).match(v).hasMatch())
        return RuleResult::refuse(key, QStringLiteral("%1 应写作 0. 后跟 0 到 8 个 0，例如 0.00。").arg(key));
    try {
        tdm.settings.writeAll({{key, v}});
    } catch (const std::exception& e) {
        return writeFailed(e);
    }
    // The value is logged trimmed, as it was stored.
    writeSysLog(tdm.con(), tdm.currentOperator.name, QStringLiteral("修改设置 %1=%2").arg(key, v));
    return RuleResult::ok();
}

QList<std::pair<QString, QString>> listSettings(const Tdm& tdm)
{
    QList<std::pair<QString, QString>> out;
    for (const QString& key : app::Settings::keyNames()) {
        QString v = tdm.settings.str(key);
        // A password key shows the mask only when set; an unset one stays empty, so the listing
        // still tells set from unset.
        if (app::Settings::isSecretKey(key) && !v.isEmpty()) v = QStringLiteral("******");
        out.append({key, v});
    }
    return out;
}

} // namespace kv::admin
