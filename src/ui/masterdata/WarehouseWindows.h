/*
 * Declares the warehouse list window and its record dialog. The list adds only a dialog factory
 * and row deletion to PlainMasterList. The dialog is typed on WarehouseInput, exposes its controls
 * through accessors and overrides the startOver and loaded hooks.
 */
#pragma once
#include "masterdata/MasterList.h"
#include "masterdata/RecordDialog.h"
#include "masterdata/Warehouses.h"

class QCheckBox;
class QLineEdit;

namespace kv::ui {

class ButtonEdit;

// "仓库位置管理": the warehouses.
class TfrmZlCKInfo : public PlainMasterList {
    Q_OBJECT
public:
    explicit TfrmZlCKInfo(Tdm& dm, QWidget* parent = nullptr);

protected:
    // Returns an owning pointer to a newly built dialog parented to this list.
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    // The returned RuleResult carries any question or refusal back to the caller, keyed by the
    // answers given so far.
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The warehouse record dialog; opened with the warehouse ID.
class TfrmEditCKInfo : public RecordDialogOf<masterdata::WarehouseInput> {
    Q_OBJECT
public:
    explicit TfrmEditCKInfo(Tdm& dm, QWidget* parent = nullptr);

    // The record's fields, by the names of their controls.
    QLineEdit* edtPhone() const { return m_edtPhone; }
    QLineEdit* edtAddr() const { return m_edtAddr; }
    QLineEdit* edtNote() const { return m_edtNote; }
    ButtonEdit* edtMan() const { return m_edtMan; }
    ButtonEdit* edtLinkMan() const { return m_edtLinkMan; }
    QCheckBox* chkDefault() const { return m_chkDefault; }

protected:
    void startOver() override;
    void loaded() override;

private:
    // Null until the constructor creates the controls. The accessors return these pointers as they
    // are.
    QLineEdit* m_edtPhone = nullptr;
    QLineEdit* m_edtAddr = nullptr;
    QLineEdit* m_edtNote = nullptr;
    ButtonEdit* m_edtMan = nullptr;
    ButtonEdit* m_edtLinkMan = nullptr;
    QCheckBox* m_chkDefault = nullptr;
};

} // namespace kv::ui
