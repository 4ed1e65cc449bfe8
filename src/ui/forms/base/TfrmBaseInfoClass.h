#pragma once
#include "forms/base/TfrmBaseManager.h"

class QMenu;
class QToolButton;

namespace kv::ui {

class ClassTreeWidget;

// The class maintenance page: the class tree fills the window; tool bar and context menu
// add a class beside or under the selected one, rename it, delete it and reload the tree.
// The operations are empty here; a concrete window works them on its class table.
class TfrmBaseInfoClass : public TfrmBaseManager {
    Q_OBJECT
public:
    explicit TfrmBaseInfoClass(Tdm& dm, QWidget* parent = nullptr);

    virtual void AddSameClass() {}
    virtual void AddChildClass() {}
    virtual void EditClass() {}
    virtual void DelClass() {}
    virtual void RefreshClass() {}

    ClassTreeWidget* tvClass() const { return m_tree; }
    QMenu* popupMenu() const { return m_popup; }
    QToolButton* btnAddSame() const { return m_addSame; }
    QToolButton* btnAddChild() const { return m_addChild; }
    QToolButton* btnMod() const { return m_mod; }
    QToolButton* btnDel() const { return m_del; }
    QToolButton* btnRefresh() const { return m_refresh; }
    QToolButton* btnClose() const { return m_close; }

    // "删除" and "删除当前分类": asks first, then DelClass.
    void confirmDelete();

private:
    ClassTreeWidget* m_tree;
    QMenu* m_popup;
    QToolButton *m_addSame, *m_addChild, *m_mod, *m_del, *m_refresh, *m_close;
};

} // namespace kv::ui
