/*
 * Builds the fee item list and its dialog. TfrmZlFeeClass is a PlainMasterList, so it has no class
 * tree, and the key of its rows is a numeric ID. TfrmEditFeeClass edits a single field, the fee
 * name, which it binds to the code edit's place.
 */
#include "masterdata/FeeItemWindows.h"

#include "session/Tdm.h"
#include "masterdata/FeeItems.h"

#include <QLabel>
#include <QLineEdit>

namespace kv::ui {

using namespace masterdata;

namespace {

// Two messages are kept apart: EditRecord prefers noRecordForEdit when it is set, while view and
// delete fall back to noRecordMessage.
MasterListInfo feeItemListInfo()
{
    MasterListInfo info = listInfo(feeItemFields(), "frmZlFeeClass", "费用项目(名称)管理", "mmFeeClass", "当前没有费用项目类别记录。");
    info.noRecordForEdit = QStringLiteral("当前没有费用项目记录。");
    return info;
}

} // namespace

TfrmZlFeeClass::TfrmZlFeeClass(Tdm& dm, QWidget* parent) : PlainMasterList(dm, feeItemListInfo(), parent) {}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlFeeClass::createDialog() { return std::make_unique<TfrmEditFeeClass>(dm(), this); }

RuleResult TfrmZlFeeClass::deleteRow(const QString& key, const Answers& answers)
{
    // The key text is converted to an integer ID. QString::toInt gives 0 for text that is not a
    // number.
    return deleteFeeItem(dm().con(), key.toInt(), answers);
}

TfrmEditFeeClass::TfrmEditFeeClass(Tdm& dm, QWidget* parent)
    : RecordDialogOf(dm, QStringLiteral("frmEditFeeClass"), feeItemRules(), parent)
{
    bindCode(QStringLiteral("FeeName"));
    // The name is longer than a typical code, so the code edit is widened to fit it.
    edtCode()->setMinimumWidth(220);
}

// A saved item can be given a new name; bill lines keep the one they copied.
void TfrmEditFeeClass::loaded() { edtCode()->setEnabled(m_opt == otEdit); }

} // namespace kv::ui
