/*
 * Shows the bills of one kind, chosen by the kind code, in a master grid with a detail grid of the
 * current bill's lines. The constructor takes the window's name, title, menu item, columns and
 * extra popup actions from the kind's description. Add, edit and view create an entry window
 * through the factory and hand it to showEntry. Audit, cancel, delete, order closing and invoice
 * update call the bills functions on the connection with the current operator's name. Most of
 * these commands end with reload, which searches again, restores the row index if it still exists
 * and rereads the detail lines.
 */
#include "forms/base/TfrmBillList.h"

#include "bills/Credit.h"

#include "bills/BillMessages.h"
#include "reports/TfrmReport.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "bills/Orders.h"
#include "forms/base/TfrmBaseBillInput.h"
#include "widgets/DataGrid.h"
#include "widgets/GridServices.h"

#include <QAction>
#include <QMenu>

namespace kv::ui {

TfrmBillList::TfrmBillList(Tdm& dm, const QString& kind, EntryFactory entry, BillServices services, QWidget* parent)
    : TfrmBaseDataLeftManager(dm, parent), m_kind(bills::billKind(kind)), m_texts(m_kind.texts), m_entry(std::move(entry)),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("frm") + m_kind.code);
    setWindowTitle(m_texts.listTitle);
    setModuleName(m_kind.menuItem);
    model()->setColumns(m_kind.listColumns);
    detailModel()->setColumns(m_kind.lineListColumns);

    // Only the trade bills carry an invoice number.
    if (m_kind.family == bills::BillFamily::Trade) {
        auto* invoice = new QAction(QStringLiteral("更新发票号码"), this);
        invoice->setObjectName(QStringLiteral("mmUpdateFp"));
        connect(invoice, &QAction::triggered, this, [this] { guarded([this] { updateInvoice(); }); });
        // On an empty menu value(0) is null and insertAction appends; otherwise the action goes to
        // the top, and the separator lands right after it, before the item that used to be first.
        popupMenu()->insertAction(popupMenu()->actions().value(0), invoice);
        popupMenu()->insertSeparator(popupMenu()->actions().value(1));
    }

    // An order is closed by hand, or opened again.
    if (m_kind.order) {
        // Each action is inserted at the top, 打开订单 first, so the menu ends with 关闭订单 above 打开订单,
        // both above 更新发票号码 for a kind that has all three.
        for (const bool close : {false, true}) {
            auto* a = new QAction(close ? QStringLiteral("关闭订单") : QStringLiteral("打开订单"), this);
            a->setObjectName(close ? QStringLiteral("mmCloseOrder") : QStringLiteral("mmOpenOrder"));
            connect(a, &QAction::triggered, this, [this, close] { guarded([this, close] { closeOrder(close); }); });
            popupMenu()->insertAction(popupMenu()->actions().value(0), a);
        }
    }

    // By default the entry window is shown modally; AddRecord, EditRecord and ViewRecord all show
    // it through this member.
    showEntry = [](TfrmBaseBillInput& w) { w.showModal(); };
}

void TfrmBillList::closeOrder(bool close)
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowAudit);
    // A true RuleResult is a refusal: its message is shown and the list is not reloaded.
    if (const RuleResult r = bills::closeOrder(dm().con(), m_kind, currentCode(), close, dm().currentOperator.name))
        return ShowWarning(r.message);
    ShowTip(close ? QStringLiteral("订单已关闭。") : QStringLiteral("订单已打开。"));
    reload();
}

QString TfrmBillList::currentCode() const { return currentValue(QStringLiteral("BillCode")).toString().trimmed(); }

void TfrmBillList::FillComboBoxField()
{
    for (const bills::TFieldObj& f : m_kind.searchFields) addSearchField(f.column, f.caption);
}

void TfrmBillList::SearchRecord(const QString& beginDate, const QString& endDate, const QString& fieldName,
                                 const QString& fieldValue, bool like, bills::TBillState state)
{
    m_searchObj = {beginDate, endDate, fieldName, fieldValue, like, state};
    const bills::BillListQuery q = bills::billListQuery(m_kind, m_searchObj, dm().con().dialect());
    // The list keeps the query's own order: business date, then bill number.
    model()->open({q.sql(), q.params, QString()});
    // The footer sums are passed as one comma-joined list, for example Amount and Qty as
    // "Amount,Qty".
    DBGridEhSum(DBGridMain(), m_kind.footerSums.join(QLatin1Char(',')));
    // Selecting the first row before refreshDetail gives the detail grid a bill to show.
    if (!DBGridMain()->isEmpty()) DBGridMain()->setCurrentRow(0);
    refreshDetail();
}

