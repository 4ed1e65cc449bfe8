#pragma once
#include "bills/counter/CounterSetup.h"
#include "forms/base/TfrmBase.h"

class QDateEdit;
class QPlainTextEdit;
class QTableWidget;

namespace kv::ui {

// "历史班次": the counter's shifts opened in a period, with their takings, and the
// hand-over report of the chosen one as it was kept (the X report for a shift still
// open). Reads what `korvelta-cli counter shifts` and `counter shift` read.
class TfrmCounterShifts : public TfrmBase {
    Q_OBJECT
public:
    TfrmCounterShifts(Tdm& dm, const bills::CounterSetup& setup, QWidget* parent = nullptr);

    QDateEdit* edtFrom() const { return m_from; }
    QDateEdit* edtTo() const { return m_to; }
    QTableWidget* grid() const { return m_grid; }
    QPlainTextEdit* memReport() const { return m_report; }
    // The shift of each row, in the order listed.
    const QList<int>& shiftIds() const { return m_ids; }

    void refresh();

private:
    void showReport();

    const bills::CounterSetup& m_setup;
    QDateEdit *m_from, *m_to;
    QTableWidget* m_grid;
    QPlainTextEdit* m_report;
    QList<int> m_ids;
};

} // namespace kv::ui
