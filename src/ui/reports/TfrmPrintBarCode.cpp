/*
 * A window listing the goods whose barcode labels are printed, with a copy count for each, backed
 * by m_list. Rows come from the goods picker service (addGoods) or from setLabelList, are appended
 * to m_list and drawn by showRow. Grid edits go through cellEdited, which stores the cleaned value
 * in m_list and then redraws the row from it, so the cell shows what was kept. m_filling marks
 * those redraws so their cellChanged signals are ignored. printLabels checks the list, against the
 * template when its file exists, and hands labels::printList to the print service or to the report
 * window.
 */
#include "reports/TfrmPrintBarCode.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "labels/LabelPrint.h"
#include "masterdata/TfrmSelectSp.h"
#include "reports/BillType.h"
#include "reports/ReportSource.h"
#include "reports/TemplateFile.h"
#include "reports/TfrmReport.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv::ui {

using labels::LabelGoods;

namespace {

// Column order of the grid; cCount is the column count and sizes the header labels and the widths
// array.
enum Col { cCode, cName, cKg, cDw, cSn, cIMCode, cColor, cPinPai, cOutPrice, cNote, cPrintQty, cCount };

// Maps a column to the LabelGoods text it edits; cOutPrice and cPrintQty get nullptr because they
// hold numbers that are parsed separately.
QString* textOf(LabelGoods& g, int column)
{
    switch (column) {
    case cCode: return &g.SpCode;
    case cName: return &g.SpName;
    case cKg: return &g.SpKg;
    case cDw: return &g.SpDw;
    case cSn: return &g.SpSn;
    case cIMCode: return &g.IMCode;
    case cColor: return &g.SpColor;
    case cPinPai: return &g.SpPinPai;
    case cNote: return &g.SpNote;
    default: return nullptr;
    }
}

// Up to ten significant digits without trailing zeros: 3.0 shows as "3", 2.5 as "2.5".
QString copiesText(double qty) { return QString::number(qty, 'g', 10); }

} // namespace