void TfrmBillList::refreshDetail()
{
    const QString code = currentCode();
    // With no current bill, or an empty code, the detail grid is closed rather than left showing
    // older lines.
    if (code.isEmpty()) {
        detailModel()->close();
        return;
    }
    // The code is bound as the parameter sCode of the lines statement.
    detailModel()->open({bills::billLinesSql(dm().con(), m_kind, code), {{QStringLiteral("sCode"), code}}, QString()});
    AutoFitGridColumns(DBGridDetail());
}

void TfrmBillList::reload()
{
    const int row = DBGridMain()->currentRow();
    searchAgain();
    // The row is restored by index, not by code: row 5 comes back only if the new list has at
    // least 6 rows; otherwise the grid keeps its own current row.
    if (row >= 0 && row < model()->rowCount()) DBGridMain()->setCurrentRow(row);
    refreshDetail();
}

void TfrmBillList::openEntry(const std::function<void(TfrmBaseBillInput&)>& operation)
{
    try {
        // The window lives only while operation runs; the unique_ptr destroys it when the try
        // block ends, after a modal showing has returned.
        const std::unique_ptr<TfrmBaseBillInput> window = m_entry(dm(), m_services, this);
        operation(*window);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e));
    }
    // The list is reloaded whether the entry window opened, failed to open or was not shown.
    reload();
    // However the entry window closed (a question answered on the way out included), the
    // list has the keyboard again.
    activateWindow();
    DBGridMain()->view()->setFocus(Qt::OtherFocusReason);
}

void TfrmBillList::AddRecord()
{
    openEntry([this](TfrmBaseBillInput& w) {
        w.prepareAdd();
        showEntry(w);
    });
}

void TfrmBillList::EditRecord()
{
    if (!hasCurrentRow()) return ShowWarning(m_texts.noRowEdit);
    // IsSH marks an audited bill, which cannot be edited; the same flag blocks deleting and a
    // second audit, and must be set before an audit can be cancelled.
    if (db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.editAudited);
    const QString code = currentCode();
    if (code.isEmpty()) {
        if (m_texts.emptyCodeWarns) ShowWarning(QStringLiteral("单据编号不能为空。"));
        return;
    }
    // code is captured by reference, and openEntry runs the operation before it returns.
    openEntry([&](TfrmBaseBillInput& w) {
        // When prepareEdit returns false the window is not shown, but the list is still reloaded.
        if (w.prepareEdit(code)) showEntry(w);
    });
}

void TfrmBillList::ViewRecord()
{
    if (!hasCurrentRow()) return ShowWarning(m_texts.noRowView);
    const QString code = currentCode();
    if (code.isEmpty()) {
        if (m_texts.emptyCodeWarns) ShowWarning(QStringLiteral("单据编号不能为空。"));
        return;
    }
    openEntry([&](TfrmBaseBillInput& w) {
        if (w.prepareView(code)) showEntry(w);
    });
}

void TfrmBillList::DelRecord()
{
    if (!hasCurrentRow()) return ShowWarning(m_texts.noRowDelete);
    if (db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.deleteAudited);
    if (!AskYesNo(bills::questionNamingBill(m_texts.deleteAsk, currentCode()))) return;
    try {
        const bills::Outcome o = bills::deleteBill(dm().con(), m_kind, currentCode(), dm().currentOperator.name);
        // Only an Audited outcome is reported; any other outcome passes without a message before
        // the reload.
        if (o == bills::Outcome::Audited) ShowWarning(bills::refusalText(m_kind, bills::BillAction::Delete, o, currentCode()));
    } catch (const std::exception& e) {
        ShowError(m_texts.deleteError + errorText(e));
    }
    reload();
}

void TfrmBillList::RefreshRecord()
{
    const bills::Period month = bills::monthOf(app::Clock::today());
    // Loads the month containing today, with bills in every state and no field filter.
    SearchRecord(app::dateText(month.begin), app::dateText(month.end), QString(), QString(), false, bills::TBillState::bsAll);
}

