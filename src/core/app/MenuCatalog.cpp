/*
 * Builds the main menu once as a flat list in menu order and derives the rights catalogue from it.
 * head sets the heading that each following item and separator records as its parent, and item
 * marks every entry outside alwaysAllowed as guarded. controlsByItem adds the buttons inside a
 * window that carry rights of their own. funModuleRows walks the menu in order and numbers
 * headings, items and controls as it meets them, so row keys depend on the order of the head and
 * item calls. The lookups go through menuItemForRightsKey, so a window's own rights key finds its
 * item.
 */
#include "app/MenuCatalog.h"

#include <QHash>

namespace kv::admin {

namespace {

// Items every operator keeps whatever the rights: leaving, locking, their own password
// and the help. Guarding them would lock a new operator out of the exit and the lock.
bool alwaysAllowed(const QString& name)
{
    // Built on the first call; N19 is a heading, which head marks unguarded whatever this list
    // says.
    static const QStringList names = {
        QStringLiteral("mmModWen"), QStringLiteral("mmModPas"), QStringLiteral("mmClose"),
        QStringLiteral("N9"),       QStringLiteral("mmLock"),   QStringLiteral("mmOut"),
        QStringLiteral("N40"),      QStringLiteral("N24"),      QStringLiteral("QQQQ1"),
        QStringLiteral("N26"),      QStringLiteral("N65"),      QStringLiteral("N19"),
    };
    return names.contains(name, Qt::CaseInsensitive);
}

// Inserting, removing or moving an item here shifts the ZlFunModule key of every later row that
// funModuleRows makes, since keys are counted in this order.
QList<MenuEntry> buildMenu()
{
    QList<MenuEntry> out;
    QString heading;
    // Every entry made after a head call takes that heading's name as parent until the next head;
    // headings are never guarded.
    auto head = [&](const char* name, const char* caption, bool hidden = false) {
        heading = QString::fromUtf8(name);
        MenuEntry e;
        e.name = heading;
        e.caption = QString::fromUtf8(caption);
        e.hidden = hidden;
        e.guarded = false;
        out.append(e);
    };
    auto item = [&](const char* name, const char* caption, bool hidden = false) {
        MenuEntry e;
        e.name = QString::fromUtf8(name);
        e.caption = QString::fromUtf8(caption);
        e.parent = heading;
        e.hidden = hidden;
        e.guarded = !alwaysAllowed(e.name);
        out.append(e);
    };
    // Separators keep an empty name, and findMenuEntry and funModuleRows skip them.
    auto separator = [&]() {
        MenuEntry e;
        e.parent = heading;
        e.separator = true;
        out.append(e);
    };
    // Hidden items are still guarded and so still get rights rows, e.g. mmLog.
    const bool hidden = true;

    head("mmSystem", "系统管理");
    item("mmSysSet", "系统全局参数设置");
    item("mmNetConn", "服务器连接设置");
    separator();
    item("mmOperMan", "系统操作员管理");
    item("mmModWen", "修改密码提示问题");
    item("mmModPas", "修改我的登陆密码");
    separator();
    item("mmBackup", "备份当前账套数据");
    item("mmRest", "恢复旧的账套数据");
    item("mmReBuildData", "压缩整理当前账套");
    separator();
    item("mmSQL", "SQL脚本维护工具");
    item("mmLog", "系统操作日志跟踪", hidden);
    item("mmClean", "系统状态初始化管理");
    separator();
    item("mmClose", "关闭打开的所有页面");
    item("N9", "重启软件");
    item("mmLock", "锁定系统");
    item("mmOut", "退出系统");

    head("mmBaseInfo", "基础资料");
    item("mmCustomClass", "客户供应商分类");
    item("mmCustom", "客户供应商管理");
    separator();
    item("mmEmpClass", "职员分类管理");
    item("mmEmp", "公司职员管理");
    separator();
    item("mmSpClass", "商品分类管理");
    item("mmPinPai", "商品品牌管理");
    item("mmkg", "商品规格管理");
    item("mmDW", "计量单位管理");
    item("mmColor", "商品颜色管理");
    item("mmSpInfo", "商品资料管理");
    item("mmAgreedPrice", "客户协议价管理");
    separator();
    item("mmCkInfo", "存货仓库管理");
    item("mmFeeClass", "费用项目分类");
    item("mmBank", "银行帐户管理");
    item("mmMoneyType", "结算方式管理");

    head("mmTrade", "进销管理");
    item("mmCKJH", "采购入库单管理");
    item("mmCKTH", "采购退货单管理");
    separator();
    item("mmSXCH", "销售出库单管理");
    item("mmSXTH", "销售退货单管理");
    separator();
    item("mmXSDD", "销售订单管理");
    item("mmCGDD", "采购订单管理");
    item("mmSuggest", "采购建议");
    item("mmOpenOrders", "未完成订单查询");
    item("mmOrderFulfil", "订单执行情况");
    item("mmCounter", "收银台");

    head("mmWarehouse", "仓库管理");
    item("mmInOutType", "出入库类型设置");
    separator();
    item("mmRKDJ", "其它入库单管理");
    item("mmCKDJ", "其它出库单管理");
    item("mmCKDB", "仓库调拨单管理");
    item("mmKCPD", "仓库盘点单管理");
    separator();
    item("mmViewStock", "查看商品库存表");
    item("mmInOutDetail", "商品库存明细表");
    item("N21", "商品进出存汇总表");

    head("mmFinance", "财务管理");
    item("mmYsMoney", "应收账款期初管理");
    item("mmYfMoney", "应付账款期初管理");
    separator();
    item("mmSRDJ", "日常收入单据管理");
    item("mmZCDJ", "日常支出单据管理");
    separator();
    item("mmYs", "预收款单据管理");
    item("mmYf", "预付款单据管理");
    item("mmSXSK", "销售收款单据管理");
    item("mmCKFK", "采购付款单据管理");
    separator();
    item("mmYsSum", "应收客户账款总帐");
    item("mmYfSum", "应付供应商账款总帐");
    item("mmYSCount", "应收客户账款对账单");
    item("mmYfCount", "应付供应商账款对账单");
    item("mmYsAge", "应收账款账龄分析");
    item("mmYfAge", "应付账款账龄分析");
    separator();
    item("mmBankDetail", "银行帐户收支明细");
    item("mmBankView", "银行帐户余额查询");

    head("mmDetailReport", "明细报表");
    item("mmCKJHDetail", "采购入库明细报表");
    item("mmCKTHDetail", "采购退货明细报表");
    item("mmSXCHDetail", "销售出库明细报表");
    item("mmSXTHDetail", "销售退货明细报表");
    separator();
    item("mmSPRKDetail", "其它入库明细报表");
    item("mmSPCKDetail", "其它出库明细报表");
    item("mmKCPDDetail", "库存盘点明细报表");
    item("mmCKDBDetail", "仓库调拨明细报表");
    separator();
    item("mmSRDJDetail", "日常收入明细报表");
    item("mmZCDJDetail", "日常支出明细报表");
    item("mmSKDetail", "销售收款明细报表");
    item("mmFKDetail", "采购付款明细报表");

    head("mmCountReport", "统计报表");
    item("mmDaySaleReport", "每日销售状况报表");
    item("mmMonthSaleReport", "月度销售状况报表");
    item("mmYearSaleReport", "年终销售状况报表");
    item("mmCustomSaleReport", "客户销售排行榜");
    separator();
    item("mmSpSaleLR", "按商品统计利润表");
    item("mmCusSaleLR", "按客户统计利润表");
    item("mmEmpSaleLR", "按职员统计利润表");
    separator();
    item("mmCKJHCount", "采购入库统计报表");
    item("mmCKTHCount", "采购退货统计报表");
    item("mmSXCHCount", "销售出库统计报表");
    item("mmSXTHCount", "销售退货统计报表");
    item("mmSPRKCount", "其它入库统计报表");
    item("mmSPCKCOUNT", "其它出库统计报表");
    item("mmSKDJCount", "销售收款统计报表");
    item("mmFKDJCount", "采购付款统计报表");

    head("mmHelp", "系统帮助");
    item("N40", "操作手册");
    separator();
    item("N3", "一键升级到网络版", hidden);
    item("N4", "一键转换到单机版", hidden);
    separator();
    item("N24", "Korvelta官方网站");
    item("QQQQ1", "在线QQ咨询(本机需装QQ软件)");
    item("N26", "发送电子邮件【推荐】");
    item("mmUpdate", "在线更新", hidden);
    separator();
    item("N65", "关于...");

    // A hidden heading with no items; funModuleRows writes no row for it, because a heading's row
    // appears only with its first guarded item.
    head("N19", "问题反馈", hidden);
    return out;
}

using Controls = QList<GuardedControl>;

GuardedControl control(const char* name, const char* caption)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption)};
}

