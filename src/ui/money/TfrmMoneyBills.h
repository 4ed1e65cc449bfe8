#pragma once
#include "forms/base/TfrmBaseBillInput.h"
#include "forms/base/WindowKind.h"

class QCheckBox;
class QComboBox;

namespace kv::ui {

// The entry window of receipts and payments: the partner with its advance balance, the
// account, "settled from the advance balance", and the documents settled, which come only
// from "单据选择" and show their amounts as they stand; only the amount settled now and the
// remark are typed.
class TfrmSettleBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    TfrmSettleBill(Tdm& dm, const QString& kind, BillServices services = {}, QWidget* parent = nullptr);

    QLineEdit* edtCustom() const { return m_custom; }
    QLineEdit* edtBalance() const { return m_balance; }
    QComboBox* cbbBank() const { return m_bank; }
    QCheckBox* chkAdvance() const { return m_advance; }
    QLineEdit* edtTotal() const { return m_total; }
    bool sales() const;

    // A partner chosen ("CusCode)CusName", empty for none): another partner clears the
    // lines after asking; answered No, the receipt keeps its partner.
    void choosePartner(const QString& chosen);

protected:
    void recalcTotals() override;
    void headerToDraft() override;
    void headerFromDraft() override;
    void focusField(const QString& column, int line) override;
    void formShow() override;
    // "...": the partner's open documents.
    void selectGoods(const QString& keyword) override;

private:
    // The partner and its advance balance as the draft holds them.
    void showPartner();

    QLineEdit* m_custom;
    QLineEdit* m_balance;
    QComboBox* m_bank;
    QCheckBox* m_advance;
    QLineEdit* m_total;
};

// The entry window of income and expense bills: the account, the explanation and fee
// items from "费用项目选择" with their amounts.
class TfrmFeeBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    TfrmFeeBill(Tdm& dm, const QString& kind, BillServices services = {}, QWidget* parent = nullptr);

    QComboBox* cbbBank() const { return m_bank; }
    QLineEdit* edtRemark2() const { return m_remark2; }
    QLineEdit* edtBillMoney() const { return m_total; }

protected:
    void recalcTotals() override;
    void headerToDraft() override;
    void headerFromDraft() override;
    void focusField(const QString& column, int line) override;
    void formShow() override;
    // "...": the fee item of the current line.
    void selectGoods(const QString& keyword) override;

private:
    QComboBox* m_bank;
    QLineEdit* m_remark2;
    QLineEdit* m_total;
};

class TfrmSXSKBill : public TfrmSettleBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmSXSKBill>().code; }
    explicit TfrmSXSKBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmSettleBill(dm, kindCode(), std::move(services), parent) {}
};
class TfrmJHFKBill : public TfrmSettleBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmJHFKBill>().code; }
    explicit TfrmJHFKBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmSettleBill(dm, kindCode(), std::move(services), parent) {}
};
class TfrmSRDJBill : public TfrmFeeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmSRDJBill>().code; }
    explicit TfrmSRDJBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmFeeBill(dm, kindCode(), std::move(services), parent) {}
};
class TfrmZCDJBill : public TfrmFeeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmZCDJBill>().code; }
    explicit TfrmZCDJBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmFeeBill(dm, kindCode(), std::move(services), parent) {}
};

} // namespace kv::ui
