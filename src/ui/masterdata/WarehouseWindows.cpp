/*
 * Connects the warehouse list to its record dialog. The list builds a fresh TfrmEditCKInfo for
 * each add or edit, and it sends deletion to deleteWarehouse with the row key read as an integer
 * ID. The dialog binds the warehouse name as its code field. It lays out five column edits in grid
 * rows 1 to 5 and the default checkbox in row 6. Its two person fields can be filled from the
 * employee picker.
 */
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
    // toInt() turns a non-numeric key into 0. The answers are passed through so that
    // deleteWarehouse can ask a question and be called again with the reply.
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
    m_edtMan = columnButtonEdit(form, QStringLiteral("edtMan"), t, QStringLiteral("CKMan"));
    m_edtLinkMan = columnButtonEdit(form, QStringLiteral("edtLinkMan"), t, QStringLiteral("CKLinkMan"));
    m_edtPhone = columnEdit(form, QStringLiteral("edtPhone"), t, QStringLiteral("CKPhone"));
    m_edtAddr = columnEdit(form, QStringLiteral("edtAddr"), t, QStringLiteral("CKAddr"));
    m_edtNote = columnEdit(form, QStringLiteral("edtNote"), t, QStringLiteral("CKNote"));
    m_chkDefault = new QCheckBox(labelOf(QStringLiteral("IfDefault")), form);
    m_chkDefault->setObjectName(QStringLiteral("chkDefault"));

    // Each addColumn places a column's control in the given grid row, so the record fields run in
    // rows 1 to 5 beneath the code field.
    addColumn(QStringLiteral("CKMan"), m_edtMan, 1);
    addColumn(QStringLiteral("CKLinkMan"), m_edtLinkMan, 2);
    addColumn(QStringLiteral("CKPhone"), m_edtPhone, 3);
    addColumn(QStringLiteral("CKAddr"), m_edtAddr, 4);
    addColumn(QStringLiteral("CKNote"), m_edtNote, 5);
    // The checkbox shows its caption itself, so it goes straight into row 6, column 1, with no
    // separate label widget.
    fields()->addWidget(m_chkDefault, 6, 1);
    bindColumn(QStringLiteral("IfDefault"), m_chkDefault);
    // The checkbox was created outside addColumn, so it is chained into the tab order explicitly,
    // right after the note field.
    setTabOrder(m_edtNote, m_chkDefault);

    // The button of either person field opens the employee picker. A cancelled pick yields
    // nullopt, which becomes an empty string, so cancelling clears the field instead of keeping
    // its old text.
    for (ButtonEdit* e : {m_edtMan, m_edtLinkMan})
        connect(e, &ButtonEdit::buttonClicked, this, [this, e] { e->setText(TfrmSelectEmp::select(this->dm(), this).value_or(QString())); });
}

// Only the default flag is reset here when a new record starts. The bound text columns are left to
// the base dialog.
void TfrmEditCKInfo::startOver() { m_chkDefault->setChecked(false); }

// The name stays open to change.
void TfrmEditCKInfo::loaded() { edtCode()->setEnabled(m_opt == otEdit); }

} // namespace kv::ui
