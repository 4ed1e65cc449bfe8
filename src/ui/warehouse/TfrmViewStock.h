#pragma once
#include "forms/base/TfrmBaseQueryManager.h"
#include "warehouse/StockView.h"

class QCheckBox;
class QLineEdit;

namespace kv::ui {

class ClassTreeWidget;
class WindowRegistry;

// "查看商品库存": the stock rows by warehouse, goods field or class, with the cost price
// and the stock value; rows below a chosen quantity in red, beyond the goods' limits in
// blue and green. Also where the stock table is rebuilt from the audited bills and an
// unused stock row is deleted.
class TfrmViewStock : public TfrmBaseQueryNotLeftManager {
    Q_OBJECT
public:
    explicit TfrmViewStock(Tdm& dm, QueryServices services = {}, QWidget* parent = nullptr);

    void RefreshRecord() override;
    void PrintRecord() override;
    // "查询(&S)": the field search and the chosen warehouse.
    void search();
    // "核算库存", "核算成本", "删除".
    void rebuildCounts();
    void rebuildCost();
    void deleteRow();

    QComboBox* cbbCK() const { return m_warehouse; }
    QComboBox* cbbField() const { return m_field; }
    QLineEdit* edtValue() const { return m_value; }
    QCheckBox* chkExact() const { return m_exact; }
    QCheckBox* chkWarning() const { return m_warning; }
    QLineEdit* edtWarning() const { return m_warningCount; }
    ClassTreeWidget* tree() const { return m_tree; }
    warehouse::StockRowColor rowColor(int row) const;

protected:
    void openData() override;

private:
    void load(const warehouse::StockViewFilter& filter);
    warehouse::StockViewFilter baseFilter() const;
    void chooseWarehouse();
    void chooseClass();

    QComboBox* m_warehouse;
    QComboBox* m_field;
    QLineEdit* m_value;
    QCheckBox* m_exact;
    QCheckBox* m_warning;
    QLineEdit* m_warningCount;
    ClassTreeWidget* m_tree;
    const queries::QueryDescriptor* m_view = nullptr; // the columns shown
};

// The main-menu item mmViewStock and the start-up stock warning.
void registerStockViewWindows(WindowRegistry& registry);

} // namespace kv::ui
