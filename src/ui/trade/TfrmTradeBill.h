#pragma once
#include "forms/base/TfrmBaseBillInput.h"
#include "trade/TradeTexts.h"

namespace kv::ui {

// The entry window shared by the four trade bills (purchase-in, purchase return,
// sales-out, sales return): partner, warehouse, settlement method, order and invoice
// numbers, the discount on the whole bill and a 12-column discounted line grid.
class TfrmTradeBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    enum Col { colSH, colCode, colName, colColor, colKg, colDw, colQty, colPrice, colJK, colJKPrice, colMoney, colNote };

    TfrmTradeBill(Tdm& dm, const QString& kind, QWidget* parent = nullptr);

    QComboBox* cbbCK() const { return m_ck; }
    QLineEdit* edtCustom() const { return m_custom; }
    QComboBox* cbbGetPay() const { return m_getPay; }
    QLineEdit* edtDBillCode() const { return m_dBillCode; }
    QLineEdit* edtBillMoney() const { return m_billMoney; }
    QLineEdit* edtBillQty() const { return m_billQty; }
    QLineEdit* edtNotGetMoney() const { return m_notGetMoney; }
    QLineEdit* edtYMoney() const { return m_yMoney; }
    const trade::TradeTexts& texts() const { return m_texts; }
    // The code of the bill shown (empty before the first save of a new bill).
    QString billCode() const;

protected:
    void InitGrid() override;
    bool AuditBill() override;
    bool SaveNewBill() override;
    bool SaveEditedBill() override;
    void PrintBill() override;
    bool CheckInput() override;
    bool NewBill() override;
    void RecalcTotals() override;
    void SelectGoods(const QString& keyword) override;
    void LoadBill(const trade::StoredBill& bill) override;
    void FormShow() override;

private:
    int warehouse() const;
    trade::Bill billFromWindow() const;
    bool linesComplete() const;
    void pickPartner();

    const trade::TradeTexts& m_texts;
    QComboBox* m_ck;
    QLineEdit* m_custom;
    QComboBox* m_getPay;
    QLineEdit* m_dBillCode;
    QLineEdit* m_billMoney;
    QLineEdit* m_billQty;
    QLineEdit* m_notGetMoney;
    QLineEdit* m_yMoney;
};

class TfrmCKJHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmCKJHBill(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeBill(dm, QStringLiteral("CKJH"), parent) {}
};

class TfrmCKTHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmCKTHBill(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeBill(dm, QStringLiteral("CKTH"), parent) {}
};

class TfrmSXCHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmSXCHBill(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeBill(dm, QStringLiteral("SXCH"), parent) {}
};

class TfrmSXTHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmSXTHBill(Tdm& dm, QWidget* parent = nullptr) : TfrmTradeBill(dm, QStringLiteral("SXTH"), parent) {}
};

} // namespace kv::ui
