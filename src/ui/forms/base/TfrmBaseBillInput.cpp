#include "forms/base/TfrmBaseBillInput.h"

#include "app/IniFile.h"
#include "common/Prompter.h"
#include "db/Tdm.h"
#include "bills/BillMessages.h"
#include "bills/BillPosting.h"
#include "bills/BillStore.h"
#include "bills/SaveAndAudit.h"
#include "bills/EntryLists.h"
#include "bills/LineMath.h"
#include "reports/BillType.h"
#include "reports/TfrmReport.h"
#include "widgets/Icons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

const QString kGridTip = QStringLiteral("在商品编码栏可以输入编码、名称、条码\n\r规格、拼音等关键字并按回车检索商品信息");

// Numeric cells accept digits, ".", "-" only; Enter in an open editor commits it and is
// reported like Enter on the grid.
class BillDelegate : public QStyledItemDelegate {
public:
    explicit BillDelegate(BillGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && m_grid->isNumericColumn(index.column()))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), e));
        return w;
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = static_cast<QWidget*>(editor);
                const int row = m_grid->currentRow(), column = m_grid->currentColumn();
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                emit m_grid->enterPressed(row, column);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    BillGrid* m_grid;
};

} // namespace

namespace {

// Backspace and Delete empty a picker field, which takes no typing.
class PickerFieldKeys : public QObject {
public:
    PickerFieldKeys(QLineEdit* field, std::function<bool()> editable) : QObject(field), m_editable(std::move(editable)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
        if (m_editable()) static_cast<QLineEdit*>(watched)->clear();
        return true;
    }

private:
    std::function<bool()> m_editable;
};

} // namespace

namespace {

// Enter in a header field without an Enter of its own (the date, a list, the invoice
// number) goes to the next field; in a dialog it would otherwise press a button.
class HeaderEnterMovesOn : public QObject {
public:
    explicit HeaderEnterMovesOn(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible()) return false;
        // As Tab would: the next field in the window's order.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(watched, &tab);
        return true;
    }
};

// Runs a test on each key pressed in a widget; true takes the key.
class KeyHook : public QObject {
public:
    KeyHook(QObject* parent, std::function<bool(QKeyEvent*)> hook) : QObject(parent), m_hook(std::move(hook)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && m_hook(static_cast<QKeyEvent*>(event));
    }

private:
    std::function<bool(QKeyEvent*)> m_hook;
};

} // namespace

void TfrmBaseBillInput::makePickerField(QLineEdit* field, Glyph glyph, std::function<QString()> pick,
                                        std::function<void(const QString&)> chosen)
{
    field->setReadOnly(true);
    const auto run = [this, field, pick, chosen] {
        if (FOpt == TOpType::otView) return;
        const QString c = pick();
        if (c.isEmpty()) return; // cancelled: the field keeps what it held
        field->setText(c);
        if (chosen) chosen(c);
    };
    connect(field->addAction(glyphIcon(glyph, palette::teal), QLineEdit::TrailingPosition), &QAction::triggered, this, run);
    keepEnterKey(field);
    // Enter chooses while the field is empty and walks on once it holds a choice, also
    // right after choosing.
    connect(field, &QLineEdit::returnPressed, this, [this, field, run] {
        if (field->text().trimmed().isEmpty()) run();
        if (!field->text().trimmed().isEmpty()) focusNextChild();
    });
    field->installEventFilter(new PickerFieldKeys(field, [this] { return FOpt != TOpType::otView; }));
    field->setToolTip(QStringLiteral("回车选择；Backspace 清空后可重新选择"));
}

void BillGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState) return;
    // The editor of the current cell is the focus widget or holds it.
    QWidget* editor = indexWidget(currentIndex());
    for (QWidget* w = QApplication::focusWidget(); !editor && w && w != this; w = w->parentWidget())
        if (w->parentWidget() == viewport()) editor = w;
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

BillGrid::BillGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new BillDelegate(this));
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setMinimumHeight(28);
    setStyleSheet(QStringLiteral("QTableWidget { alternate-background-color: #ffffff; background: #f2f2f2; }"));
}

void BillGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        emit enterPressed(currentRow(), currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

TfrmBaseBillInput::TfrmBaseBillInput(Tdm& dm, const bills::BillKind& kind, BillServices services, QWidget* parent)
    : TfrmBaseInput(dm, parent), m_kind(kind), m_services(std::move(services)), m_draft(dm, kind, kLines)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setObjectName(QStringLiteral("frm%1Bill").arg(kind.code));
    // Enter walks the grid by the bill's own path, not by tab order.
    setEnterAsTab(false);

    QWidget* form = edtCode()->parentWidget();
    edtCode()->setReadOnly(true);
    if (auto* l = qobject_cast<QLabel*>(fields()->itemAtPosition(0, 0)->widget())) l->setText(QStringLiteral("单据编号"));

    m_date = new QDateEdit(form);
    m_date->setObjectName(QStringLiteral("dDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    addField(QStringLiteral("业务日期 "), m_date, 0, 1);

    m_emp = new QLineEdit(form);
    m_emp->setObjectName(QStringLiteral("edtEmp"));
    makePickerField(m_emp, Glyph::Person, [this] { return m_services.employee ? m_services.employee(this) : QString(); });
    addField(QStringLiteral("经手人"), m_emp, 1);

    m_fpCode = new QLineEdit(form);
    m_fpCode->setObjectName(QStringLiteral("edtFpCode"));
    addField(QStringLiteral("开票号码"), m_fpCode, 1, 1);
    m_fpCode->hide();
    fields()->itemAtPosition(1, 2)->widget()->hide();

    m_remark = new QLineEdit(form);
    m_remark->setObjectName(QStringLiteral("edtRemark"));
    addField(QStringLiteral("摘要说明"), m_remark, 2, 0, 2);

    m_snPanel = new QWidget(this);
    m_snPanel->setObjectName(QStringLiteral("pnlSn"));
    auto* snBox = new QHBoxLayout(m_snPanel);
    snBox->setContentsMargins(0, 0, 0, 0);
    m_sn = new QLineEdit(m_snPanel);
    m_sn->setObjectName(QStringLiteral("edtSn"));
    m_sn->setMaximumWidth(260);
    snBox->addWidget(new QLabel(QStringLiteral("扫描条码"), m_snPanel));
    snBox->addWidget(m_sn);
    snBox->addStretch(1);
    m_snPanel->hide();
    keepEnterKey(m_sn);
    connect(m_sn, &QLineEdit::returnPressed, this, &TfrmBaseBillInput::onScan);

    m_grid = new BillGrid(extraArea());
    m_grid->setObjectName(QStringLiteral("strGrid"));
    m_grid->setRowCount(kLines);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    extraArea()->layout()->addWidget(m_snPanel);
    extraArea()->layout()->addWidget(m_grid);
    if (kind.isGoods() && kind.family != bills::BillFamily::Transfer) m_grid->setToolTip(kGridTip);

    m_btnSelect = new QToolButton(m_grid->viewport());
    m_btnSelect->setObjectName(QStringLiteral("btnSelectSP"));
    m_btnSelect->setText(QStringLiteral("..."));
    m_btnSelect->hide();
    connect(m_btnSelect, &QToolButton::clicked, this, [this] { SelectGoods(QString()); });

    // Buttons: the base's 新增 becomes 开单; 审核 and 打印 join before 关闭.
    btnAdd()->setText(QStringLiteral("开单(&A)"));
    m_btnSh = pictureButton(this, QStringLiteral("btnSh"), QStringLiteral("审核(&Y)"), Glyph::Key, palette::orange);
    m_btnPrint = pictureButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印(&P)"), Glyph::Print, palette::purple);
    for (QPushButton* b : {m_btnSh, m_btnPrint}) b->setMinimumWidth(92);
    if (auto* row = qobject_cast<QHBoxLayout*>(btnClose()->parentWidget()->layout()->itemAt(2)->layout())) {
        row->insertWidget(row->indexOf(btnClose()), m_btnSh);
        row->insertWidget(row->indexOf(btnClose()), m_btnPrint);
    }
    connect(btnAdd(), &QPushButton::clicked, this, &TfrmBaseBillInput::onAddClicked);
    connect(btnSave(), &QPushButton::clicked, this, &TfrmBaseBillInput::onSaveClicked);
    connect(m_btnSh, &QPushButton::clicked, this, &TfrmBaseBillInput::onAuditClicked);
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { guarded([this] { PrintBill(); }); });

    const auto addAction = [this](const QString& name, const QString& text, auto fn) {
        auto* a = new QAction(text, m_grid);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [fn] { guarded(fn); });
        m_grid->addAction(a);
        return a;
    };
    addAction(QStringLiteral("mmAddSp"), QStringLiteral("增加信息"), [this] { SelectGoods(QString()); });
    addAction(QStringLiteral("mmPrint"), QStringLiteral("打印单据"), [this] { PrintBill(); });
    addAction(QStringLiteral("mmDel"), QStringLiteral("删除选中行"), [this] {
        if (currentLine() < 1 || !AskYesNo(QStringLiteral("是否真的要删除选中的信息行？删除后不能恢复。"))) return;
        DeleteDetailInfo();
    });
    addAction(QStringLiteral("mmCopy"), QStringLiteral("复制表格信息"), [this] { copyGrid(); });
    addAction(QStringLiteral("mmAddRow"), QStringLiteral("增加表格行"), [this] {
        m_draft.addLine();
        m_grid->setRowCount(m_draft.lineCount());
        renderLine(m_draft.lineCount() - 1);
    })->setVisible(false);
    addAction(QStringLiteral("mmClear"), QStringLiteral("清除表格数据"), [this] { askClearGrid(); });

    // Backspace or Delete on a code cell that found no goods (a keyword left after Esc in
    // the picker) empties it, instead of opening the cell to edit what is left of the word.
    m_grid->installEventFilter(new KeyHook(m_grid, [this](QKeyEvent* key) {
        // An open cell editor has the keys itself; these reach the grid only between cells.
        if (key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete) return false;
        const int line = currentLine();
        if (FOpt == TOpType::otView || m_grid->currentColumn() != 1 || line < 1 || cell(line, 1).isEmpty() || !cell(line, 2).isEmpty())
            return false;
        setCell(line, 1, QString());
        return true;
    }));
    connect(m_grid, &BillGrid::enterPressed, this, &TfrmBaseBillInput::onEnter);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfrmBaseBillInput::onCurrentCellChanged);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (FOpt != TOpType::otView && (column == 1 || column == 2)) m_btnSelect->click();
    });
    connect(m_grid, &QTableWidget::itemChanged, this, &TfrmBaseBillInput::onItemChanged);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeSelectButton(); });

    // Enter walks the grid by the kind's own path.
    for (const auto& [from, to] : m_kind.enterPath) m_enterPath.insert(m_kind.entryIndex(from), to.isEmpty() ? 0 : m_kind.entryIndex(to));

    m_date->setDate(app::Clock::today());
    btnAdd()->setEnabled(false);
}

