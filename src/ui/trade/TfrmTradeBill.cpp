/*
 * Builds the entry window shared by the trade bills and keeps its header fields in step with the
 * bill draft. The constructor lays out warehouse, partner, settlement, order number and totals,
 * and adds a delivery date, a "选择订单" button and a credit line only for kinds that have them. It
 * then sets the Enter and Tab paths. headerToDraft writes the fields into the draft and
 * headerFromDraft writes them back, and selectOrders runs the one before and the other after
 * filling lines. recalcTotals and updateCredit derive the shown figures from the draft's totals
 * and the discount field.
 */
#include "trade/TfrmTradeBill.h"

#include "common/Prompter.h"
#include "common/TextHelpers.h"
#include "session/Tdm.h"
#include "forms/base/ModuleIfTrue.h"
#include "bills/EntryLists.h"
#include "bills/LineMath.h"
#include "app/AppContext.h"
#include "forms/base/BillGrid.h"
#include "forms/base/BillKeyFilters.h"
#include "bills/Credit.h"
#include "trade/PriceHistoryDialog.h"
#include "bills/Orders.h"
#include "widgets/Icons.h"
#include "widgets/RefillCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace kv::ui {

namespace {

// The code half of a "code)name" text, so "12)Main" gives "12". A text without ')' comes back
// whole, trimmed, so a bare typed code still works.
QString beforeParen(const QString& s) { return s.section(QLatin1Char(')'), 0, 0).trimmed(); }
// The name half: "12)Main" gives "Main", and "12)A)B" gives "A)B" because everything after the
// first ')' is kept. A bare code gives an empty name.
QString afterParen(const QString& s) { return s.section(QLatin1Char(')'), 1).trimmed(); }

} // namespace

