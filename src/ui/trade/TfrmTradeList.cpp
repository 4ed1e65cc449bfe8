#include "trade/TfrmTradeList.h"
#include "trade/BillPickers.h"

#include "common/Prompter.h"
#include "db/Tdm.h"
#include "shell/WindowRegistry.h"
#include "trade/BillPosting.h"
#include "trade/BillStore.h"
#include "trade/TfrmTradeBill.h"
#include "widgets/DataGrid.h"
#include "widgets/GridServices.h"

#include <QAction>
#include <QMenu>

namespace kv::ui {

namespace {

using grid::ColumnKind;

QList<grid::Column> headerColumns(const trade::BillKind& k, const trade::TradeTexts& t)
{
    const bool purchaseIn = k.code == QLatin1String("CKJH");
    return {
        {QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text},
        {QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date},
        {k.personColumn, QStringLiteral("经手人"), ColumnKind::Text},
        {QStringLiteral("UnitCode"), t.partnerCodeTitle, ColumnKind::Text},
        {QStringLiteral("TheUnit"), t.partnerNameTitle, ColumnKind::Text},
        {QStringLiteral("UnitAddr"), QStringLiteral("联系地址"), ColumnKind::Text, false},
        {QStringLiteral("UnitPhone"), QStringLiteral("联系电话"), ColumnKind::Text, false},
        {QStringLiteral("UnitMan"), QStringLiteral("联系人"), ColumnKind::Text, false},
        {QStringLiteral("DBillCode"), purchaseIn ? QStringLiteral("订单号码") : QStringLiteral("订货单号"), ColumnKind::Text},
        {QStringLiteral("BillMoney"), QStringLiteral("单据金额"), ColumnKind::Money},
        {QStringLiteral("NotGetMoney"), QStringLiteral("优惠金额"), ColumnKind::Money},
        {QStringLiteral("YMoney"), t.yMoneyTitle, ColumnKind::Money},
        {QStringLiteral("GetedMoney"), t.getedTitle, ColumnKind::Money},
        {QStringLiteral("NoPay"), t.noPayTitle, ColumnKind::Money, false},
        {k.noteColumn, QStringLiteral("摘要说明"), ColumnKind::Text},
        {QStringLiteral("IsSH"), QStringLiteral("审核状态"), ColumnKind::Boolean},
        {QStringLiteral("IsOver"), QString(), ColumnKind::Boolean, false},
        {QStringLiteral("IsPrint"), QString(), ColumnKind::Boolean, false},
        {QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text},
        {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime},
        {QStringLiteral("LastDate"), QStringLiteral("最后修改时间"), ColumnKind::DateTime},
        {QStringLiteral("IsFp"), QStringLiteral("开票状态"), ColumnKind::Boolean},
        {QStringLiteral("FpCode"), QStringLiteral("发票号码"), ColumnKind::Text},
        {QStringLiteral("SHMan"), QStringLiteral("审核人"), ColumnKind::Text},
        {QStringLiteral("GetPay"), QStringLiteral("结算方式"), ColumnKind::Text},
        // The purchase-in list shows the bill quantity as a quantity, the others as an amount.
        {QStringLiteral("BillQty"), QStringLiteral("单据数量"), purchaseIn ? ColumnKind::Count : ColumnKind::Money},
        {QStringLiteral("CKid"), QStringLiteral("仓库ID"), ColumnKind::Integer},
    };
}

const QList<grid::Column>& lineColumns()
{
    static const QList<grid::Column> columns = {
        {QStringLiteral("SH"), QStringLiteral("序号"), ColumnKind::Integer},
        {QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text},
        {QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text},
        {QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text},
        {QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text},
        {QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text},
        {QStringLiteral("SpQty"), QStringLiteral("数量"), ColumnKind::Count},
        {QStringLiteral("SpPrice"), QStringLiteral("单价"), ColumnKind::Price},
        {QStringLiteral("JK"), QStringLiteral("折扣"), ColumnKind::Text},
        {QStringLiteral("JKPrice"), QStringLiteral("折后价"), ColumnKind::Price},
        {QStringLiteral("SpMoney"), QStringLiteral("金额"), ColumnKind::Money},
        {QStringLiteral("SpNote"), QStringLiteral("备注"), ColumnKind::Text},
    };
    return columns;
}

} // namespace

TfrmTradeList::TfrmTradeList(Tdm& dm, const QString& kind, QWidget* parent)
    : TfrmBaseDataLeftManager(dm, parent), m_kind(trade::billKind(kind)), m_texts(trade::tradeTexts(kind))
{
    setObjectName(QStringLiteral("frm") + m_kind.code);
    setWindowTitle(m_texts.listTitle);
    setModuleName(m_texts.moduleKey);
    model()->setColumns(headerColumns(m_kind, m_texts));
    detailModel()->setColumns(lineColumns());

    auto* invoice = new QAction(QStringLiteral("更新发票号码"), this);
    invoice->setObjectName(QStringLiteral("mmUpdateFp"));
    connect(invoice, &QAction::triggered, this, [this] { guarded([this] { UpdateInvoice(); }); });
    popupMenu()->insertAction(popupMenu()->actions().value(0), invoice);
    popupMenu()->insertSeparator(popupMenu()->actions().value(1));

    showEntry = [](TfrmTradeBill& w) { w.showModal(); };
}

QString TfrmTradeList::currentCode() const { return currentValue(QStringLiteral("BillCode")).toString().trimmed(); }

void TfrmTradeList::FillComboBoxField()
{
    for (const trade::TFieldObj& f : m_kind.searchFields) addSearchField(f.FEnName, f.FChName);
}

void TfrmTradeList::SearchRecord(const QString& ABeginDate, const QString& AEndDate, const QString& AFieldName,
                                 const QString& AFieldValue, bool ALike, trade::TBillState ABs)
{
    FSearchObj = {ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs};
    const trade::BillListQuery q = trade::billListQuery(m_kind, FSearchObj, dm().con().dialect());
    // The list keeps the query's own order: business date, then bill number.
    model()->open({q.sql(), q.params, QString()});
    DBGridEhSum(DBGridMain(), QStringLiteral("单据金额,优惠金额,%1,%2,%3,单据数量").arg(m_texts.yMoneyTitle, m_texts.getedTitle, m_texts.noPayTitle));
    if (!DBGridMain()->isEmpty()) DBGridMain()->setCurrentRow(0);
    RefreshDetail();
}

void TfrmTradeList::RefreshDetail()
{
    const QString code = currentCode();
    if (code.isEmpty()) {
        detailModel()->close();
        return;
    }
    detailModel()->open({trade::billLinesSql(m_kind), {{QStringLiteral("sCode"), code}}, QString()});
    AutoFitGridColumns(DBGridDetail());
}

void TfrmTradeList::reload()
{
    const int row = DBGridMain()->currentRow();
    searchAgain();
    if (row >= 0 && row < model()->rowCount()) DBGridMain()->setCurrentRow(row);
    RefreshDetail();
}

void TfrmTradeList::openEntry(const std::function<void(TfrmTradeBill&)>& operation)
{
    try {
        TfrmTradeBill window(dm(), m_kind.code, this);
        operation(window);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e));
    }
    reload();
}

