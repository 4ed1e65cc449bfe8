/*
 * Provides the receivable and payable ledger and statement windows, each built from a
 * PartnerAccounts description that supplies names, titles, queries, print kinds and error
 * prefixes. Both windows share a settlement box whose tick enables its list, and filterOf turns
 * the date pair and that box into an AccountsFilter. A refresh checks the period before running
 * the query. The statement also folds in its condition boxes and swaps its descriptor when the
 * filter selects a different statement query. Registration adds a ledger tab and a statement tab
 * for receivables, then for payables.
 */
#include "queries/TfrmPartnerAccounts.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "queries/ConditionBoxes.h"
#include "queries/ReportServices.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

SettlementBox addSettlementBox(QVBoxLayout* box)
{
    SettlementBox s;
    s.tick = new QCheckBox(QStringLiteral("结算状态"));
    s.tick->setObjectName(QStringLiteral("chkSettle"));
    s.list = new QComboBox;
    s.list->setObjectName(QStringLiteral("cbbSettle"));
    s.list->setEditable(false);
    s.list->addItems({QStringLiteral("统计全部"), QStringLiteral("统计未结算"), QStringLiteral("统计已结算")});
    // Starts disabled because the tick starts unticked; the connection below keeps the list's
    // enabled state following the tick.
    s.list->setEnabled(false);
    QObject::connect(s.tick, &QCheckBox::toggled, s.list, &QWidget::setEnabled);
    box->addWidget(s.tick);
    box->addWidget(s.list);
    return s;
}

// Shared by the ledger and the statement; the statement copies its condition boxes into the result
// afterwards.
queries::AccountsFilter filterOf(const TfrmBaseQueryLeftManager& w, const SettlementBox& s)
{
    queries::AccountsFilter f;
    f.from = w.dDate1()->date();
    f.to = w.dDate2()->date();
    f.settlement = s.choice();
    return f;
}

} // namespace

queries::Settlement SettlementBox::choice() const
{
    // An unticked box means all, whatever the list shows.
    if (!tick->isChecked()) return queries::Settlement::All;
    // The list index maps straight onto Settlement's values in item order; max turns -1 (no
    // selection) into 0, the first item.
    return queries::Settlement(std::max(0, list->currentIndex()));
}

TfrmPartnerLedger::TfrmPartnerLedger(Tdm& dm, const queries::PartnerAccounts& accounts, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent), m_accounts(accounts)
{
    setObjectName(accounts.ledgerClass);
    setWindowTitle(accounts.ledgerTitle);
    setModuleName(accounts.ledgerMenu);
    hideButton(QStringLiteral("btnView"));
    setDescriptor(accounts.ledger);
    // The ledger has no condition boxes, only the dates and the settlement box.
    m_settlement = addSettlementBox(conditionBox());
}

void TfrmPartnerLedger::RefreshRecord()
{
    const queries::AccountsFilter f = filterOf(*this, m_settlement);
    // The period check takes a ReportFilter; audit is fixed to All and the boxes left empty, so
    // only the dates are judged. A refused period warns, and no query runs.
    if (const RuleResult r = queries::checkPeriod({f.from, f.to, queries::AuditChoice::All, {}}); r.refused()) return ShowWarning(r.message);
    try {
        runQuery(queries::ledgerConditions(f));
    } catch (const std::exception& e) {
        ShowError(m_accounts.ledgerError + errorText(e));
    }
}

void TfrmPartnerLedger::PrintRecord() { printRows(m_accounts.ledgerPrint, period()); }

TfrmPartnerStatement::TfrmPartnerStatement(Tdm& dm, const queries::PartnerAccounts& accounts, QueryServices services, QWidget* parent)
    : TfrmBaseQueryLeftManager(dm, std::move(services), parent), m_accounts(accounts)
{
    setObjectName(accounts.statementClass);
    setWindowTitle(accounts.statementTitle);
    setModuleName(accounts.statementMenu);
    setDescriptor(accounts.statement);
    m_statement = &accounts.statement;
    m_boxes = new ConditionBoxes(dm, accounts.statementBoxes, this->services().pick, this);
    conditionBox()->addWidget(m_boxes);
    m_settlement = addSettlementBox(conditionBox());
}

void TfrmPartnerStatement::RefreshRecord()
{
    queries::AccountsFilter f = filterOf(*this, m_settlement);
    queries::ReportFilter boxes;
    // ConditionBoxes fill a ReportFilter, so one is filled and only its boxes are copied into the
    // accounts filter.
    m_boxes->fill(boxes);
    f.boxes = boxes.boxes;
    if (const RuleResult r = queries::checkPeriod({f.from, f.to, queries::AuditChoice::All, {}}); r.refused()) return ShowWarning(r.message);
    try {
        // Columns and footer are the same in both statements; only a change of statement
        // resets the grid.
        if (const queries::QueryDescriptor& d = queries::statementQuery(m_accounts, f); &d != m_statement) {
            setDescriptor(d);
            m_statement = &d;
        }
        runQuery(queries::statementConditions(m_accounts, f));
    } catch (const std::exception& e) {
        ShowError(m_accounts.statementError + errorText(e));
    }
}

void TfrmPartnerStatement::ViewRecord()
{
    // The key is the current row's BillCode, trimmed; the bill kind is derived from that code by
    // statementBillKind.
    const QString code = model()->value(currentRow(), QStringLiteral("BillCode")).toString().trimmed();
    const QString kind = queries::statementBillKind(m_accounts, code);
    // An empty code, or a code whose kind comes back empty, does nothing.
    if (code.isEmpty() || kind.isEmpty()) return;
    // A viewer supplied in the services takes precedence; otherwise the bill opens through
    // openBillForView. A false result from either shows the not-yet-provided tip.
    const auto view = services().viewBill ? services().viewBill : [this](QWidget* p, const QString& k, const QString& c) {
        return openBillForView(dm(), k, c, p);
    };
    if (!view(this, kind, code)) ShowTip(QStringLiteral("该功能尚未提供。"));
}

void TfrmPartnerStatement::PrintRecord()
{
    // Printing needs a current row with a bill code; otherwise nothing happens.
    if (model()->value(currentRow(), QStringLiteral("BillCode")).toString().trimmed().isEmpty()) return;
    printRows(m_accounts.statementPrint, period());
}

void registerPartnerAccountWindows(WindowRegistry& r)
{
    // The loop registers four tabs: ledger and statement for receivables, then ledger and
    // statement for payables.
    for (const queries::PartnerAccounts* a : {&queries::receivables(), &queries::payables()}) {
        r.addTab(a->ledgerMenu, a->ledgerClass, [a](const WindowContext& c) { return new TfrmPartnerLedger(c.dm, *a, reportServicesOf(c.dm)); });
        r.addTab(a->statementMenu, a->statementClass, [a](const WindowContext& c) { return new TfrmPartnerStatement(c.dm, *a, reportServicesOf(c.dm)); });
    }
}

} // namespace kv::ui
