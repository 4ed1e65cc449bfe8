// The entry flow of the bill window: a new or stored bill shown from the draft, the checks,
// 开单, 保存 (then 审核 and 打印 as the settings say), 审核, and the question on closing
// with unsaved changes.
#include "forms/base/TfrmBaseBillInput.h"

#include "bills/SaveAndAudit.h"
#include "bills/Credit.h"
#include "bills/BillMessages.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "bills/Orders.h"
#include "bills/SaveAndAudit.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "reports/TfrmReport.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

// Always returns true; the draft supplies the new bill's proposals.
bool TfrmBaseBillInput::NewBill()
{
    setOpType(TOpType::otAdd);
    m_draft.newBill();
    showDraft();
    return true;
}

void TfrmBaseBillInput::loadBill(const bills::StoredBill& bill)
{
    m_draft.load(bill);
    showDraft();
}

void TfrmBaseBillInput::showDraft()
{
    edtCode()->setText(m_draft.billCode());
    const QDate date = m_draft.header(QStringLiteral("dDate")).toDate();
    // A missing or invalid date in the draft falls back to today.
    m_date->setDate(date.isValid() ? date : app::Clock::today());
    m_emp->setText(m_draft.headerText(m_kind.personColumn));
    m_remark->setText(m_draft.headerText(m_kind.noteColumn));
    m_fpCode->setText(m_draft.headerText(QStringLiteral("FpCode")));
    // The concrete window's fields come after the base's, then lines and totals.
    headerFromDraft();
    renderLines();
    recalcTotals();
    // The baseline is taken after everything is shown, so hasUnsavedChanges compares against
    // exactly what is on screen.
    m_savedState = shownState();
}

void TfrmBaseBillInput::allHeaderToDraft()
{
    m_draft.setHeader(QStringLiteral("dDate"), m_date->date());
    m_draft.setHeader(m_kind.personColumn, m_emp->text().trimmed());
    m_draft.setHeader(m_kind.noteColumn, m_remark->text().trimmed());
    // FpCode is written only for Trade bills, since the field is hidden for the others.
    if (m_kind.family == bills::BillFamily::Trade) m_draft.setHeader(QStringLiteral("FpCode"), m_fpCode->text().trimmed());
    headerToDraft();
}

void TfrmBaseBillInput::focusField(const QString& column, int line)
{
    if (column == QLatin1String("BillCode")) return edtCode()->setFocus();
    if (column == m_kind.personColumn) return m_emp->setFocus();
    if (const int c = m_kind.entryIndex(column); c > 0 && line >= 0) return editCell(line + 1, c);
    if (m_kind.entryIndex(column) > 0) m_grid->setFocus();
}

QString TfrmBaseBillInput::shownState()
{
    // This writes the header fields into the draft as a side effect.
    allHeaderToDraft();
    const bills::Bill b = m_draft.toBill();
    const auto text = [](const QVariant& v) {
        // Currency values are compared by their SQL text, so the same amount gives the same text.
        if (v.metaType() == QMetaType::fromType<Currency>()) return Currency::fromVariant(v).toSqlText();
        return v.toString().trimmed();
    };
    QStringList parts;
    // Header pairs first, then "#SH" for each line followed by only the values that line has. The
    // parts are joined with the 0x1f control character.
    for (auto it = b.header.cbegin(); it != b.header.cend(); ++it) parts << it.key() + QLatin1Char('=') + text(it.value());
    for (const bills::BillLine& l : b.lines) {
        parts << QStringLiteral("#%1").arg(l.SH);
        for (auto it = l.values.cbegin(); it != l.values.cend(); ++it)
            if (l.has(it.key())) parts << it.key() + QLatin1Char('=') + text(it.value());
    }
    return parts.join(QChar(0x1f));
}

bool TfrmBaseBillInput::hasUnsavedChanges()
{
    // View mode and a disabled or hidden 保存 never count as unsaved. 保存 is disabled after a save,
    // so closing then asks nothing.
    if (m_opType == TOpType::otView || !btnSave()->isEnabled() || !btnSave()->isVisible()) return false;
    // Commits the open cell editor so a value still being typed counts.
    m_grid->commitOpenEditor();
    return shownState() != m_savedState;
}

