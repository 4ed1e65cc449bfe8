/*
 * Builds the entry window of the warehouse bills from their kind. There is one warehouse list per
 * warehouse column, kept in m_warehouses under the column name, and the in/out type, second remark
 * and totals exist only where the kind has those columns. headerFromDraft and headerToDraft walk
 * the same map, so each list maps to its own draft column. The optional fields stay nullptr when
 * absent and are tested before each use. recalcTotals does nothing for kinds without a total-money
 * column.
 */
#include "warehouse/TfrmStockBill.h"

#include "bills/EntryLists.h"
#include "bills/LineMath.h"
#include "session/Tdm.h"
#include "forms/base/ModuleIfTrue.h"
#include "widgets/RefillCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace kv::ui {

TfrmStockBill::TfrmStockBill(Tdm& dm, const QString& kind, BillServices services, QWidget* parent)
    : TfrmBaseBillInput(dm, bills::billKind(kind), std::move(services), parent)
{
    QWidget* form = edtCode()->parentWidget();
    const bills::BillKind& k = this->kind();
    const bills::BillTexts& t = k.texts;
    fields()->setVerticalSpacing(4);
    fields()->setContentsMargins(12, 8, 12, 8);
    setTitles(t.titleNew, t.titleEdit, t.titleView);

    // Makes a refilling warehouse list and files it under its column. Only InCK is named cbbInCK;
    // any other column, including OutCK, gives cbbCK.
    const auto warehouseList = [&](const QString& column) {
        auto* c = new RefillCombo(form, [this](QComboBox* box) { FillCKInfo(box); });
        c->setObjectName(column == QLatin1String("InCK") ? QStringLiteral("cbbInCK") : QStringLiteral("cbbCK"));
        m_warehouses.insert(column, c);
        return c;
    };
    // The warehouse goods are taken from (or counted in) first; a transfer's receiving one beside it.
    int row = nextFieldRow();
    addField(t.warehouseCaption, warehouseList(k.warehouseColumn), row);
    // Only the transfer family gets the receiving list InCK, on the same row in the second column
    // pair.
    if (k.family == bills::BillFamily::Transfer) addField(t.inWarehouseCaption, warehouseList(QStringLiteral("InCK")), row, 1);
    if (k.inputColumns.contains(QStringLiteral("InOutType"))) {
        // The types are read again on each refill, and the previous choice is found again by text.
        // A choice no longer listed gives index -1 and an empty box.
        m_type = new RefillCombo(form, [this](QComboBox* box) {
            const QString current = box->currentText();
            box->clear();
            box->addItems(bills::inOutTypes(this->dm().con()));
            box->setCurrentIndex(box->findText(current));
        });
        m_type->setObjectName(QStringLiteral("cbbType"));
        addField(t.typeCaption, m_type, row, 1);
    }
    // The second remark gets a row of its own, spanning both column pairs.
    if (!k.remarkColumn.isEmpty()) {
        m_remark2 = new QLineEdit(form);
        m_remark2->setObjectName(QStringLiteral("edtRemark2"));
        addField(t.remarkCaption, m_remark2, nextFieldRow(), 0, 2);
    }
    // Without a total-money column the totals fields are never made, and recalcTotals returns
    // early.
    if (!k.totalMoneyColumn.isEmpty()) {
        m_billMoney = totalField("edtBillMoney");
        m_billQty = totalField("edtBillQty");
        row = nextFieldRow();
        addField(QStringLiteral("单据金额"), m_billMoney, row);
        addField(QStringLiteral("单据数量"), m_billQty, row, 1);
    }

    // 摘要说明 → the second remark → the first line.
    keepEnterKey(edtRemark());
    if (m_remark2) {
        keepEnterKey(m_remark2);
        connect(edtRemark(), &QLineEdit::returnPressed, this, [this] { m_remark2->setFocus(); });
        connect(m_remark2, &QLineEdit::returnPressed, this, &TfrmStockBill::enterGrid);
    } else {
        connect(edtRemark(), &QLineEdit::returnPressed, this, &TfrmStockBill::enterGrid);
    }
    // A stocktaking counts what is on the shelf; there is nothing to scan.
    if (k.price != bills::PriceSource::None) showScanPanel();
    InitGrid();
}

void TfrmStockBill::formShow()
{
    guarded([this] { ModuleIfTrue(dm(), kind().menuItem, this); });
    TfrmBaseBillInput::formShow();
}

void TfrmStockBill::headerFromDraft()
{
    const bills::BillDraft& d = draft();
    // Each list is cleared and given only the bill's warehouse for its column; an id of 0 or less
    // leaves it empty.
    for (auto it = m_warehouses.cbegin(); it != m_warehouses.cend(); ++it) {
        it.value()->clear();
        if (const int ck = d.warehouseOf(it.key()); ck > 0) it.value()->addItem(dm().GetCKInfo(ck));
    }
    if (m_type) {
        m_type->clear();
        if (const QString type = d.headerText(QStringLiteral("InOutType")); !type.isEmpty()) m_type->addItem(type);
    }
    if (m_remark2) m_remark2->setText(d.headerText(kind().remarkColumn));
}

void TfrmStockBill::headerToDraft()
{
    bills::BillDraft& d = draft();
    for (auto it = m_warehouses.cbegin(); it != m_warehouses.cend(); ++it) {
        const QString text = it.value()->currentText();
        // Both the id and the name are taken from the "id)name" text: "4)Back" gives 4 and "Back",
        // and an empty list gives 0 and an empty name.
        d.setWarehouse(it.key(), text.section(QLatin1Char(')'), 0, 0).trimmed().toInt(), text.section(QLatin1Char(')'), 1).trimmed());
    }
    if (m_type) d.setHeader(QStringLiteral("InOutType"), m_type->currentText().trimmed());
    if (m_remark2) d.setHeader(kind().remarkColumn, m_remark2->text().trimmed());
}

void TfrmStockBill::focusField(const QString& column, int line)
{
    // value() gives nullptr for a column without a list, so only warehouse columns open a popup
    // here.
    if (QComboBox* box = m_warehouses.value(column)) return box->showPopup();
    if (column == QLatin1String("InOutType") && m_type) return m_type->showPopup();
    TfrmBaseBillInput::focusField(column, line);
}

void TfrmStockBill::recalcTotals()
{
    if (!m_billMoney) return;
    const auto& s = dm().settings;
    const bills::BillDraft::Totals t = draft().totals();
    m_billMoney->setText(t.money.format(s.moneyFormat()));
    m_billQty->setText(t.qty.format(s.countFormat()));
}

} // namespace kv::ui
