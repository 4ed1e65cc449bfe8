/*
 * Declares the partner master list window and its record dialog. TfrmZlCustom provides the two
 * hooks its ClassedMasterList base needs: a dialog factory and the delete rule. TfrmEditCustom is
 * a RecordDialogOf over the partner input type and keeps a pointer to each field widget it builds.
 * The getters return those widgets; each stays null until the dialog's constructor sets it.
 */
#pragma once
#include "masterdata/MasterList.h"
#include "masterdata/Partners.h"
#include "masterdata/RecordDialog.h"

class QComboBox;
class QLineEdit;

namespace kv::ui {

class ButtonEdit;

// "客户,供应商资料管理": customers and suppliers.
class TfrmZlCustom : public ClassedMasterList {
    Q_OBJECT
public:
    // When services is left at its default, the import hook passed to the base is empty.
    explicit TfrmZlCustom(Tdm& dm, const MasterDataServices& services = {}, QWidget* parent = nullptr);

protected:
    // Returns a new TfrmEditCustom each time a record command runs.
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
};

// The partner record dialog.
class TfrmEditCustom : public RecordDialogOf<masterdata::PartnerInput> {
    Q_OBJECT
public:
    // Builds every field and binds it to its partner column, so loading and saving work through
    // the base's field table.
    explicit TfrmEditCustom(Tdm& dm, QWidget* parent = nullptr);

    // The record's fields, by the names of their controls.
    QLineEdit* edtName() const { return m_edtName; }
    QLineEdit* edtIMCode() const { return m_edtIMCode; }
    QLineEdit* edtMan() const { return m_edtMan; }
    QLineEdit* edtPhone() const { return m_edtPhone; }
    QLineEdit* edtFax() const { return m_edtFax; }
    QLineEdit* edtAddr() const { return m_edtAddr; }
    QLineEdit* edtEmail() const { return m_edtEmail; }
    QLineEdit* edtUrl() const { return m_edtUrl; }
    QLineEdit* edtBank() const { return m_edtBank; }
    QLineEdit* edtAccNo() const { return m_edtAccNo; }
    QLineEdit* edtTaxNo() const { return m_edtTaxNo; }
    QLineEdit* edtNote() const { return m_edtNote; }
    QLineEdit* edtPrice() const { return m_edtPrice; }
    QComboBox* cbbState() const { return m_cbbState; }
    ButtonEdit* edtClass() const { return m_edtClass; }

protected:
    // Called after a new record is stored, to put the state list back to its first entry.
    void startOver() override;

private:
    QLineEdit* m_edtName = nullptr;
    QLineEdit* m_edtIMCode = nullptr;
    QLineEdit* m_edtMan = nullptr;
    QLineEdit* m_edtPhone = nullptr;
    QLineEdit* m_edtFax = nullptr;
    QLineEdit* m_edtAddr = nullptr;
    QLineEdit* m_edtEmail = nullptr;
    QLineEdit* m_edtUrl = nullptr;
    QLineEdit* m_edtBank = nullptr;
    QLineEdit* m_edtAccNo = nullptr;
    QLineEdit* m_edtTaxNo = nullptr;
    QLineEdit* m_edtNote = nullptr;
    QLineEdit* m_edtPrice = nullptr;
    QComboBox* m_cbbState = nullptr;
    ButtonEdit* m_edtClass = nullptr;
};

} // namespace kv::ui
