/*
 * Asks how the customer pays, or is refunded, a total, with one line edit per payment method, and
 * turns the typed amounts into a list of payments. The constructor builds a field for each entry
 * of bills::kPayMethods and stores it in m_fields by the method's int value. Each keystroke
 * re-runs refresh, which checks payments() against the total through bills::counterTakings and
 * shows the change or the problem. Enter runs the same check in tryAccept before accepting, and
 * ask builds and runs the dialog, reading payments() only after acceptance.
 */
#include "counter/TfrmCounterPay.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kv::ui {

using bills::PayMethod;

TfrmCounterPay::TfrmCounterPay(const bills::CounterSetup& setup, bool isReturn, Currency total, QWidget* parent)
    : QDialog(parent), m_setup(setup), m_return(isReturn), m_total(total)
{
    setWindowTitle(isReturn ? QStringLiteral("退款") : QStringLiteral("收款"));
    auto* layout = new QVBoxLayout(this);
    auto* due = new QLabel(QStringLiteral("%1：%2").arg(isReturn ? QStringLiteral("应退") : QStringLiteral("应收"), total.toFixed(2)), this);
    QFont big = due->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    due->setFont(big);
    layout->addWidget(due);
    auto* form = new QFormLayout;
    QLineEdit* first = nullptr;
    for (PayMethod m : bills::kPayMethods) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtPay%1").arg(int(m)));
        // A method whose bank in the setup is not positive gets a disabled field, and payments()
        // skips disabled fields, so text in one never counts.
        edit->setEnabled(setup.bankOf(m) > 0);
        connect(edit, &QLineEdit::textChanged, this, &TfrmCounterPay::refresh);
        form->addRow(bills::payMethodName(m) + QStringLiteral("："), edit);
        m_fields[int(m)] = edit;
        // The prefilled total and the focus go to the first enabled field in kPayMethods order;
        // with none enabled, nothing is prefilled.
        if (!first && edit->isEnabled()) first = edit;
    }
    layout->addLayout(form);
    m_change = new QLabel(this);
    m_change->setFont(big);
    layout->addWidget(m_change);
    m_problem = new QLabel(this);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(m_problem);
    auto* keys = new QLabel(QStringLiteral("Enter 确认收款    Tab 下一种付款方式    Esc 返回"), this);
    layout->addWidget(keys);
    if (first) {
        first->setText(total.toFixed(2));
        first->selectAll();
        first->setFocus();
    }
    // Run once so the change and problem labels match the prefilled amount before the first key.
    refresh();
}

std::optional<QList<bills::CounterPayment>> TfrmCounterPay::ask(const bills::CounterSetup& setup, bool isReturn, Currency total,
                                                                QWidget* parent)
{
    TfrmCounterPay dialog(setup, isReturn, total, parent);
    // Payments are read while the dialog still exists, before it goes out of scope at the return.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.payments();
}

QList<bills::CounterPayment> TfrmCounterPay::payments() const
{
    QList<bills::CounterPayment> out;
    for (PayMethod m : bills::kPayMethods) {
        const QString text = m_fields[int(m)]->text().trimmed();
        // Blank fields are left out, so an untouched method adds no zero payment.
        if (text.isEmpty() || !m_fields[int(m)]->isEnabled()) continue;
        // Unreadable text is refused by refresh() before anything is taken.
        out << bills::CounterPayment{m, Currency::parse(text).value_or(Currency::fromInt(-1))};
    }
    return out;
}

void TfrmCounterPay::refresh()
{
    bills::CounterTakings t;
    const RuleResult r = bills::counterTakings(m_setup, m_return, m_total, payments(), &t);
    // A return shows no change line, and while the check fails the change reads 0.00.
    m_change->setText(m_return ? QString() : QStringLiteral("找零：%1").arg(r.isOk() ? t.change.toFixed(2) : QStringLiteral("0.00")));
    m_problem->setText(r.isOk() ? QString() : r.message);
}

void TfrmCounterPay::tryAccept()
{
    const RuleResult r = bills::counterTakings(m_setup, m_return, m_total, payments(), nullptr);
    if (r) {
        m_problem->setText(r.message);
        return;
    }
    accept();
}

void TfrmCounterPay::keyPressEvent(QKeyEvent* event)
{
    // Both Enter keys are taken here so acceptance always goes through tryAccept; every other key,
    // Esc included, goes to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        tryAccept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kv::ui
