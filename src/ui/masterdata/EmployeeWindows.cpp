#include "masterdata/EmployeeWindows.h"

#include "db/Tdm.h"
#include "masterdata/DialogParts.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace kv::ui {

using grid::ColumnKind;
using namespace masterdata;

namespace {

MasterListInfo employeeListInfo()
{
    grid::Column classColumn{QStringLiteral("ClassID"), QStringLiteral("所属类别"), ColumnKind::Integer};
    classColumn.visible = false;
    return {QStringLiteral("frmZlEmployee"),
            QStringLiteral("公司职员信息管理"),
            QStringLiteral("mmEmp"),
            {{QStringLiteral("EmpCode"), QStringLiteral("工号")},
             {QStringLiteral("EmpName"), QStringLiteral("姓名")},
             {QStringLiteral("EmpSex"), QStringLiteral("性别")},
             {QStringLiteral("EmpPhone"), QStringLiteral("联系电话")},
             {QStringLiteral("EmpAddr"), QStringLiteral("联系地址")},
             {QStringLiteral("EmpInDate"), QStringLiteral("入职日期"), ColumnKind::Date},
             {QStringLiteral("EmpNote"), QStringLiteral("备注")},
             {QStringLiteral("EmpState"), QStringLiteral("状态")},
             {QStringLiteral("OperMan"), QStringLiteral("操作员")},
             {QStringLiteral("InputDate"), QStringLiteral("录入时间"), ColumnKind::DateTime},
             {QStringLiteral("LastModDate"), QStringLiteral("最后修改时间"), ColumnKind::DateTime},
             classColumn,
             {QStringLiteral("IfDefault"), QStringLiteral("是否默认"), ColumnKind::Boolean},
             {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}},
            // "是否默认" tells the handler the DefaultEmp setting names.
            {QStringLiteral("SELECT EmpCode, EmpName, EmpSex, EmpPhone, EmpAddr, EmpInDate, EmpNote, EmpState, OperMan, InputDate, "
                            "LastModDate, ClassID, CASE WHEN EmpName=:sDefault THEN 1 ELSE 0 END AS IfDefault, IMCode FROM ZlEmployee"),
             {},
             QStringLiteral("EmpCode")},
            QStringLiteral("EmpCode"),
            QStringLiteral("当前没有职员记录。"),
            {},
            QStringLiteral("DefaultEmp")};
}

QList<TFieldObj> employeeSearchFields()
{
    return {{QStringLiteral("EmpCode"), QStringLiteral("工号")},         {QStringLiteral("EmpName"), QStringLiteral("姓名")},
            {QStringLiteral("EmpSex"), QStringLiteral("性别")},          {QStringLiteral("EmpPhone"), QStringLiteral("联系电话")},
            {QStringLiteral("EmpAddr"), QStringLiteral("联系地址")},     {QStringLiteral("EmpInDate"), QStringLiteral("入职日期")},
            {QStringLiteral("EmpState"), QStringLiteral("职员状态")},    {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}};
}

} // namespace

