#pragma once
#include "forms/base/TfrmBaseBaseInfoManager.h"
#include "grid/SearchCondition.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kv::ui {

class ClassTreeWidget;

// One searchable column: its name in SQL and the caption shown in the field list.
struct TFieldObj {
    QString column;
    QString caption;
};

// A master list with the class tree on the left and a search panel above the grid.
class TfrmBaseBaseInfoLeftManager : public TfrmBaseBaseInfoManager {
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoLeftManager(Tdm& dm, QWidget* parent = nullptr);

    // Adds the searchable columns (addSearchField); runs each time the field list opens.
    virtual void FillSearchFields() {}
    // Shows the rows whose column matches the key (all rows for an empty key).
    virtual void SearchByField(const QString& fieldName, const QString& key, bool exact);

    // "查找(&S)": searches by the chosen field, or asks for one.
    void search();

    ClassTreeWidget* tvClass() const { return m_tree; }
    QComboBox* cbbField() const { return m_field; }
    QLineEdit* edtKey() const { return m_key; }
    QCheckBox* chkExact() const { return m_exact; }
    QPushButton* btnSearch() const { return m_btnSearch; }
    // The tree's "刷新类别" item; concrete windows connect it.
    QAction* refreshClassAction() const { return m_refreshClass; }

protected:
    // The table the list shows, whose text index a contains-search may go through.
    virtual grid::SearchSource searchSource() const { return {}; }
    void addSearchField(const QString& column, const QString& caption);
    const QList<TFieldObj>& searchFields() const { return m_fields; }

private:
    void refillFields();

    ClassTreeWidget* m_tree;
    QComboBox* m_field;
    QLineEdit* m_key;
    QCheckBox* m_exact;
    QPushButton* m_btnSearch;
    QAction* m_refreshClass;
    QList<TFieldObj> m_fields;
};

// A master list with the grid only.
class TfrmBaseBaseInfoNotLeftManager : public TfrmBaseBaseInfoManager {
    Q_OBJECT
public:
    using TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager;
};

} // namespace kv::ui
