/*
 * Builds the entry windows of receipts and payments (TfrmSettleBill) and of income and expense
 * bills (TfrmFeeBill) on top of TfrmBaseBillInput. Each window lays out its header widgets, chains
 * Enter and Tab through them into the line grid, and moves the header between widgets and the bill
 * draft in headerFromDraft and headerToDraft. The account is kept in the drop-down as
 * "id)name)number" text, which the helpers split into the BankID, BankName and BankCode header
 * columns and join back. Partners and fee items go through the draft's rules, and documents and
 * fee names come from BillServices callbacks. After any change to the lines, renderLines and
 * recalcTotals run to refresh the grid and the total field.
 */
#include "money/TfrmMoneyBills.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/ModuleIfTrue.h"
#include "masterdata/DialogParts.h"
#include "bills/MoneyLines.h"
#include "money/OpenDocuments.h"
#include "widgets/Icons.h"
#include "widgets/RefillCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>

namespace kv::ui {

namespace {

// Text before the first ')', trimmed: "C01)Acme" gives "C01"; text without ')' comes back whole.
QString beforeParen(const QString& s) { return s.section(QLatin1Char(')'), 0, 0).trimmed(); }

// The account drop-down: filled from the accounts on every drop-down, typing ignored.
QComboBox* bankList(TfrmBaseBillInput* window, QWidget* form, Tdm& dm)
{
    // The refill lambda keeps a pointer to dm, so the Tdm must outlive the combo box.
    Tdm* d = &dm;
    auto* c = new RefillCombo(form, [d](QComboBox* box) {
        const QString current = box->currentText();
        box->clear();
        box->addItems(money::bankItems(d->con()));
        // findText gives -1 when the account shown is no longer listed, which leaves the box with
        // no selection.
        box->setCurrentIndex(box->findText(current));
    });
    c->setObjectName(QStringLiteral("cbbBank"));
    // The window parameter is not used by this helper.
    Q_UNUSED(window);
    return c;
}

// The account of the drop-down into the draft: iID, name and number taken apart.
void bankToDraft(bills::BillDraft& d, const QComboBox* bank)
{
    // "3)Cash)001" gives BankID 3, BankName "Cash" and BankCode "001"; section 2 runs to the end,
    // so a number that holds ')' stays whole. Empty text gives BankID 0 and empty name and number.
    const QString text = bank->currentText();
    d.setHeader(QStringLiteral("BankID"), text.section(QLatin1Char(')'), 0, 0).trimmed().toInt());
    d.setHeader(QStringLiteral("BankName"), text.section(QLatin1Char(')'), 1, 1).trimmed());
    d.setHeader(QStringLiteral("BankCode"), text.section(QLatin1Char(')'), 2).trimmed());
}

void bankFromDraft(const bills::BillDraft& d, QComboBox* bank)
{
    // Only the saved account is put in the box; the full list comes with the next drop-down. An id
    // of 0 or less, as bankToDraft writes for an empty box, leaves the box empty.
    bank->clear();
    const int id = d.header(QStringLiteral("BankID")).toInt();
    if (id > 0)
        bank->addItem(QStringLiteral("%1)%2)%3").arg(id).arg(d.headerText(QStringLiteral("BankName")), d.headerText(QStringLiteral("BankCode"))));
}

} // namespace

// ---- receipts and payments ----

bool TfrmSettleBill::sales() const
{
    // True for the receipt kind, false for payments; it picks the captions, the balance shown and
    // what is asked of the documents service.
    return kind().code == windowKind<TfrmSXSKBill>().code;
}

TfrmSettleBill::TfrmSettleBill(Tdm& dm, const QString& kind, BillServices services, QWidget* parent)
    : TfrmBaseBillInput(dm, bills::billKind(kind), std::move(services), parent)
{
    QWidget* form = edtCode()->parentWidget();
    const bills::BillTexts& t = this->kind().texts;
    fields()->setVerticalSpacing(4);
    fields()->setContentsMargins(12, 8, 12, 8);
    setTitles(t.titleNew, t.titleEdit, t.titleView);

    m_custom = new QLineEdit(form);
    m_custom->setObjectName(QStringLiteral("edtCustom"));
    makePickerField(
        m_custom, Glyph::People, [this] { return this->services().partner ? this->services().partner(this) : QString(); },
        [this](const QString& chosen) { choosePartner(chosen); });
    // Emptied by Backspace: the receipt has no partner any more (its lines go, after asking).
    connect(m_custom, &QLineEdit::textChanged, this, [this](const QString& text) {
        // showPartner blocks this field's signals, so only the user emptying the field while a
        // partner is set reaches choosePartner.
        if (text.isEmpty() && !draft().partner().code.isEmpty()) choosePartner(QString());
    });
    m_balance = totalField("edtYsMoney");
    int row = nextFieldRow();
    addField(t.partnerCaption, m_custom, row);
    addField(sales() ? QStringLiteral("预收余额") : QStringLiteral("预付余额"), m_balance, row, 1);

    m_bank = bankList(this, form, dm);
    m_advance = new QCheckBox(sales() ? QStringLiteral("是否使用预收款余额结算") : QStringLiteral("是否使用预付款余额结算"), form);
    m_advance->setObjectName(QStringLiteral("chkYs"));
    row = nextFieldRow();
    addField(QStringLiteral("结算帐户"), m_bank, row);
    // The checkbox is placed straight in the grid, spanning columns 2 and 3 of the account row.
    fields()->addWidget(m_advance, row, 2, 1, 2);
    m_total = totalField("edtTotal");
    addField(t.netCaption, m_total, nextFieldRow());
    // Figures the window works out are read, not typed: Tab and Enter pass them by.
    for (QLineEdit* shown : {m_balance, m_total}) shown->setFocusPolicy(Qt::ClickFocus);

    // An empty account opens its list on Enter; a chosen one walks on.
    keepEnterKey(m_bank);
    onKeys(m_bank, {Qt::Key_Return, Qt::Key_Enter}, [this] {
        // Index -1 means no account is chosen, as after bankFromDraft with no BankID.
        if (m_bank->currentIndex() < 0) m_bank->showPopup();
        else focusNextChild();
    });
    // Enter and Tab go through what a receipt needs before its lines: handler, partner,
    // account, the advance choice, the summary; the summary's Enter goes to the grid.
    keepEnterKey(edtRemark());
    connect(edtRemark(), &QLineEdit::returnPressed, this, &TfrmSettleBill::enterGrid);
    const QList<QWidget*> order{dDate(), edtEmp(), m_custom, m_bank, m_advance, edtRemark(), strGrid()};
    // Each widget is chained after the one before it, from the date to the grid.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    InitGrid();
}

void TfrmSettleBill::formShow()
{
    guarded([this] { ModuleIfTrue(dm(), kind().menuItem, this); });
    TfrmBaseBillInput::formShow();
}

void TfrmSettleBill::choosePartner(const QString& chosen)
{
    Answers answers;
    // Retried until the rule passes: a question answered Yes adds its key and runs the change
    // again, so a "clear the lines?" question followed by Yes succeeds on the second pass. No or a
    // plain warning leaves the draft's partner unchanged.
    for (;;) {
        const RuleResult r = draft().changePartner(beforeParen(chosen), answers);
        if (r.isOk()) break;
        if (r.asks()) {
            if (!AskYesNo(r.message)) return showPartner(); // the field shows the partner kept
            answers.insert(r.key);
            continue;
        }
        ShowWarning(r.message);
        return showPartner();
    }
    showPartner();
    // The partner change may have cleared the lines, so the grid and the total are redrawn.
    renderLines();
    recalcTotals();
}

void TfrmSettleBill::showPartner()
{
    const bills::DraftPartner& p = draft().partner();
    // Stops setText from firing the textChanged handler and calling choosePartner again.
    const QSignalBlocker quiet(m_custom);
    // Written as "code)name", the form beforeParen splits on the next choice.
    m_custom->setText(p.code.isEmpty() ? QString() : p.code + QLatin1Char(')') + p.name);
    // Receipts show the partner's receivable, payments its payable, in the settings' money format.
    m_balance->setText((sales() ? p.receivable : p.payable).format(dm().settings.moneyFormat()));
}

void TfrmSettleBill::headerFromDraft()
{
    const bills::BillDraft& d = draft();
    showPartner();
    bankFromDraft(d, m_bank);
    m_advance->setChecked(d.header(kind().advanceFlagColumn).toBool());
}

void TfrmSettleBill::headerToDraft()
{
    bills::BillDraft& d = draft();
    bankToDraft(d, m_bank);
    d.setHeader(kind().advanceFlagColumn, m_advance->isChecked());
}

void TfrmSettleBill::focusField(const QString& column, int line)
{
    // Header columns are sent to their widgets; any other column is left to the base window.
    if (column == QLatin1String("BankID")) return m_bank->showPopup();
    if (column == QLatin1String("UnitCode")) return m_custom->setFocus();
    if (column == kind().advanceFlagColumn) return m_advance->setFocus();
    TfrmBaseBillInput::focusField(column, line);
}

void TfrmSettleBill::recalcTotals() { m_total->setText(draft().totals().money.format(dm().settings.moneyFormat())); }

void TfrmSettleBill::selectGoods(const QString&)
{
    // Nothing happens in view mode or when no documents service is given.
    if (opType() == TOpType::otView || !services().documents) return;
    const QString partner = draft().partner().code;
    if (partner.isEmpty()) {
        ShowWarning(kind().texts.pickWithoutWarehouse);
        m_custom->setFocus();
        return;
    }
    // The bill's own code is passed only while editing; a new bill passes an empty code.
    const QList<db::Row> chosen = services().documents(this, sales(), partner, opType() == TOpType::otEdit ? draft().billCode() : QString());
    if (chosen.isEmpty()) return;
    const int line = qMax(1, currentLine());
    const RuleResult r = money::fillDocuments(draft(), line - 1, chosen);
    renderLines();
    recalcTotals();
    // A RuleResult that tests true carries a message, shown after the filled lines are drawn.
    if (r) ShowWarning(r.message);
    // The cursor goes to the amount settled now on the first line filled.
    editCell(line, kind().entryIndex(QStringLiteral("ThisGet")));
}

// ---- income and expense ----

TfrmFeeBill::TfrmFeeBill(Tdm& dm, const QString& kind, BillServices services, QWidget* parent)
    : TfrmBaseBillInput(dm, bills::billKind(kind), std::move(services), parent)
{
    QWidget* form = edtCode()->parentWidget();
    const bills::BillTexts& t = this->kind().texts;
    fields()->setVerticalSpacing(4);
    fields()->setContentsMargins(12, 8, 12, 8);
    setTitles(t.titleNew, t.titleEdit, t.titleView);

    m_bank = bankList(this, form, dm);
    m_total = totalField("edtBillMoney");
    int row = nextFieldRow();
    addField(QStringLiteral("结算帐户"), m_bank, row);
    addField(QStringLiteral("单据金额"), m_total, row, 1);
    m_remark2 = new QLineEdit(form);
    m_remark2->setObjectName(QStringLiteral("edtRemark2"));
    // The explanation field spans two columns on a row of its own.
    addField(t.remarkCaption, m_remark2, nextFieldRow(), 0, 2);

    // 摘要说明 → 收入说明 → the first line.
    keepEnterKey(edtRemark());
    keepEnterKey(m_remark2);
    // Enter in the summary goes to the explanation, and Enter there goes to the grid.
    connect(edtRemark(), &QLineEdit::returnPressed, this, [this] { m_remark2->setFocus(); });
    connect(m_remark2, &QLineEdit::returnPressed, this, &TfrmFeeBill::enterGrid);
    InitGrid();
}

void TfrmFeeBill::formShow()
{
    guarded([this] { ModuleIfTrue(dm(), kind().menuItem, this); });
    TfrmBaseBillInput::formShow();
}

void TfrmFeeBill::headerFromDraft()
{
    bankFromDraft(draft(), m_bank);
    m_remark2->setText(draft().headerText(kind().remarkColumn));
}

void TfrmFeeBill::headerToDraft()
{
    bankToDraft(draft(), m_bank);
    draft().setHeader(kind().remarkColumn, m_remark2->text().trimmed());
}

void TfrmFeeBill::focusField(const QString& column, int line)
{
    if (column == QLatin1String("BankID")) return m_bank->showPopup();
    // The bill total maps to the first line's fee amount cell.
    if (column == kind().totalMoneyColumn) return editCell(1, kind().entryIndex(QStringLiteral("FeeMoney")));
    TfrmBaseBillInput::focusField(column, line);
}

void TfrmFeeBill::recalcTotals() { m_total->setText(draft().totals().money.format(dm().settings.moneyFormat())); }

void TfrmFeeBill::selectGoods(const QString&)
{
    if (opType() == TOpType::otView || !services().fee) return;
    const QString name = services().fee(this);
    // A blank name from the fee picker means nothing was chosen.
    if (name.trimmed().isEmpty()) return;
    const int line = qMax(1, currentLine());
    const RuleResult r = money::fillFeeItem(draft(), line - 1, name);
    renderLines();
    recalcTotals();
    // On a warning the lines are still redrawn, but no cell is opened for editing.
    if (r) {
        ShowWarning(r.message);
        return;
    }
    editCell(line, kind().entryIndex(QStringLiteral("FeeMoney")));
}

} // namespace kv::ui
