/*
 * Implements the shared master record dialog. Fields are kept by column name, so a rule's refusal
 * can focus the field it names, and writes are wrapped so that database errors become warnings. A
 * code-change button can sit beside the code. changeCode asks for a new code, runs the kind's
 * code-change rule through askAndRetry and, on success, closes the dialog with accept. showEvent
 * runs once the mode is known and decides whether that button shows and where typing starts.
 */
#include "masterdata/RecordDialog.h"

#include "common/Prompter.h"
#include "db/AfterCommitFailure.h"
#include "session/Tdm.h"
#include "masterdata/CodeChange.h"
#include "forms/base/TfrmClassSelect.h"
#include "masterdata/DialogParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

MasterRecordDialog::MasterRecordDialog(Tdm& dm, const QString& objectName, QWidget* parent) : TfrmBaseBaseInfoInput(dm, parent)
{
    setObjectName(objectName);
}

QLabel* MasterRecordDialog::codeLabel() const
{
    // The code's caption is the widget in the form's top-left cell; the result is null if that
    // cell is empty or holds something other than a label.
    QLayoutItem* item = fields()->itemAtPosition(0, 0);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

QLabel* MasterRecordDialog::addColumn(const QString& column, const QString& caption, QWidget* field, int row, int col, int span)
{
    // Binds the column first so that field(column) finds the widget, then lays it out.
    bindColumn(column, field);
    return addField(caption, field, row, col, span);
}

bool MasterRecordDialog::passed(const RuleResult& result)
{
    if (result.isOk()) return true;
    // A refusal without a message, or a question answered No, shows nothing, but the focus still
    // moves to the field.
    if (result.refused() && !result.message.isEmpty()) ShowWarning(result.message);
    focusRefusedField(m_fields, result.field);
    return false;
}

bool MasterRecordDialog::written(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const db::AfterCommitFailure& e) {
        // The record is stored; only what follows it is not.
        ShowWarning(e.message());
        // Counts as written, so the dialog goes on as it does after a save.
        return true;
    } catch (const db::DbError& e) {
        ShowWarning(QStringLiteral("提示：") + e.message());
        return false;
    }
}

void MasterRecordDialog::pickClassWith(ButtonEdit* field, const QString& classTable)
{
    connect(field, &ButtonEdit::buttonClicked, this, [this, field, classTable] {
        TfrmClassSelect dlg(dm(), this);
        dlg.ShowMe(classTable);
        // Cancelling the picker gives an empty class, and the field keeps its text.
        if (!dlg.GetClass().isEmpty()) field->setText(dlg.GetClass());
    });
}

bool MasterRecordDialog::missing()
{
    ShowWarning(QStringLiteral("该记录已不存在，请刷新后再试。"));
    return false;
}

void MasterRecordDialog::addCodeChange(masterdata::MasterKind kind)
{
    // The code and its button share the code's cell of the form.
    QWidget* cell = new QWidget(edtCode()->parentWidget());
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    // The code leaves its own grid cell for the box, and the cell widget then takes row 0, column
    // 1.
    fields()->removeWidget(edtCode());
    box->addWidget(edtCode(), 1);
    m_btnChangeCode = new QPushButton(QStringLiteral("..."), cell);
    m_btnChangeCode->setObjectName(QStringLiteral("btnChangeCode"));
    m_btnChangeCode->setAutoDefault(false);
    m_btnChangeCode->setFixedWidth(28);
    m_btnChangeCode->setToolTip(QStringLiteral("修改编码，同时更新所有使用该编码的单据"));
    box->addWidget(m_btnChangeCode);
    fields()->addWidget(cell, 0, 1);
    // Hidden until showEvent finds edit mode.
    m_btnChangeCode->hide();
    connect(m_btnChangeCode, &QPushButton::clicked, this, [this, kind] { changeCode(kind); });
}

void MasterRecordDialog::changeCode(masterdata::MasterKind kind)
{
    const std::optional<QString> answer =
        prompter().inputText(QStringLiteral("编码修改"), QStringLiteral("请输入一个新的编码"), QString());
    // A cancelled or blank answer changes nothing.
    if (!answer || answer->trimmed().isEmpty()) return;
    // Read before the rule runs, because the rule is given the old code to find the record.
    const QString oldCode = edtCode()->text().trimmed();
    try {
        // The rule takes an Answers set through askAndRetry, the same pattern CheckInput uses for
        // its checks.
        const RuleResult r = askAndRetry(
            [&](const Answers& answers) { return masterdata::changeCode(dm().con(), kind, oldCode, *answer, answers); });
        // A question answered No is not a refusal, so it returns without a warning.
        if (r.refused()) ShowWarning(r.message);
        if (!r.isOk()) return;
    } catch (const db::DbError& e) {
        ShowTip(QStringLiteral("错误：") + e.message());
        return;
    }
    // On success the field shows the new code, and accept closes the dialog, since the record is
    // already stored under that code.
    ShowTip(masterdata::codeChangedText(kind));
    edtCode()->setText(answer->trimmed());
    accept();
}

void MasterRecordDialog::showEvent(QShowEvent* event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    // The button shows only in edit mode; in add and view mode it stays hidden.
    if (m_btnChangeCode) m_btnChangeCode->setVisible(m_opt == otEdit);
    // In add mode the focus goes to m_first when the code field is disabled or setFirstField asked
    // for always; otherwise it stays where the base put it.
    if (m_opt == otAdd && m_first && (m_firstAlways || !edtCode()->isEnabled())) m_first->setFocus();
}

} // namespace kv::ui