void TfrmTradeList::AddRecord()
{
    openEntry([this](TfrmTradeBill& w) {
        w.prepareAdd();
        showEntry(w);
    });
}

void TfrmTradeList::EditRecord()
{
    if (!hasCurrentRow()) return ShowWarning(m_texts.noRowEdit);
    if (db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.editAudited);
    const QString code = currentCode();
    if (code.isEmpty()) {
        if (m_texts.emptyCodeWarns) ShowWarning(QStringLiteral("单据编号不能为空。"));
        return;
    }
    openEntry([&](TfrmTradeBill& w) {
        if (w.prepareEdit(code)) showEntry(w);
    });
}

void TfrmTradeList::ViewRecord()
{
    if (!hasCurrentRow()) return ShowWarning(m_texts.noRowView);
    const QString code = currentCode();
    if (code.isEmpty()) {
        if (m_texts.emptyCodeWarns) ShowWarning(QStringLiteral("单据编号不能为空。"));
        return;
    }
    openEntry([&](TfrmTradeBill& w) {
        if (w.prepareView(code)) showEntry(w);
    });
}

void TfrmTradeList::DelRecord()
{
    if (!hasCurrentRow()) return ShowWarning(m_texts.noRowDelete);
    if (db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.deleteAudited);
    if (!AskYesNo(m_texts.deleteAsk)) return;
    try {
        if (trade::deleteBill(dm().con(), m_kind, currentCode()) == trade::Outcome::Audited) ShowWarning(m_texts.deleteAudited);
    } catch (const std::exception& e) {
        ShowError(m_texts.deleteError + errorText(e));
    }
    reload();
}