QAction* TfrmBaseBillInput::action(const QString& name) const
{
    for (QAction* a : m_grid->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

void TfrmBaseBillInput::InitGrid()
{
    QStringList titles{QStringLiteral("序号")};
    QList<int> numeric;
    m_editable.clear();
    for (int c = 1; c <= m_kind.entryColumns.size(); ++c) {
        const bills::EntryColumn& e = m_kind.entryColumns[c - 1];
        titles << e.title;
        if (e.editable) m_editable << c;
        if (e.numeric()) numeric << c;
    }
    m_grid->setColumnCount(int(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setNumericColumns(numeric);
    m_grid->setColumnWidth(0, 40);
    for (int c = 1; c <= m_kind.entryColumns.size(); ++c) m_grid->setColumnWidth(c, m_kind.entryColumns[c - 1].width);
    clearGrid();
}

QString TfrmBaseBillInput::cell(int line, int column) const
{
    const QTableWidgetItem* i = m_grid->item(line - 1, column);
    return i ? i->text().trimmed() : QString();
}

void TfrmBaseBillInput::setCell(int line, int column, const QString& text)
{
    QTableWidgetItem* i = m_grid->item(line - 1, column);
    if (!i) {
        i = new QTableWidgetItem;
        if (!m_editable.contains(column) || FOpt == TOpType::otView) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
        if (m_grid->isNumericColumn(column) || column == 0) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(line - 1, column, i);
    }
    i->setText(text);
}

void TfrmBaseBillInput::clearGrid(int first)
{
    m_draft.clearLines(first);
    renderLines();
}

void TfrmBaseBillInput::renderLines()
{
    m_grid->setRowCount(m_draft.lineCount());
    for (int i = 0; i < m_draft.lineCount(); ++i) renderLine(i);
}

void TfrmBaseBillInput::renderLine(int index)
{
    const QSignalBlocker block(m_grid);
    m_rendering = true;
    const bills::DraftLine& l = m_draft.line(index);
    setCell(index + 1, 0, QString::number(l.SH));
    for (int c = 1; c <= m_kind.entryColumns.size(); ++c) {
        const bills::EntryColumn& e = m_kind.entryColumns[c - 1];
        QString text = l.cells.value(e.column);
        // Worked-out numbers are kept exact and shown in their format; typed ones as typed.
        if (!e.editable && e.numeric() && !text.trimmed().isEmpty())
            text = bills::cellNumber(text).format(bills::displayFormat(dm(), e.format));
        setCell(index + 1, c, text);
    }
    m_rendering = false;
}

void TfrmBaseBillInput::onItemChanged(QTableWidgetItem* item)
{
    if (m_rendering || !item || item->column() < 1 || item->column() > m_kind.entryColumns.size()) return;
    // What is typed goes to the draft; what follows from it comes back.
    m_draft.setCell(item->row(), m_kind.entryColumns[item->column() - 1].column, item->text());
    renderLine(item->row());
    RecalcTotals();
}

void TfrmBaseBillInput::editCell(int line, int column)
{
    if (line < 1 || line > m_grid->rowCount()) return;
    m_grid->setFocus();
    m_grid->setCurrentCell(line - 1, column);
    // A new line starts at the left edge, with its line number in sight.
    if (column <= 1) m_grid->horizontalScrollBar()->setValue(0);
    if (FOpt != TOpType::otView && m_editable.contains(column) && m_grid->isEnabled()) m_grid->editItem(m_grid->item(line - 1, column));
}

QLineEdit* TfrmBaseBillInput::totalField(const char* objectName)
{
    auto* e = new QLineEdit(QStringLiteral("0"), edtCode()->parentWidget());
    e->setObjectName(QString::fromLatin1(objectName));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void TfrmBaseBillInput::enterGrid()
{
    if (m_kind.enterEditsFirstCell) return editCell(1, 1);
    m_grid->setFocus();
    m_grid->setCurrentCell(0, 1);
}

QList<int> TfrmBaseBillInput::usedLines() const
{
    QList<int> out;
    for (int i = 0; i < m_draft.lineCount(); ++i)
        if (!m_draft.cell(i, m_kind.entryColumns.value(0).column).isEmpty()) out << i + 1;
    return out;
}

void TfrmBaseBillInput::setOpType(TOpType op)
{
    FOpt = op;
    setWindowTitle(op == TOpType::otAdd ? m_titleAdd : op == TOpType::otEdit ? m_titleEdit : m_titleView);
}

void TfrmBaseBillInput::setTitles(const QString& add, const QString& edit, const QString& view)
{
    m_titleAdd = add;
    m_titleEdit = edit;
    m_titleView = view;
    setOpType(FOpt);
}

bool TfrmBaseBillInput::NewBill()
{
    setOpType(TOpType::otAdd);
    m_draft.newBill();
    FJK = Currency::fromInt(1);
    FCusAddr.clear();
    FCusPhone.clear();
    FCusMan.clear();
    FCusCode.clear();
    showDraft();
    return true;
}

void TfrmBaseBillInput::showDraft()
{
    edtCode()->setText(m_draft.billCode());
    const QDate date = m_draft.header(QStringLiteral("dDate")).toDate();
    m_date->setDate(date.isValid() ? date : app::Clock::today());
    m_emp->setText(m_draft.headerText(m_kind.personColumn));
    m_remark->setText(m_draft.headerText(m_kind.noteColumn));
    m_fpCode->setText(m_draft.headerText(QStringLiteral("FpCode")));
    headerFromDraft();
    renderLines();
    RecalcTotals();
    m_savedState = shownState();
}

QString TfrmBaseBillInput::shownState()
{
    allHeaderToDraft();
    const bills::Bill b = m_draft.toBill();
    const auto text = [](const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Currency>()) return Currency::fromVariant(v).toSqlText();
        return v.toString().trimmed();
    };
    QStringList parts;
    for (auto it = b.header.cbegin(); it != b.header.cend(); ++it) parts << it.key() + QLatin1Char('=') + text(it.value());
    for (const bills::BillLine& l : b.lines) {
        parts << QStringLiteral("#%1").arg(l.SH);
        for (auto it = l.values.cbegin(); it != l.values.cend(); ++it)
            if (l.has(it.key())) parts << it.key() + QLatin1Char('=') + text(it.value());
    }
    return parts.join(QChar(0x1f));
}

bool TfrmBaseBillInput::hasUnsavedChanges()
{
    if (FOpt == TOpType::otView || !btnSave()->isEnabled() || !btnSave()->isVisible()) return false;
    m_grid->commitOpenEditor();
    return shownState() != m_savedState;
}

bool TfrmBaseBillInput::FormCloseQuery()
{
    bool unsaved = false;
    guarded([&] { unsaved = hasUnsavedChanges(); });
    if (!unsaved) return true;
    switch (AskYesNoCancel(QStringLiteral("单据尚未保存，是否保存？"))) {
    case Prompter::Choice::No: return true;
    case Prompter::Choice::Cancel: return false;
    case Prompter::Choice::Yes: break;
    }
    onSaveClicked();
    bool stillUnsaved = true;
    guarded([&] { stillUnsaved = hasUnsavedChanges(); });
    return !stillUnsaved;
}

void TfrmBaseBillInput::LoadBill(const bills::StoredBill& bill)
{
    m_draft.load(bill);
    const bills::DraftPartner& p = m_draft.partner();
    FCusAddr = p.address;
    FCusPhone = p.phone;
    FCusMan = p.contact;
    FCusCode = p.code;
    FJK = Currency::fromInt(1);
    showDraft();
}

void TfrmBaseBillInput::allHeaderToDraft()
{
    m_draft.setHeader(QStringLiteral("dDate"), m_date->date());
    m_draft.setHeader(m_kind.personColumn, m_emp->text().trimmed());
    m_draft.setHeader(m_kind.noteColumn, m_remark->text().trimmed());
    if (m_kind.family == bills::BillFamily::Trade) m_draft.setHeader(QStringLiteral("FpCode"), m_fpCode->text().trimmed());
    headerToDraft();
}

void TfrmBaseBillInput::focusField(const QString& column, int line)
{
    if (column == QLatin1String("BillCode")) return edtCode()->setFocus();
    if (column == m_kind.personColumn) return m_emp->setFocus();
    if (const int c = m_kind.entryIndex(column); c > 0 && line >= 0) return editCell(line + 1, c);
    if (m_kind.entryIndex(column) > 0) m_grid->setFocus();
}

bool TfrmBaseBillInput::CheckInput()
{
    allHeaderToDraft();
    bills::BillDraft& d = m_draft;
    Answers answers;
    for (;;) {
        RuleResult r;
        guarded([&] { r = d.check(answers); });
        if (r.isOk()) return true;
        if (r.asks()) {
            if (!AskYesNo(r.message)) return false;
            answers.insert(r.key);
            continue;
        }
        // A refusal about a line names it, so the clerk need not hunt for it.
        ShowWarning(r.line >= 0 ? r.message + QStringLiteral("（第%1行）").arg(r.line + 1) : r.message);
        focusField(r.field, r.line);
        return false;
    }
}

bool TfrmBaseBillInput::SaveNewBill()
{
    try {
        const bills::SaveResult r = bills::saveNewBill(dm(), m_kind, m_draft.toBill());
        if (r.outcome != bills::Outcome::Done) {
            ShowWarning(bills::refusalText(m_kind, bills::BillAction::Save, r.outcome, m_draft.billCode(), nullptr, &r.refusal));
            return false;
        }
        m_draft.setBillCode(r.billCode);
        edtCode()->setText(r.billCode);
        return true;
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("提示：") + errorText(e));
        return false;
    }
}

bool TfrmBaseBillInput::SaveEditedBill()
{
    try {
        const bills::SaveResult r = bills::saveEditedBill(dm(), m_kind, m_draft.toBill());
        if (r.outcome == bills::Outcome::Done) return true;
        ShowWarning(bills::refusalText(m_kind, bills::BillAction::Save, r.outcome, m_draft.billCode(), nullptr, &r.refusal));
        return false;
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("提示：") + errorText(e));
        return false;
    }
}

bool TfrmBaseBillInput::AuditBill()
{
    const bills::BillTexts& t = m_kind.texts;
    const QString code = m_draft.billCode();
    try {
        if (FOpt == TOpType::otAdd && !dm().HaveValue(m_kind.code, QStringLiteral("BillCode"), code)) {
            ShowWarning(t.auditUnsaved);
            return false;
        }
        // The audit step of save-and-audit: a refusal leaves the saved bill unaudited.
        const bills::AuditResult audit = bills::auditSavedBill(dm(), m_kind, code);
        const bills::Outcome o = audit.outcome;
        if (o == bills::Outcome::Done) {
            m_btnSh->setEnabled(false);
            btnSave()->setEnabled(false);
            return true;
        }
        ShowWarning(o == bills::Outcome::NotFound ? t.auditUnsaved : bills::refusalText(m_kind, bills::BillAction::Audit, o, code, &audit.shortage, &audit.refusal));
        return false;
    } catch (const std::exception& e) {
        if (t.auditErrorIsError)
            ShowError(t.auditErrorPrefix + errorText(e));
        else
            ShowWarning(t.auditErrorPrefix + errorText(e));
        return false;
    }
}

void TfrmBaseBillInput::PrintBill()
{
    const QString code = m_draft.billCode();
    if (!dm().HaveValue(m_kind.code, QStringLiteral("BillCode"), code)) {
        ShowWarning(QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
        return;
    }
    try {
        if (m_services.print) m_services.print(this, m_kind, code);
        else TfrmReport::ShowReport(dm(), m_kind.report, code, this);
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("打印出错,读取系统表失败，错误信息：") + errorText(e));
    }
}

void TfrmBaseBillInput::SelectGoods(const QString& keyword)
{
    if (FOpt == TOpType::otView) return;
    allHeaderToDraft();
    const int ck = m_draft.warehouse();
    if (ck == 0) {
        ShowWarning(keyword.isEmpty() ? m_kind.texts.pickWithoutWarehouse : m_kind.texts.searchWithoutWarehouse);
        focusField(m_kind.warehouseColumn, -1);
        return;
    }
    if (!m_services.goods) return;
    const QList<db::Row> goods = m_services.goods(this, keyword.trimmed(), m_kind.dialogBillType, ck);
    if (goods.isEmpty()) return;
    const int line = qMax(1, currentLine());
    FillSpToGrid(goods, m_kind.kindText, ck);
    // The count follows the goods: the quantity, or the counted quantity of a stocktaking.
    const int next = m_kind.entryIndex(m_kind.family == bills::BillFamily::Stocktake ? QStringLiteral("SpPDQty") : QStringLiteral("SpQty"));
    editCell(line, next);
}

void TfrmBaseBillInput::prepareAdd()
{
    setOpType(TOpType::otAdd);
    FIfSave = false;
    guarded([this] { NewBill(); });
}

bool TfrmBaseBillInput::prepareEdit(const QString& ABillCode)
{
    setOpType(TOpType::otEdit);
    btnSave()->setEnabled(true);
    auto bill = bills::loadBill(dm().con(), m_kind, ABillCode);
    if (!bill) return false;
    LoadBill(*bill);
    return true;
}

bool TfrmBaseBillInput::prepareView(const QString& ABillCode)
{
    setOpType(TOpType::otView);
    auto bill = bills::loadBill(dm().con(), m_kind, ABillCode);
    if (!bill) return false;
    LoadBill(*bill);
    for (QWidget* w : {static_cast<QWidget*>(btnSave()), static_cast<QWidget*>(m_btnSh), static_cast<QWidget*>(btnAdd())})
        w->hide();
    m_btnSelect->setEnabled(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return true;
}

void TfrmBaseBillInput::AddRecord()
{
    prepareAdd();
    showModal();
}

void TfrmBaseBillInput::EditRecord(const QString& ABillCode)
{
    if (prepareEdit(ABillCode)) showModal();
}

void TfrmBaseBillInput::ViewRecord(const QString& ABillCode)
{
    if (prepareView(ABillCode)) showModal();
}

void TfrmBaseBillInput::FormShow()
{
    // Header fields are all in place once the window shows.
    auto* movesOn = new HeaderEnterMovesOn(this);
    for (int i = 0; i < fields()->count(); ++i) {
        QWidget* w = fields()->itemAt(i)->widget();
        if (!w || qobject_cast<QLabel*>(w) || w->property("kvKeepsEnter").toBool()) continue;
        w->installEventFilter(movesOn);
    }

    FisSh = false;
    if (QFileInfo::exists(layoutFile())) GetFormInfo();
    action(QStringLiteral("mmClear"))->setEnabled(FOpt == TOpType::otAdd);
    const bool view = FOpt == TOpType::otView;
    for (const char* name : {"mmAddSp", "mmAddRow", "mmDel"}) action(QString::fromLatin1(name))->setEnabled(!view);
    if (view) action(QStringLiteral("mmClear"))->setEnabled(false);
    m_emp->setFocus();
}

void TfrmBaseBillInput::FormClose() { SaveFormInfo(); }

void TfrmBaseBillInput::showEvent(QShowEvent* event)
{
    // A bill window is resizable and remembers its size, unlike the record dialogs.
    TfrmBase::showEvent(event);
    if (!extraArea()->isVisible()) {
        extraArea()->show();
        if (!QFileInfo::exists(layoutFile())) resize(firstSize());
        centreOverOwner();
    }
}

QSize TfrmBaseBillInput::firstSize()
{
    // Every column and at least twelve lines, within the screen.
    layout()->activate();
    int columns = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c)) columns += m_grid->columnWidth(c);
    const int frame = 2 * m_grid->frameWidth();
    const int gridWidth = frame + m_grid->verticalHeader()->sizeHint().width() + columns + m_grid->verticalScrollBar()->sizeHint().width();
    const int gridHeight = frame + m_grid->horizontalHeader()->sizeHint().height() + 12 * m_grid->verticalHeader()->defaultSectionSize()
                           + m_grid->horizontalScrollBar()->sizeHint().height();
    QSize want(qMax(862, width() - m_grid->width() + gridWidth), qMax(530, height() - m_grid->height() + gridHeight));
    if (const QScreen* s = screen()) want = want.boundedTo(s->availableGeometry().size() * 0.95);
    return want;
}

void TfrmBaseBillInput::centreOverOwner()
{
    if (isTabbed()) return;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || owner == this) owner = QApplication::activeWindow();
    QRect area = owner && owner != this ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty()) return;
    QRect r = frameGeometry();
    r.moveCenter(area.center());
    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        r.moveLeft(qBound(avail.left(), r.left(), qMax(avail.left(), avail.right() - r.width())));
        r.moveTop(qBound(avail.top(), r.top(), qMax(avail.top(), avail.bottom() - r.height())));
    }
    move(r.topLeft());
}

