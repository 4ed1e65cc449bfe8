/*
 * Builds the employee list window and its record dialog. TfrmZlEmployee is a ClassedMasterList set
 * up for MasterKind::Employee, with its own search fields and the optional workbook import. It
 * creates a TfrmEditEmployee for add, edit and view, and passes deletes to deleteEmployee together
 * with the current row's name. TfrmEditEmployee places its controls on the form that already holds
 * the code edit and binds each one to a ZlEmployee column. It also keeps the pinyin short code in
 * step with the typed name.
 */
#include "masterdata/EmployeeWindows.h"

#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace kv::ui {

using namespace masterdata;

namespace {

// Column and caption pairs that ClassedMasterList::FillSearchFields adds to the search in this
// order. Searches run against the kind's master table (see ClassedMasterList::searchSource), so
// each column must exist there.
QList<TFieldObj> employeeSearchFields()
{
    return {{QStringLiteral("EmpCode"), QStringLiteral("工号")},         {QStringLiteral("EmpName"), QStringLiteral("姓名")},
            {QStringLiteral("EmpSex"), QStringLiteral("性别")},          {QStringLiteral("EmpPhone"), QStringLiteral("联系电话")},
            {QStringLiteral("EmpAddr"), QStringLiteral("联系地址")},     {QStringLiteral("EmpInDate"), QStringLiteral("入职日期")},
            {QStringLiteral("EmpState"), QStringLiteral("职员状态")},    {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}};
}

} // namespace

// The import button is enabled only when services.importEmployees is set. With the default empty
// services it stays disabled and its tooltip says so. "mmEmp" also keys the window icon through
// itemIcon.
TfrmZlEmployee::TfrmZlEmployee(Tdm& dm, const MasterDataServices& services, QWidget* parent)
    : ClassedMasterList(dm, MasterKind::Employee,
                        listInfo(employeeFields(), "frmZlEmployee", "公司职员信息管理", "mmEmp", "当前没有职员记录。"),
                        employeeSearchFields(), services.importEmployees, parent)
{
}

// A fresh dialog for every command; openDialog holds it in a unique_ptr and destroys it when the
// command returns.
std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlEmployee::createDialog() { return std::make_unique<TfrmEditEmployee>(dm(), this); }

RuleResult TfrmZlEmployee::deleteRow(const QString& key, const Answers& answers)
{
    // This is the same current row that DelRecord read the key from, so the name belongs to the
    // record being deleted. askAndRetry may call this more than once, with further answers.
    const int row = grid()->currentRow();
    return deleteEmployee(dm().con(), key, model()->record(row).text(QStringLiteral("EmpName")), answers);
}

TfrmEditEmployee::TfrmEditEmployee(Tdm& dm, QWidget* parent)
    : RecordDialogOf(dm, QStringLiteral("frmEditEmployee"), employeeRules(), parent)
{
    const QString t = QStringLiteral("ZlEmployee");
    // Every control below is created on this widget, so it shares one form and one grid with the
    // code edit.
    QWidget* form = edtCode()->parentWidget();
    bindCode(QStringLiteral("EmpCode"));
    addCodeChange(MasterKind::Employee);

    m_edtName = columnEdit(form, QStringLiteral("edtName"), t, QStringLiteral("EmpName"));
    // Shown only: the lambda connected below fills it from the name, and it is never typed.
    m_edtIMCode = shownOnlyEdit(form, QStringLiteral("edtIMCode"));
    m_cbbSex = fixedList(form, QStringLiteral("cbbSex"), kEmployeeSexes);
    m_edtPhone = columnEdit(form, QStringLiteral("edtPhone"), t, QStringLiteral("EmpPhone"));
    m_edtAddr = columnEdit(form, QStringLiteral("edtAddr"), t, QStringLiteral("EmpAddr"));
    // A new record's entry date starts at today's date from app::Clock.
    m_edtInDate = new QDateEdit(app::Clock::today(), form);
    m_edtInDate->setObjectName(QStringLiteral("edtInDate"));
    m_edtInDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_edtInDate->setCalendarPopup(true);
    m_edtNote = new QPlainTextEdit(form);
    m_edtNote->setObjectName(QStringLiteral("edtNote"));
    m_edtNote->setTabChangesFocus(true);
    m_edtNote->setFixedHeight(56);
    m_cbbState = fixedList(form, QStringLiteral("cbbState"), kEmployeeStates);
    // The column name is left empty here; the ClassID binding comes from addColumn below.
    m_edtClass = columnButtonEdit(form, QStringLiteral("edtClass"), t, QString(), true);
    m_chkDefault = new QCheckBox(labelOf(QStringLiteral("IfDefault")), form);
    m_chkDefault->setObjectName(QStringLiteral("chkDefault"));

    // The numbers are the grid row, the column and, for address and note, a span of two. Row 0,
    // column 0 is left to the code edit, which is why IMCode sits beside it at row 0, column 1.
    addColumn(QStringLiteral("EmpName"), m_edtName, 1);
    addColumn(QStringLiteral("IMCode"), m_edtIMCode, 0, 1);
    addColumn(QStringLiteral("EmpSex"), m_cbbSex, 1, 1);
    addColumn(QStringLiteral("ClassID"), m_edtClass, 2);
    addColumn(QStringLiteral("EmpState"), m_cbbState, 2, 1);
    addColumn(QStringLiteral("EmpPhone"), m_edtPhone, 3);
    addColumn(QStringLiteral("EmpInDate"), m_edtInDate, 3, 1);
    addColumn(QStringLiteral("EmpAddr"), m_edtAddr, 4, 0, 2);
    addColumn(QStringLiteral("EmpNote"), m_edtNote, 5, 0, 2);
    // The check box carries its own caption text, so it is placed directly on the grid (row 6,
    // column 1, spanning three columns) and bound separately instead of going through addColumn.
    fields()->addWidget(m_chkDefault, 6, 1, 1, 3);
    bindColumn(QStringLiteral("IfDefault"), m_chkDefault);
    // The note passes Tab on as a focus change (setTabChangesFocus), and this makes the check box
    // the next stop after it.
    setTabOrder(m_edtNote, m_chkDefault);
    setFirstField(m_edtName);

    connect(m_edtName, &QLineEdit::textChanged, this, [this](const QString& name) { m_edtIMCode->setText(shortCode(name)); });
    // The button of the class edit picks from the ZlEmployeeClass tree.
    pickClassWith(m_edtClass, QStringLiteral("ZlEmployeeClass"));
}

void TfrmEditEmployee::startOver()
{
    // Clears the default flag and puts both fixed lists back on their first entries, the first of
    // kEmployeeSexes and the first of kEmployeeStates.
    m_chkDefault->setChecked(false);
    m_cbbSex->setCurrentIndex(0);
    m_cbbState->setCurrentIndex(0);
}

} // namespace kv::ui
