#pragma once
#include "bills/counter/CounterSale.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace kv::ui {

// "收款": how the customer pays the total. The cash field holds the total, selected, so a
// cashier types what was handed over and presses Enter; Tab moves to 微信, 支付宝 and 银行卡
// for a split. Ways of paying the counter has no account for are not offered. The change
// follows every key; Enter takes the payment when it adds up, Esc goes back to the sale.
class TfrmCounterPay : public QDialog {
    Q_OBJECT
public:
    TfrmCounterPay(const bills::CounterSetup& setup, bool isReturn, Currency total, QWidget* parent = nullptr);

    // The payments, or nullopt when the cashier went back.
    static std::optional<QList<bills::CounterPayment>> ask(const bills::CounterSetup& setup, bool isReturn, Currency total,
                                                           QWidget* parent);

    QLineEdit* field(bills::PayMethod method) const { return m_fields[int(method)]; }
    QLabel* lblChange() const { return m_change; }
    QLabel* lblProblem() const { return m_problem; }
    QList<bills::CounterPayment> payments() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void tryAccept();

    const bills::CounterSetup& m_setup;
    bool m_return;
    Currency m_total;
    QLineEdit* m_fields[4] = {};
    QLabel *m_change, *m_problem;
};

} // namespace kv::ui