// The kind text is resolved once. From then on this->kind() decides which of the optional fields
// below exist.
TfrmTradeBill::TfrmTradeBill(Tdm& dm, const QString& kind, BillServices services, QWidget* parent)
    : TfrmBaseBillInput(dm, bills::billKind(kind), std::move(services), parent)
{
    // The new fields are parented to the widget holding the bill-code edit, so they sit in the
    // same header area as the base's fields.
    QWidget* form = edtCode()->parentWidget();
    // Seven rows of fields leave the grid most of the window.
    fields()->setVerticalSpacing(4);
    fields()->setContentsMargins(12, 8, 12, 8);
    setTitles(texts().titleNew, texts().titleEdit, texts().titleView);

    // headerToDraft reads the number before ')' of whatever this list shows, so its items must
    // keep the "id)name" form that headerFromDraft also puts in.
    m_ck = new RefillCombo(form, [this](QComboBox* c) { FillCKInfo(c); });
    m_ck->setObjectName(QStringLiteral("cbbCK"));
    m_custom = new QLineEdit(form);
    m_custom->setObjectName(QStringLiteral("edtCustom"));
    // Without a partner service the picker yields an empty string. A choice is passed on by its
    // code only, and the credit line is redrawn so it follows the new partner.
    makePickerField(
        m_custom, Glyph::People, [this] { return this->services().partner ? this->services().partner(this) : QString(); },
        [this](const QString& chosen) {
            guarded([&] {
                SaveCusInfo(beforeParen(chosen));
                updateCredit();
            });
        });
    // Warehouse and partner share one row, with the partner in the second column pair (index 1).
    int row = nextFieldRow();
    addField(texts().warehouseCaption, m_ck, row);
    addField(texts().partnerCaption, m_custom, row, 1);

    // The settlement methods are read from the connection again on each refill. The typed text is
    // saved and put back because clear() would also wipe an editable combo's text.
    m_getPay = new RefillCombo(form, [this](QComboBox* c) {
        const QString current = c->currentText();
        c->clear();
        c->addItems(bills::settlementMethods(this->dm().con()));
        c->setEditText(current);
    });
    m_getPay->setObjectName(QStringLiteral("cbbGetPay"));
    m_getPay->setEditable(true);
    m_dBillCode = new QLineEdit(form);
    m_dBillCode->setObjectName(QStringLiteral("edtDBillCode"));
    row = nextFieldRow();
    addField(QStringLiteral("结算方式"), m_getPay, row);
    addField(texts().orderCaption, m_dBillCode, row, 1);

    // The invoice number of the base is shown by the trade bills.
    edtFpCode()->show();
    // The label beside the invoice field is found by scanning column 2 of every field row for a
    // QLabel whose buddy is the invoice edit, and it is shown along with the field.
    for (int r = 0; r < fields()->rowCount(); ++r)
        if (auto* item = fields()->itemAtPosition(r, 2); item && item->widget() && qobject_cast<QLabel*>(item->widget())
                                                         && static_cast<QLabel*>(item->widget())->buddy() == edtFpCode())
            item->widget()->show();

    m_billMoney = totalField("edtBillMoney");
    m_billQty = totalField("edtBillQty");
    m_yMoney = totalField("edtYMoney");
    // The discount starts at "0" and accepts only '-', digits and '.'. textEdited fires on the
    // clerk's typing but not on setText, so headerFromDraft's refill does not trigger it.
    m_notGetMoney = new QLineEdit(QStringLiteral("0"), form);
    m_notGetMoney->setObjectName(QStringLiteral("edtNotGetMoney"));
    m_notGetMoney->setAlignment(Qt::AlignRight);
    m_notGetMoney->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), m_notGetMoney));
    connect(m_notGetMoney, &QLineEdit::textEdited, this, [this] { recalcTotals(); });
    // An order has the day its goods are due; a bill made from orders takes them in.
    if (this->kind().order) {
        m_delivDate = new QDateEdit(form);
        m_delivDate->setObjectName(QStringLiteral("dtDelivDate"));
        m_delivDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_delivDate->setCalendarPopup(true);
        QString caption;
        // The caption comes from the kind's list column for "DelivDate". The last match wins, and
        // with no match the label stays empty.
        for (const grid::Column& c : this->kind().listColumns)
            if (c.field == QLatin1String("DelivDate")) caption = c.caption;
        addField(caption, m_delivDate, nextFieldRow());
    }
    if (!this->kind().orderKind.isEmpty()) {
        m_btnSelectOrder = new QPushButton(QStringLiteral("选择订单"), form);
        m_btnSelectOrder->setObjectName(QStringLiteral("btnSelectOrder"));
        // Enter in a field or the grid never picks orders again.
        m_btnSelectOrder->setAutoDefault(false);
        connect(m_btnSelectOrder, &QPushButton::clicked, this, [this] { guarded([this] { selectOrders(); }); });
        addField(QString(), m_btnSelectOrder, nextFieldRow());
    }
    row = nextFieldRow();
    addField(QStringLiteral("合计金额"), m_billMoney, row);
    addField(QStringLiteral("合计数量"), m_billQty, row, 1);
    row = nextFieldRow();
    addField(QStringLiteral("优惠金额"), m_notGetMoney, row);
    addField(texts().netCaption, m_yMoney, row, 1);

    // Only credit-sale kinds get the label. Otherwise m_credit stays nullptr and updateCredit
    // returns at once.
    if (this->kind().creditSale) {
        m_credit = new QLabel(form);
        m_credit->setObjectName(QStringLiteral("lblCredit"));
        addField(QStringLiteral("信用状况"), m_credit, nextFieldRow(), 0, 2);
    }
    // Only F8 is consumed. Every other key returns false and reaches the grid as usual.
    strGrid()->installEventFilter(new KeyHook(strGrid(), [this](QKeyEvent* key) {
        if (key->key() != Qt::Key_F8) return false;
        showPriceHistory(strGrid()->currentRow());
        return true;
    }));

    // 订货单号 → 摘要说明 → the first line's goods code.
    keepEnterKey(m_dBillCode);
    keepEnterKey(edtRemark());
    connect(m_dBillCode, &QLineEdit::returnPressed, this, [this] { edtRemark()->setFocus(); });
    connect(edtRemark(), &QLineEdit::returnPressed, this, &TfrmTradeBill::enterGrid);

    // Tab and Enter go through what every bill needs first: handler, warehouse, partner, then
    // the settlement and numbers; 订货单号 → 摘要说明 → the grid as above.
    const QList<QWidget*> order{dDate(),   edtEmp(),     m_ck,       m_custom,      m_getPay, edtFpCode(),
                                m_dBillCode, edtRemark(), m_notGetMoney, edtSn(),       strGrid()};
    // Each widget is linked to the next one: eleven widgets, ten setTabOrder calls.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    showScanPanel();
    InitGrid();
}

QString TfrmTradeBill::billCode() const { return edtCode()->text().trimmed(); }

// Nothing happens without an orders service. The header is written first so the picker is offered
// the partner code currently on screen.
void TfrmTradeBill::selectOrders()
{
    if (!services().orders) return;
    headerToDraft();
    const bills::BillKind& order = bills::billKind(kind().orderKind);
    const QStringList chosen = services().orders(this, order, draft().headerText(QStringLiteral("UnitCode")));
    // An empty choice leaves the bill untouched. A refusal from fillFromOrders shows its message
    // and skips the redraw.
    if (chosen.isEmpty()) return;
    if (const RuleResult r = bills::fillFromOrders(draft(), chosen)) return ShowWarning(r.message);
    // fillFromOrders works on the draft, so the header, lines and totals are all redrawn from it.
    headerFromDraft();
    renderLines();
    recalcTotals();
}

void TfrmTradeBill::formShow()
{
    guarded([this] { ModuleIfTrue(dm(), kind().menuItem, this); });
    TfrmBaseBillInput::formShow();
}

