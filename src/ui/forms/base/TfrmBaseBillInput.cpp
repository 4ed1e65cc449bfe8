#include "forms/base/TfrmBaseBillInput.h"

#include "app/IniFile.h"
#include "common/Prompter.h"
#include "db/Tdm.h"
#include "trade/BillStore.h"
#include "trade/LineMath.h"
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

TfrmBaseBillInput::Pickers& TfrmBaseBillInput::pickers()
{
    static Pickers p;
    return p;
}

void TfrmBaseBillInput::PrintStoredBill(Tdm& dm, QWidget* parent, const trade::BillKind& kind, const QString& billCode)
{
    if (pickers().print) return pickers().print(parent, kind, billCode);
    for (int t = btCKJH; t <= btCKDB; ++t)
        if (reports::headerTable(TBillType(t)).compare(kind.code, Qt::CaseInsensitive) == 0) {
            TfrmReport::ShowReport(dm, TBillType(t), billCode, parent);
            return;
        }
}

TfrmBaseBillInput::TfrmBaseBillInput(Tdm& dm, const trade::BillKind& kind, QWidget* parent)
    : TfrmBaseInput(dm, parent), m_kind(kind)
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
    m_emp->setReadOnly(true);
    QAction* pickEmp = m_emp->addAction(glyphIcon(Glyph::Person, palette::teal), QLineEdit::TrailingPosition);
    connect(pickEmp, &QAction::triggered, this, [this] {
        if (FOpt != otView && pickers().employee) m_emp->setText(pickers().employee(this));
    });
    keepEnterKey(m_emp);
    connect(m_emp, &QLineEdit::returnPressed, pickEmp, &QAction::trigger);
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
    if (kind.isGoods() && kind.family != trade::BillFamily::Transfer) m_grid->setToolTip(kGridTip);
    m_scanType = kind.kindText;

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
        const int n = m_grid->rowCount();
        m_grid->insertRow(n);
        setCell(n + 1, 0, QString::number(cell(n, 0).toInt() + 1));
    })->setVisible(false);
    addAction(QStringLiteral("mmClear"), QStringLiteral("清除表格数据"), [this] { askClearGrid(); });

    connect(m_grid, &BillGrid::enterPressed, this, &TfrmBaseBillInput::onEnter);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfrmBaseBillInput::onCurrentCellChanged);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (FOpt != TOpType::otView && (column == 1 || column == 2)) m_btnSelect->click();
    });
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { RecalcTotals(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeSelectButton(); });

    m_date->setDate(app::Clock::today());
    btnAdd()->setEnabled(false);
}

