#include "masterdata/WarehouseWindows.h"

#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/TfrmSelectEmp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace kv::ui {

using namespace masterdata;

TfrmZlCKInfo::TfrmZlCKInfo(Tdm& dm, QWidget* parent)
    : PlainMasterList(dm, listInfo(warehouseFields(), "frmZlCKInfo", "仓库位置管理", "mmCkInfo", "当前没有仓库位置管理记录。"), parent)
{
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlCKInfo::createDialog() { return std::make_unique<TfrmEditCKInfo>(dm(), this); }

RuleResult TfrmZlCKInfo::deleteRow(const QString& key, const Answers& answers)
{
    return deleteWarehouse(dm().con(), key.toInt(), answers);
}

TfrmEditCKInfo::TfrmEditCKInfo(Tdm& dm, QWidget* parent) : RecordDialogOf(dm, QStringLiteral("frmEditCKInfo"), warehouseRules(), parent)
{
    const QString t = QStringLiteral("ZlCKInfo");
    setWindowTitle(QStringLiteral("仓库信息编辑"));
    QWidget* form = edtCode()->parentWidget();
    // The name is the warehouse's code field: a new warehouse starts there and a saved one
    // can be renamed (bills keep the ID).
    bindCode(QStringLiteral("CKName"));
    edtMan = columnButtonEdit(form, QStringLiteral("edtMan"), t, QStringLiteral("CKMan"));
    edtLinkMan = columnButtonEdit(form, QStringLiteral("edtLinkMan"), t, QStringLiteral("CKLinkMan"));
    edtPhone = columnEdit(form, QStringLiteral("edtPhone"), t, QStringLiteral("CKPhone"));
    edtAddr = columnEdit(form, QStringLiteral("edtAddr"), t, QStringLiteral("CKAddr"));
    edtNote = columnEdit(form, QStringLiteral("edtNote"), t, QStringLiteral("CKNote"));
    chkDefault = new QCheckBox(labelOf(QStringLiteral("IfDefault")), form);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));

    addColumn(QStringLiteral("CKMan"), edtMan, 1);
    addColumn(QStringLiteral("CKLinkMan"), edtLinkMan, 2);
    addColumn(QStringLiteral("CKPhone"), edtPhone, 3);
    addColumn(QStringLiteral("CKAddr"), edtAddr, 4);
    addColumn(QStringLiteral("CKNote"), edtNote, 5);
    fields()->addWidget(chkDefault, 6, 1);
    bindColumn(QStringLiteral("IfDefault"), chkDefault);
    setTabOrder(edtNote, chkDefault);

    for (ButtonEdit* e : {edtMan, edtLinkMan})
        connect(e, &ButtonEdit::buttonClicked, this, [this, e] { e->setText(TfrmSelectEmp::select(this->dm(), this).value_or(QString())); });
}

void TfrmEditCKInfo::startOver() { chkDefault->setChecked(false); }

// The name stays open to change.
void TfrmEditCKInfo::loaded() { edtCode()->setEnabled(m_opt == otEdit); }

} // namespace kv::ui
