#include "trade/TfrmTradeBill.h"

#include "common/Prompter.h"
#include "common/TextHelpers.h"
#include "db/Tdm.h"
#include "forms/base/ModuleIfTrue.h"
#include "trade/BillPosting.h"
#include "trade/BillStore.h"
#include "trade/LineMath.h"
#include "widgets/Icons.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace kv::ui {

namespace {

// A drop-down list whose items are read again each time it opens.
class RefillCombo : public QComboBox {
public:
    RefillCombo(QWidget* parent, std::function<void(QComboBox*)> refill) : QComboBox(parent), m_refill(std::move(refill)) {}
    void showPopup() override
    {
        guarded([this] { m_refill(this); });
        QComboBox::showPopup();
    }

private:
    std::function<void(QComboBox*)> m_refill;
};

QString beforeParen(const QString& s) { return s.section(QLatin1Char(')'), 0, 0).trimmed(); }
QString afterParen(const QString& s) { return s.section(QLatin1Char(')'), 1).trimmed(); }

// A stored number in a display format, unless the format would change it: a bill saved
// again must keep what was stored.
QString shown(Currency v, const QString& format)
{
    const QString text = v.format(format);
    return trade::cellNumber(text) == v ? text : v.toString();
}

} // namespace

TfrmTradeBill::TfrmTradeBill(Tdm& dm, const QString& kind, QWidget* parent)
    : TfrmBaseBillInput(dm, trade::billKind(kind), parent), m_texts(trade::tradeTexts(kind))
{
    QWidget* form = edtCode()->parentWidget();
    // Seven rows of fields leave the grid most of the window.
    fields()->setVerticalSpacing(4);
    fields()->setContentsMargins(12, 8, 12, 8);
    setTitles(m_texts.titleNew, m_texts.titleEdit, m_texts.titleView);

    m_ck = new RefillCombo(form, [this](QComboBox* c) { FillCKInfo(c); });
    m_ck->setObjectName(QStringLiteral("cbbCK"));
    m_custom = new QLineEdit(form);
    m_custom->setObjectName(QStringLiteral("edtCustom"));
    m_custom->setReadOnly(true);
    connect(m_custom->addAction(glyphIcon(Glyph::People, palette::teal), QLineEdit::TrailingPosition), &QAction::triggered,
            this, &TfrmTradeBill::pickPartner);
    int row = nextFieldRow();
    addField(m_texts.warehouseCaption, m_ck, row);
    addField(m_texts.partnerCaption, m_custom, row, 1);

    m_getPay = new RefillCombo(form, [this](QComboBox* c) {
        const QString current = c->currentText();
        c->clear();
        for (const db::Row& r : this->dm().con().rows(QStringLiteral("SELECT * FROM ZlMoneyType")))
            c->addItem(r.text(QStringLiteral("MoneyType")));
        c->setEditText(current);
    });
    m_getPay->setObjectName(QStringLiteral("cbbGetPay"));
    m_getPay->setEditable(true);
    m_dBillCode = new QLineEdit(form);
    m_dBillCode->setObjectName(QStringLiteral("edtDBillCode"));
    row = nextFieldRow();
    addField(QStringLiteral("结算方式"), m_getPay, row);
    addField(m_texts.orderCaption, m_dBillCode, row, 1);

    // The invoice number of the base is shown by the trade bills.
    edtFpCode()->show();
    for (int r = 0; r < fields()->rowCount(); ++r)
        if (auto* item = fields()->itemAtPosition(r, 2); item && item->widget() && qobject_cast<QLabel*>(item->widget())
                                                         && static_cast<QLabel*>(item->widget())->buddy() == edtFpCode())
            item->widget()->show();

    const auto readOnly = [form](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0"), form);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    m_billMoney = readOnly("edtBillMoney");
    m_billQty = readOnly("edtBillQty");
    m_yMoney = readOnly("edtYMoney");
    m_notGetMoney = new QLineEdit(QStringLiteral("0"), form);
    m_notGetMoney->setObjectName(QStringLiteral("edtNotGetMoney"));
    m_notGetMoney->setAlignment(Qt::AlignRight);
    m_notGetMoney->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), m_notGetMoney));
    connect(m_notGetMoney, &QLineEdit::textEdited, this, [this] { RecalcTotals(); });
    row = nextFieldRow();
    addField(QStringLiteral("合计金额"), m_billMoney, row);
    addField(QStringLiteral("合计数量"), m_billQty, row, 1);
    row = nextFieldRow();
    addField(QStringLiteral("优惠金额"), m_notGetMoney, row);
    addField(m_texts.netCaption, m_yMoney, row, 1);

    // Enter on the partner opens its dialog, as its button does.
    keepEnterKey(m_custom);
    connect(m_custom, &QLineEdit::returnPressed, this, &TfrmTradeBill::pickPartner);
    // 订货单号 → 摘要说明 → the first line's goods code.
    keepEnterKey(m_dBillCode);
    keepEnterKey(edtRemark());
    connect(m_dBillCode, &QLineEdit::returnPressed, this, [this] { edtRemark()->setFocus(); });
    connect(edtRemark(), &QLineEdit::returnPressed, this, [this] {
        if (this->kind().code == QLatin1String("CKJH")) {
            editCell(1, colCode);
        } else {
            strGrid()->setFocus();
            strGrid()->setCurrentCell(0, colCode);
        }
    });

    showScanPanel(m_texts.scanBillType);
    setEnterPath({{colQty, colPrice}, {colPrice, colJK}, {colJK, colNote}, {colNote, 0}});
    InitGrid();
}

