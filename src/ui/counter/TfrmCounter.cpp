/*
 * Runs a checkout counter: scanned codes, typed input and goods chosen in a picker become lines of
 * a sale or return BillDraft, shown in a grid and then checked out with payments. A ScanCatcher
 * sorts the window's keys: a scan calls scan(), slow typing is put into the input box, and every
 * other key goes to key(), which maps keys to commands. After each change, render rebuilds the
 * grid and m_rows, which maps grid rows to draft line indexes. The shift opens when a command
 * first needs it and is cleared when it is closed. startBill begins a fresh draft at construction,
 * after each checkout and on each switch between sale and return.
 */
#include "counter/TfrmCounter.h"

#include "app/MenuCatalog.h"
#include "bills/counter/CounterCheckout.h"
#include "bills/counter/CounterReceipt.h"
#include "bills/counter/CounterScan.h"
#include "bills/counter/CounterShift.h"
#include "bills/counter/EscPos.h"
#include "common/Prompter.h"
#include "counter/ScanCatcher.h"
#include "counter/TfrmCounterPay.h"
#include "counter/TfrmCounterShifts.h"
#include "forms/base/ModuleIfTrue.h"
#include "session/Tdm.h"
#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"
#include "forms/base/BillServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

using bills::BillDraft;

namespace {

// Column names for setLineNumber; comparing with kSpQty decides whether zero is allowed.
const QString kSpQty = QStringLiteral("SpQty");
const QString kSpPrice = QStringLiteral("SpPrice");

// Parallel arrays: grid column c shows the draft cell named kColumns[c] under the title
// kTitles[c].
const char* const kColumns[] = {"SpCode", "SpName", "SpDw", "SpQty", "JKPrice", "SpMoney"};
const char* const kTitles[] = {"商品编码", "商品名称", "单位", "数量", "单价", "金额"};

QFont scaled(QFont f, int times)
{
    // Multiplies the point size, so 9 points times 3 gives a bold 27-point font.
    f.setPointSize(f.pointSize() * times);
    f.setBold(true);
    return f;
}

} // namespace

TfrmCounter::TfrmCounter(Tdm& dm, GoodsPicker picker, QWidget* parent) : TfrmBase(parent, &dm), m_picker(std::move(picker))
{
    setObjectName(QStringLiteral("TfrmCounter"));
    setWindowTitle(QStringLiteral("收银台"));
    // Enter is a command here (the end of a scan, or a lookup), so it is not turned into a move to
    // the next field.
    setEnterAsTab(false);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_mode = new QLabel(this);
    m_mode->setFont(scaled(font(), 2));
    top->addWidget(m_mode);
    top->addWidget(new QLabel(QStringLiteral("条码/编码/名称/拼音："), this));
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("edtInput"));
    top->addWidget(m_input, 1);
    layout->addLayout(top);

    m_grid = new QTableWidget(0, int(std::size(kColumns)), this);
    m_grid->setObjectName(QStringLiteral("grdLines"));
    QStringList titles;
    for (const char* t : kTitles) titles << QString::fromUtf8(t);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The grid never takes focus, which keeps typing in the input box; up and down are handled by
    // key().
    m_grid->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_last = new QLabel(this);
    m_last->setObjectName(QStringLiteral("lblLast"));
    bottom->addWidget(m_last, 1);
    m_count = new QLabel(this);
    bottom->addWidget(m_count);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_total->setFont(scaled(font(), 3));
    bottom->addWidget(m_total);
    layout->addLayout(bottom);
    layout->addWidget(new QLabel(QStringLiteral("Enter 扫码/查找   F2或* 数量   F3 单价   Del 删除行   ↑↓ 选行   F5 选择商品   "
                                                "F12或+ 结账   F8 销售/退货   F9 重打小票   F11 班次报表   F10 交班   F7 历史班次"),
                                 this));

    // The setup is read once here; every later command uses this copy.
    m_setup = bills::CounterSetup::fromSettings(dm.settings);
    // A scan runs guarded; slow typing is inserted at the input box's cursor and focus is moved
    // there; all other keys are offered to key().
    m_catcher = new ScanCatcher(this, [this](const QString& code) { guarded([&] { scan(code); }); },
                                [this](const QString& typed) {
                                    m_input->insert(typed);
                                    m_input->setFocus();
                                },
                                [this](QKeyEvent* event) { return key(event); });
    // A draft therefore exists from construction on, which render and every command rely on.
    startBill();
}