void TfrmBillList::PrintRecord()
{
    if (!hasCurrentRow()) return ShowWarning(QStringLiteral("没有数据可打印。"));
    const QString code = currentCode();
    // An empty code returns without a message.
    if (code.isEmpty()) return;
    if (m_services.print) m_services.print(this, m_kind, code);
    else TfrmReport::ShowReport(dm(), m_kind.report, code, this);
}

void TfrmBillList::ConfirRecord()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowAudit);
    if (db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.alreadyAudited);
    try {
        // A sale past the customer's credit: refused, or asked of an operator with the right.
        Answers answers;
        // The credit check runs again after each Yes, with every key answered so far in answers,
        // until it returns a false result; a refusal or a No ends the audit without a reload.
        for (RuleResult r; (r = money::checkCreditAtAudit(dm(), m_kind, currentCode(), answers));) {
            if (r.refused() || !AskYesNo(r.message)) {
                if (r.refused()) ShowWarning(r.message);
                return;
            }
            answers.insert(r.key);
        }
        bills::StockShortage shortage;
        bills::BalanceRefusal refusal;
        // Delivering an order past its quantity needs the operator's Yes.
        const RuleResult over = bills::overDeliveryQuestion(dm().con(), m_kind, currentCode());
        if (over.asks() && !AskYesNo(over.message)) return;
        // The negative-stock rule comes from the settings; shortage and refusal are handed to
        // auditBill and then to refusalText for the message, along with whether over-delivery was
        // asked.
        const bills::Outcome o = bills::auditBill(dm().con(), m_kind, currentCode(), dm().currentOperator.name,
                                           {dm().settings.forbidNegativeStock(), &shortage, &refusal, over.asks()});
        // Done and NotFound produce tips; every other outcome becomes a refusal message.
        if (o == bills::Outcome::Done) ShowTip(m_texts.auditDone);
        else if (o == bills::Outcome::NotFound) ShowTip(m_texts.noRowAudit);
        else ShowWarning(bills::refusalText(m_kind, bills::BillAction::Audit, o, currentCode(), &shortage, &refusal));
    } catch (const std::exception& e) {
        ShowError(m_texts.auditFailed + errorText(e));
    }
    reload();
}

void TfrmBillList::CancelRecord()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowCancel);
    // Only an audited bill can have its audit cancelled.
    if (!db::toBool(currentValue(QStringLiteral("IsSH")))) return ShowWarning(m_texts.notAudited);
    try {
        // The check runs again inside the cancel's transaction; this one spares a write.
        if (bills::isSettled(dm().con(), m_kind, currentCode())) return ShowWarning(m_texts.cancelRefused);
        // Returning here, or at the settled check, skips the reload.
        if (!AskYesNo(bills::cancelAuditQuestion(currentCode()))) return;
        bills::StockShortage shortage;
        bills::BalanceRefusal refusal;
        const bills::Outcome o = bills::cancelAudit(dm().con(), m_kind, currentCode(), dm().currentOperator.name,
                                           {dm().settings.forbidNegativeStock(), &shortage, &refusal});
        if (o == bills::Outcome::Done) ShowTip(m_texts.cancelDone);
        else if (o == bills::Outcome::NotFound) ShowTip(m_texts.noRowCancel);
        else ShowWarning(bills::refusalText(m_kind, bills::BillAction::Cancel, o, currentCode(), &shortage, &refusal));
    } catch (const std::exception& e) {
        ShowError(m_texts.cancelFailed + errorText(e));
    }
    reload();
}

void TfrmBillList::updateInvoice()
{
    if (!hasCurrentRow()) return ShowTip(m_texts.noRowInvoice);
    const QString code = currentCode();
    if (code.isEmpty()) return ShowTip(QStringLiteral("请选择单据。"));
    const auto answer = prompter().inputText(QStringLiteral("请输入发票号码"),
                                             QStringLiteral("请输入单据编号：") + code + QStringLiteral("的发票号码"),
                                             currentValue(QStringLiteral("FpCode")).toString().trimmed());
    // If the input is cancelled, the invoice number stays as it is; text that was entered, even
    // empty text, is written.
    if (!answer) return;
    // Errors from this call are not caught in this method; the menu action runs it inside guarded.
    bills::updateInvoice(dm().con(), m_kind, code, *answer, dm().currentOperator.name);
    ShowTip(QStringLiteral("更新发票号码成功。"));
    reload();
}

} // namespace kv::ui
