/*
 * Declares the goods list window and the goods record dialog. TfrmZlSp also owns the barcode-label
 * button and overrides how the list is filtered and which table the search reads. TfrmEditSp keeps
 * its form controls in the private pointers and hands them out through the accessors.
 */
#pragma once
#include "masterdata/Goods.h"
#include "masterdata/MasterList.h"
#include "masterdata/RecordDialog.h"

class QComboBox;
class QLineEdit;

namespace kv::ui {

class ButtonEdit;

// "商品资料管理": the goods, at most the first 50 of the class or search shown, by code.
class TfrmZlSp : public ClassedMasterList {
    Q_OBJECT
public:
    // With default services the barcode button is disabled, and the import command stays off too.
    explicit TfrmZlSp(Tdm& dm, const MasterDataServices& services = {}, QWidget* parent = nullptr);
    // The pointer is set unconditionally in the constructor, even when no print service is given.
    QToolButton* btnBarcode() const { return m_btnBarcode; }

protected:
    std::unique_ptr<TfrmBaseBaseInfoInput> createDialog() override;
    RuleResult deleteRow(const QString& key, const Answers& answers) override;
    // Builds the filter into the list's own SQL, so the row limit counts only matching rows.
    void applyFilter(const grid::Filter& filter) override;
    grid::SearchSource searchSource() const override;

private:
    // Has no initializer; the constructor is what assigns it.
    QToolButton* m_btnBarcode;
};

// The goods record dialog.
class TfrmEditSp : public RecordDialogOf<masterdata::GoodsInput> {
    Q_OBJECT
public:
    explicit TfrmEditSp(Tdm& dm, QWidget* parent = nullptr);

    // The record's fields, by the names of their controls.
    QLineEdit* edtSN() const { return m_edtSN; }
    QLineEdit* edtName() const { return m_edtName; }
    QLineEdit* edtIMCode() const { return m_edtIMCode; }
    QLineEdit* edtPrice() const { return m_edtPrice; }
    QLineEdit* edtOutPrice() const { return m_edtOutPrice; }
    QLineEdit* edtHi() const { return m_edtHi; }
    QLineEdit* edtLow() const { return m_edtLow; }
    QLineEdit* edtNote() const { return m_edtNote; }
    ButtonEdit* edtClass() const { return m_edtClass; }
    ButtonEdit* edtKg() const { return m_edtKg; }
    ButtonEdit* edtColor() const { return m_edtColor; }
    ButtonEdit* edtPinPai() const { return m_edtPinPai; }
    ButtonEdit* edtDw() const { return m_edtDw; }
    QComboBox* cbbState() const { return m_cbbState; }

protected:
    void startOver() override;

private:
    // Assigned once in the constructor and parented to the dialog's form.
    QLineEdit* m_edtSN = nullptr;
    QLineEdit* m_edtName = nullptr;
    QLineEdit* m_edtIMCode = nullptr;
    QLineEdit* m_edtPrice = nullptr;
    QLineEdit* m_edtOutPrice = nullptr;
    QLineEdit* m_edtHi = nullptr;
    QLineEdit* m_edtLow = nullptr;
    QLineEdit* m_edtNote = nullptr;
    ButtonEdit* m_edtClass = nullptr;
    ButtonEdit* m_edtKg = nullptr;
    ButtonEdit* m_edtColor = nullptr;
    ButtonEdit* m_edtPinPai = nullptr;
    ButtonEdit* m_edtDw = nullptr;
    QComboBox* m_cbbState = nullptr;
};

} // namespace kv::ui