void TfrmTradeBill::InitGrid()
{
    setColumns({QStringLiteral("序号"), QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("颜色"),
                QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"),
                QStringLiteral("折扣"), QStringLiteral("折后价"), QStringLiteral("金额"), QStringLiteral("备注")},
               {colCode, colQty, colPrice, colJK, colJKPrice, colNote}, {colQty, colPrice, colJK, colJKPrice, colMoney});
    const int widths[] = {40, 90, 140, 60, 80, 50, 60, 70, 50, 70, 80, 120};
    for (int c = 0; c <= colNote; ++c) strGrid()->setColumnWidth(c, widths[c]);
}

QString TfrmTradeBill::billCode() const { return edtCode()->text().trimmed(); }

int TfrmTradeBill::warehouse() const
{
    bool ok = false;
    const int id = beforeParen(m_ck->currentText()).toInt(&ok);
    return ok ? id : 0;
}

void TfrmTradeBill::FormShow()
{
    guarded([this] { ModuleIfTrue(dm(), m_texts.moduleKey, this); });
    TfrmBaseBillInput::FormShow();
}

bool TfrmTradeBill::NewBill()
{
    TfrmBaseBillInput::NewBill();
    edtCode()->setText(dm().GetBillCode(kind().code, QStringLiteral("BillCode"), kind().prefix));
    dDate()->setDate(app::Clock::today());
    edtEmp()->setText(dm().settings.str(QStringLiteral("DefaultEmp")));
    m_ck->clear();
    const QString ck = dm().GetDefaultCK();
    if (!ck.isEmpty()) m_ck->addItem(ck);
    m_custom->clear();
    m_dBillCode->clear();
    edtRemark()->clear();
    edtFpCode()->clear();
    FJK = 1.0;
    FCusAddr.clear();
    FCusPhone.clear();
    FCusMan.clear();
    FCusCode.clear();
    for (QLineEdit* e : {m_billMoney, m_billQty, m_notGetMoney, m_yMoney}) e->setText(QStringLiteral("0"));
    clearGrid();
    return true;
}

void TfrmTradeBill::pickPartner()
{
    if (FOpt == TOpType::otView || !pickers().partner) return;
    const QString chosen = pickers().partner(this);
    m_custom->setText(chosen);
    if (!chosen.isEmpty()) guarded([&] { SaveCusInfo(beforeParen(chosen)); });
}

void TfrmTradeBill::SelectGoods(const QString& keyword)
{
    if (FOpt == TOpType::otView) return;
    const int ck = warehouse();
    if (ck == 0) {
        ShowWarning(keyword.isEmpty() ? m_texts.pickWithoutWarehouse : m_texts.searchWithoutWarehouse);
        m_ck->showPopup();
        return;
    }
    if (!pickers().goods) return;
    const QList<db::Row> goods = pickers().goods(this, keyword.trimmed(), m_texts.dialogBillType, ck);
    if (goods.isEmpty()) return;
    const int line = qMax(1, currentLine());
    FillSpToGrid(goods, m_texts.fillBillType, ck);
    editCell(line, colQty);
}

void TfrmTradeBill::RecalcTotals()
{
    const auto& s = dm().settings;
    const QString priceSet = s.str(QStringLiteral("PriceSet")), moneySet = s.str(QStringLiteral("MoneySet"));
    const QSignalBlocker block(strGrid());
    Currency qty, money;
    for (int line : usedLines()) {
        if (!cell(line, colQty).isEmpty() && !cell(line, colPrice).isEmpty() && !cell(line, colJK).isEmpty()) {
            const trade::DiscountedLine l = trade::discountedLine(cell(line, colQty), cell(line, colPrice),
                                                                  cell(line, colJK), priceSet, moneySet);
            setCell(line, colJKPrice, l.jkPrice);
            setCell(line, colMoney, l.amount);
        }
        if (cell(line, colQty).isEmpty() || cell(line, colPrice).isEmpty() || cell(line, colMoney).isEmpty()) continue;
        qty += trade::cellNumber(cell(line, colQty));
        money += trade::cellNumber(cell(line, colMoney));
    }
    m_billQty->setText(qty.format(s.str(QStringLiteral("CountSet"))));
    m_billMoney->setText(money.format(moneySet));
    m_yMoney->setText((money - trade::cellNumber(m_notGetMoney->text())).format(moneySet));
}

