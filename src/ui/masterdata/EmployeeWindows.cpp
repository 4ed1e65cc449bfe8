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

QList<TFieldObj> employeeSearchFields()
{
    return {{QStringLiteral("EmpCode"), QStringLiteral("工号")},         {QStringLiteral("EmpName"), QStringLiteral("姓名")},
            {QStringLiteral("EmpSex"), QStringLiteral("性别")},          {QStringLiteral("EmpPhone"), QStringLiteral("联系电话")},
            {QStringLiteral("EmpAddr"), QStringLiteral("联系地址")},     {QStringLiteral("EmpInDate"), QStringLiteral("入职日期")},
            {QStringLiteral("EmpState"), QStringLiteral("职员状态")},    {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}};
}

} // namespace

TfrmZlEmployee::TfrmZlEmployee(Tdm& dm, const MasterDataServices& services, QWidget* parent)
    : ClassedMasterList(dm, MasterKind::Employee,
                        listInfo(employeeFields(), "frmZlEmployee", "公司职员信息管理", "mmEmp", "当前没有职员记录。"),
                        employeeSearchFields(), services.importEmployees, parent)
{
}

std::unique_ptr<TfrmBaseBaseInfoInput> TfrmZlEmployee::createDialog() { return std::make_unique<TfrmEditEmployee>(dm(), this); }

RuleResult TfrmZlEmployee::deleteRow(const QString& key, const Answers& answers)
{
    const int row = grid()->currentRow();
    return deleteEmployee(dm().con(), key, model()->record(row).text(QStringLiteral("EmpName")), answers);
}

TfrmEditEmployee::TfrmEditEmployee(Tdm& dm, QWidget* parent)
    : RecordDialogOf(dm, QStringLiteral("frmEditEmployee"), employeeRules(), parent)
{
    const QString t = QStringLiteral("ZlEmployee");
    QWidget* form = edtCode()->parentWidget();
    bindCode(QStringLiteral("EmpCode"));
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
    chkDefault = new QCheckBox(labelOf(QStringLiteral("IfDefault")), form);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));

    addColumn(QStringLiteral("EmpName"), edtName, 1);
    addColumn(QStringLiteral("IMCode"), edtIMCode, 0, 1);
    addColumn(QStringLiteral("EmpSex"), cbbSex, 1, 1);
    addColumn(QStringLiteral("ClassID"), edtClass, 2);
    addColumn(QStringLiteral("EmpState"), cbbState, 2, 1);
    addColumn(QStringLiteral("EmpPhone"), edtPhone, 3);
    addColumn(QStringLiteral("EmpInDate"), edtInDate, 3, 1);
    addColumn(QStringLiteral("EmpAddr"), edtAddr, 4, 0, 2);
    addColumn(QStringLiteral("EmpNote"), edtNote, 5, 0, 2);
    fields()->addWidget(chkDefault, 6, 1, 1, 3);
    bindColumn(QStringLiteral("IfDefault"), chkDefault);
    setTabOrder(edtNote, chkDefault);
    setFirstField(edtName);

    connect(edtName, &QLineEdit::textChanged, this, [this](const QString& name) { edtIMCode->setText(shortCode(name)); });
    pickClassWith(edtClass, QStringLiteral("ZlEmployeeClass"));
}

void TfrmEditEmployee::startOver()
{
    chkDefault->setChecked(false);
    cbbSex->setCurrentIndex(0);
    cbbState->setCurrentIndex(0);
}

} // namespace kv::ui
