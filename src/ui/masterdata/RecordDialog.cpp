#include "masterdata/RecordDialog.h"

#include "common/Prompter.h"
#include "db/Tdm.h"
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
    QLayoutItem* item = fields()->itemAtPosition(0, 0);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

QLabel* MasterRecordDialog::addColumn(const QString& column, const QString& caption, QWidget* field, int row, int col, int span)
{
    bindColumn(column, field);
    return addField(caption, field, row, col, span);
}

bool MasterRecordDialog::passed(const masterdata::Refusal& refusal)
{
    if (!refusal) return true;
    focusRefusedField(m_fields, *refusal);
    return false;
}

bool MasterRecordDialog::written(const std::function<void()>& write)
{
    try {
        write();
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
    fields()->removeWidget(edtCode());
    box->addWidget(edtCode(), 1);
    m_btnChangeCode = new QPushButton(QStringLiteral("..."), cell);
    m_btnChangeCode->setObjectName(QStringLiteral("btnChangeCode"));
    m_btnChangeCode->setAutoDefault(false);
    m_btnChangeCode->setFixedWidth(28);
    m_btnChangeCode->setToolTip(QStringLiteral("修改编码，同时更新所有使用该编码的单据"));
    box->addWidget(m_btnChangeCode);
    fields()->addWidget(cell, 0, 1);
    m_btnChangeCode->hide();
    connect(m_btnChangeCode, &QPushButton::clicked, this, [this, kind] {
        if (auto code = masterdata::ChangeCode(dm().con(), kind, edtCode()->text().trimmed())) {
            edtCode()->setText(*code);
            accept();
        }
    });
}

void MasterRecordDialog::showEvent(QShowEvent* event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    if (m_btnChangeCode) m_btnChangeCode->setVisible(FOpt == otEdit);
    if (FOpt == otAdd && m_first && (m_firstAlways || !edtCode()->isEnabled())) m_first->setFocus();
}

} // namespace kv::ui
