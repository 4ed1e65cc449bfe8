#pragma once
#include <QDialog>

namespace kv { class Tdm; }

namespace kv::ui {

// The last ten prices of a goods to the bill's partner and to anyone (date, bill, partner,
// quantity, price, cost price and margin), opened from a line of a trade bill.
class PriceHistoryDialog : public QDialog {
    Q_OBJECT
public:
    PriceHistoryDialog(Tdm& dm, bool sales, const QString& partner, const QString& goods, QWidget* parent = nullptr);
};

} // namespace kv::ui
