#pragma once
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
    bool deleteRow(const QString& key) override;
};

// The fee item dialog: one field, the name, in the code's place; opened with the item's ID.
class TfrmEditFeeClass : public MasterRecordDialog {
    Q_OBJECT
public:
    explicit TfrmEditFeeClass(Tdm& dm, QWidget* parent = nullptr);

protected:
    bool CheckInput() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;
    bool LoadRecord(const QString& ACode) override;

private:
    int m_id = 0;
};

} // namespace kv::ui
