#pragma once
#include "forms/base/TfrmBase.h"
#include "grid/SqlTableModel.h"

class QPushButton;

namespace kv::ui {

class DataGrid;

// The one-column list dialog: colours (1), brands (2), models (3), in/out types
// (4), settlement methods (5) and units (6). The list can be kept here, and "选入" hands
// the current value to the caller.
class TfrmGroup : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmGroup(Tdm& dm, QWidget* parent = nullptr);

    // Shows the list of that kind modally; afterwards m_className holds the chosen value,
    // empty when the dialog was closed without one.
    void ShowME(int tableType);
    // Loads the list of that kind without showing it.
    void load(int tableType);
    // ShowME in one call: the chosen value, empty for none.
    static QString choose(Tdm& dm, QWidget* parent, int tableType);

    int m_tableType = 0;
    QString m_className;

    void addValue();
    void renameValue();
    void deleteValue();
    void chooseCurrent();

    DataGrid* grid() const { return m_grid; }
    QPushButton* btnAdd() const { return m_add; }
    QPushButton* btnMod() const { return m_mod; }
    QPushButton* btnDel() const { return m_del; }
    QPushButton* btnSelect() const { return m_select; }
    QPushButton* btnClose() const { return m_close; }

private:
    QString currentValue() const;
    void reloadAt(const QString& value);

    grid::SqlTableModel* m_model;
    DataGrid* m_grid;
    QPushButton *m_add, *m_mod, *m_del, *m_select, *m_close;
};

} // namespace kv::ui
