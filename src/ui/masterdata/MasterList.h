#pragma once
#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "forms/base/TfrmBaseBaseInfoLeftManager.h"
#include "masterdata/ClassTree.h"
#include "masterdata/Conditions.h"
#include "masterdata/MasterFields.h"
#include "masterdata/MasterKind.h"

#include <memory>

class QToolButton;

namespace kv::ui {

// What a master list shows and says.
struct MasterListInfo {
    QString objectName;          // "frmZlSp": names the saved grid layout
    QString caption;
    QString moduleName;          // main-menu item whose control rights apply
    QList<grid::Column> columns;
    grid::ListQuery query;       // the statement; its key field tells rows apart
    QString keyField;            // the field a record dialog is opened with
    QString noRecordMessage;     // for a command that needs a current row
    QString noRecordForEdit = {}; // "修改" says something else in a few windows
    QString defaultSetting = {};  // a setting the query reads as :sDefault (the default warehouse)
};

// A list of one master: its columns, statement, key and default setting from the kind's
// field table.
template <class I>
MasterListInfo listInfo(const masterdata::MasterFields<I>& t, const char* objectName, const char* caption, const char* moduleName,
                        const char* noRecordMessage)
{
    return {QString::fromLatin1(objectName),
            QString::fromUtf8(caption),
            QString::fromLatin1(moduleName),
            masterdata::listColumns(t),
            {masterdata::listSelect(t), {}, t.key},
            t.key,
            QString::fromUtf8(noRecordMessage),
            {},
            t.defaultSetting};
}

grid::Filter toFilter(const masterdata::Condition& c);

// The commands every master list shares: a record dialog in add, edit or view mode for
// the current row, delete, and a reload that keeps the current filter.
template <class Base>
class MasterList : public Base {
public:
    MasterList(Tdm& dm, MasterListInfo info, QWidget* parent);

    void AddRecord() override;
    void EditRecord() override;
    void ViewRecord() override;
    void DelRecord() override;
    void RefreshRecord(const grid::Filter& where) override;

    // The key of the current row; empty (after the no-record warning) when there is none.
    QString currentKey(const QString& noRecordMessage);
    const MasterListInfo& info() const { return m_info; }

protected:
    virtual std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() = 0;
    // The kind's delete rule for the row of that key.
    virtual RuleResult deleteRow(const QString& key, const Answers& answers) = 0;
    // Shows the rows that meet the filter; the goods list overrides it to keep its limit.
    virtual void applyFilter(const grid::Filter& filter);
    void openData() override { RefreshRecord({}); }
    // Reads the rows again with the filter in force, after a dialog or a command changed them.
    void reload() { RefreshRecord(m_filter); }
    const grid::Filter& shownFilter() const { return m_filter; }

private:
    void openDialog(TOpType mode, const QString& key);

    MasterListInfo m_info;
    grid::Filter m_filter;
};

// A master list with the class tree and the search panel (goods, partners, employees): the
// tree filters by class, its pop-up menu keeps the classes, "生成拼音简码" makes the short
// codes of the rows shown and "导入" imports a workbook when the import is provided.
class ClassedMasterList : public MasterList<TfrmBaseBaseInfoLeftManager> {
    Q_OBJECT
public:
    ClassedMasterList(Tdm& dm, masterdata::MasterKind kind, MasterListInfo info, QList<TFieldObj> searchFields,
                      std::function<void(Tdm&, QWidget*)> import, QWidget* parent);

    void FillSearchFields() override;
    // "生成拼音简码" over the rows of the list.
    void makeShortCodes();

    QToolButton* btnShortCode() const { return m_btnShortCode; }
    // What "生成拼音简码" says over an empty list, when not the window's no-record message.
    void setNoRowsForShortCodes(const QString& message) { m_noRowsForShortCodes = message; }
    QToolButton* btnImport() const { return this->btnPrint(); }

protected:
    void openData() override;
    grid::SearchSource searchSource() const override;

    masterdata::MasterKind m_kind;

private:
    void reloadTree();
    void classCommand(ClassCommand command);
    // Shows the records of the class selected in the tree (all for the root).
    void filterBySelectedClass();

    QList<TFieldObj> m_searchFields;
    QToolButton* m_btnShortCode;
    QString m_noRowsForShortCodes;
    bool m_loadingTree = false;
};

// A master list with the grid only (warehouses, fee items, bank accounts).
class PlainMasterList : public MasterList<TfrmBaseBaseInfoNotLeftManager> {
    Q_OBJECT
public:
    PlainMasterList(Tdm& dm, MasterListInfo info, QWidget* parent);
};

} // namespace kv::ui
