/*
 * Drives the add, edit and view flow of a master-data record dialog. AddRecord, EditRecord and
 * ViewRecord set m_opt, adjust the code field, buttons and title, then show the dialog modally,
 * while the add and save buttons run startNewRecord and save. save checks the input, writes by
 * mode through SaveNewRecord or SaveEditedRecord and shows an escaping error after a prefix. After
 * a successful add it starts a fresh record; after a successful edit it closes the dialog.
 * automaticCode supplies a generated code for three dialogs when their setting is on.
 */
#include "forms/base/TfrmBaseBaseInfoInput.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "widgets/FormHelpers.h"

#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

TfrmBaseBaseInfoInput::TfrmBaseBaseInfoInput(Tdm& dm, QWidget* parent) : TfrmBaseInput(dm, parent)
{
    connect(btnAdd(), &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::startNewRecord);
    connect(btnSave(), &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::save);
}

void TfrmBaseBaseInfoInput::showEvent(QShowEvent* event)
{
    // The flag makes tab ordering run only on the first show, and before the base class's own show
    // steps.
    if (!m_tabsOrdered) {
        m_tabsOrdered = true;
        orderTabsAsRead();
    }
    TfrmBaseInput::showEvent(event);
}

QString TfrmBaseBaseInfoInput::automaticCode() const
{
    // Each row ties a lower-cased object name to its settings switch and the table, column and
    // prefix passed to GetAutoCode; e.g. an object named frmEditCustom with autoPartnerCode on
    // asks for a code from ZlCustom, CusCode, prefix K.
    struct Auto { const char* dialog; bool (app::Settings::*enabled)() const; const char* table; const char* column; const char* prefix; };
    static const Auto kinds[] = {{"frmeditsp", &app::Settings::autoGoodsCode, "ZlSpInfo", "SpCode", "S"},
                                 {"frmeditcustom", &app::Settings::autoPartnerCode, "ZlCustom", "CusCode", "K"},
                                 {"frmeditemployee", &app::Settings::autoEmployeeCode, "ZlEmployee", "EmpCode", "E"}};
    const QString name = objectName().toLower();
    for (const Auto& a : kinds) {
        // A matching name whose setting is off falls through to the empty result.
        if (name == QLatin1String(a.dialog) && (dm().settings.*a.enabled)())
            return dm().GetAutoCode(QLatin1String(a.table), QLatin1String(a.column), QLatin1String(a.prefix));
    }
    return {};
}

void TfrmBaseBaseInfoInput::AddRecord()
{
    m_opt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearInputs(this);
    const QString code = automaticCode();
    if (!code.isEmpty()) {
        edtCode()->setText(code);
        // A generated code cannot be changed by hand, so focus then goes to the next child instead
        // of the code field.
        edtCode()->setEnabled(false);
    }
    btnSave()->setEnabled(true);
    btnAdd()->setEnabled(false);
    if (edtCode()->isEnabled()) edtCode()->setFocus();
    else focusNextChild();
    showModal();
}

void TfrmBaseBaseInfoInput::EditRecord(const QString& code)
{
    m_opt = otEdit;
    edtCode()->setEnabled(false);
    btnAdd()->setEnabled(false);
    setWindowTitle(QStringLiteral("修改记录"));
    // When no record is found the dialog is not shown, though mode, title and button states have
    // already changed.
    if (!loadRecord(code)) return;
    showModal();
}

void TfrmBaseBaseInfoInput::ViewRecord(const QString& code)
{
    SetFormReadOnly(this);
    m_opt = otView;
    setWindowTitle(QStringLiteral("查看记录"));
    if (!loadRecord(code)) return;
    showModal();
}

void TfrmBaseBaseInfoInput::startNewRecord()
{
    m_opt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    ClearInputs(this);
    if (edtCode()->isVisible() && edtCode()->isEnabled()) edtCode()->setFocus();
    btnSave()->setEnabled(true);
    btnAdd()->setEnabled(false);
    const QString code = automaticCode();
    // Unlike AddRecord, this leaves the code field's enabled state as it was.
    if (!code.isEmpty()) edtCode()->setText(code);
}

namespace {

// Runs a write of the dialog; an error that escapes it is shown after the prefix.
bool written(const std::function<bool()>& write, const QString& failurePrefix)
{
    try {
        return write();
    } catch (const std::exception& e) {
        ShowError(failurePrefix + errorText(e));
        return false;
    }
}

} // namespace

void TfrmBaseBaseInfoInput::save()
{
    if (!CheckInput()) return;
    switch (m_opt) {
    case otAdd:
        // written returns false both on an exception and when the write itself returns false; only
        // the exception gets a message here.
        if (!written([this] { return SaveNewRecord(); }, QStringLiteral("保存失败，错误信息："))) return;
        ShowTip(QStringLiteral("保存成功，可继续录入下笔记录。"));
        // In add mode the dialog stays open with cleared fields for the next record.
        startNewRecord();
        return;
    case otEdit:
        if (!written([this] { return SaveEditedRecord(); }, QStringLiteral("修改失败，错误信息："))) return;
        ShowTip(QStringLiteral("保存成功，即将关闭该窗口。"));
        accept();
        return;
    case otView:
        ShowError(QStringLiteral("保存失败，不是新增或修改状态。"));
        return;
    }
}

} // namespace kv::ui
