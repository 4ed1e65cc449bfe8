/*
 * Provides two query windows over bank accounts. The balance window runs bankBalanceQuery; its
 * refresh closes the model and reruns the query, and "更新余额" rebuilds the totals under the current
 * operator's name. The ledger window moves the grid under a filter panel holding a date range
 * (defaulting to the current month), an account list refilled from bankItems and a search button.
 * Each load runs bankLedgerListQuery for that range and an account ID, with 0 used by the refresh.
 */
#include "money/BankWindows.h"

#include "app/AppContext.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "money/BankBalances.h"
#include "bills/MoneyLines.h"
#include "widgets/DataGrid.h"
#include "widgets/RefillCombo.h"
#include "widgets/ToolBar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmViewBankMoney::TfrmViewBankMoney(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseQueryNotLeftManager(dm, std::move(services), parent)
{
    setObjectName(QStringLiteral("TfrmViewBankMoney"));
    setWindowTitle(QStringLiteral("银行帐户余额查询"));
    setModuleName(QStringLiteral("mmBankView"));
    hideButton(QStringLiteral("btnView"));
    hideButton(QStringLiteral("btnPrint"));
    setDescriptor(money::bankBalanceQuery());
    // The rebuild button is added to the inherited toolbar after the view and print buttons are
    // hidden.
    QToolButton* b = toolBar()->addButton(QStringLiteral("btnUpdate"), QStringLiteral("更新余额"), Glyph::Coins, palette::orange);
    connect(b, &QToolButton::clicked, this, [this] { updateBalances(); });
}

void TfrmViewBankMoney::RefreshRecord()
{
    // Read again from the database even when the statement is the one shown.
    model()->close();
    // Runs the query with no parameters.
    runQuery({});
}

void TfrmViewBankMoney::updateBalances()
{
    try {
        // A successful rebuild does not reload the grid. The tip tells the user to refresh.
        money::rebuildBankMoney(dm().con(), dm().currentOperator.name);
        ShowTip(QStringLiteral("更新余额成功，请点击本窗口的刷新按钮查看最新帐户状态。"));
    } catch (const std::exception& e) {
        // The rebuild is one transaction: nothing of it stays.
        ShowWarning(QStringLiteral("核算失败。") + errorText(e));
    }
}

TfrmBankDetail::TfrmBankDetail(Tdm& dm, QueryServices services, QWidget* parent)
    : TfrmBaseQueryNotLeftManager(dm, std::move(services), parent)
{
    setObjectName(QStringLiteral("TfrmBankDetail"));
    setWindowTitle(QStringLiteral("银行帐户收支明细"));
    setModuleName(QStringLiteral("mmBankDetail"));
    hideButton(QStringLiteral("btnView"));
    // No printed form of the ledger is made; its rows go out through "导出".
    hideButton(QStringLiteral("btnPrint"));
    setDescriptor(money::bankLedgerQuery());
    // The padding spaces widen the refresh button's caption.
    if (QToolButton* refresh = button(QStringLiteral("btnRefresh"))) refresh->setText(QStringLiteral("    刷新    "));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlSearch"));
    panel->setStyleSheet(QStringLiteral("#pnlSearch { background: #f4f7fb; border-bottom: 1px solid #d5dde8; }"));
    const QDate today = app::Clock::today();
    m_begin = new QDateEdit(QDate(today.year(), today.month(), 1), panel);
    // The end date is the first of the month plus one month minus one day, so it is always that
    // month's last day, whatever its length; for example, the 29th in a leap-year February.
    m_end = new QDateEdit(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1), panel);
    m_begin->setObjectName(QStringLiteral("dtBegin"));
    m_end->setObjectName(QStringLiteral("dtEnd"));
    for (QDateEdit* d : {m_begin, m_end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_bank = new RefillCombo(panel, [this](QComboBox* box) {
        const QString current = box->currentText();
        box->clear();
        box->addItems(money::bankItems(this->dm().con()));
        // If the previous account is no longer offered, findText gives -1 and nothing is selected.
        box->setCurrentIndex(box->findText(current));
    });
    m_bank->setObjectName(QStringLiteral("cbbBank"));
    m_bank->setMinimumWidth(220);
    m_btnSearch = new QPushButton(QStringLiteral("查询(&S)"), panel);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 5, 8, 5);
    row->addWidget(new QLabel(QStringLiteral("开始日期 "), panel));
    row->addWidget(m_begin);
    row->addWidget(new QLabel(QStringLiteral("结束日期 "), panel));
    row->addWidget(m_end);
    row->addWidget(new QLabel(QStringLiteral("银行帐户 "), panel));
    row->addWidget(m_bank);
    row->addWidget(m_btnSearch);
    row->addStretch(1);
    // The filter panel above the grid.
    client()->layout()->removeWidget(DBGrid());
    auto* right = new QWidget(client());
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->setSpacing(0);
    rightBox->addWidget(panel);
    rightBox->addWidget(DBGrid(), 1);
    client()->layout()->addWidget(right);
    connect(m_btnSearch, &QPushButton::clicked, this, [this] { guarded([this] { search(); }); });
}

void TfrmBankDetail::load(int bankId)
{
    try {
        // A failing query is shown as an error and not thrown further.
        runStatement(money::bankLedgerListQuery(m_begin->date(), m_end->date(), bankId));
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("生成银行帐户收支明细时发生错误,请重试：") + errorText(e));
    }
}

// Passes bank ID 0, the value that covers every account.
void TfrmBankDetail::RefreshRecord() { load(0); }

// Account items start with the ID before the first ')', so "7)Cash" gives 7. Empty or non-numeric
// text gives 0, the same all-accounts load as the refresh.
void TfrmBankDetail::search() { load(m_bank->currentText().section(QLatin1Char(')'), 0, 0).trimmed().toInt()); }

} // namespace kv::ui