QString TfrmBaseBillInput::layoutFile() const
{
    return dm().appDir + QStringLiteral("GridDB/") + objectName() + QStringLiteral(".ini");
}

void TfrmBaseBillInput::GetFormInfo()
{
    const app::IniFile ini = app::IniFile::load(layoutFile());
    resize(ini.value(QStringLiteral("FormXY"), QStringLiteral("x")).value_or(QStringLiteral("862")).toInt(),
           ini.value(QStringLiteral("FormXY"), QStringLiteral("Y")).value_or(QStringLiteral("530")).toInt());
    for (int c = 1; c < m_grid->columnCount(); ++c) {
        const QString title = m_grid->horizontalHeaderItem(c)->text().trimmed();
        if (auto w = ini.value(QStringLiteral("FormGrid"), title)) m_grid->setColumnWidth(c, w->toInt());
    }
}

void TfrmBaseBillInput::SaveFormInfo()
{
    try {
        QDir().mkpath(dm().appDir + QStringLiteral("GridDB"));
        app::IniFile ini = app::IniFile::load(layoutFile());
        ini.setValue(QStringLiteral("FormXY"), QStringLiteral("x"), QString::number(width()));
        ini.setValue(QStringLiteral("FormXY"), QStringLiteral("Y"), QString::number(height()));
        for (int c = 1; c < m_grid->columnCount(); ++c)
            ini.setValue(QStringLiteral("FormGrid"), m_grid->horizontalHeaderItem(c)->text().trimmed(),
                         QString::number(m_grid->columnWidth(c)));
        ini.save(layoutFile());
    } catch (const std::exception&) {
        // A layout that cannot be written is simply not remembered.
    }
}

