/*
 * A table widget for bill lines, addressed by 1-based line numbers, with a delegate that shapes
 * its editors and reports Enter. The delegate gives a choice cell a combo box of its own list and
 * a numeric cell a line edit limited to digits, dots and minus signs. Enter in an open editor
 * becomes commit, close and the grid's enterPressed, and keyPressEvent emits the same signal when
 * no editor is open. A "..." tool button is kept over the current cell of columns 1 and 2; it is
 * repositioned on every current-cell change and column resize, and a double-click there clicks it.
 */
#include "forms/base/BillGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace kv::ui {

namespace {

// Numeric cells accept digits, ".", "-" only; Enter in an open editor commits it and is
// reported like Enter on the grid.
class BillDelegate : public QStyledItemDelegate {
public:
    explicit BillDelegate(BillGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_grid->isChoiceColumn(index.column())) {
            const QStringList choices = m_grid->choicesAt(index.row(), index.column());
            if (choices.size() < 2) return nullptr;
            auto* box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cbbChoice"));
            box->addItems(choices);
            return box;
        }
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
                // Row and column are read first, and the signal is sent after commit and close, so
                // a listener finds the committed text in that cell.
                const int row = m_grid->currentRow(), column = m_grid->currentColumn();
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                emit m_grid->enterPressed(row, column);
                // Taking the event keeps the editor's own Enter handling from running too.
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
    // AnyKeyPressed lets typing on a cell start editing it at once.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setMinimumHeight(28);
    setStyleSheet(QStringLiteral("QTableWidget { alternate-background-color: #ffffff; background: #f2f2f2; }"));

    // The button is a child of the viewport, so its geometry is in the same coordinates as
    // visualRect.
    m_select = new QToolButton(viewport());
    m_select->setObjectName(QStringLiteral("btnSelectSP"));
    m_select->setText(QStringLiteral("..."));
    m_select->hide();
    // Hidden, then placed again, so it never stays over the previous cell.
    connect(this, &QTableWidget::currentCellChanged, this, [this] {
        m_select->hide();
        placeSelectButton();
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // A double-click on column 1 or 2 of a grid that is not read-only does whatever clicking
        // "..." is connected to.
        if (!m_readOnly && (column == 1 || column == 2)) m_select->click();
    });
    // Resizing a column moves the current cell, so the button follows it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeSelectButton(); });
}

void BillGrid::commitOpenEditor()
{
    // An editor is open only in EditingState.
    if (state() != QAbstractItemView::EditingState) return;
    // The editor of the current cell is the focus widget or holds it.
    QWidget* editor = indexWidget(currentIndex());
    // Failing that, the loop climbs from the focus widget to its ancestor that is a direct child
    // of the viewport, stopping at the grid itself.
    for (QWidget* w = QApplication::focusWidget(); !editor && w && w != this; w = w->parentWidget())
        if (w->parentWidget() == viewport()) editor = w;
    if (!editor) return;
    // Commit comes before close so the typed text reaches the cell; NoHint moves to no other cell.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void BillGrid::keyPressEvent(QKeyEvent* event)
{
    // While an editor is open, Enter belongs to it and the delegate reports it instead, so the
    // signal fires once either way.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        emit enterPressed(currentRow(), currentColumn());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QString BillGrid::cell(int line, int column) const
{
    const QTableWidgetItem* i = item(line - 1, column);
    return i ? i->text().trimmed() : QString();
}

void BillGrid::setCell(int line, int column, const QString& text)
{
    QTableWidgetItem* i = item(line - 1, column);
    // Flags and alignment are set only when an item is made, so an existing item keeps its own,
    // even after setReadOnly changes.
    if (!i) {
        i = new QTableWidgetItem;
        if (!isEditableColumn(column) || m_readOnly) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
        // Column 0, the line number, is right-aligned like the numeric columns.
        if (isNumericColumn(column) || column == 0) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(line - 1, column, i);
    }
    i->setText(text);
}

void BillGrid::editCell(int line, int column)
{
    // Lines outside 1 to rowCount are ignored.
    if (line < 1 || line > rowCount()) return;
    setFocus();
    setCurrentCell(line - 1, column);
    // A new line starts at the left edge, with its line number in sight.
    if (column <= 1) horizontalScrollBar()->setValue(0);
    // The cell is made current even when no editor is opened, as in a read-only or disabled grid
    // or an uneditable column.
    if (!m_readOnly && isEditableColumn(column) && isEnabled()) editItem(item(line - 1, column));
}

void BillGrid::placeSelectButton()
{
    const int column = currentColumn();
    // No current row, or a column other than 1 and 2, hides the button.
    if (m_readOnly || (column != 1 && column != 2) || currentRow() < 0) {
        m_select->hide();
        return;
    }
    const QRect r = visualRect(model()->index(currentRow(), column));
    // The button is a square of the row height less 4, never under 14, flush with the cell's
    // bottom-right corner; a 24-pixel row gives h 20 and a 22-pixel button.
    const int h = qMax(14, r.height() - 4);
    m_select->setGeometry(r.right() - h - 1, r.bottom() - h - 1, h + 2, h + 2);
    m_select->show();
    // raise keeps it above the cell editor, which is also a child of the viewport.
    m_select->raise();
}

} // namespace kv::ui
