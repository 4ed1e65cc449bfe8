#pragma once
#include "masterdata/MasterList.h"
#include "masterdata/RecordDialog.h"
#include "masterdata/Warehouses.h"

class QCheckBox;
class QLineEdit;

namespace kv::ui {

class ButtonEdit;

// "仓库位置管理": the warehouses.
class TfrmZlCKInfo : public PlainMasterList {
    Q_OBJECT
public:
    explicit TfrmZlCKInfo(Tdm& dm, QWidget* parent = nullptr);

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    bool deleteRow(const QString& key) override;
};

// The warehouse record dialog; opened with the warehouse ID.
class TfrmEditCKInfo : public MasterRecordDialog {
    Q_OBJECT
public:
    explicit TfrmEditCKInfo(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit *edtPhone, *edtAddr, *edtNote;
    ButtonEdit *edtMan, *edtLinkMan;
    QCheckBox* chkDefault;

protected:
    bool CheckInput() override;
    bool SaveNewRecord() override;
    bool SaveEditedRecord() override;
    bool LoadRecord(const QString& ACode) override;

private:
    masterdata::WarehouseInput input() const;
    int m_id = 0;
};

} // namespace kv::ui
