#include "masterdata/FeeItemWindows.h"

#include "db/Tdm.h"
#include "masterdata/FeeItems.h"

#include <QLabel>
#include <QLineEdit>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

namespace {

MasterListInfo feeItemListInfo()
{
    grid::Column id{QStringLiteral("ID"), QStringLiteral("ID"), ColumnKind::Integer};
    id.visible = false;
    MasterListInfo info{QStringLiteral("frmZlFeeClass"),
                        QStringLiteral("费用项目(名称)管理"),
                        QStringLiteral("mmFeeClass"),
                        {id,
                         {QStringLiteral("FeeName"), QStringLiteral("费用名称")},
                         {QStringLiteral("OperMan"), QStringLiteral("操作员")},
                         {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime}},
                        {QStringLiteral("SELECT * FROM ZlFeeClass"), {}, QStringLiteral("ID")},
                        QStringLiteral("ID"),
                        QStringLiteral("当前没有费用项目类别记录。")};
    info.noRecordForEdit = QStringLiteral("当前没有费用项目记录。");
    return info;
}

} // namespace

TfrmZlFeeClass::TfrmZlFeeClass(Tdm& dm, QWidget* parent) : PlainMasterList(dm, feeItemListInfo(), parent) {}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlFeeClass::createDialog() { return std::make_unique<TfrmEditFeeClass>(dm(), this); }

bool TfrmZlFeeClass::deleteRow(const QString& key) { return DeleteFeeItem(dm().con(), key.toInt()); }

TfrmEditFeeClass::TfrmEditFeeClass(Tdm& dm, QWidget* parent) : MasterRecordDialog(dm, QStringLiteral("frmEditFeeClass"), parent)
{
    codeLabel()->setText(QStringLiteral("费用名称"));
    edtCode()->setMaxLength(columnWidth(QStringLiteral("ZlFeeClass"), QStringLiteral("FeeName")));
    edtCode()->setMinimumWidth(220);
    bindColumn(QStringLiteral("FeeName"), edtCode());
}

bool TfrmEditFeeClass::CheckInput()
{
    FeeItemInput in{m_id, edtCode()->text()};
    return passed(CheckFeeItem(dm(), in, mode()));
}

bool TfrmEditFeeClass::SaveNewRecord()
{
    return written([this] { saveNewFeeItem(dm(), {0, edtCode()->text()}); });
}

bool TfrmEditFeeClass::SaveEditedRecord()
{
    return written([this] { saveEditedFeeItem(dm(), {m_id, edtCode()->text()}); });
}

bool TfrmEditFeeClass::LoadRecord(const QString& ACode)
{
    const std::optional<FeeItemInput> in = loadFeeItem(dm().con(), ACode.toInt());
    if (!in) return missing();
    m_id = in->ID;
    edtCode()->setText(in->FeeName);
    // A saved item can be given a new name; bill lines keep the one they copied.
    edtCode()->setEnabled(FOpt == otEdit);
    return true;
}

} // namespace kv::ui
