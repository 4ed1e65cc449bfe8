// The bill entry window's controls, its modes (new, change, look at) and its showing and
// closing. The lines are in TfrmBaseBillInputLines.cpp, the save and audit flow in
// TfrmBaseBillInputFlow.cpp.
#include "forms/base/TfrmBaseBillInput.h"

#include "bills/BillStore.h"
#include "bills/EntryLists.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "forms/base/BillKeyFilters.h"
#include "forms/base/BillLayout.h"
#include "widgets/Icons.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace kv::ui {

namespace {
// Tip over the grid: keywords typed in the goods code column and confirmed with Enter search for
// goods. buildGrid sets it only for goods bills that are not transfers.
const QString kGridTip = QStringLiteral("在商品编码栏可以输入编码、名称、条码\n\r规格、拼音等关键字并按回车检索商品信息");
} // namespace

// The draft is built with kLines lines, so grid rows and draft lines match one for one from the
// start. m_kind is kept by reference, so the kind must outlive the window.
TfrmBaseBillInput::TfrmBaseBillInput(Tdm& dm, const bills::BillKind& kind, BillServices services, QWidget* parent)
    : TfrmBaseInput(dm, parent), m_kind(kind), m_services(std::move(services)), m_draft(dm, kind, kLines)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // The object name carries the kind's code, and layoutStore() keys on objectName(), so each
    // bill kind keeps its own saved size and columns.
    setObjectName(QStringLiteral("frm%1Bill").arg(kind.code));
    // Enter walks the grid by the bill's own path, not by tab order.
    setEnterAsTab(false);

    // The order of creation is the tab order: header fields, the scan field, the grid, the buttons.
    buildHeader();
    // buildGrid adds m_snPanel to the extra area, so buildHeader must run first; otherwise the
    // panel pointer would still be null there.
    buildGrid();
    buildButtons();
    // The menu actions are attached to m_grid, so this needs buildGrid done first.
    buildGridMenu();

    // Turns the kind's enter path from column names into grid column indices. An empty target
    // becomes 0, which m_enterPath reads as column 1 of the next line. For example, an entry from
    // a quantity column to "" maps that column's index to 0. A repeated source column overwrites
    // the earlier entry.
    for (const auto& [from, to] : m_kind.enterPath) m_enterPath.insert(m_kind.entryIndex(from), to.isEmpty() ? 0 : m_kind.entryIndex(to));

    // Default date only; showDraft replaces it with the draft's date whenever that date is valid.
    m_date->setDate(app::Clock::today());
    // 开单 starts disabled because the window already opens on a new bill. onSaveClicked and
    // onAuditClicked enable it again in add mode.
    btnAdd()->setEnabled(false);
}

