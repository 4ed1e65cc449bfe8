#pragma once
#include "bills/BillDraft.h"
#include "bills/counter/CounterSetup.h"
#include "forms/base/TfrmBase.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kv::ui {

class ScanCatcher;
class WindowRegistry;

// "收银台": one cashier sells over the counter by scanner and keyboard. A scan anywhere in
// the window adds its goods; typed text (a code, a name, pinyin) is looked up on Enter,
// through the goods picker when it names no goods outright. Each sale is stored as an
// audited sales-out with its receipts (bills::checkoutAtCounter); F8 turns the window
// into a return of goods; F7 lists the past shifts and their hand-over reports.
class TfrmCounter : public TfrmBase {
    Q_OBJECT
public:
    // The goods chosen in the picker for a keyword (empty when cancelled).
    using GoodsPicker = std::function<QList<db::Row>(QWidget* parent, const QString& keyword, int warehouse)>;
    TfrmCounter(Tdm& dm, GoodsPicker picker, QWidget* parent = nullptr);
    ~TfrmCounter() override;

    QLineEdit* edtInput() const { return m_input; }
    QTableWidget* grid() const { return m_grid; }
    QLabel* lblTotal() const { return m_total; }
    QLabel* lblLast() const { return m_last; }
    bool isReturn() const { return m_return; }
    const bills::BillDraft& draft() const { return *m_draft; }

    // What the keys do, for the keys themselves and for tests.
    void scan(const QString& code);
    void lookUp();
    void setQuantity();
    void setPrice();
    void deleteLine();
    void pay();
    void toggleReturn();
    void reprint();
    void printShiftReport();
    void closeShift();
    void showPastShifts();

protected:
    void formShow() override;

private:
    // The window's keys, wherever the focus is; false for a key it leaves to the control.
    bool key(QKeyEvent* event);
    void startBill();
    void render(int current = -1);
    int currentIndex() const; // the draft line of the grid's current row; -1 when none
    void setLineNumber(const QString& column, const QString& title);
    void goodsChosen(const QList<db::Row>& goods);
    int shift();

    GoodsPicker m_picker;
    bills::CounterSetup m_setup;
    std::unique_ptr<bills::BillDraft> m_draft;
    bool m_return = false;
    int m_shift = 0;
    QList<int> m_rows; // draft line of each grid row
    QLineEdit* m_input;
    QTableWidget* m_grid;
    QLabel *m_mode, *m_total, *m_count, *m_last;
    ScanCatcher* m_catcher = nullptr;
};

// The main-menu item mmCounter.
void registerCounterWindows(WindowRegistry& registry);

} // namespace kv::ui
