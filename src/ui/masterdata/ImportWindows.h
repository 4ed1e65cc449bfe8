#pragma once
#include "forms/base/TfrmBase.h"
#include "masterdata/DialogParts.h"

namespace kv::ui {

class WorkbookImportForm;

// "商品资料导入": goods from a workbook.
class TfrmExcelToSp : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmExcelToSp(Tdm& dm, QWidget* parent = nullptr);
    WorkbookImportForm* form;
};

// "往来单位EXCEL文件导入": customers and suppliers from a workbook.
class TfrmExcelToCustom : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmExcelToCustom(Tdm& dm, QWidget* parent = nullptr);
    WorkbookImportForm* form;
};

// "职员信息EXCEL文件导入": employees from a workbook.
class TfrmExceltoEmp : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmExceltoEmp(Tdm& dm, QWidget* parent = nullptr);
    WorkbookImportForm* form;
};

// The three lists' "导入" commands: each shows its window modally.
MasterDataServices withImportWindows(MasterDataServices services);

} // namespace kv::ui
