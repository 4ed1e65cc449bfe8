#pragma once
#include "forms/base/TfrmBase.h"

#include <optional>

class QPushButton;

namespace kv::grid { class SqlTableModel; }

namespace kv::ui {

class DataGrid;

// "费用项目选择": picks a fee item for an income or expense line.
class TfrmSelectFee : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSelectFee(Tdm& dm, QWidget* parent = nullptr);

    // Shows the dialog modally: the chosen name, nullopt when none was chosen.
    static std::optional<QString> select(Tdm& dm, QWidget* parent);

    // The chosen name, trimmed; empty when the dialog was closed without a choice.
    QString m_feeName;

    void chooseCurrent();
    void load();

    DataGrid* grid() const { return m_grid; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* btnClose() const { return m_btnClose; }
    QPushButton* btnAddFee() const { return m_btnAdd; }

protected:
    void formShow() override;

private:
    grid::SqlTableModel* m_model;
    DataGrid* m_grid;
    QPushButton *m_btnOk, *m_btnClose, *m_btnAdd;
};

} // namespace kv::ui
