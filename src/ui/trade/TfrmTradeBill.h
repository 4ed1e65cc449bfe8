#pragma once
#include "forms/base/TfrmBaseBillInput.h"
#include "forms/base/WindowKind.h"

class QLabel;

namespace kv::ui {

// The entry window shared by the four trade bills (purchase-in, purchase return,
// sales-out, sales return): partner, warehouse, settlement method, order and invoice
// numbers, the discount on the whole bill and a 12-column discounted line grid.
class TfrmTradeBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    enum Col { colSH, colCode, colName, colColor, colKg, colDw, colQty, colPrice, colJK, colJKPrice, colMoney, colNote };

    TfrmTradeBill(Tdm& dm, const QString& kind, BillServices services = {}, QWidget* parent = nullptr);

    QComboBox* cbbCK() const { return m_ck; }
    QLineEdit* edtCustom() const { return m_custom; }
    QComboBox* cbbGetPay() const { return m_getPay; }
    QLineEdit* edtDBillCode() const { return m_dBillCode; }
    QLineEdit* edtBillMoney() const { return m_billMoney; }
    QLineEdit* edtBillQty() const { return m_billQty; }
    QLineEdit* edtNotGetMoney() const { return m_notGetMoney; }
    QLineEdit* edtYMoney() const { return m_yMoney; }
    // Sales-out: the customer's owed / limit / available / overdue days with this bill.
    QLabel* lblCredit() const { return m_credit; }
    // F8 on a line: the goods' last prices to this partner and to anyone.
    void showPriceHistory(int line);
    const bills::BillTexts& texts() const { return kind().texts; }
    // The code of the bill shown (empty before the first save of a new bill).
    QString billCode() const;
    // "选择订单": the open quantities of the orders the clerk marks become lines.
    void selectOrders();
    QPushButton* btnSelectOrder() const { return m_btnSelectOrder; }
    QDateEdit* dtDelivDate() const { return m_delivDate; }

protected:
    void recalcTotals() override;
    void headerToDraft() override;
    void headerFromDraft() override;
    void focusField(const QString& column, int line) override;
    void formShow() override;

private:
    void updateCredit();

    QLabel* m_credit = nullptr;
    QComboBox* m_ck;
    QLineEdit* m_custom;
    QComboBox* m_getPay;
    QLineEdit* m_dBillCode;
    QLineEdit* m_billMoney;
    QLineEdit* m_billQty;
    QLineEdit* m_notGetMoney;
    QLineEdit* m_yMoney;
    QDateEdit* m_delivDate = nullptr;
    QPushButton* m_btnSelectOrder = nullptr;
};

class TfrmCKJHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmCKJHBill>().code; }
    explicit TfrmCKJHBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeBill(dm, kindCode(), std::move(services), parent) {}
};

class TfrmCKTHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmCKTHBill>().code; }
    explicit TfrmCKTHBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeBill(dm, kindCode(), std::move(services), parent) {}
};

class TfrmSXCHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmSXCHBill>().code; }
    explicit TfrmSXCHBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeBill(dm, kindCode(), std::move(services), parent) {}
};

class TfrmXSDDBill : public TfrmTradeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmXSDDBill>().code; }
    explicit TfrmXSDDBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeBill(dm, kindCode(), std::move(services), parent) {}
};

class TfrmCGDDBill : public TfrmTradeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmCGDDBill>().code; }
    explicit TfrmCGDDBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeBill(dm, kindCode(), std::move(services), parent) {}
};

class TfrmSXTHBill : public TfrmTradeBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmSXTHBill>().code; }
    explicit TfrmSXTHBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmTradeBill(dm, kindCode(), std::move(services), parent) {}
};

} // namespace kv::ui