// Master lists: the tool bar of the list base; goods, partners and employees show the
// base's print button as "导入".
Controls masterList(bool withImport)
{
    Controls c = {control("btnAdd", "新增"), control("btnMod", "修改"), control("btnDel", "删除"),
                  control("btnExcel", "导出")};
    // For goods, partners and employees the base's print button is listed as 导入; the other master
    // lists give it no row.
    if (withImport) c.append(control("btnPrint", "导入"));
    return c;
}

// Bill lists and their entry windows share one set of rows: the entry window's "开单",
// "审核" and "打印" carry the same names as the list's buttons.
Controls billList()
{
    // These eight rows appear, in this order, under each bill item in the rights tree.
    return {control("btnAdd", "新开单"), control("btnMod", "修改"),  control("btnDel", "删除"),
            control("btnView", "查看"),  control("btnExcel", "导出"), control("btnPrint", "打印"),
            control("btnSh", "审核"),    control("btnNoSh", "去审")};
}

const QHash<QString, Controls>& controlsByItem()
{
    // Built on the first call and kept for the run; keys are stored lowercased so that
    // guardedControls can look up any spelling.
    static const QHash<QString, Controls> map = [] {
        QHash<QString, Controls> m;
        auto put = [&](const char* item, const Controls& c) { m.insert(QString::fromUtf8(item).toLower(), c); };
        put("mmSpInfo", masterList(true));
        put("mmCustom", masterList(true));
        put("mmEmp", masterList(true));
        put("mmCkInfo", masterList(false));
        put("mmFeeClass", masterList(false));
        put("mmBank", masterList(false));
        put("mmBankView", {control("btnExcel", "导出"), control("btnUpdate", "更新余额")});
        put("mmViewStock", {control("btnDel", "删除"), control("btnCountStock", "核算库存"),
                            control("btnCountCos", "核算成本"), control("btnExcel", "导出"),
                            control("btnPrint", "打印")});
        // mmSXCH gets the plain bill list here and is then replaced by the put below, since
        // QHash::insert overwrites an existing key; its final list has ten controls.
        for (const char* bill : {"mmCKJH", "mmCKTH", "mmSXCH", "mmSXTH", "mmRKDJ", "mmCKDJ", "mmKCPD",
                                 "mmCKDB", "mmSXSK", "mmCKFK", "mmSRDJ", "mmZCDJ", "mmXSDD", "mmCGDD"})
            put(bill, billList());
        // A sale past the customer's credit or below the cost price passes only with these.
        put("mmSXCH", billList() << control(kCreditOverride, "超额审核") << control(kBelowCostOverride, "低于成本销售"));
        put("mmYsMoney", masterList(false));
        put("mmYfMoney", masterList(false));
        // The advance-payment windows: the four master-list buttons plus approval and its undo,
        // six controls each.
        Controls advance = masterList(false);
        advance << control("btnSh", "审核") << control("btnNoSh", "去审");
        put("mmYs", advance);
        put("mmYf", advance);
        put("mmOperMan", {control("btnAdd", "新建"), control("btnMod", "修改"), control("btnDel", "删除"),
                          control("btnSave", "保存权限"), control("btnSelectAll", "全选"),
                          control("btnClearAll", "全清")});
        return m;
    }();
    return map;
}

} // namespace

