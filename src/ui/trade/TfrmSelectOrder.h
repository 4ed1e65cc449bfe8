#pragma once
#include "bills/BillKind.h"
#include "db/Row.h"
#include "forms/base/TfrmBase.h"

class QPushButton;
class QTableWidget;

namespace kv::ui {

// "选择订单": the audited, open orders of a kind with something left to deliver, of one
// partner (every partner when none is chosen yet). Several can be marked; the dialog
// changes nothing, the bill takes their open quantities.
class TfrmSelectOrder : public TfrmBase {
    Q_OBJECT
public:
    TfrmSelectOrder(Tdm& dm, const bills::BillKind& order, const QString& partner, QWidget* parent = nullptr);

    // Shows the dialog modally: the numbers of the marked orders in the order marked.
    static QStringList select(Tdm& dm, QWidget* parent, const bills::BillKind& order, const QString& partner);

    void search();
    // "确认选择" and Enter: the marked orders.
    void confirm();
    // Space and a click mark a row, or take its mark away.
    void toggleMark(int row);
    QStringList chosen() const { return m_chosen; }
    QTableWidget* grid() const { return m_grid; }
    QPushButton* btnOk() const { return m_btnOk; }

protected:
    void formShow() override;

private:
    const bills::BillKind& m_order;
    QString m_partner;
    QTableWidget* m_grid;
    QPushButton *m_btnOk, *m_btnClose;
    QList<db::Row> m_rows;
    QList<int> m_marked;
    QStringList m_chosen;
};

} // namespace kv::ui
