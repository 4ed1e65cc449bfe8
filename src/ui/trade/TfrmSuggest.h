#pragma once
#include "forms/base/BillServices.h"
#include "forms/base/TfrmBase.h"
#include "queries/Suggestions.h"

class QPushButton;
class QTableWidget;

namespace kv::ui {

class WindowRegistry;

// "采购建议": the goods to buy per warehouse, by last supplier. The supplier and the
// quantity of a line can be changed before "生成采购订单" makes them into audited
// purchase orders, one per supplier and warehouse. The supplier is typed as its code or
// picked with F2 or a double click in the partner picker of the purchase bills.
class TfrmSuggest : public TfrmBase {
    Q_OBJECT
public:
    enum Col { colSupplier, colCK, colCode, colName, colDw, colOnHand, colPromised, colAvailable, colExpected, colLow, colHigh,
               colSales, colQty, colUnit, colCount };

    // services.partner picks the supplier; unset: the data module's own picker.
    explicit TfrmSuggest(Tdm& dm, BillServices services = {}, QWidget* parent = nullptr);

    void refresh();
    // The picker on the supplier cell of a line; the choice is written as "code)name".
    void pickSupplier(int row);
    // The lines as shown, with the supplier and quantity typed over them, made into orders.
    void makeOrders();

    QTableWidget* grid() const { return m_grid; }
    QPushButton* btnRefresh() const { return m_btnRefresh; }
    QPushButton* btnMake() const { return m_btnMake; }
    const QList<queries::Suggestion>& suggestions() const { return m_rows; }

protected:
    void formShow() override;

private:
    // The line's supplier from "code)name" or a bare code, typed or picked: shown as
    // "code)name", or refused with the supplier the line had put back; empty clears it.
    void setSupplier(int row, const QString& text);
    // Shows the line's supplier (as last accepted) in its cell.
    void showSupplier(int row);

    std::function<QString(QWidget*)> m_pickPartner;
    QTableWidget* m_grid;
    QPushButton *m_btnRefresh, *m_btnMake;
    QList<queries::Suggestion> m_rows;
};

// The main-menu item mmSuggest.
void registerSuggestWindow(WindowRegistry& registry);

} // namespace kv::ui
