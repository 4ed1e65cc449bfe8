#include "masterdata/WarehouseWindows.h"

#include "db/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/TfrmSelectEmp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

namespace {

MasterListInfo warehouseListInfo()
{
    return {QStringLiteral("frmZlCKInfo"),
            QStringLiteral("仓库位置管理"),
            QStringLiteral("mmCkInfo"),
            {{QStringLiteral("ID"), QStringLiteral("仓库存ID"), ColumnKind::Integer},
             {QStringLiteral("CKName"), QStringLiteral("仓库名称")},
             {QStringLiteral("CKMan"), QStringLiteral("仓库管理员")},
             {QStringLiteral("CKLinkMan"), QStringLiteral("联系人")},
             {QStringLiteral("CKPhone"), QStringLiteral("联系电话")},
             {QStringLiteral("CKAddr"), QStringLiteral("所在地址")},
             {QStringLiteral("CKNote"), QStringLiteral("备注")},
             {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime},
             {QStringLiteral("LastDate"), QStringLiteral("最后修改时间"), ColumnKind::DateTime},
             {QStringLiteral("OperMan"), QStringLiteral("操作员")},
             {QStringLiteral("IfDefault"), QStringLiteral("是否默认"), ColumnKind::Boolean}},
            // "是否默认" tells the warehouse the DefaultCK setting names.
            {QStringLiteral("SELECT ID, CKName, CKMan, CKLinkMan, CKPhone, CKAddr, CKNote, InputDate, LastDate, OperMan, "
                            "CASE WHEN CKName=:sDefault THEN 1 ELSE 0 END AS IfDefault FROM ZlCKInfo"),
             {},
             QStringLiteral("ID")},
            QStringLiteral("ID"),
            QStringLiteral("当前没有仓库位置管理记录。"),
            {},
            QStringLiteral("DefaultCK")};
}

} // namespace

TfrmZlCKInfo::TfrmZlCKInfo(Tdm& dm, QWidget* parent) : PlainMasterList(dm, warehouseListInfo(), parent) {}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlCKInfo::createDialog() { return std::make_unique<TfrmEditCKInfo>(dm(), this); }

bool TfrmZlCKInfo::deleteRow(const QString& key) { return DeleteWarehouse(dm().con(), key.toInt()); }

TfrmEditCKInfo::TfrmEditCKInfo(Tdm& dm, QWidget* parent) : MasterRecordDialog(dm, QStringLiteral("frmEditCKInfo"), parent)
{
    const QString t = QStringLiteral("ZlCKInfo");
    setWindowTitle(QStringLiteral("仓库信息编辑"));
    QWidget* form = edtCode()->parentWidget();
    // The name is the warehouse's code field: a new warehouse starts there and a saved one
    // can be renamed (bills keep the ID).
    codeLabel()->setText(QStringLiteral("仓库名称"));
    edtCode()->setMaxLength(columnWidth(t, QStringLiteral("CKName")));
    bindColumn(QStringLiteral("CKName"), edtCode());
    edtMan = columnButtonEdit(form, QStringLiteral("edtMan"), t, QStringLiteral("CKMan"));
    edtLinkMan = columnButtonEdit(form, QStringLiteral("edtLinkMan"), t, QStringLiteral("CKLinkMan"));
    edtPhone = columnEdit(form, QStringLiteral("edtPhone"), t, QStringLiteral("CKPhone"));
    edtAddr = columnEdit(form, QStringLiteral("edtAddr"), t, QStringLiteral("CKAddr"));
    edtNote = columnEdit(form, QStringLiteral("edtNote"), t, QStringLiteral("CKNote"));
    chkDefault = new QCheckBox(QStringLiteral("设为默认仓库"), form);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));

    addColumn(QStringLiteral("CKMan"), QStringLiteral("仓 管 员"), edtMan, 1);
    addColumn(QStringLiteral("CKLinkMan"), QStringLiteral("联 系 人"), edtLinkMan, 2);
    addColumn(QStringLiteral("CKPhone"), QStringLiteral("联系电话"), edtPhone, 3);
    addColumn(QStringLiteral("CKAddr"), QStringLiteral("所在位置"), edtAddr, 4);
    addColumn(QStringLiteral("CKNote"), QStringLiteral("备注说明"), edtNote, 5);
    fields()->addWidget(chkDefault, 6, 1);
    setTabOrder(edtNote, chkDefault);

    for (ButtonEdit* e : {edtMan, edtLinkMan})
        connect(e, &ButtonEdit::buttonClicked, this, [this, e] { e->setText(TfrmSelectEmp::select(this->dm(), this).value_or(QString())); });
}

WarehouseInput TfrmEditCKInfo::input() const
{
    WarehouseInput in;
    in.ID = m_id;
    in.CKName = edtCode()->text();
    in.CKMan = edtMan->text();
    in.CKLinkMan = edtLinkMan->text();
    in.CKPhone = edtPhone->text();
    in.CKAddr = edtAddr->text();
    in.CKNote = edtNote->text();
    in.makeDefault = chkDefault->isChecked();
    return in;
}

bool TfrmEditCKInfo::CheckInput()
{
    WarehouseInput in = input();
    return passed(CheckWarehouse(dm(), in, mode()));
}

bool TfrmEditCKInfo::SaveNewRecord()
{
    if (!written([this] { saveNewWarehouse(dm(), input()); })) return false;
    chkDefault->setChecked(false);
    return true;
}

bool TfrmEditCKInfo::SaveEditedRecord()
{
    return written([this] { saveEditedWarehouse(dm(), input()); });
}

bool TfrmEditCKInfo::LoadRecord(const QString& ACode)
{
    const std::optional<WarehouseInput> in = loadWarehouse(dm(), ACode.toInt());
    if (!in) return missing();
    m_id = in->ID;
    edtCode()->setText(in->CKName);
    edtMan->setText(in->CKMan);
    edtLinkMan->setText(in->CKLinkMan);
    edtPhone->setText(in->CKPhone);
    edtAddr->setText(in->CKAddr);
    edtNote->setText(in->CKNote);
    chkDefault->setChecked(in->makeDefault);
    // The name stays open to change.
    edtCode()->setEnabled(FOpt == otEdit);
    return true;
}

} // namespace kv::ui
