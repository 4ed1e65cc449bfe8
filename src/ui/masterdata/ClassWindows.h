#pragma once
#include "masterdata/ClassTree.h"
#include "forms/base/TfrmBaseInfoClass.h"

namespace kv::ui {

class WindowRegistry;

// A class window working on one class table, whose classes the records of the referring
// table use. The three class windows differ only in these names and their caption.
class ClassTableWindow : public TfrmBaseInfoClass {
    Q_OBJECT
public:
    ClassTableWindow(Tdm& dm, const QString& classTable, const QString& referringTable, QWidget* parent = nullptr);

    void AddSameClass() override;
    void AddChildClass() override;
    void EditClass() override;
    void DelClass() override;
    void RefreshClass() override;

    const QString& classTable() const { return m_classTable; }

protected:
    void openData() override { RefreshClass(); }

private:
    // Each command asks and reports by itself; the tree is read again when the table changed.
    void run(ClassCommand command);

    QString m_classTable;
    QString m_referringTable;
};

// "商品资料分类管理" on ZlSpClass.
class TfrmZlSpInfoClass : public ClassTableWindow {
    Q_OBJECT
public:
    explicit TfrmZlSpInfoClass(Tdm& dm, QWidget* parent = nullptr);
};

// "客户,供应商分类管理" on ZlCustomClass.
class TfrmZlCustomClass : public ClassTableWindow {
    Q_OBJECT
public:
    explicit TfrmZlCustomClass(Tdm& dm, QWidget* parent = nullptr);
};

// "职员分类管理" on ZlEmployeeClass.
class TfrmZlEmployeeClass : public ClassTableWindow {
    Q_OBJECT
public:
    explicit TfrmZlEmployeeClass(Tdm& dm, QWidget* parent = nullptr);
};

// The menu items mmSpClass, mmCustomClass and mmEmpClass.
void registerClassWindows(WindowRegistry& registry);

} // namespace kv::ui
