#include "masterdata/BankWindows.h"

#include "db/Tdm.h"
#include "masterdata/DialogParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

namespace {

MasterListInfo bankListInfo()
{
    auto hidden = [](grid::Column c) {
        c.visible = false;
        return c;
    };
    return {QStringLiteral("frmZlBank"),
            QStringLiteral("银行帐户资料管理"),
            QStringLiteral("mmBank"),
            {hidden({QStringLiteral("iID"), QStringLiteral("iID"), ColumnKind::Integer}),
             {QStringLiteral("BankName"), QStringLiteral("帐户名称")},
             {QStringLiteral("BankCode"), QStringLiteral("银行卡号")},
             {QStringLiteral("BankAddr"), QStringLiteral("开户行地址")},
             {QStringLiteral("BankMan"), QStringLiteral("开户人")},
             hidden({QStringLiteral("BankMoney"), QStringLiteral("帐户余额"), ColumnKind::Money}),
             {QStringLiteral("BankInitMoney"), QStringLiteral("初始余额"), ColumnKind::Money},
             {QStringLiteral("BankNote"), QStringLiteral("帐户备注")},
             {QStringLiteral("OperMan"), QStringLiteral("操作员")},
             {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime},
             {QStringLiteral("LastDate"), QStringLiteral("最后修改时间"), ColumnKind::DateTime}},
            {QStringLiteral("SELECT * FROM ZlBank"), {}, QStringLiteral("iID")},
            QStringLiteral("iID"),
            QStringLiteral("当前没有银行帐户信息。")};
}

} // namespace

TfrmZlBank::TfrmZlBank(Tdm& dm, QWidget* parent) : PlainMasterList(dm, bankListInfo(), parent) {}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlBank::createDialog() { return std::make_unique<TfrmEditBank>(dm(), this); }

bool TfrmZlBank::deleteRow(const QString& key) { return DeleteBank(dm().con(), key.toInt()); }

TfrmEditBank::TfrmEditBank(Tdm& dm, QWidget* parent) : MasterRecordDialog(dm, QStringLiteral("frmEditBank"), parent)
{
    const QString t = QStringLiteral("ZlBank");
    QWidget* form = edtCode()->parentWidget();
    codeLabel()->setText(QStringLiteral("银行帐号"));
    edtCode()->setMaxLength(columnWidth(t, QStringLiteral("BankCode")));
    bindColumn(QStringLiteral("BankCode"), edtCode());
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
    addColumn(QStringLiteral("BankName"), QStringLiteral("帐户名称"), edtName, 0);
    fields()->addWidget(numberLabel, 1, 0);
    fields()->addWidget(edtCode(), 1, 1);
    addColumn(QStringLiteral("BankMan"), QStringLiteral("开  户  人"), edtMan, 2);
    addColumn(QStringLiteral("BankAddr"), QStringLiteral("开户地址"), edtAddr, 3);
    addColumn(QStringLiteral("BankInitMoney"), QStringLiteral("帐户余额"), edtInitMoney, 4);
    addColumn(QStringLiteral("BankNote"), QStringLiteral("备注说明"), edtNote, 5);
    const QList<QWidget*> order = {edtName, edtCode(), edtMan, edtAddr, edtInitMoney, edtNote};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    setFirstField(edtName, true);
}

BankInput TfrmEditBank::input() const
{
    return {m_id, edtName->text(), edtCode()->text(), edtMan->text(), edtAddr->text(), edtInitMoney->text(), edtNote->text()};
}

bool TfrmEditBank::CheckInput()
{
    BankInput in = input();
    const Refusal r = CheckBank(dm(), in, mode());
    edtInitMoney->setText(in.BankInitMoney);
    return passed(r);
}

bool TfrmEditBank::SaveNewRecord()
{
    return written([this] { saveNewBank(dm(), input()); });
}

bool TfrmEditBank::SaveEditedRecord()
{
    return written([this] { saveEditedBank(dm(), input()); });
}

bool TfrmEditBank::LoadRecord(const QString& ACode)
{
    const std::optional<BankInput> in = loadBank(dm().con(), ACode.toInt());
    if (!in) return missing();
    m_id = in->iID;
    edtName->setText(in->BankName);
    edtCode()->setText(in->BankCode);
    edtMan->setText(in->BankMan);
    edtAddr->setText(in->BankAddr);
    edtInitMoney->setText(in->BankInitMoney);
    edtNote->setText(in->BankNote);
    // The number can be corrected; money bills keep the iID.
    edtCode()->setEnabled(FOpt == otEdit);
    return true;
}

} // namespace kv::ui