void TfrmTradeList::RefreshRecord()
{
    const trade::Period month = trade::monthOf(app::Clock::today());
    SearchRecord(app::dateText(month.begin), app::dateText(month.end), QString(), QString(), false, trade::TBillState::bsAll);
}

void TfrmTradeList::PrintRecord()
{
    if (!hasCurrentRow()) return ShowWarning(QStringLiteral("没有数据可打印。"));
    const QString code = currentCode();
    if (!code.isEmpty()) TfrmBaseBillInput::PrintStoredBill(dm(), this, m_kind, code);
}

void TfrmTradeList::ConfirRecord()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowAudit);
    if (db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.alreadyAudited);
    try {
        switch (trade::auditBill(dm().con(), m_kind, currentCode(), dm().currentOperator.name)) {
        case trade::Outcome::Done: ShowTip(QStringLiteral("单据审核成功。")); break;
        case trade::Outcome::Audited: ShowWarning(m_texts.alreadyAudited); break;
        default: ShowTip(m_texts.noRowAudit); break;
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("单据审核失败。") + errorText(e));
    }
    reload();
}

void TfrmTradeList::CancelRecord()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowCancel);
    if (!db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.notAudited);
    try {
        // The check runs again inside the cancel's transaction; this one spares a write.
        if (trade::isSettled(dm().con(), m_kind, currentCode())) return ShowWarning(m_texts.cancelRefused);
        switch (trade::cancelAudit(dm().con(), m_kind, currentCode(), dm().currentOperator.name)) {
        case trade::Outcome::Done: ShowTip(QStringLiteral("单据去审成功。")); break;
        case trade::Outcome::Settled: ShowWarning(m_texts.cancelRefused); break;
        case trade::Outcome::NotAudited: ShowWarning(m_texts.notAudited); break;
        default: ShowTip(m_texts.noRowCancel); break;
        }
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("单据去审失败。") + errorText(e));
    }
    reload();
}

void TfrmTradeList::UpdateInvoice()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowInvoice);
    const QString code = currentCode();
    if (code.isEmpty()) return ShowTip(QStringLiteral("请选择单据。"));
    const auto answer = prompter().inputText(QStringLiteral("请输入发票号码"),
                                             QStringLiteral("请输入单据编号：") + code + QStringLiteral("的发票号码"),
                                             currentValue(QStringLiteral("FpCode")).toString().trimmed());
    if (!answer) return;
    trade::updateInvoice(dm().con(), m_kind, code, *answer);
    ShowTip(QStringLiteral("更新发票号码成功。"));
    reload();
}

void registerTradeWindows(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmCKJH"), QStringLiteral("TfrmCKJH"), [](const WindowContext& c) { installBillPickers(c.dm); return new TfrmCKJH(c.dm); });
    r.addTab(QStringLiteral("mmCKTH"), QStringLiteral("TfrmCKTH"), [](const WindowContext& c) { installBillPickers(c.dm); return new TfrmCKTH(c.dm); });
    r.addTab(QStringLiteral("mmSXCH"), QStringLiteral("TfrmSXCH"), [](const WindowContext& c) { installBillPickers(c.dm); return new TfrmSXCH(c.dm); });
    r.addTab(QStringLiteral("mmSXTH"), QStringLiteral("TfrmSXTH"), [](const WindowContext& c) { installBillPickers(c.dm); return new TfrmSXTH(c.dm); });
}

} // namespace kv::ui
