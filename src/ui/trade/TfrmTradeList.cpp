#include "trade/TfrmTradeList.h"
#include "trade/BillServicesOfDm.h"
#include "bills/BillMessages.h"
#include "reports/TfrmReport.h"

#include "common/Prompter.h"
#include "db/Tdm.h"
#include "shell/WindowRegistry.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "trade/TfrmTradeBill.h"
#include "widgets/DataGrid.h"
#include "widgets/GridServices.h"

#include <QAction>
#include <QMenu>

namespace kv::ui {

TfrmTradeList::TfrmTradeList(Tdm& dm, const QString& kind, BillServices services, QWidget* parent)
    : TfrmBaseDataLeftManager(dm, parent), m_kind(bills::billKind(kind)), m_texts(m_kind.texts), m_services(std::move(services))
{
    setObjectName(QStringLiteral("frm") + m_kind.code);
    setWindowTitle(m_texts.listTitle);
    setModuleName(m_kind.menuItem);
    model()->setColumns(m_kind.listColumns);
    detailModel()->setColumns(m_kind.lineListColumns);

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
    for (const bills::TFieldObj& f : m_kind.searchFields) addSearchField(f.FEnName, f.FChName);
}

void TfrmTradeList::SearchRecord(const QString& ABeginDate, const QString& AEndDate, const QString& AFieldName,
                                 const QString& AFieldValue, bool ALike, bills::TBillState ABs)
{
    FSearchObj = {ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs};
    const bills::BillListQuery q = bills::billListQuery(m_kind, FSearchObj, dm().con().dialect());
    // The list keeps the query's own order: business date, then bill number.
    model()->open({q.sql(), q.params, QString()});
    DBGridEhSum(DBGridMain(), m_kind.footerSums.join(QLatin1Char(',')));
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
    detailModel()->open({bills::billLinesSql(m_kind), {{QStringLiteral("sCode"), code}}, QString()});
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
        TfrmTradeBill window(dm(), m_kind.code, m_services, this);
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
        const bills::Outcome o = bills::deleteBill(dm().con(), m_kind, currentCode(), dm().currentOperator.name);
        if (o == bills::Outcome::Audited) ShowWarning(bills::refusalText(m_kind, bills::BillAction::Delete, o, currentCode()));
    } catch (const std::exception& e) {
        ShowError(m_texts.deleteError + errorText(e));
    }
    reload();
}

void TfrmTradeList::RefreshRecord()
{
    const bills::Period month = bills::monthOf(app::Clock::today());
    SearchRecord(app::dateText(month.begin), app::dateText(month.end), QString(), QString(), false, bills::TBillState::bsAll);
}

void TfrmTradeList::PrintRecord()
{
    if (!hasCurrentRow()) return ShowWarning(QStringLiteral("没有数据可打印。"));
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (m_services.print) m_services.print(this, m_kind, code);
    else TfrmReport::ShowReport(dm(), m_kind.report, code, this);
}

void TfrmTradeList::ConfirRecord()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowAudit);
    if (db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.alreadyAudited);
    try {
        bills::StockShortage shortage;
        const bills::Outcome o = bills::auditBill(dm().con(), m_kind, currentCode(), dm().currentOperator.name,
                                                  {dm().settings.forbidNegativeStock(), &shortage});
        if (o == bills::Outcome::Done) ShowTip(m_texts.auditDone);
        else if (o == bills::Outcome::NotFound) ShowTip(m_texts.noRowAudit);
        else ShowWarning(bills::refusalText(m_kind, bills::BillAction::Audit, o, currentCode(), &shortage));
    } catch (const std::exception& e) {
        ShowError(m_texts.auditFailed + errorText(e));
    }
    reload();
}

void TfrmTradeList::CancelRecord()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowCancel);
    if (!db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.notAudited);
    try {
        // The check runs again inside the cancel's transaction; this one spares a write.
        if (bills::isSettled(dm().con(), m_kind, currentCode())) return ShowWarning(m_texts.cancelRefused);
        bills::StockShortage shortage;
        const bills::Outcome o = bills::cancelAudit(dm().con(), m_kind, currentCode(), dm().currentOperator.name,
                                                    {dm().settings.forbidNegativeStock(), &shortage});
        if (o == bills::Outcome::Done) ShowTip(m_texts.cancelDone);
        else if (o == bills::Outcome::NotFound) ShowTip(m_texts.noRowCancel);
        else ShowWarning(bills::refusalText(m_kind, bills::BillAction::Cancel, o, currentCode(), &shortage));
    } catch (const std::exception& e) {
        ShowError(m_texts.cancelFailed + errorText(e));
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
    bills::updateInvoice(dm().con(), m_kind, code, *answer, dm().currentOperator.name);
    ShowTip(QStringLiteral("更新发票号码成功。"));
    reload();
}

void registerTradeWindows(WindowRegistry& r)
{
    r.addTab(QStringLiteral("mmCKJH"), QStringLiteral("TfrmCKJH"), [](const WindowContext& c) { return new TfrmCKJH(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmCKTH"), QStringLiteral("TfrmCKTH"), [](const WindowContext& c) { return new TfrmCKTH(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmSXCH"), QStringLiteral("TfrmSXCH"), [](const WindowContext& c) { return new TfrmSXCH(c.dm, billServicesOf(c.dm)); });
    r.addTab(QStringLiteral("mmSXTH"), QStringLiteral("TfrmSXTH"), [](const WindowContext& c) { return new TfrmSXTH(c.dm, billServicesOf(c.dm)); });
}

} // namespace kv::ui