bool TfrmTradeBill::linesComplete() const
{
    const QList<int> lines = usedLines();
    if (lines.isEmpty()) return false;
    for (int line : lines)
        for (int c : {colName, colQty, colPrice, colJK, colJKPrice, colMoney})
            if (cell(line, c).isEmpty()) return false;
    return true;
}

bool TfrmTradeBill::CheckInput()
{
    if (billCode().isEmpty()) {
        ShowWarning(QStringLiteral("单据编号不能为空。"));
        edtCode()->setFocus();
        return false;
    }
    if (edtEmp()->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请选择经手人。"));
        edtEmp()->setFocus();
        return false;
    }
    if (m_custom->text().trimmed().isEmpty()) {
        ShowWarning(m_texts.noPartner);
        m_custom->setFocus();
        return false;
    }
    if (warehouse() == 0) {
        ShowWarning(m_texts.noWarehouse);
        m_ck->showPopup();
        return false;
    }
    RecalcTotals();
    if (!linesComplete()) {
        ShowWarning(m_texts.incompleteLines);
        return false;
    }
    if (m_texts.askOutOfStock && dm().settings.integer(QStringLiteral("NoOutStock")) == 1) {
        QStringList codes;
        guarded([&] { codes = trade::linesShortOfStock(dm(), kind(), warehouse(), billFromWindow().lines); });
        for (const QString& code : codes)
            if (!AskYesNo(QStringLiteral("商品【") + code + QStringLiteral("】的当前出库数量大于该商品的库存数量，是否继续保存该单据？")))
                return false;
    }
    return true;
}

trade::Bill TfrmTradeBill::billFromWindow() const
{
    trade::Bill b;
    b.BillCode = billCode();
    const QString partner = m_custom->text();
    b.header = {{kind().personColumn, edtEmp()->text()},
                {kind().noteColumn, edtRemark()->text()},
                {QStringLiteral("UnitCode"), beforeParen(partner)},
                {QStringLiteral("TheUnit"), afterParen(partner)},
                {QStringLiteral("UnitAddr"), FCusAddr},
                {QStringLiteral("UnitPhone"), FCusPhone},
                {QStringLiteral("UnitMan"), FCusMan},
                {QStringLiteral("DBillCode"), m_dBillCode->text()},
                {QStringLiteral("NotGetMoney"), QVariant::fromValue(trade::cellNumber(m_notGetMoney->text()))},
                {QStringLiteral("CKid"), warehouse()},
                {QStringLiteral("FpCode"), edtFpCode()->text()},
                {QStringLiteral("GetPay"), m_getPay->currentText()},
                {QStringLiteral("dDate"), dDate()->date()}};
    static const QStringList columns{QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpColor"),
                                     QStringLiteral("SpKg"),   QStringLiteral("SpDw"),   QStringLiteral("SpQty"),
                                     QStringLiteral("SpPrice"), QStringLiteral("JK"),    QStringLiteral("JKPrice"),
                                     QStringLiteral("SpMoney"), QStringLiteral("SpNote")};
    for (int line : usedLines()) {
        if (cell(line, colMoney).isEmpty()) continue;
        trade::BillLine l;
        l.SH = cell(line, colSH).toInt();
        for (int c = colCode; c <= colNote; ++c) l.values.insert(columns[c - 1], cell(line, c));
        b.lines.append(l);
    }
    return b;
}

bool TfrmTradeBill::SaveNewBill()
{
    try {
        const trade::SaveResult r = trade::saveNewBill(dm(), kind(), billFromWindow());
        edtCode()->setText(r.billCode);
        return true;
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("提示：") + errorText(e));
        return false;
    }
}

bool TfrmTradeBill::SaveEditedBill()
{
    try {
        switch (trade::saveEditedBill(dm(), kind(), billFromWindow()).outcome) {
        case trade::Outcome::Done: return true;
        case trade::Outcome::NotFound: ShowWarning(m_texts.noRowEdit); return false;
        default: ShowWarning(m_texts.editAudited); return false;
        }
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("提示：") + errorText(e));
        return false;
    }
}

