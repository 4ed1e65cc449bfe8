#pragma once
#include "masterdata/FeeItems.h"
#include "masterdata/MasterList.h"
#include "masterdata/RecordDialog.h"

namespace kv::ui {

// "费用项目(名称)管理": the fee items of income and expense bills.
class TfrmZlFeeClass : public PlainMasterList {
    Q_OBJECT
public:
    explicit TfrmZlFeeClass(Tdm& dm, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The fee item dialog: one field, the name, in the code's place; opened with the item's ID.
class TfrmEditFeeClass : public RecordDialogOf<masterdata::FeeItemInput> {
    Q_OBJECT
public:
    explicit TfrmEditFeeClass(Tdm& dm, QWidget* parent = nullptr);

protected:
    void loaded() override;
};

} // namespace kv::ui