TfrmCounter::~TfrmCounter() = default;

void TfrmCounter::formShow()
{
    ModuleIfTrue(dm(), admin::kCounterRight, this);
    // An unset counter says so in the window; a sale is refused with the same words.
    if (const RuleResult r = bills::checkCounterSetup(dm().con(), m_setup)) m_last->setText(r.message);
    m_input->setFocus();
}

int TfrmCounter::shift()
{
    // The shift is opened on first need and kept until closeShift resets m_shift to 0.
    if (m_shift == 0) m_shift = bills::openCounterShift(dm());
    return m_shift;
}

void TfrmCounter::startBill()
{
    // Returns use the SXTH bill kind and sales use SXCH; if newCounterBill reports a result, the
    // draft falls back to a plain newBill().
    m_draft = std::make_unique<BillDraft>(dm(), bills::billKind(m_return ? btSXTH : btSXCH));
    if (const RuleResult r = bills::newCounterBill(*m_draft, m_setup)) m_draft->newBill();
    m_mode->setText(m_return ? QStringLiteral("退货") : QStringLiteral("销售"));
    m_mode->setStyleSheet(m_return ? QStringLiteral("color: #c00000") : QString());
    render();
}

void TfrmCounter::render(int current)
{
    m_rows.clear();
    for (int i = 0; i < m_draft->lineCount(); ++i)
        if (!m_draft->cell(i, QStringLiteral("SpCode")).isEmpty()) m_rows << i;
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            auto* item = new QTableWidgetItem(m_draft->cell(m_rows[r], QString::fromLatin1(kColumns[c])));
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    // current is a draft line index: it selects the grid row showing that line, or none when the
    // line is not shown; -1 selects the last row.
    const int row = current >= 0 ? int(m_rows.indexOf(current)) : int(m_rows.size()) - 1;
    if (row >= 0) m_grid->selectRow(row);
    const BillDraft::Totals t = m_draft->totals();
    m_total->setText(QStringLiteral("%1 %2").arg(m_return ? QStringLiteral("应退") : QStringLiteral("合计"), t.money.toFixed(2)));
    m_count->setText(QStringLiteral("数量 %1").arg(t.qty.toString()));
}

int TfrmCounter::currentIndex() const
{
    const int row = m_grid->currentRow();
    // Converts the grid's current row back to a draft line index, or -1 when there is no row.
    return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
}

void TfrmCounter::scan(const QString& code)
{
    int line = -1;
    // counterScan reports the line it added or changed through &line, so render selects that line.
    const RuleResult r = bills::counterScan(*m_draft, code, m_setup.scaleLayout, &line);
    // A refusal on SpCode means the text is not a known code; with a picker, it is passed on as a
    // keyword.
    if (r.refused() && r.field == QLatin1String("SpCode") && m_picker) {
        // Not a code: a name or its pinyin, looked up in the picker.
        goodsChosen(m_picker(this, code.trimmed(), m_setup.warehouse));
        return;
    }
    render(line);
    if (r) ShowWarning(r.message);
}

void TfrmCounter::lookUp()
{
    const QString text = m_input->text().trimmed();
    m_input->clear();
    // An empty input opens the picker with no keyword.
    if (text.isEmpty()) {
        if (m_picker) goodsChosen(m_picker(this, {}, m_setup.warehouse));
        return;
    }
    scan(text);
}

void TfrmCounter::goodsChosen(const QList<db::Row>& goods)
{
    for (const db::Row& g : goods) {
        // Stops at the first refused goods; goods added before it stay in the draft.
        if (const RuleResult r = m_draft->scanGoods(g)) {
            ShowWarning(r.message);
            break;
        }
    }
    render();
}

