#pragma once
#include "masterdata/Selection.h"
#include "masterdata/SelectionDialog.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv::ui {

// How a bill opens the goods picker.
struct GoodsSelectOptions {
    QString billType;                           // "SX", "CK", "JH", "RK", ... decides the price shown
    int warehouseId = masterdata::kNoWarehouse; // shows the stock of each row in that warehouse
    // The rows to offer instead of the whole tree root (a code, name or barcode typed in the
    // bill); only goods in use are offered whatever it says.
    std::optional<masterdata::Condition> filter;
};

// What the picker hands back: the current goods' code and every marked row (the current
// row alone when none was marked), with all the goods' columns, in the order marked.
struct SelectedGoods {
    QString code;
    QList<db::Row> rows;
};

// "商品选择": picks one or several goods in use.
class TfrmSelectSp : public SelectionDialog {
    Q_OBJECT
public:
    explicit TfrmSelectSp(Tdm& dm, QWidget* parent = nullptr);

    // Shows the dialog modally; nullopt when it was cancelled.
    static std::optional<SelectedGoods> select(Tdm& dm, QWidget* parent, const GoodsSelectOptions& options = {});

    // Applies the options (m_billType, m_warehouseId, m_snScan and the rows of the filter).
    void setOptions(const GoodsSelectOptions& options);

    QString m_billType;
    int m_warehouseId = masterdata::kNoWarehouse;
    bool m_snScan = false;

    // The chosen code, trimmed; empty when cancelled.
    QString GetSpCode() const { return m_code; }
    // The marked rows in the order marked; the current row when none is marked.
    QList<db::Row> markedRows() const;

    // Searches for the text of the search field.
    void search();
    void chooseCurrent() override;
    // Marks or unmarks the current row (Space).
    void toggleMark();

    QLineEdit* edtSearch() const { return m_search; }
    QLabel* lblWarehouse() const { return m_lblWarehouse; }
    QLabel* lblStock() const { return m_lblStock; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QPushButton* btnAddSp() const { return m_btnAdd; }

protected:
    void formShow() override;
    bool loadRowsOnShow() const override { return !m_snScan; }
    void searchFor(const QString& keyword) override;
    void enterOnGrid() override;

private:
    void showStock();
    void applyPriceColumns();

    QString m_code;
    QList<db::Row> m_marked;
    QLineEdit* m_search;
    QLabel *m_lblWarehouse, *m_lblStock;
    QPushButton *m_btnOk, *m_btnCancel, *m_btnAdd;
};

} // namespace kv::ui
