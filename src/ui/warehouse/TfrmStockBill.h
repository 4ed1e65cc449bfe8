#pragma once
#include "forms/base/TfrmBaseBillInput.h"
#include "forms/base/WindowKind.h"

#include <QMap>

class QComboBox;

namespace kv::ui {

// The entry window of the warehouse bills — other stock-in and stock-out, transfer,
// stocktaking: one or two warehouses, the in/out type and the second remark where the
// kind has them, the bill's totals where it keeps them. Which fields show comes from the
// kind; the lines and their checks are the draft's.
class TfrmStockBill : public TfrmBaseBillInput {
    Q_OBJECT
public:
    TfrmStockBill(Tdm& dm, const QString& kind, BillServices services = {}, QWidget* parent = nullptr);

    // The warehouse list of a warehouse column (CKid, OutCK, InCK); nullptr when the kind has none.
    QComboBox* warehouseBox(const QString& column) const { return m_warehouses.value(column); }
    QComboBox* cbbType() const { return m_type; }
    QLineEdit* edtRemark2() const { return m_remark2; }
    QLineEdit* edtBillMoney() const { return m_billMoney; }
    QLineEdit* edtBillQty() const { return m_billQty; }

protected:
    void recalcTotals() override;
    void headerToDraft() override;
    void headerFromDraft() override;
    void focusField(const QString& column, int line) override;
    void formShow() override;

private:
    QMap<QString, QComboBox*> m_warehouses;
    QComboBox* m_type = nullptr;
    QLineEdit* m_remark2 = nullptr;
    QLineEdit* m_billMoney = nullptr;
    QLineEdit* m_billQty = nullptr;
};

class TfrmSPRKBill : public TfrmStockBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmSPRKBill>().code; }
    explicit TfrmSPRKBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmStockBill(dm, kindCode(), std::move(services), parent) {}
};
class TfrmSPCKBill : public TfrmStockBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmSPCKBill>().code; }
    explicit TfrmSPCKBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmStockBill(dm, kindCode(), std::move(services), parent) {}
};
class TfrmCKDBBill : public TfrmStockBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmCKDBBill>().code; }
    explicit TfrmCKDBBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmStockBill(dm, kindCode(), std::move(services), parent) {}
};
class TfrmKCPDBill : public TfrmStockBill {
    Q_OBJECT
public:
    static QString kindCode() { return windowKind<TfrmKCPDBill>().code; }
    explicit TfrmKCPDBill(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr)
        : TfrmStockBill(dm, kindCode(), std::move(services), parent) {}
};

} // namespace kv::ui