TfrmZlEmployee::TfrmZlEmployee(Tdm& dm, QWidget* parent)
    : ClassedMasterList(dm, MasterKind::Employee, employeeListInfo(), employeeSearchFields(), masterDataHooks().importEmployees,
                        parent)
{
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlEmployee::createDialog() { return std::make_unique<TfrmEditEmployee>(dm(), this); }

bool TfrmZlEmployee::deleteRow(const QString& key)
{
    const int row = grid()->currentRow();
    return DeleteEmployee(dm().con(), key, model()->record(row).text(QStringLiteral("EmpName")));
}

TfrmEditEmployee::TfrmEditEmployee(Tdm& dm, QWidget* parent) : MasterRecordDialog(dm, QStringLiteral("frmEditEmployee"), parent)
{
    const QString t = QStringLiteral("ZlEmployee");
    QWidget* form = edtCode()->parentWidget();
    codeLabel()->setText(QStringLiteral("职员工号"));
    edtCode()->setMaxLength(columnWidth(t, QStringLiteral("EmpCode")));
    bindColumn(QStringLiteral("EmpCode"), edtCode());
    addCodeChange(MasterKind::Employee);

    edtName = columnEdit(form, QStringLiteral("edtName"), t, QStringLiteral("EmpName"));
    edtIMCode = shownOnlyEdit(form, QStringLiteral("edtIMCode"));
    cbbSex = fixedList(form, QStringLiteral("cbbSex"), kEmployeeSexes);
    edtPhone = columnEdit(form, QStringLiteral("edtPhone"), t, QStringLiteral("EmpPhone"));
    edtAddr = columnEdit(form, QStringLiteral("edtAddr"), t, QStringLiteral("EmpAddr"));
    edtInDate = new QDateEdit(app::Clock::today(), form);
    edtInDate->setObjectName(QStringLiteral("edtInDate"));
    edtInDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtInDate->setCalendarPopup(true);
    edtNote = new QPlainTextEdit(form);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    edtNote->setTabChangesFocus(true);
    edtNote->setFixedHeight(56);
    cbbState = fixedList(form, QStringLiteral("cbbState"), kEmployeeStates);
    edtClass = columnButtonEdit(form, QStringLiteral("edtClass"), t, QString(), true);
    chkDefault = new QCheckBox(QStringLiteral("设为默认经手人"), form);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));

    addColumn(QStringLiteral("EmpName"), QStringLiteral("职员姓名"), edtName, 1);
    addColumn(QStringLiteral("IMCode"), QStringLiteral("拼音简码"), edtIMCode, 0, 1);
    addColumn(QStringLiteral("EmpSex"), QStringLiteral("职员性别 "), cbbSex, 1, 1);
    addColumn(QStringLiteral("ClassID"), QStringLiteral("所属类别"), edtClass, 2);
    addColumn(QStringLiteral("EmpState"), QStringLiteral("在职状态"), cbbState, 2, 1);
    addColumn(QStringLiteral("EmpPhone"), QStringLiteral("联系电话"), edtPhone, 3);
    addColumn(QStringLiteral("EmpInDate"), QStringLiteral("入职日期"), edtInDate, 3, 1);
    addColumn(QStringLiteral("EmpAddr"), QStringLiteral("联系地址"), edtAddr, 4, 0, 2);
    addColumn(QStringLiteral("EmpNote"), QStringLiteral("备注说明"), edtNote, 5, 0, 2);
    fields()->addWidget(chkDefault, 6, 1, 1, 3);
    setTabOrder(edtNote, chkDefault);
    setFirstField(edtName);

    connect(edtName, &QLineEdit::textChanged, this, [this](const QString& name) { edtIMCode->setText(shortCode(name)); });
    pickClassWith(edtClass, QStringLiteral("ZlEmployeeClass"));
}

EmployeeInput TfrmEditEmployee::input() const
{
    EmployeeInput in;
    in.EmpCode = edtCode()->text();
    in.EmpName = edtName->text();
    in.IMCode = edtIMCode->text();
    in.EmpSex = cbbSex->currentText();
    in.EmpPhone = edtPhone->text();
    in.EmpAddr = edtAddr->text();
    in.EmpInDate = edtInDate->date();
    in.EmpNote = edtNote->toPlainText();
    in.EmpState = cbbState->currentText();
    in.ClassText = edtClass->text();
    in.makeDefault = chkDefault->isChecked();
    return in;
}

void TfrmEditEmployee::fill(const EmployeeInput& in)
{
    edtCode()->setText(in.EmpCode);
    edtName->setText(in.EmpName);
    edtIMCode->setText(in.IMCode);
    cbbSex->setCurrentText(in.EmpSex);
    edtPhone->setText(in.EmpPhone);
    edtAddr->setText(in.EmpAddr);
    if (in.EmpInDate.isValid()) edtInDate->setDate(in.EmpInDate);
    edtNote->setPlainText(in.EmpNote);
    cbbState->setCurrentText(in.EmpState);
    edtClass->setText(in.ClassText);
    chkDefault->setChecked(in.makeDefault);
}

bool TfrmEditEmployee::CheckInput()
{
    EmployeeInput in = input();
    return passed(CheckEmployee(dm(), in, mode()));
}

bool TfrmEditEmployee::SaveNewRecord()
{
    if (!written([this] { saveNewEmployee(dm(), input()); })) return false;
    chkDefault->setChecked(false);
    cbbSex->setCurrentIndex(0);
    cbbState->setCurrentIndex(0);
    return true;
}

bool TfrmEditEmployee::SaveEditedRecord()
{
    return written([this] { saveEditedEmployee(dm(), input()); });
}

bool TfrmEditEmployee::LoadRecord(const QString& ACode)
{
    const std::optional<EmployeeInput> in = loadEmployee(dm(), ACode);
    if (!in) return missing();
    fill(*in);
    return true;
}

} // namespace kv::ui