void TfrmBaseBillInput::buildHeader()
{
    // All new header fields are parented to the form widget that holds the base's code field.
    QWidget* form = edtCode()->parentWidget();
    // The bill number is never typed. It comes from the draft, and for a new bill from the save
    // result in SaveNewBill.
    edtCode()->setReadOnly(true);
    // Relabels the caption at row 0, column 0, but only if that cell holds a QLabel.
    if (auto* l = qobject_cast<QLabel*>(fields()->itemAtPosition(0, 0)->widget())) l->setText(QStringLiteral("单据编号"));

    m_date = new QDateEdit(form);
    m_date->setObjectName(QStringLiteral("dDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    addField(QStringLiteral("业务日期 "), m_date, 0, 1);

    m_emp = new QLineEdit(form);
    m_emp->setObjectName(QStringLiteral("edtEmp"));
    // With no employee picker in the services, the lambda returns an empty string, which
    // makePickerField treats as a cancel, so the field keeps its text.
    makePickerField(m_emp, Glyph::Person, [this] { return m_services.employee ? m_services.employee(this) : QString(); });
    addField(QStringLiteral("经手人"), m_emp, 1);

    m_fpCode = new QLineEdit(form);
    m_fpCode->setObjectName(QStringLiteral("edtFpCode"));
    addField(QStringLiteral("开票号码"), m_fpCode, 1, 1);
    // The invoice number starts hidden, together with the form's widget at row 1, column 2.
    // allHeaderToDraft writes it into the draft only for Trade bills.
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
    // The scan panel stays hidden until a concrete window calls showScanPanel.
    m_snPanel->hide();
    keepEnterKey(m_sn);
    // A scanned code confirmed with Enter goes to onScan.
    connect(m_sn, &QLineEdit::returnPressed, this, &TfrmBaseBillInput::onScan);
}

void TfrmBaseBillInput::buildGrid()
{
    m_grid = new BillGrid(extraArea());
    m_grid->setObjectName(QStringLiteral("strGrid"));
    // Starts with kLines rows, the draft's line count. The hidden 增加表格行 action grows the grid and
    // the draft together.
    m_grid->setRowCount(kLines);
    // With ActionsContextMenu, the actions added in buildGridMenu form the grid's right-click
    // menu.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    extraArea()->layout()->addWidget(m_snPanel);
    extraArea()->layout()->addWidget(m_grid);
    if (m_kind.isGoods() && m_kind.family != bills::BillFamily::Transfer) m_grid->setToolTip(kGridTip);
    // The select button opens the goods dialog with an empty keyword.
    connect(m_grid->selectButton(), &QToolButton::clicked, this, [this] { selectGoods(QString()); });
}

void TfrmBaseBillInput::buildButtons()
{
    // The base's 新增 becomes 开单; 审核 and 打印 join before 关闭.
    btnAdd()->setText(QStringLiteral("开单(&A)"));
    m_btnSh = pictureButton(this, QStringLiteral("btnSh"), QStringLiteral("审核(&Y)"), Glyph::Key, palette::orange);
    m_btnPrint = pictureButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印(&P)"), Glyph::Print, palette::purple);
    for (QPushButton* b : {m_btnSh, m_btnPrint}) b->setMinimumWidth(92);
    // The button row is taken as the third item of the close button's parent layout. If that item
    // is not a horizontal layout, 审核 and 打印 are not placed at all. Each one is inserted at the
    // close button's current index, so the order ends up 审核, 打印, 关闭.
    if (auto* row = qobject_cast<QHBoxLayout*>(btnClose()->parentWidget()->layout()->itemAt(2)->layout())) {
        row->insertWidget(row->indexOf(btnClose()), m_btnSh);
        row->insertWidget(row->indexOf(btnClose()), m_btnPrint);
    }
    connect(btnAdd(), &QPushButton::clicked, this, &TfrmBaseBillInput::onAddClicked);
    connect(btnSave(), &QPushButton::clicked, this, &TfrmBaseBillInput::onSaveClicked);
    connect(m_btnSh, &QPushButton::clicked, this, &TfrmBaseBillInput::onAuditClicked);
    // Printing runs through guarded, like the menu actions; it has no handler of its own.
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { guarded([this] { PrintBill(); }); });
}

void TfrmBaseBillInput::buildGridMenu()
{
    // Each action runs its function through guarded and joins the grid's own action list, which is
    // the list that action() searches by object name.
    const auto addAction = [this](const QString& name, const QString& text, auto fn) {
        auto* a = new QAction(text, m_grid);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [fn] { guarded(fn); });
        m_grid->addAction(a);
        return a;
    };
    addAction(QStringLiteral("mmAddSp"), QStringLiteral("增加信息"), [this] { selectGoods(QString()); });
    addAction(QStringLiteral("mmPrint"), QStringLiteral("打印单据"), [this] { PrintBill(); });
    addAction(QStringLiteral("mmDel"), QStringLiteral("删除选中行"), [this] {
        // currentLine() is the grid row plus 1, so it is 0 when no row is current. Deleting needs
        // a current line and a Yes to the question.
        if (currentLine() < 1 || !AskYesNo(QStringLiteral("是否真的要删除选中的信息行？删除后不能恢复。"))) return;
        DeleteDetailInfo();
    });
    addAction(QStringLiteral("mmCopy"), QStringLiteral("复制表格信息"), [this] { copyGrid(); });
    addAction(QStringLiteral("mmAddRow"), QStringLiteral("增加表格行"), [this] {
        // Grows the draft by one line, sizes the grid to the new count, and renders only the new
        // last line. The action itself starts hidden.
        m_draft.addLine();
        m_grid->setRowCount(m_draft.lineCount());
        renderLine(m_draft.lineCount() - 1);
    })->setVisible(false);
    addAction(QStringLiteral("mmClear"), QStringLiteral("清除表格数据"), [this] { askClearGrid(); });

    // An open cell editor has the keys itself; these reach the grid only between cells.
    m_grid->installEventFilter(new KeyHook(m_grid, [this](QKeyEvent* key) { return clearsUnmatchedCode(key->key()); }));
    connect(m_grid, &BillGrid::enterPressed, this, &TfrmBaseBillInput::onEnter);
    connect(m_grid, &QTableWidget::itemChanged, this, &TfrmBaseBillInput::onItemChanged);
}