bool TfrmBaseBillInput::formCloseQuery()
{
    bool unsaved = false;
    // If the check throws, guarded catches it, unsaved stays false and the window closes.
    guarded([&] { unsaved = hasUnsavedChanges(); });
    if (!unsaved) return true;
    switch (AskYesNoCancel(QStringLiteral("单据尚未保存，是否保存？"))) {
    case Prompter::Choice::No: return true;
    case Prompter::Choice::Cancel: return false;
    case Prompter::Choice::Yes: break;
    }
    // The window closes only if the shown state now matches; a refused check or failed save keeps
    // it open.
    onSaveClicked();
    bool stillUnsaved = true;
    guarded([&] { stillUnsaved = hasUnsavedChanges(); });
    return !stillUnsaved;
}

void TfrmBaseBillInput::onAddClicked()
{
    m_saved = false;
    guarded([this] { NewBill(); });
    btnAdd()->setEnabled(false);
    btnSave()->setEnabled(true);
    m_btnSh->setEnabled(true);
    m_grid->setEnabled(true);
}

void TfrmBaseBillInput::onSaveClicked()
{
    // CheckInput also copies the header fields into the draft.
    if (!CheckInput()) return;
    bool saved = false;
    guarded([&] {
        // In view mode nothing is saved, and the failure message follows.
        saved = m_opType == TOpType::otAdd ? SaveNewBill() : m_opType == TOpType::otEdit ? SaveEditedBill() : false;
    });
    if (!saved) {
        ShowError(QStringLiteral("保存失败"));
        return;
    }
    btnSave()->setEnabled(false);
    m_grid->setEnabled(false);
    if (m_opType == TOpType::otAdd) btnAdd()->setEnabled(true);
    m_saved = true;
    // A new baseline, so closing after this save asks nothing.
    m_savedState = shownState();
    if (!m_btnSh->isEnabled()) {
        // The operator may not audit.
        m_audited = false;
        ShowTip(QStringLiteral("单据已成功存入草稿。"));
    } else {
        // m_audited is set before the audit is asked for or tried, so it also holds after a No or
        // a failure.
        m_audited = true;
        // With saveAndAudit the audit runs without asking.
        const bool auto_ = dm().settings.saveAndAudit();
        if (auto_ || AskYesNo(QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"))) {
            bool audited = false;
            guarded([&] { audited = AuditBill(); });
            if (!audited) {
                ShowError(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"));
                // A failed audit returns before the print-after-save step.
                return;
            }
            ShowTip(auto_ ? QStringLiteral("单据信息已保存并审核入账成功。") : QStringLiteral("单据信息已审核入账成功。"));
        }
    }
    // Clicking 打印 goes through PrintBill, which refuses unless the bill is stored.
    if (dm().settings.printAfterSave()) m_btnPrint->click();
}

void TfrmBaseBillInput::onAuditClicked()
{
    // m_saved is set only by a save in this window, so a bill loaded for editing cannot be audited
    // until it is saved here.
    if (!m_saved) {
        ShowWarning(QStringLiteral("单据未保存，不能执行审核过程。"));
        return;
    }
    bool audited = false;
    guarded([&] { audited = AuditBill(); });
    if (!audited) {
        ShowError(QStringLiteral("单据审核入账失败！"));
        return;
    }
    m_audited = true;
    if (m_opType == TOpType::otAdd) btnAdd()->setEnabled(true);
    ShowTip(QStringLiteral("单据审核入账成功"));
}

bool TfrmBaseBillInput::CheckInput()
{
    allHeaderToDraft();
    Answers answers;
    // Each question answered Yes adds its key to answers, and the check runs again without asking
    // it a second time. A No stops the save. Two questions mean three checks.
    for (;;) {
        RuleResult r;
        guarded([&] { r = m_draft.check(answers); });
        if (r.isOk()) return true;
        if (r.asks()) {
            if (!AskYesNo(r.message)) return false;
            answers.insert(r.key);
            continue;
        }
        // A refusal about a line names it, so the clerk need not hunt for it.
        ShowWarning(r.line >= 0 ? r.message + QStringLiteral("（第%1行）").arg(r.line + 1) : r.message);
        focusField(r.field, r.line);
        return false;
    }
}

bool TfrmBaseBillInput::SaveNewBill()
{
    try {
        const bills::SaveResult r = bills::saveNewBill(dm(), m_kind, m_draft.toBill());
        if (r.outcome != bills::Outcome::Done) {
            ShowWarning(bills::refusalText(m_kind, bills::BillAction::Save, r.outcome, m_draft.billCode(), nullptr, &r.refusal));
            return false;
        }
        // The stored number comes from the save result; both the draft and the field take it, so
        // audit and print use it.
        m_draft.setBillCode(r.billCode);
        edtCode()->setText(r.billCode);
        return true;
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("提示：") + errorText(e));
        return false;
    }
}

bool TfrmBaseBillInput::SaveEditedBill()
{
    try {
        const bills::SaveResult r = bills::saveEditedBill(dm(), m_kind, m_draft.toBill());
        if (r.outcome == bills::Outcome::Done) return true;
        ShowWarning(bills::refusalText(m_kind, bills::BillAction::Save, r.outcome, m_draft.billCode(), nullptr, &r.refusal));
        return false;
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("提示：") + errorText(e));
        return false;
    }
}

