#pragma once
#include "forms/base/TfrmBase.h"
#include "db/Row.h"
#include "labels/LabelGoods.h"
#include "reports/DataSet.h"

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kv::ui {

// What the label window opens, handed in by whoever opens it (scripted in tests).
struct LabelServices {
    // The goods chosen in the goods picker (sales mode, several at once), in the order
    // chosen; empty when cancelled.
    std::function<QList<db::Row>(QWidget* parent)> goods;
    // The report window with the print list; unset: TfrmReport with btBarCodeBySn.
    std::function<void(QWidget* parent, const reports::DataSet& printList)> print;
};

// "打印条码标签": the goods whose labels to print and how many of each.
class TfrmPrintBarCode : public TfrmBase {
    Q_OBJECT
public:
    TfrmPrintBarCode(Tdm& dm, LabelServices services, QWidget* parent = nullptr);

    // The buttons' commands.
    void addGoods();
    void clearList();
    void printLabels();

    // The label list as the grid holds it now.
    const QList<labels::LabelGoods>& labelList() const { return m_list; }
    void setLabelList(const QList<labels::LabelGoods>& list);

    QTableWidget* grid() const { return m_grid; }
    QLabel* emptyHint() const { return m_empty; }
    QPushButton* btnAdd() const { return m_btnAdd; }
    QPushButton* btnClear() const { return m_btnClear; }
    QPushButton* btnPrint() const { return m_btnPrint; }
    QPushButton* btnClose() const { return m_btnClose; }

private:
    void appendRow(const labels::LabelGoods& g);
    void showRow(int row);
    void cellEdited(int row, int column);
    void updateEmptyHint();

    LabelServices m_services;
    QList<labels::LabelGoods> m_list;
    bool m_filling = false;
    QTableWidget* m_grid;
    QLabel* m_empty;
    QPushButton *m_btnAdd, *m_btnClear, *m_btnPrint, *m_btnClose;
};

// Opens the label window modally over parent with the goods picker and the report window.
void showLabelWindow(Tdm& dm, QWidget* parent);

} // namespace kv::ui
