/*
 * Defines the bank account list and its edit dialog. The list hands its field set and captions to
 * PlainMasterList, makes a TfrmEditBank for adding and editing, and deletes through deleteBank
 * with the answers the user has already given. The dialog builds its edits limited to the ZlBank
 * column widths. It then moves the code field and its label below the name, so the name comes
 * first in both layout and tab order and takes the focus.
 */
#include "masterdata/BankWindows.h"

#include "session/Tdm.h"
#include "masterdata/DialogParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kv::ui {

using namespace masterdata;

TfrmZlBank::TfrmZlBank(Tdm& dm, QWidget* parent)
    : PlainMasterList(dm, listInfo(bankFields(), "frmZlBank", "银行帐户资料管理", "mmBank", "当前没有银行帐户信息。"), parent)
{
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlBank::createDialog() { return std::make_unique<TfrmEditBank>(dm(), this); }

// The list's key is converted with toInt; a key that is not a number becomes 0.
RuleResult TfrmZlBank::deleteRow(const QString& key, const Answers& answers) { return deleteBank(dm().con(), key.toInt(), answers); }

TfrmEditBank::TfrmEditBank(Tdm& dm, QWidget* parent) : RecordDialogOf(dm, QStringLiteral("frmEditBank"), bankRules(), parent)
{
    const QString t = QStringLiteral("ZlBank");
    QWidget* form = edtCode()->parentWidget();
    bindCode(QStringLiteral("BankCode"));
    m_edtName = columnEdit(form, QStringLiteral("edtName"), t, QStringLiteral("BankName"));
    m_edtMan = columnEdit(form, QStringLiteral("edtMan"), t, QStringLiteral("BankMan"));
    m_edtAddr = columnEdit(form, QStringLiteral("edtAddr"), t, QStringLiteral("BankAddr"));
    m_edtInitMoney = columnEdit(form, QStringLiteral("edtInitMoney"), t, {});
    // The opening balance takes only digits and dots and is right-aligned.
    acceptNumericKeysOnly(m_edtInitMoney);
    m_edtNote = columnEdit(form, QStringLiteral("edtNote"), t, QStringLiteral("BankNote"));

    // The name comes first on the form and takes the focus on a new account.
    QLabel* numberLabel = codeLabel();
    // The code field and its label are taken out of the grid and put back in row 1, below the name
    // in row 0.
    fields()->removeWidget(edtCode());
    fields()->removeWidget(numberLabel);
    addColumn(QStringLiteral("BankName"), m_edtName, 0);
    fields()->addWidget(numberLabel, 1, 0);
    fields()->addWidget(edtCode(), 1, 1);
    addColumn(QStringLiteral("BankMan"), m_edtMan, 2);
    addColumn(QStringLiteral("BankAddr"), m_edtAddr, 3);
    addColumn(QStringLiteral("BankInitMoney"), m_edtInitMoney, 4);
    addColumn(QStringLiteral("BankNote"), m_edtNote, 5);
    const QList<QWidget*> order = {m_edtName, edtCode(), m_edtMan, m_edtAddr, m_edtInitMoney, m_edtNote};
    // Chains each field to the next, giving the tab order name, code, man, address, opening money,
    // note.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    setFirstField(m_edtName, true);
}

// The number can be corrected; money bills keep the iID.
void TfrmEditBank::loaded() { edtCode()->setEnabled(m_opt == otEdit); }

} // namespace kv::ui
