#pragma once
#include "forms/base/TfrmBaseManager.h"

class QToolButton;
class QTreeWidget;

namespace kv::grid { class SqlTableModel; }

namespace kv::ui {

class DataGrid;

// "操作员权限管理": the operators on the right, the rights of the selected one on the left.
class TfrmUserManager : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmUserManager(Tdm& tdm, QWidget* parent = nullptr);
    ~TfrmUserManager() override;

    DataGrid* grid() const { return m_grid; }
    QTreeWidget* tvRights() const { return m_tree; }
    QToolButton* button(const QString& name) const;

    // The code and name of the grid's current row; empty when there is none.
    QString selectedCode() const;
    QString selectedName() const;

    // The commands of the tool bar.
    void AddRecord();
    void EditRecord();
    void DelRecord();
    void saveRights();
    void selectAll();
    void clearAll();

protected:
    void openData() override;

private:
    void reloadOperators(const QString& selectCode = {});
    void loadRights();
    void tickAll(bool on);

    grid::SqlTableModel* m_model;
    DataGrid* m_grid;
    QTreeWidget* m_tree;
};

} // namespace kv::ui
