#pragma once
#include "forms/base/TfrmBaseManager.h"

class QPushButton;

namespace kv::grid { class SqlTableModel; }

namespace kv::ui {

// "库存警报": the stock rows outside their goods' limits, shown once at start.
class TfrmShowStockWarning : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmShowStockWarning(Tdm& dm, QWidget* parent = nullptr);

    DataGrid* DBGrid() const { return m_grid; }
    grid::SqlTableModel* model() const { return m_model; }
    QPushButton* btnOK() const { return m_ok; }
    QPushButton* btnExcel() const { return m_excel; }

protected:
    void openData() override;

private:
    grid::SqlTableModel* m_model;
    DataGrid* m_grid;
    QPushButton* m_ok;
    QPushButton* m_excel;
};

} // namespace kv::ui
