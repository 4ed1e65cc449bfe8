/*
 * Validates and saves the cash-counter settings. saveCounterSettings turns a CounterSetup into
 * key/value strings and runs each one through counterValueRefusal, which looks up customers,
 * warehouses and accounts in the open account set. The values are written together only when none
 * is refused, and the change is then logged. Keys are matched without regard to case, so values
 * typed by hand under any spelling are held to the same rules.
 */
#include "admin/CounterSettings.h"

#include "bills/counter/ScaleCode.h"
#include "session/SysLog.h"
#include "session/Tdm.h"

#include <QRegularExpression>

namespace kv::admin {

namespace {

bool exists(db::Database& db, const QString& sql, const QVariant& value)
{
    return db.exists(sql, {{QStringLiteral("v"), value}});
}

// A device file, or a host name or address with an optional port.
bool isPrinterAddress(const QString& printer)
{
    // An empty address passes, which leaves the printer unset.
    if (printer.isEmpty()) return true;
    static const QRegularExpression device(QStringLiteral("^/dev/[A-Za-z0-9_./-]+$"));
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9_.-]+(:[0-9]{1,5})?$"));
    // Device paths must lie under /dev/ and use a narrow character set; '..' is refused so the
    // path cannot climb out of /dev.
    if (printer.startsWith(QLatin1Char('/'))) return device.match(printer).hasMatch() && !printer.contains(QStringLiteral(".."));
    if (!host.match(printer).hasMatch()) return false;
    const int colon = printer.indexOf(QLatin1Char(':'));
    // The regex allows up to five port digits, and this check narrows them to 1–65535, so "host:0"
    // and "host:70000" fail. A host without a colon passes.
    return colon < 0 || (printer.mid(colon + 1).toInt() > 0 && printer.mid(colon + 1).toInt() <= 65535);
}

} // namespace

std::optional<RuleResult> counterValueRefusal(Tdm& tdm, const QString& key, const QString& value)
{
    db::Database& db = tdm.con();
    const auto is = [&](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("CounterCustomer")) {
        if (!value.isEmpty() && !exists(db, QStringLiteral("SELECT 1 FROM ZlCustom WHERE CusCode = :v"), value))
            return RuleResult::refuse(QStringLiteral("CounterCustomer"), QStringLiteral("没有编码为“%1”的往来单位。").arg(value));
    } else if (is("CounterCK")) {
        // The value goes through toInt, so 0 or non-numeric text counts as unset and is never
        // looked up.
        if (value.toInt() != 0 && !exists(db, QStringLiteral("SELECT 1 FROM ZlCKInfo WHERE ID = :v"), value.toInt()))
            return RuleResult::refuse(QStringLiteral("CounterCK"), QStringLiteral("所选的仓库不存在。"));
    } else if (is("CounterPaper")) {
        // Compared as exact strings, so " 80" or "80.0" is refused.
        if (value != QLatin1String("58") && value != QLatin1String("80"))
            return RuleResult::refuse(QStringLiteral("CounterPaper"), QStringLiteral("小票纸宽只能是 58 或 80 毫米。"));
    } else if (is("CounterPrinter")) {
        if (!isPrinterAddress(value))
            return RuleResult::refuse(QStringLiteral("CounterPrinter"),
                                      QStringLiteral("小票打印机应填写“地址:端口”（如 192.168.1.50:9100）或设备文件（如 /dev/usb/lp0）。"));
    } else if (is("ScaleLayout")) {
        if (!bills::isScaleLayout(value))
            return RuleResult::refuse(QStringLiteral("ScaleLayout"),
                                      QStringLiteral("电子秤条码格式应为 10 个字母：C 商品编码，W 重量（克），P 金额（分），X 忽略，"
                                                     "且重量和金额只能有一种。"));
    } else if (is("CounterShop")) {
        for (const QChar c : value)
            if (c.category() == QChar::Other_Control)
                return RuleResult::refuse(QStringLiteral("CounterShop"), QStringLiteral("店名中不能有控制字符。"));
    } else {
        // Any other key is compared with each payment method's bank key. A key that matches none
        // of them, or holds 0, gets nullopt.
        for (bills::PayMethod m : bills::kPayMethods)
            if (is(bills::CounterSetup::bankKey(m).toLatin1().constData()) && value.toInt() != 0
                && !exists(db, QStringLiteral("SELECT 1 FROM ZlBank WHERE iID = :v"), value.toInt()))
                return RuleResult::refuse(bills::CounterSetup::bankKey(m),
                                          QStringLiteral("“%1”所选的帐户不存在。").arg(bills::payMethodName(m)));
    }
    return std::nullopt;
}

RuleResult saveCounterSettings(Tdm& tdm, const bills::CounterSetup& s)
{
    QList<std::pair<QString, QString>> writes{{QStringLiteral("CounterCustomer"), s.customer},
                                              {QStringLiteral("CounterCK"), QString::number(s.warehouse)}};
    // One bank key per payment method, in kPayMethods order, each holding the account ID as text.
    for (bills::PayMethod m : bills::kPayMethods) writes.append({bills::CounterSetup::bankKey(m), QString::number(s.bankOf(m))});
    writes << std::pair{QStringLiteral("CounterPaper"), QString::number(s.paperMm)} << std::pair{QStringLiteral("CounterPrinter"), s.printer}
           << std::pair{QStringLiteral("ScaleLayout"), s.scaleLayout} << std::pair{QStringLiteral("CounterShop"), s.shopName}
           << std::pair{QStringLiteral("CounterDrawer"), s.drawer ? QStringLiteral("1") : QStringLiteral("0")};
    // Every value is checked before anything is written, so a refusal leaves SysSet.ini as it was.
    for (const auto& [key, value] : writes)
        if (auto refusal = counterValueRefusal(tdm, key, value)) return *refusal;
    try {
        // The whole list goes to writeAll in one call; a thrown error becomes a refusal with no
        // field name.
        tdm.settings.writeAll(writes);
    } catch (const std::exception& e) {
        return RuleResult::refuse({}, QStringLiteral("保存失败，错误信息：") + QString::fromUtf8(e.what()));
    }
    // Logged only after a successful write, under the current operator's name.
    writeSysLog(tdm.con(), tdm.currentOperator.name, QStringLiteral("修改收银台设置"));
    return RuleResult::ok();
}

} // namespace kv::admin