void TfrmCounter::setLineNumber(const QString& column, const QString& title)
{
    const int index = currentIndex();
    if (index < 0) {
        ShowWarning(QStringLiteral("请先选择商品行。"));
        return;
    }
    QString text = m_input->text().trimmed();
    m_input->clear();
    if (text.isEmpty()) {
        // With an empty input, the user is prompted with the line's current value; cancelling
        // leaves the line unchanged.
        const auto typed = prompter().inputText(title, QStringLiteral("请输入%1：").arg(title), m_draft->cell(index, column), false);
        if (!typed) return;
        text = typed->trimmed();
    }
    const std::optional<Currency> value = Currency::parse(text);
    // A quantity must be above zero and a price at least zero: "0" is refused as 数量 but accepted
    // as 单价.
    if (!value || (column == kSpQty ? *value <= Currency() : *value < Currency())) {
        ShowWarning(QStringLiteral("请输入正确的%1。").arg(title));
        return;
    }
    try {
        m_draft->setCell(index, column, value->toString());
    } catch (const CurrencyRangeError&) {
        // render still runs afterwards, showing the line as the draft now holds it.
        ShowWarning(currencyRangeText());
    }
    render(index);
}

void TfrmCounter::setQuantity() { setLineNumber(kSpQty, QStringLiteral("数量")); }
void TfrmCounter::setPrice() { setLineNumber(kSpPrice, QStringLiteral("单价")); }

void TfrmCounter::deleteLine()
{
    const int index = currentIndex();
    if (index < 0) return;
    m_draft->removeLine(index);
    render();
}

void TfrmCounter::pay()
{
    // m_rows is empty when no line has a code, even if the draft holds blank lines.
    if (m_rows.isEmpty()) {
        ShowWarning(QStringLiteral("还没有录入商品。"));
        return;
    }
    const Currency total = m_draft->totals().money;
    const auto payments = TfrmCounterPay::ask(m_setup, m_return, total, this);
    if (!payments) return;
    Answers answers;
    bills::CounterCheckout done;
    // An ask that the user accepts adds its key to answers and runs the checkout again, so the
    // same question is not asked twice; a no or a refusal returns and keeps the bill open.
    for (;;) {
        const RuleResult r = bills::checkoutAtCounter(dm(), m_setup, shift(), *m_draft, *payments, answers, &done);
        if (r.asks()) {
            if (!AskYesNo(r.message)) return;
            answers.insert(r.key);
            continue;
        }
        if (r.refused()) {
            ShowWarning(r.message);
            return;
        }
        break;
    }
    m_last->setText(QStringLiteral("上一单 %1  %2 %3  找零 %4")
                        .arg(done.sale.billCode, m_return ? QStringLiteral("退款") : QStringLiteral("实收"),
                             done.sale.takings.tendered.toFixed(2), done.sale.takings.change.toFixed(2)));
    // The bill is already saved at this point; a print failure is only reported.
    if (!done.printError.isEmpty())
        ShowWarning(QStringLiteral("单据 %1 已保存，但小票没有打印：%2").arg(done.sale.billCode, done.printError));
    // After each checkout the counter returns to sale mode.
    m_return = false;
    startBill();
}

void TfrmCounter::toggleReturn()
{
    // startBill discards the current draft, so switching with lines on the bill needs a yes.
    if (!m_rows.isEmpty() && !AskYesNo(QStringLiteral("当前单据还有商品，切换后将清空，是否继续？"))) return;
    m_return = !m_return;
    startBill();
}

void TfrmCounter::reprint()
{
    const QString error = bills::reprintLastReceipt(dm(), m_setup);
    if (!error.isEmpty()) ShowWarning(error);
}

void TfrmCounter::printShiftReport()
{
    const bills::ShiftReport report = bills::shiftReport(dm().con(), shift());
    // The shop name from the setup is used, or the company name when it is empty.
    const QStringList lines = bills::shiftReportLines(report, m_setup.shopName.isEmpty() ? dm().company.name : m_setup.shopName, m_setup.paperMm);
    // The report is printed only when a printer is set; it is always shown on screen.
    if (!m_setup.printer.isEmpty()) {
        const QString error = bills::sendToReceiptPrinter(m_setup.printer, bills::escPosDocument(lines, false));
        if (!error.isEmpty()) ShowWarning(error);
    }
    ShowTip(lines.join(QLatin1Char('\n')), QStringLiteral("班次报表"));
}

