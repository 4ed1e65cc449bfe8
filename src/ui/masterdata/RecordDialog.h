#pragma once
#include "forms/base/TfrmBaseBaseInfoInput.h"
#include "masterdata/DialogParts.h"
#include "masterdata/MasterKind.h"
#include "masterdata/RecordRules.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <functional>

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
    // Shows a refusal (ShowWarning, "系统警告") and focuses its field; a question answered No
    // only focuses it. True when the check passed.
    bool passed(const RuleResult& result);
    // Runs a write; a database error is shown as "提示：" + message and gives false.
    bool written(const std::function<void()>& write);
    // The class field's button opens the class picker on the table and takes its choice.
    void pickClassWith(ButtonEdit* field, const QString& classTable);
    // The "..." button beside the code, shown when editing, for goods, partners and employees.
    void addCodeChange(masterdata::MasterKind kind);
    masterdata::Mode mode() const { return m_opt == otEdit ? masterdata::Mode::Edit : masterdata::Mode::Add; }
    // loadRecord found nothing: the row went since the list was read.
    bool missing();
    // Where typing starts on a new record when the code cannot be typed (or always).
    void setFirstField(QWidget* w, bool always = false)
    {
        m_first = w;
        m_firstAlways = always;
    }

    void showEvent(QShowEvent* event) override;

private:
    void changeCode(masterdata::MasterKind kind);

    QHash<QString, QWidget*> m_fields;
    QPushButton* m_btnChangeCode = nullptr;
    QWidget* m_first = nullptr;
    bool m_firstAlways = false;
};

// A record dialog over one master's field table and rules: the fields bound to columns are
// filled from the loaded record and read back into it, the captions come from the table,
// and checking, asking and writing are the kind's rules.
template <class I>
class RecordDialogOf : public MasterRecordDialog {
public:
    RecordDialogOf(Tdm& dm, const QString& objectName, const masterdata::MasterRules<I>& rules, QWidget* parent)
        : MasterRecordDialog(dm, objectName, parent), m_rules(rules)
    {
    }

    // The record as the fields show it.
    I record() const
    {
        I in = m_record;
        for (const masterdata::MasterField<I>& f : m_rules.fields.fields)
            if (QWidget* w = field(f.column); w && f.hasMember()) masterdata::setValue(in, f, fieldValue(w));
        return in;
    }

protected:
    using MasterRecordDialog::addColumn;
    // The field of a column with its table row's caption (red when it must be filled).
    QLabel* addColumn(const QString& column, QWidget* field, int row, int col = 0, int span = 1)
    {
        const masterdata::FieldSpec* f = m_rules.fields.field(column);
        QLabel* label = addColumn(column, f->label, field, row, col, span);
        if (f->required) markRequired(label);
        return label;
    }
    // The base's code field becomes the field of that column.
    void bindCode(const QString& column)
    {
        const masterdata::FieldSpec* f = m_rules.fields.field(column);
        codeLabel()->setText(f->label);
        if (f->required) markRequired(codeLabel());
        if (const int width = masterdata::columnWidth(m_rules.fields.table, column)) edtCode()->setMaxLength(width);
        bindColumn(column, edtCode());
    }
    // The caption the table gives a field without a label of its own (a check box).
    QString labelOf(const QString& column) const { return m_rules.fields.field(column)->label; }

    // Shows a record in the fields bound to its columns.
    void fill(const I& in)
    {
        for (const masterdata::MasterField<I>& f : m_rules.fields.fields)
            if (QWidget* w = field(f.column); w && f.hasMember()) setFieldValue(w, masterdata::valueOf(in, f));
    }

    bool CheckInput() override
    {
        I in;
        const RuleResult r = askAndRetry([&](const Answers& answers) {
            in = record();
            return m_rules.check(dm(), in, mode(), answers);
        });
        fill(in); // a blank number shows what it is saved as
        return passed(r);
    }
    bool SaveNewRecord() override
    {
        if (!written([this] { m_rules.saveNew(dm(), record()); })) return false;
        startOver();
        return true;
    }
    bool SaveEditedRecord() override
    {
        return written([this] { m_rules.saveEdited(dm(), record()); });
    }
    bool loadRecord(const QString& key) override
    {
        const std::optional<I> in = m_rules.load(dm(), key);
        if (!in) return missing();
        m_record = *in; // what no field shows, such as the counter, goes with the record
        fill(*in);
        loaded();
        return true;
    }
    // After a new record was stored, before the fields are cleared for the next one: lists
    // and check boxes go back to what a new record starts with.
    virtual void startOver() {}
    // After a record was loaded into the fields.
    virtual void loaded() {}

private:
    const masterdata::MasterRules<I>& m_rules;
    I m_record;
};

} // namespace kv::ui
