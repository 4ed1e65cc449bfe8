#pragma once
#include "forms/base/TfrmBase.h"

class QPushButton;

namespace kv::ui {

class ClassTreeWidget;

// "类别选择": picks a class for a record dialog, with buttons to add and rename classes on
// the spot. ShowMe(table) shows it modally; GetClass() then gives the choice in the
// id)name form, empty when closed without one.
class TfrmClassSelect : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmClassSelect(Tdm& dm, QWidget* parent = nullptr);

    void ShowMe(const QString& tableName);
    QString GetClass() const { return m_class; }

    // Loads the tree of the table without showing the dialog.
    void load(const QString& tableName);
    // "选入当前分类", a double click or Enter on the tree.
    void choose();

    ClassTreeWidget* tvClass() const { return m_tree; }
    QPushButton* btnOk() const { return m_ok; }
    QPushButton* btnClose() const { return m_close; }
    QPushButton* btnAddSame() const { return m_addSame; }
    QPushButton* btnAddChild() const { return m_addChild; }
    QPushButton* btnMod() const { return m_mod; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_class;
    QString m_tableName;
    ClassTreeWidget* m_tree;
    QPushButton *m_ok, *m_close, *m_addSame, *m_addChild, *m_mod;
};

} // namespace kv::ui
