/*
 * Provides windows for advance bills and opening balances. Each comes as a list and a record
 * dialog keyed by BillCode and chosen by billType, where 1 selects one pair of form names and any
 * other value the other. The advance dialog replaces the base save: saveBill stores a draft and
 * auditBill audits the stored bill, while its list adds audit and unaudit buttons and refuses to
 * edit audited rows. The opening dialog keeps the base flow through CheckInput and write, while
 * its list refuses edits and deletes of balances in use. Partner and employee picks go through
 * BillServices.
 */
#include "money/MoneyRecordWindows.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/TfrmSelectCustom.h"
#include "masterdata/TfrmSelectEmp.h"
#include "money/AdvanceBills.h"
#include "bills/MoneyLines.h"
#include "money/MoneyLists.h"
#include "money/OpeningBalances.h"
#include "widgets/DataGrid.h"
#include "widgets/FormHelpers.h"
#include "widgets/Icons.h"
#include "widgets/RefillCombo.h"
#include "widgets/ToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace kv::ui {

namespace {

// Returns the part before the first ')', so "C01)Name" gives "C01". Text without ')' is returned
// whole, trimmed.
QString beforeParen(const QString& s) { return s.section(QLatin1Char(')'), 0, 0).trimmed(); }

// The program's own selection dialogs unless the caller hands others (tests).
BillServices withDefaults(Tdm& dm, BillServices s)
{
    // The pickers capture a pointer to dm, so dm must outlive the returned services.
    Tdm* d = &dm;
    if (!s.partner)
        s.partner = [d](QWidget* parent) {
            const auto chosen = TfrmSelectCustom::select(*d, parent);
            // A cancelled pick gives empty text.
            return chosen ? chosen->text() : QString();
        };
    if (!s.employee) s.employee = [d](QWidget* parent) { return TfrmSelectEmp::select(*d, parent).value_or(QString()); };
    return s;
}

// The field is read-only, so only the trailing action fills it. Pressing Enter fires the same
// action as clicking the icon.
QLineEdit* pickField(QWidget* form, const char* name, Glyph glyph, QObject* owner, const std::function<void()>& pick)
{
    auto* e = new QLineEdit(form);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    QAction* a = e->addAction(glyphIcon(glyph, palette::teal), QLineEdit::TrailingPosition);
    QObject::connect(a, &QAction::triggered, owner, pick);
    TfrmBase::keepEnterKey(e);
    QObject::connect(e, &QLineEdit::returnPressed, a, &QAction::trigger);
    return e;
}

QLineEdit* amountField(QWidget* form, bool allowMinus)
{
    auto* e = new QLineEdit(form);
    e->setObjectName(QStringLiteral("edtMoney"));
    // The pattern allows an optional leading minus only when allowMinus is set, then digits and at
    // most one dot. "", "." and "-" all pass, so the amount checks are left to saveAdvance and
    // checkOpening.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(allowMinus ? QStringLiteral("-?[0-9]*\\.?[0-9]*") : QStringLiteral("[0-9]*\\.?[0-9]*")), e));
    return e;
}

QDateEdit* dateField(QWidget* form)
{
    // A new date field starts on today's date.
    auto* d = new QDateEdit(app::Clock::today(), form);
    d->setObjectName(QStringLiteral("dDate"));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

// ---- advance bills ----

TfrmYsYfMoneyBill::TfrmYsYfMoneyBill(Tdm& dm, int billType, BillServices services, QWidget* parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_billType(billType), m_services(withDefaults(dm, std::move(services)))
{
    setObjectName(QStringLiteral("frmYsYfMoneyBill"));
    QWidget* form = edtCode()->parentWidget();
    // Relabels the base dialog's row 0 label, but only if it is a QLabel.
    if (auto* l = qobject_cast<QLabel*>(fields()->itemAtPosition(0, 0)->widget())) l->setText(QStringLiteral("单据编号"));
    edtCode()->setReadOnly(true);
    m_date = dateField(form);
    m_bank = new RefillCombo(form, [this](QComboBox* box) {
        const QString current = box->currentText();
        box->clear();
        box->addItems(money::bankItems(this->dm().con()));
        box->setCurrentIndex(box->findText(current));
    });
    m_bank->setObjectName(QStringLiteral("cbbBank"));
    m_custom = pickField(form, "edtCustom", Glyph::People, this, [this] {
        // In view mode the icon does nothing. Otherwise the pick replaces the text, so cancelling
        // leaves the field empty.
        if (m_opt != otView) m_custom->setText(m_services.partner(this));
    });
    m_emp = pickField(form, "edtEmp", Glyph::Person, this, [this] {
        if (m_opt != otView) m_emp->setText(m_services.employee(this));
    });
    // Advance amounts may be negative. Opening amounts below are built without the minus sign.
    m_money = amountField(form, true);
    m_note = new QLineEdit(form);
    m_note->setObjectName(QStringLiteral("edtNote"));
    addField(QStringLiteral("业务日期"), m_date, 1);
    addField(QStringLiteral("结算帐户"), m_bank, 2);
    addField(QStringLiteral("往来单位"), m_custom, 3);
    addField(QStringLiteral("经手人"), m_emp, 4);
    addField(QStringLiteral("本次金额"), m_money, 5);
    addField(QStringLiteral("摘要说明"), m_note, 6);

    m_btnSh = pictureButton(this, QStringLiteral("btnSh"), QStringLiteral("审核(&Y)"), Glyph::Key, palette::orange);
    // The audit button is placed just left of Close, in the layout held as item 2 of the button
    // area.
    if (auto* row = qobject_cast<QHBoxLayout*>(btnClose()->parentWidget()->layout()->itemAt(2)->layout()))
        row->insertWidget(row->indexOf(btnClose()), m_btnSh);
    // This dialog saves a draft and audits it; the base's save flow is replaced.
    disconnect(btnSave(), nullptr, this, nullptr);
    // The add button is also disconnected, so the base's add handler does not run alongside the
    // one below.
    disconnect(btnAdd(), nullptr, this, nullptr);
    connect(btnSave(), &QPushButton::clicked, this, [this] { guarded([this] { saveBill(); }); });
    connect(m_btnSh, &QPushButton::clicked, this, [this] { guarded([this] { auditBill(); }); });
    // A successful audit disables the audit button, so starting a new bill turns it back on.
    connect(btnAdd(), &QPushButton::clicked, this, [this] {
        clearForNew();
        m_btnSh->setEnabled(true);
        m_bank->setFocus();
    });
}

void TfrmYsYfMoneyBill::clearForNew()
{
    m_opt = otAdd;
    // A new bill counts as unsaved, so auditBill refuses it until saveBill succeeds.
    m_ifSave = false;
    setWindowTitle(QStringLiteral("新增记录"));
    // The code shown is the next free one; the save takes whichever is free then.
    edtCode()->setText(dm().GetBillCode(money::advanceKind(m_billType).kind.code, QStringLiteral("BillCode"), money::advanceKind(m_billType).kind.prefix));
    m_date->setDate(app::Clock::today());
    // The account list is emptied. RefillCombo fills it again when it is used.
    m_bank->clear();
    for (QLineEdit* e : {m_custom, m_emp, m_money, m_note}) e->clear();
    btnSave()->setEnabled(true);
    // Add stays off until the bill is saved or audited.
    btnAdd()->setEnabled(false);
}

void TfrmYsYfMoneyBill::AddRecord()
{
    clearForNew();
    showModal();
}

bool TfrmYsYfMoneyBill::loadRecord(const QString& code)
{
    const auto a = money::loadAdvance(dm().con(), code);
    if (!a) return false;
    // The bill type is taken from the stored bill, so loading can change which kind this dialog
    // saves.
    m_billType = a->input.BillType;
    edtCode()->setText(a->input.BillCode);
    m_date->setDate(a->input.dDate.isValid() ? a->input.dDate : app::Clock::today());
    // The partner is shown as "code)name" so that beforeParen recovers the code on save.
    m_custom->setText(a->input.CusCode + QLatin1Char(')') + a->CusName);
    m_bank->clear();
    // The one item reads "ID)name)code", so beforeParen yields the bank ID; for example,
    // "3)Cash)C01" gives 3.
    m_bank->addItem(QStringLiteral("%1)%2)%3").arg(a->input.BankID).arg(a->BankName, a->BankCode));
    m_emp->setText(a->input.yyMan);
    m_money->setText(a->input.amount);
    m_note->setText(a->input.yyNote);
    // A loaded bill is already stored, so it can be audited without saving first.
    m_ifSave = true;
    return true;
}

void TfrmYsYfMoneyBill::EditRecord(const QString& code)
{
    // Save is enabled before the base edit flow runs, because an earlier save or audit may have
    // disabled it.
    btnSave()->setEnabled(true);
    TfrmBaseBaseInfoInput::EditRecord(code);
}

void TfrmYsYfMoneyBill::ViewRecord(const QString& code)
{
    // Viewing hides every button that could change or audit the bill.
    for (QWidget* w : {static_cast<QWidget*>(btnSave()), static_cast<QWidget*>(m_btnSh), static_cast<QWidget*>(btnAdd())}) w->hide();
    TfrmBaseBaseInfoInput::ViewRecord(code);
}

void TfrmYsYfMoneyBill::saveBill()
{
    // Saving is refused in view mode.
    if (m_opt == otView) return ShowError(QStringLiteral("保存失败"));
    money::AdvanceInput in;
    in.BillCode = edtCode()->text();
    in.BillType = m_billType;
    in.dDate = m_date->date();
    in.BankID = beforeParen(m_bank->currentText()).toInt();
    in.yyMan = m_emp->text();
    in.CusCode = beforeParen(m_custom->text());
    in.amount = m_money->text();
    in.yyNote = m_note->text();
    const money::MoneySave saved = money::saveAdvance(dm(), in, m_opt == otAdd);
    // A truthy result is a refusal. Its field names the input that gets focus; a field not listed
    // here gets the warning only.
    if (saved.result) {
        ShowWarning(saved.result.message);
        if (saved.result.field == QLatin1String("BankID")) m_bank->setFocus();
        else if (saved.result.field == QLatin1String("yyMan")) m_emp->setFocus();
        else if (saved.result.field == QLatin1String("yyMoney")) m_money->setFocus();
        else if (saved.result.field == QLatin1String("CusCode")) m_custom->setFocus();
        return;
    }
    // The stored code can differ from the one shown. Switching to otEdit makes the next save
    // update this draft instead of adding another.
    edtCode()->setText(saved.billCode);
    m_opt = otEdit;
    btnSave()->setEnabled(false);
    btnAdd()->setEnabled(true);
    m_ifSave = true;
    ShowTip(QStringLiteral("已成功保存为草稿单据，需【审核】后单据才能生效入账。"));
}

void TfrmYsYfMoneyBill::auditBill()
{
    // Only a stored draft can be audited.
    if (!m_ifSave) return ShowWarning(QStringLiteral("单据未保存，不能执行审核过程。"));
    // The stored bill is audited, whatever the fields show now.
    const RuleResult r = money::auditAdvance(dm().con(), edtCode()->text(), dm().currentOperator.name);
    if (r) {
        ShowWarning(r.message);
        ShowError(QStringLiteral("单据（审核）失败！"));
        return;
    }
    // After an audit the bill can no longer be saved or audited here, only a new one started.
    m_btnSh->setEnabled(false);
    btnSave()->setEnabled(false);
    btnAdd()->setEnabled(true);
    ShowTip(QStringLiteral("单据审核成功,本单已生效！"));
}

TfrmAdvanceList::TfrmAdvanceList(Tdm& dm, int billType, BillServices services, QWidget* parent)
    : PlainMasterList(dm,
                      {billType == 1 ? QStringLiteral("frmYsYfMoney") : QStringLiteral("frmRfMoney"), money::advanceKind(billType).listTitle,
                       money::advanceKind(billType).kind.menuItem, money::advanceListColumns(billType), money::advanceListQuery(billType),
                       QStringLiteral("BillCode"), money::advanceKind(billType).noRecord},
                      parent),
      m_type(billType), m_services(std::move(services))
{
    auto* audit = toolBar()->addButton(QStringLiteral("btnSh"), QStringLiteral("审核"), Glyph::Key, palette::orange);
    auto* cancel = toolBar()->addButton(QStringLiteral("btnNoSh"), QStringLiteral("去审"), Glyph::Reset, palette::slate);
    connect(audit, &QToolButton::clicked, this, [this] { guarded([this] { ConfirRecord(); }); });
    connect(cancel, &QToolButton::clicked, this, [this] { guarded([this] { CancelRecord(); }); });
    // The footer sums the amount column of this bill kind.
    grid()->setSumCaptions({money::advanceKind(billType).amountTitle});
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmAdvanceList::createDialog()
{
    return std::make_unique<TfrmYsYfMoneyBill>(dm(), m_type, m_services, this);
}

void TfrmAdvanceList::EditRecord()
{
    const int row = grid()->currentRow();
    // A truthy ISSH marks the row as audited, and an audited bill cannot be edited.
    if (model()->isOpen() && row >= 0 && db::toBool(model()->record(row).value(QStringLiteral("ISSH"))))
        return ShowWarning(QStringLiteral("本单据已审核，修改失败，请作去审处理后再修改。"));
    PlainMasterList::EditRecord();
}

RuleResult TfrmAdvanceList::deleteRow(const QString& key, const Answers& answers)
{
    // The first call returns a question. The retry that carries the "delete" answer performs the
    // delete.
    if (!answers.contains(QStringLiteral("delete"))) return RuleResult::ask(QStringLiteral("delete"), money::advanceKind(m_type).deleteAsk);
    return money::deleteAdvance(dm().con(), key, dm().currentOperator.name);
}

void TfrmAdvanceList::ConfirRecord()
{
    const int row = grid()->currentRow();
    // With no open result or no current row, only a tip is shown.
    if (!model()->isOpen() || row < 0) return ShowTip(money::advanceKind(m_type).noRow);
    const RuleResult r = money::auditAdvance(dm().con(), model()->record(row).text(QStringLiteral("BillCode")), dm().currentOperator.name);
    if (r) ShowWarning(r.message);
    else ShowTip(QStringLiteral("单据审核成功。"));
    // The list is reloaded after success or failure alike, so the grid shows the current audit
    // state.
    reload();
}

void TfrmAdvanceList::CancelRecord()
{
    const int row = grid()->currentRow();
    if (!model()->isOpen() || row < 0) return ShowTip(money::advanceKind(m_type).noRow);
    const RuleResult r = money::cancelAdvance(dm().con(), model()->record(row).text(QStringLiteral("BillCode")), dm().currentOperator.name);
    if (r) ShowWarning(r.message);
    else ShowTip(QStringLiteral("单据去审核成功。"));
    reload();
}

// ---- opening balances ----

TfrmEditInitMoney::TfrmEditInitMoney(Tdm& dm, int billType, BillServices services, QWidget* parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_billType(billType), m_services(withDefaults(dm, std::move(services)))
{
    setObjectName(QStringLiteral("frmEditInitMoney"));
    QWidget* form = edtCode()->parentWidget();
    if (auto* l = qobject_cast<QLabel*>(fields()->itemAtPosition(0, 0)->widget())) l->setText(QStringLiteral("单据编号"));
    edtCode()->setReadOnly(true);
    m_date = dateField(form);
    m_custom = pickField(form, "edtCustom", Glyph::People, this, [this] {
        if (m_opt != otView) m_custom->setText(m_services.partner(this));
    });
    m_emp = pickField(form, "edtEmp", Glyph::Person, this, [this] {
        if (m_opt != otView) m_emp->setText(m_services.employee(this));
    });
    m_money = amountField(form, false);
    m_note = new QLineEdit(form);
    m_note->setObjectName(QStringLiteral("edtNote"));
    addField(QStringLiteral("业务日期"), m_date, 1);
    addField(QStringLiteral("往来单位"), m_custom, 2);
    addField(QStringLiteral("经  办  人"), m_emp, 3);
    addField(QStringLiteral("期初金额"), m_money, 4);
    addField(QStringLiteral("备注说明"), m_note, 5);
}

void TfrmEditInitMoney::startNewRecord()
{
    // Runs the base start first, then overwrites its fields with a fresh bill code, today's date
    // and empty inputs.
    TfrmBaseBaseInfoInput::startNewRecord();
    prepareNew();
}

void TfrmEditInitMoney::prepareNew()
{
    edtCode()->setText(dm().GetBillCode(money::openingKind(m_billType).kind.code, QStringLiteral("BillCode"), money::openingKind(m_billType).kind.prefix));
    m_date->setDate(app::Clock::today());
    for (QLineEdit* e : {m_custom, m_emp, m_money, m_note}) e->clear();
}

void TfrmEditInitMoney::AddRecord()
{
    // Sets add mode itself and fills the fields before the dialog is shown modally.
    m_opt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    prepareNew();
    btnSave()->setEnabled(true);
    btnAdd()->setEnabled(false);
    showModal();
}

bool TfrmEditInitMoney::loadRecord(const QString& code)
{
    const auto o = money::loadOpening(dm().con(), code);
    if (!o) return false;
    // The bill type is taken from the stored balance, as in the advance dialog.
    m_billType = o->input.BillType;
    edtCode()->setText(o->input.BillCode);
    m_date->setDate(o->input.dDate.isValid() ? o->input.dDate : app::Clock::today());
    m_custom->setText(o->input.UnitCode + QLatin1Char(')') + o->TheUnit);
    m_emp->setText(o->input.InMan);
    m_money->setText(o->input.amount);
    m_note->setText(o->input.InNote);
    return true;
}

bool TfrmEditInitMoney::CheckInput()
{
    // Checks the same fields that write sends to saveOpening. The partner is reduced to its code.
    // A truthy result names the field to focus.
    const RuleResult r = money::checkOpening({edtCode()->text(), m_billType, m_date->date(), m_emp->text(), beforeParen(m_custom->text()),
                                              m_money->text(), m_note->text()},
                                             m_opt == otAdd);
    if (!r) return true;
    ShowWarning(r.message);
    if (r.field == QLatin1String("UnitCode")) m_custom->setFocus();
    else if (r.field == QLatin1String("InMan")) m_emp->setFocus();
    else if (r.field == QLatin1String("BillMoney")) m_money->setFocus();
    return false;
}

bool TfrmEditInitMoney::write(bool adding)
{
    // Shared by both save paths; adding selects insert or update.
    const money::MoneySave saved = money::saveOpening(
        dm(), {edtCode()->text(), m_billType, m_date->date(), m_emp->text(), beforeParen(m_custom->text()), m_money->text(), m_note->text()},
        adding);
    if (saved.result) {
        ShowWarning(saved.result.message);
        return false;
    }
    // Shows the code actually stored, which may differ from the one first offered.
    edtCode()->setText(saved.billCode);
    return true;
}

bool TfrmEditInitMoney::SaveNewRecord() { return write(true); }
bool TfrmEditInitMoney::SaveEditedRecord() { return write(false); }

TfrmInitMoneyList::TfrmInitMoneyList(Tdm& dm, int billType, BillServices services, QWidget* parent)
    : PlainMasterList(dm,
                      {billType == 1 ? QStringLiteral("frmYsMoney") : QStringLiteral("frmYfMoney"), money::openingKind(billType).listTitle,
                       money::openingKind(billType).kind.menuItem, money::openingListColumns(billType), money::openingListQuery(billType),
                       QStringLiteral("BillCode"), QStringLiteral("当前没有期初账款管理记录。")},
                      parent),
      m_type(billType), m_services(std::move(services))
{
    // The footer sums both the amount column and the settled column.
    grid()->setSumCaptions({money::openingKind(billType).amountTitle, money::openingKind(billType).settledTitle});
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmInitMoneyList::createDialog()
{
    return std::make_unique<TfrmEditInitMoney>(dm(), m_type, m_services, this);
}

void TfrmInitMoneyList::EditRecord()
{
    const int row = grid()->currentRow();
    // A balance that openingInUse reports as in use cannot be edited.
    if (model()->isOpen() && row >= 0 && money::openingInUse(dm().con(), model()->record(row).text(QStringLiteral("BillCode"))))
        return ShowWarning(money::openingKind(m_type).editRefused);
    PlainMasterList::EditRecord();
}

RuleResult TfrmInitMoneyList::deleteRow(const QString& key, const Answers& answers)
{
    // The in-use check comes before the question, so a balance in use is refused without any
    // prompt. The refusal names no field.
    if (money::openingInUse(dm().con(), key)) return RuleResult::refuse({}, money::openingKind(m_type).deleteRefused);
    if (!answers.contains(QStringLiteral("delete")))
        return RuleResult::ask(QStringLiteral("delete"), QStringLiteral("是否真的要删除当前选中的期初账款信息。"));
    return money::deleteOpening(dm().con(), key, dm().currentOperator.name);
}

} // namespace kv::ui
