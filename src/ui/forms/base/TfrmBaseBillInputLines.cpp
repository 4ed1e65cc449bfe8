// The lines of the bill entry window: the grid shows the draft's lines and passes what is
// typed, picked or scanned to the draft.
#include "forms/base/TfrmBaseBillInput.h"

#include "bills/EntryLists.h"
#include "bills/LineMath.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

namespace kv::ui {

void TfrmBaseBillInput::InitGrid()
{
    QStringList titles{QStringLiteral("序号")};
    QList<int> numeric;
    QList<int> editable;
    for (int c = 1; c <= m_kind.entryColumns.size(); ++c) {
        const bills::EntryColumn& e = m_kind.entryColumns[c - 1];
        titles << e.title;
        if (e.editable) editable << c;
        if (e.numeric()) numeric << c;
    }
    m_grid->setColumnCount(int(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setNumericColumns(numeric);
    // The unit cell lists the line's own units: the goods' unit and its further ones.
    if (const int unit = m_kind.entryIndex(QStringLiteral("SpDw")); unit > 0) {
        editable << unit;
        m_grid->setChoiceColumn(unit, [this](int row, int) { return m_draft.unitChoices(row); });
    }
    m_grid->setEditableColumns(editable);
    m_grid->setColumnWidth(0, 40);
    for (int c = 1; c <= m_kind.entryColumns.size(); ++c) m_grid->setColumnWidth(c, m_kind.entryColumns[c - 1].width);
    clearGrid();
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
    // Where the price came from ("协议价", "上次 …") shows over the price.
    if (const int price = m_kind.entryIndex(QStringLiteral("SpPrice")); price > 0 && l.cells.contains(QStringLiteral("PriceFrom")))
        if (QTableWidgetItem* item = m_grid->item(index, price)) item->setToolTip(l.text(QStringLiteral("PriceFrom")));
    m_rendering = false;
}

void TfrmBaseBillInput::onItemChanged(QTableWidgetItem* item)
{
    if (m_rendering || !item || item->column() < 1 || item->column() > m_kind.entryColumns.size()) return;
    // What is typed goes to the draft; what follows from it comes back. A unit chosen
    // re-prices the line from that unit's price.
    if (m_grid->isChoiceColumn(item->column())) {
        const RuleResult r = m_draft.setUnit(item->row(), item->text());
        renderLine(item->row());
        recalcTotals();
        if (r.refused()) ShowWarning(r.message);
        return;
    }
    m_draft.setCell(item->row(), m_kind.entryColumns[item->column() - 1].column, item->text());
    renderLine(item->row());
    recalcTotals();
}

void TfrmBaseBillInput::onEnter(int row, int column)
{
    const int line = row + 1;
    if (column == 1 && !cell(line, 1).isEmpty() && m_kind.isGoods() && m_opType != TOpType::otView) {
        const QString key = cell(line, 1);
        // A line that already shows goods chosen earlier keeps them: Enter only walks on.
        if (cell(line, 2).isEmpty()) {
            guarded([&] { selectGoods(key); });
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

bool TfrmBaseBillInput::clearsUnmatchedCode(int key)
{
    // A keyword left in the code cell after Esc in the picker is emptied at once, instead of
    // opening the cell to edit what is left of the word.
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete) return false;
    const int line = currentLine();
    if (m_opType == TOpType::otView || m_grid->currentColumn() != 1 || line < 1 || cell(line, 1).isEmpty() || !cell(line, 2).isEmpty())
        return false;
    setCell(line, 1, QString());
    return true;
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

void TfrmBaseBillInput::selectGoods(const QString& keyword)
{
    if (m_opType == TOpType::otView) return;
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
    // The count follows the goods.
    editCell(line, m_kind.entryIndex(m_kind.countColumn));
}

void TfrmBaseBillInput::FillSpToGrid(const QList<db::Row>& goods, const QString& billType, int warehouse)
{
    Q_UNUSED(billType);
    Q_UNUSED(warehouse);
    // The kind's price rule and the bill's warehouse decide the price, whoever fills the line.
    const RuleResult r = m_draft.fillGoods(currentLine() - 1, goods);
    renderLines();
    recalcTotals();
    if (r) ShowWarning(r.message);
}

void TfrmBaseBillInput::FillSpToGrid_Sn(const QString& barcode, const QString& billType, int warehouse)
{
    Q_UNUSED(billType);
    const QString sn = barcode.trimmed();
    if (sn.isEmpty()) return;
    QList<db::Row> found = bills::goodsByBarcode(dm().con(), sn);
    // A pack's or case's own barcode (one goods' unit, barcodes being unique) enters one of that unit.
    if (found.isEmpty() && !masterdata::findBarcode(dm().con(), sn).isEmpty()) {
        const RuleResult r = m_draft.scanBarcode(sn);
        renderLines();
        recalcTotals();
        if (r) ShowWarning(r.message);
        return;
    }
    if (found.isEmpty()) {
        ShowWarning(QStringLiteral("找不到该商品条码，请确认商品资料管理中是否已录入该条形码。"));
        m_sn->selectAll();
        m_sn->setFocus();
        return;
    }
    if (found.size() > 1) {
        found = m_services.goods ? m_services.goods(this, sn, m_kind.dialogBillType, warehouse) : QList<db::Row>{};
        if (found.isEmpty()) return;
    }
    const RuleResult r = m_draft.scanGoods(found.first());
    renderLines();
    recalcTotals();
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
    recalcTotals();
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
    recalcTotals();
}

} // namespace kv::ui