// Each combo is given only the bill's own warehouse as a single item, and an id of 0 or less
// leaves it empty. The partner shows as "code)name" only when a code is stored.
void TfrmTradeBill::headerFromDraft()
{
    const bills::BillDraft& d = draft();
    m_ck->clear();
    if (const int ck = d.warehouse(); ck > 0) m_ck->addItem(dm().GetCKInfo(ck));
    const QString partner = d.headerText(QStringLiteral("UnitCode"));
    m_custom->setText(partner.isEmpty() ? QString() : partner + QLatin1Char(')') + d.headerText(QStringLiteral("TheUnit")));
    // A new bill keeps the settlement method of the previous one.
    if (!d.isNew()) m_getPay->setEditText(d.headerText(QStringLiteral("GetPay")));
    m_dBillCode->setText(d.headerText(QStringLiteral("DBillCode")));
    // The discount is shown with the money format from settings.
    m_notGetMoney->setText(bills::shownNumber(Currency::fromVariant(d.header(QStringLiteral("NotGetMoney"))), dm().settings.moneyFormat()));
    updateCredit();
    if (m_delivDate) {
        // A stored due day is used as it is; otherwise the bill's date plus seven days. A bill
        // dated the 1st is due on the 8th.
        const QDate due = db::toDateTime(d.header(QStringLiteral("DelivDate"))).date();
        m_delivDate->setDate(due.isValid() ? due : d.header(QStringLiteral("dDate")).toDate().addDays(7));
    }
}

void TfrmTradeBill::headerToDraft()
{
    bills::BillDraft& d = draft();
    // The id is the number before ')', so "3)Main" gives 3. A text without a leading number gives
    // 0.
    d.setWarehouse(QStringLiteral("CKid"), beforeParen(m_ck->currentText()).toInt());
    const QString partner = m_custom->text();
    d.setHeader(QStringLiteral("UnitCode"), beforeParen(partner));
    d.setHeader(QStringLiteral("TheUnit"), afterParen(partner));
    d.setHeader(QStringLiteral("GetPay"), m_getPay->currentText().trimmed());
    d.setHeader(QStringLiteral("DBillCode"), m_dBillCode->text().trimmed());
    d.setHeader(QStringLiteral("NotGetMoney"), QVariant::fromValue(bills::cellNumber(m_notGetMoney->text())));
    if (m_delivDate) d.setHeader(QStringLiteral("DelivDate"), m_delivDate->date());
}

// The partner column gets the caret in its edit, and the warehouse column has its list opened.
// Every other column goes to the base.
void TfrmTradeBill::focusField(const QString& column, int line)
{
    if (column == QLatin1String("UnitCode")) return m_custom->setFocus();
    if (column == QLatin1String("CKid")) return m_ck->showPopup();
    TfrmBaseBillInput::focusField(column, line);
}

// The net is the bill's money less the typed discount: 100.00 with a discount of 5 shows 95.00.
// The credit line is redrawn each time, since it uses the same net.
void TfrmTradeBill::recalcTotals()
{
    const auto& s = dm().settings;
    const bills::BillDraft::Totals t = draft().totals();
    m_billQty->setText(t.qty.format(s.countFormat()));
    m_billMoney->setText(t.money.format(s.moneyFormat()));
    m_yMoney->setText((t.money - bills::cellNumber(m_notGetMoney->text())).format(s.moneyFormat()));
    updateCredit();
}

// The partner code is the header's UnitCode, or the draft's partner when that is empty. With no
// code at all the label is cleared.
void TfrmTradeBill::updateCredit()
{
    if (!m_credit) return;
    const bills::BillDraft& d = draft();
    const QString partner = d.headerText(QStringLiteral("UnitCode")).isEmpty() ? d.partner().code : d.headerText(QStringLiteral("UnitCode"));
    // An existing bill passes its own code to creditFigures; a new one passes an empty code.
    const auto f = partner.isEmpty() ? std::nullopt
                                     : money::creditFigures(dm().con(), partner, app::Clock::today(), d.isNew() ? QString() : d.billCode());
    if (!f) {
        m_credit->clear();
        return;
    }
    // What the customer will owe with this bill, as the save will count it.
    money::CreditFigures with = *f;
    // Owed 800 with a bill of 300 and a discount of 20 gives 1080. With a limit of 1000 the line
    // turns red, and any overdue days turn it red as well.
    with.owed += d.totals().money - bills::cellNumber(m_notGetMoney->text());
    m_credit->setText(money::creditLine(with));
    const bool warn = (with.limited() && with.owed > with.limit) || with.overdueDays > 0;
    m_credit->setStyleSheet(warn ? QStringLiteral("color: rgb(200, 0, 0);") : QString());
}

// A line out of range or without a goods code opens nothing. The dialog is modeless and deletes
// itself on close. Its second argument is true for kinds priced from sales.
void TfrmTradeBill::showPriceHistory(int line)
{
    if (line < 0 || line >= draft().lineCount()) return;
    const QString goods = draft().cell(line, QStringLiteral("SpCode"));
    if (goods.isEmpty()) return;
    auto* dialog = new PriceHistoryDialog(dm(), kind().price == bills::PriceSource::Sale, draft().partner().code, goods, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

} // namespace kv::ui