bool TfrmBaseBillInput::AuditBill()
{
    const bills::BillTexts& t = m_kind.texts;
    const QString code = m_draft.billCode();
    try {
        // In add mode the bill must exist in the kind's table before it can be audited.
        if (m_opType == TOpType::otAdd && !dm().HaveValue(m_kind.code, QStringLiteral("BillCode"), code)) {
            ShowWarning(t.auditUnsaved);
            return false;
        }
        // A sale past the customer's credit: refused, or asked of an operator with the right.
        Answers answers;
        // Repeats while the credit check returns a result. A refusal shows a warning; a No to a
        // question returns without a message. Each Yes adds its key and checks again.
        for (RuleResult r; (r = money::checkCreditAtAudit(dm(), m_kind, code, answers));) {
            if (r.refused() || !AskYesNo(r.message)) {
                if (r.refused()) ShowWarning(r.message);
                return false;
            }
            answers.insert(r.key);
        }
        // The audit step of save-and-audit: a refusal leaves the saved bill unaudited.
        // Delivering an order past its quantity needs the operator's Yes.
        const RuleResult over = bills::overDeliveryQuestion(dm().con(), m_kind, code);
        if (over.asks() && !AskYesNo(over.message)) return false;
        // over.asks() tells the audit that delivering past the order quantity was accepted with
        // Yes.
        const bills::AuditResult audit = bills::auditSavedBill(dm(), m_kind, code, over.asks());
        const bills::Outcome o = audit.outcome;
        if (o == bills::Outcome::Done) {
            // After an audit neither 审核 nor 保存 can be used again.
            m_btnSh->setEnabled(false);
            btnSave()->setEnabled(false);
            return true;
        }
        // NotFound gets the same text as a bill that was never saved.
        ShowWarning(o == bills::Outcome::NotFound ? t.auditUnsaved : bills::refusalText(m_kind, bills::BillAction::Audit, o, code, &audit.shortage, &audit.refusal));
        return false;
    } catch (const std::exception& e) {
        // The kind decides whether an exception shows as an error or a warning.
        if (t.auditErrorIsError)
            ShowError(t.auditErrorPrefix + errorText(e));
        else
            ShowWarning(t.auditErrorPrefix + errorText(e));
        return false;
    }
}

void TfrmBaseBillInput::PrintBill()
{
    const QString code = m_draft.billCode();
    // Printing needs the bill stored under the draft's number.
    if (!dm().HaveValue(m_kind.code, QStringLiteral("BillCode"), code)) {
        ShowWarning(QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
        return;
    }
    try {
        // A print service, if set, replaces the default report.
        if (m_services.print) m_services.print(this, m_kind, code);
        else TfrmReport::ShowReport(dm(), m_kind.report, code, this);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打印出错,读取系统表失败，错误信息：") + errorText(e));
    }
}

} // namespace kv::ui
