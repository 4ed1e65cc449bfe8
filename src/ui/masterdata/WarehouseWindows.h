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
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The warehouse record dialog; opened with the warehouse ID.
class TfrmEditCKInfo : public RecordDialogOf<masterdata::WarehouseInput> {
    Q_OBJECT
public:
    explicit TfrmEditCKInfo(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit *edtPhone, *edtAddr, *edtNote;
    ButtonEdit *edtMan, *edtLinkMan;
    QCheckBox* chkDefault;

protected:
    void startOver() override;
    void loaded() override;
};

} // namespace kv::ui