const QList<MenuEntry>& mainMenuEntries()
{
    // Built on first use; findMenuEntry and funModuleRows keep pointers into this list, which stay
    // valid because it never changes afterwards.
    static const QList<MenuEntry> entries = buildMenu();
    return entries;
}

const MenuEntry* findMenuEntry(const QString& name)
{
    // Separators, whose names are empty, are never returned, and an empty name is cut short here.
    if (name.isEmpty()) return nullptr;
    for (const MenuEntry& e : mainMenuEntries()) {
        if (!e.separator && e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
    }
    return nullptr;
}

QString menuItemForRightsKey(const QString& rightsKey)
{
    const QString key = rightsKey.trimmed();
    // These two windows pass keys of their own; the comparison ignores case after trimming, e.g. "
    // mmysinit" maps to mmYsMoney.
    if (key.compare(QLatin1String("mmYsInit"), Qt::CaseInsensitive) == 0) return QStringLiteral("mmYsMoney");
    if (key.compare(QLatin1String("mmYfInit"), Qt::CaseInsensitive) == 0) return QStringLiteral("mmYfMoney");
    const MenuEntry* e = findMenuEntry(key);
    // A known item gives its spelling from the menu, e.g. "mmckjh" gives "mmCKJH"; a heading or an
    // unknown key comes back as passed, untrimmed.
    return e && !e->isHeading() ? e->name : rightsKey;
}

QList<GuardedControl> guardedControls(const QString& itemName)
{
    // Lowercased to match the keys of controlsByItem, so "mmYsInit" reaches the controls of
    // mmYsMoney; an item with no entry gives an empty list.
    return controlsByItem().value(menuItemForRightsKey(itemName).toLower());
}

QList<FunModuleRow> funModuleRows()
{
    QList<FunModuleRow> rows;
    // key is the last number handed out; each row takes ++key, so keys start at 1 and rise in the
    // order rows are appended.
    int key = 0;
    const MenuEntry* heading = nullptr;
    int headingKey = 0; // 0 until the heading's row is written; headings without guarded items get none
    for (const MenuEntry& e : mainMenuEntries()) {
        if (e.separator) continue;
        // A new heading only remembers itself; its row waits until an item under it turns out to
        // be guarded.
        if (e.isHeading()) {
            heading = &e;
            headingKey = 0;
            continue;
        }
        // The counter's right is a root of its own after the phone right (see kCounterRight).
        if (!e.guarded || e.name == kCounterRight) continue;
        // Traced through the first heading: mmSysSet makes mmSystem row 1 and itself row 2 under
        // 1; mmNetConn is 3; mmOperMan is 4, with its six controls as 5 to 10 under 4; mmModWen is
        // not guarded and takes no key.
        if (headingKey == 0) {
            headingKey = ++key;
            // heading is already set here, because every item in buildMenu follows a head call.
            rows.append({headingKey, 0, heading->name, heading->caption, 1});
        }
        const int itemKey = ++key;
        rows.append({itemKey, headingKey, e.name, e.caption, 1});
        // Controls get IfForm 0 and their item's key as UpKey; an item without controls adds only
        // its own row.
        for (const GuardedControl& c : guardedControls(e.name))
            rows.append({++key, itemKey, c.name, c.caption, 0});
    }
    // Both extra roots come after every menu row, so their keys follow the menu's last key.
    rows.append({++key, 0, kPhoneViewRight, kPhoneViewCaption, 1});
    rows.append({++key, 0, kCounterRight, kCounterCaption, 1});
    return rows;
}

} // namespace kv::admin