void TfrmCounter::closeShift()
{
    const auto typed = prompter().inputText(QStringLiteral("交班"), QStringLiteral("请输入交班时清点的现金："), QString(), false);
    if (!typed) return;
    const std::optional<Currency> counted = Currency::parse(typed->trimmed());
    if (!counted || *counted < Currency()) {
        ShowWarning(QStringLiteral("请输入正确的现金金额。"));
        return;
    }
    bills::ShiftReport report;
    if (const RuleResult r = bills::closeCounterShift(dm(), shift(), *counted, m_setup, &report)) {
        ShowWarning(r.message);
        return;
    }
    // The next call to shift() opens a new shift; after a failure above, the old shift is kept.
    m_shift = 0;
    const QStringList lines = bills::shiftReportLines(report, m_setup.shopName.isEmpty() ? dm().company.name : m_setup.shopName, m_setup.paperMm);
    if (!m_setup.printer.isEmpty()) {
        const QString error = bills::sendToReceiptPrinter(m_setup.printer, bills::escPosDocument(lines, false));
        if (!error.isEmpty()) ShowWarning(QStringLiteral("已交班，但交班报表没有打印：") + error);
    }
    ShowTip(lines.join(QLatin1Char('\n')), QStringLiteral("交班报表"));
}

void TfrmCounter::showPastShifts()
{
    TfrmCounterShifts shifts(dm(), m_setup, this);
    shifts.showModal();
}

bool TfrmCounter::key(QKeyEvent* event)
{
    // Combinations with Ctrl or Alt are left to the window.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const auto run = [&](void (TfrmCounter::*step)()) { guarded([&] { (this->*step)(); }); };
    switch (event->key()) {
    case Qt::Key_Return:
    // Enter reaches this point only when the catcher holds no burst, so it looks up what is in the
    // input box.
    case Qt::Key_Enter: run(&TfrmCounter::lookUp); return true;
    case Qt::Key_F2:
    // The catcher sends a lone * here; a * in the middle of a burst becomes part of the code.
    case Qt::Key_Asterisk: run(&TfrmCounter::setQuantity); return true;
    case Qt::Key_F3: run(&TfrmCounter::setPrice); return true;
    case Qt::Key_F5:
        // With the input cleared, lookUp opens the picker with no keyword.
        m_input->clear();
        run(&TfrmCounter::lookUp);
        return true;
    case Qt::Key_F7: run(&TfrmCounter::showPastShifts); return true;
    case Qt::Key_F8: run(&TfrmCounter::toggleReturn); return true;
    case Qt::Key_F9: run(&TfrmCounter::reprint); return true;
    case Qt::Key_F10: run(&TfrmCounter::closeShift); return true;
    case Qt::Key_F11: run(&TfrmCounter::printShiftReport); return true;
    case Qt::Key_F12:
    case Qt::Key_Plus: run(&TfrmCounter::pay); return true;
    case Qt::Key_Delete:
        // While the input has text, Delete is left to the line edit to edit that text.
        if (!m_input->text().isEmpty()) return false;
        run(&TfrmCounter::deleteLine);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Moves the selection one row and does nothing at either end; the key is taken so the
        // input box never gets it.
        const int row = m_grid->currentRow() + (event->key() == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < m_grid->rowCount()) m_grid->selectRow(row);
        return true;
    }
    case Qt::Key_Escape:
        m_input->clear();
        return true;
    default: return false;
    }
}

void registerCounterWindows(WindowRegistry& registry)
{
    registry.addTab(admin::kCounterRight, QStringLiteral("TfrmCounter"), [](const WindowContext& c) {
        Tdm* dm = &c.dm;
        const BillServices services = billServicesOf(*dm);
        // The picker asks for goods of the kind "SX", passing on the keyword and ck (the setup's
        // warehouse); services is copied into the lambda, so it outlives this call.
        return new TfrmCounter(c.dm, [services](QWidget* parent, const QString& keyword, int ck) {
            return services.goods(parent, keyword, QStringLiteral("SX"), ck);
        });
    });
}

} // namespace kv::ui
