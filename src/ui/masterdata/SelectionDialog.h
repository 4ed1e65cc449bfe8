#pragma once
#include "forms/base/TfrmBase.h"
#include "grid/SqlTableModel.h"
#include "masterdata/Conditions.h"
#include "masterdata/MasterKind.h"

#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kv::ui {

class ClassTreeWidget;
class DataGrid;

// What the goods, partner and employee pickers share: the class tree on the left, which
// shows the rows in use of the class chosen; the grid with its saved layout; Enter or a
// double click on the grid to choose; and a reload that keeps the rows' condition.
class SelectionDialog : public TfrmBase {
    Q_OBJECT
public:
    SelectionDialog(Tdm& dm, masterdata::MasterKind kind, const QString& objectName, const QString& caption,
                    const QList<grid::Column>& columns, const grid::ListQuery& query, QWidget* parent);

    ClassTreeWidget* tvClass() const { return m_tree; }
    DataGrid* grid() const { return m_grid; }
    grid::SqlTableModel* model() const { return m_model; }

    // Shows the rows that meet the condition (and remembers it for reload).
    void showRows(const masterdata::Condition& condition);
    void reload();
    // The rows of the class selected in the tree.
    void showClassRows();
    // What "确定" does.
    virtual void chooseCurrent() = 0;

protected:
    // The search box: Enter shows the rows its keyword finds (every row in use for an empty
    // keyword) and chooses the row when exactly one is shown; Down goes to the rows, where
    // the arrows move and Enter chooses.
    void useSearchBox(QLineEdit* box);
    // Shows the rows a keyword finds; an empty keyword shows every row in use.
    virtual void searchFor(const QString& keyword) = 0;
    // The line under the grid that tells the keys.
    QLabel* keyHint() const { return m_hint; }
    // The panel above the grid (search) and the row of buttons below it.
    QHBoxLayout* searchRow() const { return m_searchRow; }
    QHBoxLayout* buttonRow() const { return m_buttonRow; }
    QVBoxLayout* rightColumn() const { return m_right; }
    // Opening: unless loadRowsOnShow() is false, the tree's root rows are shown.
    virtual bool loadRowsOnShow() const { return true; }
    // Enter on the grid; the goods picker marks the row first.
    virtual void enterOnGrid() { chooseCurrent(); }

    void formShow() override;
    void formClose() override;
    // "新…录入": the master's record dialog in add mode, then the rows again.
    template <class Dialog>
    void addThenReload()
    {
        guarded([this] {
            Dialog dlg(dm(), this);
            dlg.AddRecord();
            reload();
        });
    }

private:
    void enterInSearchBox();

    masterdata::MasterKind m_kind;
    QLineEdit* m_searchBox = nullptr;
    // The keyword whose rows are shown ("" when opened); none after a class was chosen.
    std::optional<QString> m_shownKey = QString();
    QLabel* m_hint;
    ClassTreeWidget* m_tree;
    DataGrid* m_grid;
    grid::SqlTableModel* m_model;
    grid::ListQuery m_query;
    masterdata::Condition m_condition;
    QHBoxLayout* m_searchRow;
    QHBoxLayout* m_buttonRow;
    QVBoxLayout* m_right;
    bool m_loadingTree = false;
};

} // namespace kv::ui