bool TfrmTradeBill::AuditBill()
{
    try {
        if (FOpt == TOpType::otAdd && !dm().HaveValue(kind().code, QStringLiteral("BillCode"), billCode())) {
            ShowWarning(m_texts.auditUnsaved);
            return false;
        }
        switch (trade::auditBill(dm().con(), kind(), billCode(), dm().currentOperator.name)) {
        case trade::Outcome::Done:
            btnSh()->setEnabled(false);
            btnSave()->setEnabled(false);
            return true;
        case trade::Outcome::Audited: ShowWarning(m_texts.alreadyAudited); return false;
        default: ShowWarning(m_texts.auditUnsaved); return false;
        }
    } catch (const std::exception& e) {
        if (m_texts.auditErrorIsError)
            ShowError(QStringLiteral("错误：") + errorText(e));
        else
            ShowWarning(QStringLiteral("提示：") + errorText(e));
        return false;
    }
}

void TfrmTradeBill::PrintBill()
{
    if (!dm().HaveValue(kind().code, QStringLiteral("BillCode"), billCode())) {
        ShowWarning(QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
        return;
    }
    try {
        PrintStoredBill(dm(), this, kind(), billCode());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打印出错,读取系统表失败，错误信息：") + errorText(e));
    }
}

void TfrmTradeBill::LoadBill(const trade::StoredBill& bill)
{
    const db::Row& h = bill.header;
    const auto& s = dm().settings;
    const QString priceSet = s.str(QStringLiteral("PriceSet")), moneySet = s.str(QStringLiteral("MoneySet")),
                  countSet = s.str(QStringLiteral("CountSet"));
    edtCode()->setText(h.text(QStringLiteral("BillCode")));
    dDate()->setDate(h.date(QStringLiteral("dDate")));
    edtEmp()->setText(h.text(kind().personColumn));
    m_ck->clear();
    m_ck->addItem(dm().GetCKInfo(h.integer(QStringLiteral("CKid"))));
    m_custom->setText(h.text(QStringLiteral("UnitCode")) + QLatin1Char(')') + h.text(QStringLiteral("TheUnit")));
    m_getPay->setEditText(h.text(QStringLiteral("GetPay")));
    m_dBillCode->setText(h.text(QStringLiteral("DBillCode")));
    edtRemark()->setText(h.text(kind().noteColumn));
    edtFpCode()->setText(h.text(QStringLiteral("FpCode")));
    FCusAddr = h.text(QStringLiteral("UnitAddr"));
    FCusPhone = h.text(QStringLiteral("UnitPhone"));
    FCusMan = h.text(QStringLiteral("UnitMan"));
    FCusCode = h.text(QStringLiteral("UnitCode"));
    const Currency money = h.money(QStringLiteral("BillMoney")), discount = h.money(QStringLiteral("NotGetMoney"));
    m_billMoney->setText(money.format(moneySet));
    m_billQty->setText(h.money(QStringLiteral("BillQty")).format(countSet));
    m_notGetMoney->setText(shown(discount, moneySet));
    m_yMoney->setText((money - discount).format(moneySet));

    const int last = bill.lines.isEmpty() ? 0 : bill.lines.last().integer(QStringLiteral("SH"));
    const QSignalBlocker block(strGrid());
    // Lines added while editing are numbered after the last stored line.
    clearGrid(last + 1 - int(bill.lines.size()));
    int line = 0;
    for (const db::Row& r : bill.lines) {
        ++line;
        setCell(line, colSH, QString::number(r.integer(QStringLiteral("SH"))));
        setCell(line, colCode, r.text(QStringLiteral("SpCode")));
        setCell(line, colName, r.text(QStringLiteral("SpName")));
        setCell(line, colColor, r.text(QStringLiteral("SpColor")));
        setCell(line, colKg, r.text(QStringLiteral("SpKg")));
        setCell(line, colDw, r.text(QStringLiteral("SpDw")));
        setCell(line, colQty, shown(r.money(QStringLiteral("SpQty")), countSet));
        setCell(line, colPrice, shown(r.money(QStringLiteral("SpPrice")), priceSet));
        setCell(line, colJK, r.money(QStringLiteral("JK")).toString());
        setCell(line, colJKPrice, shown(r.money(QStringLiteral("JKPrice")), priceSet));
        setCell(line, colMoney, shown(r.money(QStringLiteral("SpMoney")), moneySet));
        setCell(line, colNote, r.text(QStringLiteral("SpNote")));
    }
    for (int l = line + 1; l <= kLines; ++l) setCell(l, colSH, QString::number(last + l - line));
}

} // namespace kv::ui