void TfrmBaseBillInput::onAddClicked()
{
    FIfSave = false;
    guarded([this] { NewBill(); });
    btnAdd()->setEnabled(false);
    btnSave()->setEnabled(true);
    m_btnSh->setEnabled(true);
    m_grid->setEnabled(true);
}

void TfrmBaseBillInput::onSaveClicked()
{
    if (!CheckInput()) return;
    bool saved = false;
    guarded([&] {
        saved = FOpt == TOpType::otAdd ? SaveNewBill() : FOpt == TOpType::otEdit ? SaveEditedBill() : false;
    });
    if (!saved) {
        ShowError(QStringLiteral("保存失败"));
        return;
    }
    btnSave()->setEnabled(false);
    m_grid->setEnabled(false);
    if (FOpt == TOpType::otAdd) btnAdd()->setEnabled(true);
    FIfSave = true;
    m_savedState = shownState();
    if (!m_btnSh->isEnabled()) {
        FisSh = false;
        ShowTip(QStringLiteral("单据已成功存入草稿。"));
    } else {
        FisSh = true;
        const bool auto_ = dm().settings.saveAndAudit();
        if (auto_ || AskYesNo(QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"))) {
            bool audited = false;
            guarded([&] { audited = AuditBill(); });
            if (!audited) {
                ShowError(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"));
                return;
            }
            ShowTip(auto_ ? QStringLiteral("单据信息已保存并审核入账成功。") : QStringLiteral("单据信息已审核入账成功。"));
        }
    }
    if (dm().settings.printAfterSave()) m_btnPrint->click();
}

void TfrmBaseBillInput::onAuditClicked()
{
    if (!FIfSave) {
        ShowWarning(QStringLiteral("单据未保存，不能执行审核过程。"));
        return;
    }
    bool audited = false;
    guarded([&] { audited = AuditBill(); });
    if (!audited) {
        ShowError(QStringLiteral("单据审核入账失败！"));
        return;
    }
    FisSh = true;
    if (FOpt == TOpType::otAdd) btnAdd()->setEnabled(true);
    ShowTip(QStringLiteral("单据审核入账成功"));
}

void TfrmBaseBillInput::onEnter(int row, int column)
{
    const int line = row + 1;
    if (column == 1 && !cell(line, 1).isEmpty() && m_kind.isGoods() && FOpt != TOpType::otView) {
        const QString key = cell(line, 1);
        // A line that already shows goods chosen earlier keeps them: Enter only walks on.
        if (cell(line, 2).isEmpty()) {
            guarded([&] { SelectGoods(key); });
            return;
        }
    }
    if (!m_enterPath.contains(column)) return;
    const int next = m_enterPath.value(column);
    if (next > 0) {
        editCell(line, next);
    } else if (line < m_grid->rowCount()) {
        editCell(line + 1, 1);
    } else if (btnSave()->isEnabled() && btnSave()->isVisible()) {
        btnSave()->click();
    }
}

void TfrmBaseBillInput::onCurrentCellChanged()
{
    m_btnSelect->hide();
    placeSelectButton();
}

void TfrmBaseBillInput::placeSelectButton()
{
    const int column = m_grid->currentColumn();
    if (FOpt == TOpType::otView || (column != 1 && column != 2) || m_grid->currentRow() < 0) {
        m_btnSelect->hide();
        return;
    }
    const QRect r = m_grid->visualRect(m_grid->model()->index(m_grid->currentRow(), column));
    const int h = qMax(14, r.height() - 4);
    m_btnSelect->setGeometry(r.right() - h - 1, r.bottom() - h - 1, h + 2, h + 2);
    m_btnSelect->show();
    m_btnSelect->raise();
}

void TfrmBaseBillInput::FillCKInfo(QComboBox* combo)
{
    const QString current = combo->currentText();
    combo->clear();
    combo->addItems(bills::warehouseItems(dm().con()));
    combo->setCurrentIndex(combo->findText(current));
}

void TfrmBaseBillInput::SaveCusInfo(const QString& CusCode)
{
    if (!m_draft.setPartner(CusCode)) return;
    const bills::DraftPartner& p = m_draft.partner();
    FCusAddr = p.address;
    FCusPhone = p.phone;
    FCusMan = p.contact;
    FCusCode = p.code;
    FYsMoney = p.receivable.toString();
    FYfMoney = p.payable.toString();
    FJK = p.discount;
}

void TfrmBaseBillInput::FillSpToGrid(const QList<db::Row>& goods, const QString& AstrBillType, int iCK)
{
    Q_UNUSED(AstrBillType);
    Q_UNUSED(iCK);
    // The kind's price rule and the bill's warehouse decide the price, whoever fills the line.
    const RuleResult r = m_draft.fillGoods(currentLine() - 1, goods);
    renderLines();
    RecalcTotals();
    if (r) ShowWarning(r.message);
}

void TfrmBaseBillInput::FillSpToGrid_Sn(const QString& AstrSpSN, const QString& AstrBillType, int iCK)
{
    Q_UNUSED(AstrBillType);
    const QString sn = AstrSpSN.trimmed();
    if (sn.isEmpty()) return;
    QList<db::Row> found = bills::goodsByBarcode(dm().con(), sn);
    if (found.isEmpty()) {
        ShowWarning(QStringLiteral("找不到该商品条码，请确认商品资料管理中是否已录入该条形码。"));
        m_sn->selectAll();
        m_sn->setFocus();
        return;
    }
    if (found.size() > 1) {
        found = m_services.goods ? m_services.goods(this, sn, m_kind.dialogBillType, iCK) : QList<db::Row>{};
        if (found.isEmpty()) return;
    }
    const RuleResult r = m_draft.scanGoods(found.first());
    renderLines();
    RecalcTotals();
    if (r) ShowWarning(r.message);
}

void TfrmBaseBillInput::onScan()
{
    // The scanned line is priced from the bill's own warehouse, like a picked one.
    allHeaderToDraft();
    FillSpToGrid_Sn(m_sn->text(), m_kind.kindText, m_draft.warehouse());
    m_sn->selectAll();
    m_sn->setFocus();
}

void TfrmBaseBillInput::DeleteDetailInfo()
{
    const int row = m_grid->currentRow();
    if (row < 0) return;
    // The stored lines are rewritten by the next save: nothing is written now, so closing
    // without saving leaves the stored bill as it was.
    m_draft.removeLine(row);
    renderLines();
    RecalcTotals();
}

void TfrmBaseBillInput::copyGrid()
{
    QString text;
    const auto lineText = [&](const std::function<QString(int)>& at) {
        for (int c = 1; c < m_grid->columnCount(); ++c) text += at(c).trimmed() + QLatin1Char('\t');
        text += QLatin1Char('\n');
    };
    lineText([&](int c) { return m_grid->horizontalHeaderItem(c)->text(); });
    for (int line : usedLines()) lineText([&](int c) { return cell(line, c); });
    QApplication::clipboard()->setText(text);
}

void TfrmBaseBillInput::askClearGrid()
{
    if (!AskYesNo(QStringLiteral("确定要清除表格中的数据吗？"))) return;
    clearGrid();
    RecalcTotals();
}

} // namespace kv::ui
