/*
 * Lets the user pick an employee from a list searched by a chosen field, and returns that
 * employee's name. SelectionDialog supplies the grid, rows and button row for employees with the
 * EmpCode-keyed query; this class adds the field combo, the keyword box and the buttons. search
 * checks both inputs and then runs searchFor, which passes the combo's column and the keyword to
 * employeeSearch. chooseCurrent stores the current row's EmpName and accepts, which select turns
 * into an optional.
 */
#include "masterdata/TfrmSelectEmp.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/EmployeeWindows.h"
#include "masterdata/Selection.h"
#include "widgets/DataGrid.h"
#include "widgets/Icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

TfrmSelectEmp::TfrmSelectEmp(Tdm& dm, QWidget* parent)
    : SelectionDialog(dm, MasterKind::Employee, QStringLiteral("frmSelectEmp"), QStringLiteral("员工选择"),
                      {{QStringLiteral("EmpCode"), QStringLiteral("工号")},
                       {QStringLiteral("EmpName"), QStringLiteral("姓名")},
                       {QStringLiteral("EmpSex"), QStringLiteral("性别")},
                       {QStringLiteral("EmpPhone"), QStringLiteral("联系电话")},
                       {QStringLiteral("EmpAddr"), QStringLiteral("联系地址")},
                       {QStringLiteral("EmpInDate"), QStringLiteral("入职日期"), ColumnKind::Date},
                       {QStringLiteral("EmpNote"), QStringLiteral("描述")}},
                      {employeeSelectionSql(), {}, QStringLiteral("EmpCode")}, parent)
{
    setToolTip(QStringLiteral("双击可选中经手人信息"));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cbbField"));
    // Each item's data is the column to search, read back in searchFor through currentData.
    for (const SearchField& f : employeeSearchFields()) m_field->addItem(f.caption, f.column);
    // Starting on the first field means search reaches the no-field warning only when the combo
    // has no items.
    m_field->setCurrentIndex(0);
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("edtKey"));
    useSearchBox(m_key);
    m_btnSearch = pictureButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(&F)"), Glyph::Search, palette::blue);
    searchRow()->addWidget(new QLabel(QStringLiteral("查询字段："), this));
    searchRow()->addWidget(m_field);
    searchRow()->addWidget(new QLabel(QStringLiteral("关键字"), this));
    searchRow()->addWidget(m_key, 1);
    searchRow()->addWidget(m_btnSearch);

    m_btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("选中(&S)"), Glyph::Save, palette::green);
    m_btnAdd = pictureButton(this, QStringLiteral("btnAddEmp"), QStringLiteral("增加员工"), Glyph::Add, palette::teal);
    m_btnClose = pictureButton(this, QStringLiteral("btnClose"), QStringLiteral("返回(&C)"), Glyph::Exit, palette::slate);
    for (QPushButton* b : {m_btnOk, m_btnAdd, m_btnClose}) buttonRow()->addWidget(b);

    connect(m_btnSearch, &QPushButton::clicked, this, &TfrmSelectEmp::search);
    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSelectEmp::chooseCurrent);
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmSelectEmp::addThenReload<TfrmEditEmployee>);
}

std::optional<QString> TfrmSelectEmp::select(Tdm& dm, QWidget* parent)
{
    TfrmSelectEmp dlg(dm, parent);
    dlg.showModal();
    // An empty stored name counts as no choice, so a cancelled dialog and a row with a blank
    // EmpName both give nullopt.
    if (dlg.GetEmpCode().isEmpty()) return std::nullopt;
    return dlg.GetEmpCode();
}

void TfrmSelectEmp::formShow()
{
    // The add button follows the user's right to the mmEmp menu item, checked on each show.
    m_btnAdd->setEnabled(menuItemAllowed(dm(), this, QStringLiteral("mmEmp")));
    SelectionDialog::formShow();
    m_key->setFocus();
}

void TfrmSelectEmp::search()
{
    // currentIndex is -1 only when no item is selected; the popup is opened so one can be picked.
    if (m_field->currentIndex() < 0) {
        ShowWarning(QStringLiteral("请选择一个查询字段。"));
        m_field->showPopup();
        return;
    }
    // A keyword of only spaces counts as none, so search never sends an empty keyword; searchFor
    // still handles one for its other callers.
    if (m_key->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请输入查询关键字。"));
        m_key->setFocus();
        return;
    }
    guarded([this] { searchFor(m_key->text().trimmed()); });
}

void TfrmSelectEmp::searchFor(const QString& keyword)
{
    // The empty case lists selectionClassFilter(Employee, 0) rather than searching; otherwise the
    // combo item's column and the keyword go to employeeSearch with the connection's SQL dialect.
    showRows(keyword.isEmpty() ? selectionClassFilter(MasterKind::Employee, 0)
                               : employeeSearch(m_field->currentData().toString(), keyword, dm().con().dialect()));
}

void TfrmSelectEmp::chooseCurrent()
{
    const int row = grid()->currentRow();
    // A closed model, an empty list or no current row all warn and leave m_name as it was.
    if (!model()->isOpen() || model()->rowCount() == 0 || row < 0) {
        ShowWarning(QStringLiteral("没有经手人信息。"));
        return;
    }
    // The EmpName value is what both GetEmpCode and select hand back.
    m_name = model()->record(row).text(QStringLiteral("EmpName"));
    accept();
}

} // namespace kv::ui