QAction* TfrmBaseBillInput::action(const QString& name) const
{
    for (QAction* a : m_grid->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

void TfrmBaseBillInput::setColumns(const QStringList& titles, const QList<int>& editable, const QList<int>& numeric)
{
    m_grid->setColumnCount(int(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setNumericColumns(numeric);
    m_editable = editable;
    m_grid->setColumnWidth(0, 40);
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
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(kLines);
    for (int line = 1; line <= kLines; ++line) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            delete m_grid->takeItem(line - 1, c);
            setCell(line, c, QString());
        }
        setCell(line, 0, QString::number(first + line - 1));
    }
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

int TfrmBaseBillInput::lineWithCode(const QString& code, int except) const
{
    for (int line = 1; line <= m_grid->rowCount(); ++line)
        if (line != except && !code.isEmpty() && cell(line, 1) == code) return line;
    return 0;
}

int TfrmBaseBillInput::firstEmptyLine() const
{
    for (int line = 1; line <= m_grid->rowCount(); ++line)
        if (cell(line, 1).isEmpty()) return line;
    return 0;
}

QList<int> TfrmBaseBillInput::usedLines() const
{
    QList<int> out;
    for (int line = 1; line <= m_grid->rowCount(); ++line)
        if (!cell(line, 1).isEmpty()) out << line;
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
    return true;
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
    auto bill = trade::loadBill(dm().con(), m_kind, ABillCode);
    if (!bill) return false;
    LoadBill(*bill);
    FJK = 1.0;
    return true;
}

bool TfrmBaseBillInput::prepareView(const QString& ABillCode)
{
    setOpType(TOpType::otView);
    auto bill = trade::loadBill(dm().con(), m_kind, ABillCode);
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
        if (!QFileInfo::exists(layoutFile())) resize(862, 530);
    }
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
    if (!m_btnSh->isEnabled()) {
        FisSh = false;
        ShowTip(QStringLiteral("单据已成功存入草稿。"));
    } else {
        FisSh = true;
        const bool auto_ = dm().settings.integer(QStringLiteral("SaveAndSh")) == 1;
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
    if (dm().settings.integer(QStringLiteral("SavedPopPrint")) == 1) m_btnPrint->click();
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
    if (FOpt == TOpType::otView || !m_kind.isGoods() || (column != 1 && column != 2) || m_grid->currentRow() < 0) {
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
    for (const db::Row& r : dm().con().rows(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo ORDER BY ID")))
        combo->addItem(QString::number(r.integer(QStringLiteral("ID"))) + QLatin1Char(')') + r.text(QStringLiteral("CKName")));
    combo->setCurrentIndex(combo->findText(current));
}

void TfrmBaseBillInput::SaveCusInfo(const QString& CusCode)
{
    auto r = dm().con().firstRow(QStringLiteral("SELECT CusCode,CusAddr,CusPrice, CusPhone, YsMoney, YfMoney,CusMan "
                                                "FROM ZlCustom WHERE CusCode=:sCode"),
                                 {{QStringLiteral("sCode"), CusCode.trimmed()}});
    if (!r) return;
    FCusAddr = r->text(QStringLiteral("CusAddr"));
    FCusPhone = r->text(QStringLiteral("CusPhone"));
    FCusMan = r->text(QStringLiteral("CusMan"));
    FCusCode = r->text(QStringLiteral("CusCode"));
    FYsMoney = r->money(QStringLiteral("YsMoney")).toString();
    FYfMoney = r->money(QStringLiteral("YfMoney")).toString();
    FJK = r->money(QStringLiteral("CusPrice")).toDouble();
}

void TfrmBaseBillInput::FillSpToGrid(const QList<db::Row>& goods, const QString& AstrBillType, int iCK)
{
    const int current = currentLine();
    for (const db::Row& g : goods) {
        const QString code = g.text(QStringLiteral("SpCode"));
        if (lineWithCode(code, current)) {
            ShowWarning(QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + code);
            return;
        }
    }
    const QString t = AstrBillType.toUpper();
    const bool ifCos = dm().settings.integer(QStringLiteral("IfCosPrice")) == 1;
    const QSignalBlocker block(m_grid);
    for (const db::Row& g : goods) {
        const int line = goods.size() == 1 && current > 0 ? current : firstEmptyLine();
        if (line == 0) {
            ShowWarning(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
            break;
        }
        const QString code = g.text(QStringLiteral("SpCode"));
        const Currency reference = ifCos ? dm().GetCosPrice(code, iCK) : g.money(QStringLiteral("SpPrice"));
        if (!QStringList{"JH", "TH", "SX", "ST", "RK", "CK", "DB"}.contains(t)) continue;
        const QStringList texts{code, g.text(QStringLiteral("SpName")), g.text(QStringLiteral("SpColor")),
                                g.text(QStringLiteral("SpKg")), g.text(QStringLiteral("SpDw"))};
        for (int c = 0; c < 5; ++c) setCell(line, c + 1, texts[c]);
        setCell(line, 6, QStringLiteral("1"));
        setCell(line, 7, g.money(QStringLiteral("SpPrice")).toString());
        if (t == QLatin1String("SX") || t == QLatin1String("ST")) setCell(line, 7, g.money(QStringLiteral("SpOutPrice")).toString());
        const bool trade = QStringList{"JH", "TH", "SX", "ST"}.contains(t);
        if (trade) setCell(line, 8, QString::number(FJK));
        setCell(line, trade ? 11 : 9, g.text(QStringLiteral("SpNote")));
        if (t == QLatin1String("JH") || t == QLatin1String("RK") || t == QLatin1String("DB")) setCell(line, 7, reference.toString());
    }
    RecalcTotals();
}

void TfrmBaseBillInput::FillSpToGrid_Sn(const QString& AstrSpSN, const QString& AstrBillType, int iCK)
{
    const QString sn = AstrSpSN.trimmed();
    if (sn.isEmpty()) return;
    QList<db::Row> found = dm().con().rows(QStringLiteral("SELECT * FROM ZlSpInfo WHERE SpSN=:sSN"), {{QStringLiteral("sSN"), sn}});
    if (found.isEmpty()) {
        ShowWarning(QStringLiteral("找不到该商品条码，请确认商品资料管理中是否已录入该条形码。"));
        m_sn->selectAll();
        m_sn->setFocus();
        return;
    }
    if (found.size() > 1) {
        found = pickers().goods ? pickers().goods(this, sn, AstrBillType, iCK) : QList<db::Row>{};
        if (found.isEmpty()) return;
    }
    const db::Row& g = found.first();
    const QString code = g.text(QStringLiteral("SpCode"));
    const QSignalBlocker block(m_grid);
    if (const int line = lineWithCode(code)) {
        setCell(line, 6, (trade::cellNumber(cell(line, 6)) + Currency::fromInt(1)).toString());
        RecalcTotals();
        return;
    }
    const int line = firstEmptyLine() ? firstEmptyLine() : 1;
    const QString t = AstrBillType.toUpper();
    const Currency reference = dm().settings.integer(QStringLiteral("IfCosPrice")) == 1 ? dm().GetCosPrice(code, iCK)
                                                                                       : g.money(QStringLiteral("SpPrice"));
    const QStringList texts{code, g.text(QStringLiteral("SpName")), g.text(QStringLiteral("SpColor")),
                            g.text(QStringLiteral("SpKg")), g.text(QStringLiteral("SpDw"))};
    for (int c = 0; c < 5; ++c) setCell(line, c + 1, texts[c]);
    setCell(line, 6, QStringLiteral("1"));
    const QString out = g.money(QStringLiteral("SpOutPrice")).toString();
    if (t == QLatin1String("JH") || t == QLatin1String("TH")) {
        setCell(line, 7, reference.toString());
        setCell(line, 8, QString::number(FJK));
    } else if (t == QLatin1String("RK") || t == QLatin1String("DB")) {
        setCell(line, 7, reference.toString());
    } else if (t == QLatin1String("SX") || t == QLatin1String("ST")) {
        setCell(line, 7, out);
        setCell(line, 8, QString::number(FJK));
    } else if (t == QLatin1String("CK")) {
        setCell(line, 7, out);
    }
    RecalcTotals();
}

void TfrmBaseBillInput::onScan()
{
    // No warehouse is passed: a scanned line takes the goods' own price.
    FillSpToGrid_Sn(m_sn->text(), m_scanType, -1);
    m_sn->selectAll();
    m_sn->setFocus();
}

void TfrmBaseBillInput::DeleteDetailInfo()
{
    const int row = m_grid->currentRow();
    if (row < 0) return;
    // The stored lines are rewritten by the next save: nothing is written now, so closing
    // without saving leaves the stored bill as it was.
    m_grid->removeRow(row);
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
