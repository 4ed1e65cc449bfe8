#pragma once
#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "masterdata/MasterKind.h"
#include "masterdata/RecordRules.h"

#include <QHash>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {

class ButtonEdit;

// What the master record dialogs share beyond the base: fields known by their column, so
// a refused check can put the focus on its field; the write with its "提示：" warning; the
// first field to type into when the code is made automatically; and the "..." button that
// gives a saved record a new code.
class MasterRecordDialog : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    MasterRecordDialog(Tdm& dm, const QString& objectName, QWidget* parent);

    QLabel* codeLabel() const;
    QPushButton* btnChangeCode() const { return m_btnChangeCode; }
    QWidget* field(const QString& column) const { return m_fields.value(column); }

protected:
    // Adds a field for a column to the form (see TfrmBaseInput::addField).
    QLabel* addColumn(const QString& column, const QString& caption, QWidget* field, int row, int col = 0, int span = 1);
    void bindColumn(const QString& column, QWidget* field) { m_fields.insert(column, field); }
    // Focuses the refused field; true when the check passed.
    bool passed(const masterdata::Refusal& refusal);
    // Runs a write; a database error is shown as "提示：" + message and gives false.
    bool written(const std::function<void()>& write);
    // The class field's button opens the class picker on the table and takes its choice.
    void pickClassWith(ButtonEdit* field, const QString& classTable);
    // The "..." button beside the code, shown when editing, for goods, partners and employees.
    void addCodeChange(masterdata::MasterKind kind);
    masterdata::Mode mode() const { return FOpt == otEdit ? masterdata::Mode::Edit : masterdata::Mode::Add; }
    // LoadRecord found nothing: the row went since the list was read.
    bool missing();
    // Where typing starts on a new record when the code cannot be typed (or always).
    void setFirstField(QWidget* w, bool always = false)
    {
        m_first = w;
        m_firstAlways = always;
    }

    void showEvent(QShowEvent* event) override;

private:
    QHash<QString, QWidget*> m_fields;
    QPushButton* m_btnChangeCode = nullptr;
    QWidget* m_first = nullptr;
    bool m_firstAlways = false;
};

} // namespace kv::ui
