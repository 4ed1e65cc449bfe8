#pragma once
#include "forms/base/TfrmBase.h"

class QLineEdit;
class QTableWidget;

namespace kv::ui {

class WindowRegistry;

// The prices agreed with customers and suppliers (协议价), per goods and unit: typed by
// code, listed for one partner or for all, changed and removed through the same core rules
// as the command line's `prices agreed`.
class TfrmAgreedPrice : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmAgreedPrice(Tdm& dm, QWidget* parent = nullptr);
    void refresh();
    void saveRow();
    void removeRow();

    QLineEdit* edtPartner() const { return m_partner; }
    QLineEdit* edtGoods() const { return m_goods; }
    QLineEdit* edtUnit() const { return m_unit; }
    QLineEdit* edtPrice() const { return m_price; }
    QTableWidget* grid() const { return m_grid; }

private:
    void takeRow(int row);

    QLineEdit* m_partner;
    QLineEdit* m_goods;
    QLineEdit* m_unit;
    QLineEdit* m_price;
    QTableWidget* m_grid;
};

// mmAgreedPrice.
void registerAgreedPriceWindow(WindowRegistry& registry);

} // namespace kv::ui