TfrmPrintBarCode::TfrmPrintBarCode(Tdm& dm, LabelServices services, QWidget* parent)
    : TfrmBase(parent, &dm), m_services(std::move(services))
{
    setObjectName(QStringLiteral("frmPrintBarCode"));
    setWindowTitle(QStringLiteral("打印条码标签"));
    resize(980, 520);

    auto* top = new QHBoxLayout;
    auto* note = new QLabel(QStringLiteral("说明：先添加商品，然后再点击打印按钮"));
    note->setObjectName(QStringLiteral("lblNote"));
    top->addWidget(note, 1);
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text));
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    m_btnAdd = button("btnAdd", "添加商品(&A)");
    m_btnClear = button("btnClear", "清空(&C)");
    m_btnPrint = button("btnPrint", "打印(&P)");
    m_btnClose = button("btnClose", "关闭(&E)");

    m_grid = new QTableWidget(0, cCount);
    m_grid->setObjectName(QStringLiteral("dbgrdhSp"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("型号"), QStringLiteral("单位"),
                                       QStringLiteral("条形码"), QStringLiteral("拼音编码"), QStringLiteral("颜色"), QStringLiteral("品牌"),
                                       QStringLiteral("预设售价"), QStringLiteral("备注"), QStringLiteral("打印份数")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Pixel widths, one per column in Col order.
    const int widths[cCount] = {72, 150, 70, 44, 116, 68, 48, 60, 68, 80, 64};
    for (int c = 0; c < cCount; ++c) m_grid->setColumnWidth(c, widths[c]);
    keepEnterKey(m_grid);

    // Shown over the empty grid.
    m_empty = new QLabel(QStringLiteral("暂无商品信息，请点击\"添加商品\"按钮选择"), m_grid->viewport());
    m_empty->setObjectName(QStringLiteral("lblEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #808080;"));
    (new QVBoxLayout(m_grid->viewport()))->addWidget(m_empty, 0, Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    connect(m_btnAdd, &QPushButton::clicked, this, [this] { guarded([this] { addGoods(); }); });
    connect(m_btnClear, &QPushButton::clicked, this, [this] { clearList(); });
    connect(m_btnPrint, &QPushButton::clicked, this, [this] { guarded([this] { printLabels(); }); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // cellChanged also fires when showRow sets texts; cellEdited skips those through m_filling.
    connect(m_grid, &QTableWidget::cellChanged, this, &TfrmPrintBarCode::cellEdited);
    // Shows the hint before any row exists.
    updateEmptyHint();
}

void TfrmPrintBarCode::setLabelList(const QList<LabelGoods>& list)
{
    // Replaces rather than merges: the old rows go first.
    clearList();
    for (const LabelGoods& g : list) appendRow(g);
}

void TfrmPrintBarCode::appendRow(const LabelGoods& g)
{
    m_list << g;
    m_grid->insertRow(m_grid->rowCount());
    // The new grid row and the new list entry share the last index, so grid rows and m_list stay
    // in step.
    showRow(int(m_list.size()) - 1);
    updateEmptyHint();
}

void TfrmPrintBarCode::showRow(int row)
{
    // Set for the whole loop so the cellChanged signals raised by setText and setItem below are
    // ignored by cellEdited.
    m_filling = true;
    LabelGoods& g = m_list[row];
    for (int c = 0; c < cCount; ++c) {
        QString text;
        // Text columns come from their field, the price from SpOutPrice, and the only remaining
        // column, the copy count, from SpPrintQty.
        if (QString* t = textOf(g, c)) text = *t;
        else if (c == cOutPrice) text = g.SpOutPrice.toString();
        else text = copiesText(g.SpPrintQty);
        // Items are kept, not replaced: this runs while the grid commits an edit of one.
        if (QTableWidgetItem* item = m_grid->item(row, c)) {
            item->setText(text);
            continue;
        }
        auto* item = new QTableWidgetItem(text);
        if (c == cOutPrice || c == cPrintQty) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, c, item);
    }
    m_filling = false;
}

void TfrmPrintBarCode::cellEdited(int row, int column)
{
    // Skips redraw echoes and rows that have no list entry.
    if (m_filling || row < 0 || row >= m_list.size()) return;
    LabelGoods& g = m_list[row];
    const QString text = m_grid->item(row, column)->text().trimmed();
    if (QString* t = textOf(g, column)) {
        // The barcode stays whole; the other texts keep to the list's width.
        *t = column == cSn ? text : labels::cutToGbkBytes(text, labels::kLabelTextBytes);
    } else if (column == cOutPrice) {
        // An empty price counts as 0; text that does not parse keeps the old price, which showRow
        // below puts back in the cell.
        if (const auto price = Currency::parse(text.isEmpty() ? QStringLiteral("0") : text)) g.SpOutPrice = *price;
        else ShowWarning(QStringLiteral("预设售价必须是数字。"));
    } else if (column == cPrintQty) {
        bool ok = false;
        const double qty = text.toDouble(&ok);
        if (!ok) {
            ShowWarning(QStringLiteral("打印份数必须是数字。"));
        } else if (const RuleResult r = labels::checkLabelCopies(qty)) {
            ShowWarning(r.message);
            g.SpPrintQty = labels::kMaxLabelCopies;
        } else {
            g.SpPrintQty = qty;
        }
    }
    // Redraws the row from m_list, so the cell shows the trimmed or cut text, or the old value
    // after a rejected entry.
    showRow(row);
}

void TfrmPrintBarCode::updateEmptyHint()
{
    // Follows the list, not the grid.
    m_empty->setVisible(m_list.isEmpty());
}

void TfrmPrintBarCode::addGoods()
{
    if (!m_services.goods) return;
    // Each picked row becomes one label row, appended in the picker's order; a cancelled picker
    // adds nothing.
    for (const LabelGoods& g : labels::labelGoodsOf(m_services.goods(this))) appendRow(g);
}

void TfrmPrintBarCode::clearList()
{
    m_list.clear();
    // Rows go together with the list so grid rows and list indices stay matched.
    m_grid->setRowCount(0);
    updateEmptyHint();
}

void TfrmPrintBarCode::printLabels()
{
    if (m_list.isEmpty()) {
        ShowWarning(QStringLiteral("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。"));
        return;
    }
    // The report window reports a missing template itself; a template that is there is
    // tried on every goods first, so a code it cannot draw stops the print here.
    const QString path = reports::templatePath(dm().appDir, btBarCodeBySn);
    // With the file present, every goods is tried against the loaded template; without it only the
    // list itself is checked.
    const RuleResult r = QFile::exists(path) ? labels::checkLabels(dm(), reports::loadTemplate(path), m_list)
                                             : labels::checkLabelList(m_list);
    if (r) {
        ShowWarning(r.message);
        if (r.line >= 0) {
            // r.line is the failing list index and also the grid row; a field of SpSn selects the
            // barcode cell, any other field the copy-count cell.
            const int column = r.field == QLatin1String("SpSn") ? cSn : cPrintQty;
            m_grid->setCurrentCell(r.line, column);
            m_grid->setFocus();
        }
        return;
    }
    const reports::DataSet rows = labels::printList(m_list);
    // Without a print service the list goes to the report window as a list report with current row
    // 0 and an empty period.
    if (m_services.print) m_services.print(this, rows);
    else TfrmReport::ShowReport(dm(), btBarCodeBySn, rows, 0, {}, this);
}

void showLabelWindow(Tdm& dm, QWidget* parent)
{
    LabelServices services;
    // Captures dm by reference; the modal window below lives only inside this function, so dm
    // outlives the service.
    services.goods = [&dm](QWidget* p) {
        GoodsSelectOptions options;
        options.billType = QStringLiteral("SX");
        const auto chosen = TfrmSelectSp::select(dm, p, options);
        return chosen ? chosen->rows : QList<db::Row>();
    };
    TfrmPrintBarCode w(dm, std::move(services), parent);
    w.showModal();
}

} // namespace kv::ui
