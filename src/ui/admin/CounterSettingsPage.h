#pragma once
#include "bills/counter/CounterSetup.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kv { class Tdm; }

namespace kv::ui {

// "收银台设置", a tab of 系统设置: the walk-in customer, the warehouse, the account of each
// way of paying, the receipt printer and the scale barcode layout of this computer.
class CounterSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit CounterSettingsPage(Tdm& dm, QWidget* parent = nullptr);

    // Fills the lists from the set and shows what is stored.
    void load();
    // The values as entered.
    bills::CounterSetup entered() const;

    QComboBox* cbCustomer() const { return m_customer; }
    QComboBox* cbWarehouse() const { return m_warehouse; }
    QComboBox* cbBank(bills::PayMethod m) const { return m_banks[int(m)]; }
    QLineEdit* edtShop() const { return m_shop; }
    QLineEdit* edtPrinter() const { return m_printer; }
    QComboBox* cbPaper() const { return m_paper; }
    QCheckBox* chkDrawer() const { return m_drawer; }
    QLineEdit* edtScale() const { return m_scale; }

private:
    Tdm& m_dm;
    QComboBox *m_customer, *m_warehouse, *m_paper;
    QComboBox* m_banks[4] = {};
    QLineEdit *m_shop, *m_printer, *m_scale;
    QCheckBox* m_drawer;
};

} // namespace kv::ui