// Linear search by object name; returns nullptr when no action matches. formShow dereferences the
// result directly, so the names it uses must exist here.
QAction* TfrmBaseBillInput::action(const QString& name) const
{
    for (QAction* a : m_grid->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

void TfrmBaseBillInput::makePickerField(QLineEdit* field, Glyph glyph, std::function<QString()> pick,
                                        std::function<void(const QString&)> chosen)
{
    // Read-only, so the text changes only through the picker or the key filter.
    field->setReadOnly(true);
    const auto run = [this, field, pick, chosen] {
        // In view mode the button and Enter open no picker.
        if (m_opType == TOpType::otView) return;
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
    // The filter gets a predicate that is false in view mode.
    field->installEventFilter(new PickerFieldKeys(field, [this] { return m_opType != TOpType::otView; }));
    field->setToolTip(QStringLiteral("回车选择；Backspace 清空后可重新选择"));
}

QLineEdit* TfrmBaseBillInput::totalField(const char* objectName)
{
    // Parented to the header form like the other fields; the caller places it.
    auto* e = new QLineEdit(QStringLiteral("0"), edtCode()->parentWidget());
    e->setObjectName(QString::fromLatin1(objectName));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void TfrmBaseBillInput::setOpType(TOpType op)
{
    m_opType = op;
    // Only view mode makes the grid read-only. Any mode other than add or edit uses the view
    // title.
    m_grid->setReadOnly(op == TOpType::otView);
    setWindowTitle(op == TOpType::otAdd ? m_titleAdd : op == TOpType::otEdit ? m_titleEdit : m_titleView);
}

void TfrmBaseBillInput::setTitles(const QString& add, const QString& edit, const QString& view)
{
    m_titleAdd = add;
    m_titleEdit = edit;
    m_titleView = view;
    // Re-applies the current mode so the new titles show at once.
    setOpType(m_opType);
}

void TfrmBaseBillInput::prepareAdd()
{
    setOpType(TOpType::otAdd);
    // Clearing m_saved makes 审核 refuse until this new bill is saved.
    m_saved = false;
    guarded([this] { NewBill(); });
}

bool TfrmBaseBillInput::prepareEdit(const QString& billCode)
{
    setOpType(TOpType::otEdit);
    // A save in this window disables 保存, so edit mode enables it again.
    btnSave()->setEnabled(true);
    // The mode is already switched when no bill is found and false is returned.
    auto bill = bills::loadBill(dm().con(), m_kind, billCode);
    if (!bill) return false;
    loadBill(*bill);
    return true;
}

bool TfrmBaseBillInput::prepareView(const QString& billCode)
{
    setOpType(TOpType::otView);
    auto bill = bills::loadBill(dm().con(), m_kind, billCode);
    if (!bill) return false;
    loadBill(*bill);
    // View mode hides 保存, 审核 and 开单; 打印 and 关闭 stay.
    for (QWidget* w : {static_cast<QWidget*>(btnSave()), static_cast<QWidget*>(m_btnSh), static_cast<QWidget*>(btnAdd())})
        w->hide();
    m_grid->selectButton()->setEnabled(false);
    // Removes edit triggers as well, on top of the read-only grid set by setOpType.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return true;
}

void TfrmBaseBillInput::AddRecord()
{
    prepareAdd();
    // AddRecord always shows the window; EditRecord and ViewRecord show it only when the bill was
    // found.
    showModal();
}

void TfrmBaseBillInput::EditRecord(const QString& billCode)
{
    if (prepareEdit(billCode)) showModal();
}

void TfrmBaseBillInput::ViewRecord(const QString& billCode)
{
    if (prepareView(billCode)) showModal();
}

void TfrmBaseBillInput::formShow()
{
    // Header fields are all in place once the window shows.
    auto* movesOn = new HeaderEnterMovesOn(this);
    // Walks every widget in the header grid, including those a concrete window added, but skips
    // labels and widgets marked kvKeepsEnter.
    for (int i = 0; i < fields()->count(); ++i) {
        QWidget* w = fields()->itemAt(i)->widget();
        if (!w || qobject_cast<QLabel*>(w) || w->property("kvKeepsEnter").toBool()) continue;
        w->installEventFilter(movesOn);
    }

    // m_audited is cleared on each show.
    m_audited = false;
    // A stored layout is restored only if one exists; otherwise showEvent sizes the window.
    if (layoutStore().exists()) GetFormInfo();
    // 清除表格数据 is enabled only in add mode, and 增加信息, 增加表格行 and 删除选中行 only outside view mode.
    action(QStringLiteral("mmClear"))->setEnabled(m_opType == TOpType::otAdd);
    const bool view = m_opType == TOpType::otView;
    for (const char* name : {"mmAddSp", "mmAddRow", "mmDel"}) action(QString::fromLatin1(name))->setEnabled(!view);
    if (view) action(QStringLiteral("mmClear"))->setEnabled(false);
    // Typing starts in the handler field.
    m_emp->setFocus();
}

void TfrmBaseBillInput::formClose() { SaveFormInfo(); }

void TfrmBaseBillInput::showEvent(QShowEvent* event)
{
    // A bill window is resizable and remembers its size, unlike the record dialogs.
    TfrmBase::showEvent(event);
    // The defaults apply only while the extra area is not yet visible. A first window without a
    // stored layout gets the default size, and it is centred over its owner unless tabbed.
    if (!extraArea()->isVisible()) {
        extraArea()->show();
        if (!layoutStore().exists()) resize(firstBillWindowSize(this, m_grid));
        if (!isTabbed()) centreOverOwner(this);
    }
}

// Keyed by the application directory and the object name, so the layout is kept per bill kind.
BillLayoutStore TfrmBaseBillInput::layoutStore() const { return BillLayoutStore(dm().appDir, objectName()); }

void TfrmBaseBillInput::GetFormInfo() { layoutStore().load(this, m_grid); }

void TfrmBaseBillInput::SaveFormInfo() { layoutStore().save(this, m_grid); }

void TfrmBaseBillInput::FillCKInfo(QComboBox* combo)
{
    // Repopulates the warehouse list and reselects the previous text. If that text is gone,
    // findText returns -1 and nothing is selected.
    const QString current = combo->currentText();
    combo->clear();
    combo->addItems(bills::warehouseItems(dm().con()));
    combo->setCurrentIndex(combo->findText(current));
}

// Only the draft learns the partner; the field text is set by its picker.
void TfrmBaseBillInput::SaveCusInfo(const QString& partnerCode) { m_draft.setPartner(partnerCode); }

} // namespace kv::ui
