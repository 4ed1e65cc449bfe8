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

RuleResult TfrmZlBank::deleteRow(const QString& key, const Answers& answers) { return deleteBank(dm().con(), key.toInt(), answers); }

TfrmEditBank::TfrmEditBank(Tdm& dm, QWidget* parent) : RecordDialogOf(dm, QStringLiteral("frmEditBank"), bankRules(), parent)
{
    const QString t = QStringLiteral("ZlBank");
    QWidget* form = edtCode()->parentWidget();
    bindCode(QStringLiteral("BankCode"));
    edtName = columnEdit(form, QStringLiteral("edtName"), t, QStringLiteral("BankName"));
    edtMan = columnEdit(form, QStringLiteral("edtMan"), t, QStringLiteral("BankMan"));
    edtAddr = columnEdit(form, QStringLiteral("edtAddr"), t, QStringLiteral("BankAddr"));
    edtInitMoney = columnEdit(form, QStringLiteral("edtInitMoney"), t, {});
    acceptNumericKeysOnly(edtInitMoney);
    edtNote = columnEdit(form, QStringLiteral("edtNote"), t, QStringLiteral("BankNote"));

    // The name comes first on the form and takes the focus on a new account.
    QLabel* numberLabel = codeLabel();
    fields()->removeWidget(edtCode());
    fields()->removeWidget(numberLabel);
    addColumn(QStringLiteral("BankName"), edtName, 0);
    fields()->addWidget(numberLabel, 1, 0);
    fields()->addWidget(edtCode(), 1, 1);
    addColumn(QStringLiteral("BankMan"), edtMan, 2);
    addColumn(QStringLiteral("BankAddr"), edtAddr, 3);
    addColumn(QStringLiteral("BankInitMoney"), edtInitMoney, 4);
    addColumn(QStringLiteral("BankNote"), edtNote, 5);
    const QList<QWidget*> order = {edtName, edtCode(), edtMan, edtAddr, edtInitMoney, edtNote};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    setFirstField(edtName, true);
}

// The number can be corrected; money bills keep the iID.
void TfrmEditBank::loaded() { edtCode()->setEnabled(m_opt == otEdit); }

} // namespace kv::ui
