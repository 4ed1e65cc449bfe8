/*
 * A table view bound to a SqlTableModel, with a totals footer and an outer horizontal scroll bar.
 * DataGrid stacks GridView, GridFooter and its own bar. The view's inner bar is hidden and
 * mirrored in both directions, and header scrolls, resizes and moves repaint the footer so its
 * cells stay aligned with the columns. Totals are computed lazily: a reload or new sum captions
 * marks them stale, a zero-delay timer computes them after the first paint, and sums() computes
 * them at once if asked earlier. Column order, widths and visibility go out through layout() and
 * back through applyLayout(), with the widths of hidden columns kept in m_hiddenWidths.
 */
#include "widgets/DataGrid.h"

#include "common/Prompter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::ui {

const QString& GridView::emptyText()
{
    // Built once, on first use, as a function-local static.
    static const QString text = QStringLiteral("暂无数据显示");
    return text;
}

namespace {

// Draws a row's text in the colour the grid's rule gives it.
class RowColorDelegate : public QStyledItemDelegate {
public:
    explicit RowColorDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    // Only the text colour changes. An invalid colour, which is what rowColor returns when no rule
    // is set, keeps the style's default.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor c = m_grid->rowColor(index.row());
        if (c.isValid()) option->palette.setColor(QPalette::Text, c);
    }

private:
    DataGrid* m_grid;
};

} // namespace

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The placeholder is drawn only when there is no model or it has no rows. It goes at the top
    // of the viewport, in a band at least 40 px high or two default rows high.
    if (model() && model()->rowCount() > 0) return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    const QRect r(0, 0, viewport()->width(), qMax(40, verticalHeader()->defaultSectionSize() * 2));
    p.drawText(r, Qt::AlignCenter, emptyText());
}

// The footer line under the rows: one cell per column, aligned with the header sections
// and scrolled with them.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Button));
        QTableView* view = m_grid->m_view;
        QHeaderView* header = view->horizontalHeader();
        // The footer is a sibling of the view inside DataGrid, so the viewport's left edge in
        // footer coordinates is the view's left plus the viewport's left within the view. Section
        // positions are then shifted by this origin.
        const int origin = view->viewport()->geometry().left() + view->geometry().left();
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        if (!m_grid->m_model) return;
        // The first visible column in visual order carries the 合计 label in place of a total. The
        // result is -1 when every column is hidden, and then no cell is labelled.
        const int firstVisual = [&] {
            for (int v = 0; v < header->count(); ++v)
                if (!header->isSectionHidden(header->logicalIndex(v))) return v;
            return -1;
        }();
        // The clip keeps cells scrolled out of the viewport from painting over the footer's left
        // and right margins.
        p.setClipRect(QRect(origin, 0, view->viewport()->width(), height()));
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (header->isSectionHidden(logical)) continue;
            const QRect cell(origin + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
            p.setPen(pal.color(QPalette::Mid));
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QString text = v == firstVisual ? QStringLiteral("合计") : m_grid->footerText(logical);
            if (text.isEmpty()) continue;
            p.setPen(pal.color(QPalette::ButtonText));
            // Totals are right-aligned like numbers, while the label is left-aligned.
            const bool number = v != firstVisual;
            p.drawText(cell.adjusted(4, 0, -4, 0), (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
        }
    }

private:
    DataGrid* m_grid;
};

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_view(new GridView(this)), m_footer(new GridFooter(this)), m_hbar(new QScrollBar(Qt::Horizontal, this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_view, 1);
    box->addWidget(m_footer);
    box->addWidget(m_hbar);

    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSortIndicatorShown(false);
    m_view->horizontalHeader()->setDefaultSectionSize(100);
    m_view->horizontalHeader()->setMinimumSectionSize(24);
    // The outer bar stands below the footer, so the footer sits right under the rows.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hbar->hide();

    QPalette pal = m_view->palette();
    pal.setColor(QPalette::AlternateBase, QColor(0xF2, 0xF6, 0xFC));
    pal.setColor(QPalette::Highlight, QColor(0x3A, 0x7B, 0xD5));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_view->setPalette(pal);
    m_view->setStyleSheet(QStringLiteral("QTableView { gridline-color: #d8dee8; }"));

    QScrollBar* inner = m_view->horizontalScrollBar();
    // The inner and outer bars feed each other's value. This does not loop, because
    // QScrollBar::setValue emits nothing when the value is unchanged.
    connect(inner, &QScrollBar::rangeChanged, this, [this] { syncScrollBar(); });
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    QHeaderView* header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    connect(header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    // A double click outside any row gives an invalid index and is ignored.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit rowDoubleClicked(i.row());
    });
    // This also sets the first row height, derived from the font.
    setFontSize(9);
}

void DataGrid::setModel(grid::SqlTableModel* model)
{
    // The previous model's connections are dropped, so its signals no longer reach this grid.
    for (const auto& c : m_modelConnections) disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    m_view->setModel(model);
    m_sums.clear();
    m_sumsStale = true;
    if (!model) return;
    // modelReset reapplies column visibility from the model's column list. reloaded resets the
    // sort indicator, the totals and the current row. The two calls below do both at once for the
    // new model.
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::onColumnsReset);
    m_modelConnections << connect(model, &grid::SqlTableModel::reloaded, this, &DataGrid::onModelReset);
    m_modelConnections << connect(model, &grid::SqlTableModel::queryFailed, this, &DataGrid::reportQueryFailure);
    m_modelConnections << connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                                  [this](const QModelIndex& cur) { emit currentRowChanged(cur.isValid() ? cur.row() : -1); });
    onColumnsReset();
    onModelReset();
}

void DataGrid::onColumnsReset()
{
    // Saved widths are keyed by column index, so they are discarded when the columns change.
    m_hiddenWidths.clear();
    if (!m_model) return;
    for (int c = 0; c < m_model->columns().size(); ++c) setColumnVisible(c, m_model->columns()[c].visible);
}

void DataGrid::onModelReset()
{
    // Each reload may report one new failure.
    m_failureShown = false;
    const int s = m_model ? m_model->sortColumn() : -1;
    m_view->horizontalHeader()->setSortIndicatorShown(s >= 0);
    if (s >= 0) m_view->horizontalHeader()->setSortIndicator(s, m_model->sortOrder());
    invalidateSums();
    // Each fresh result starts on its first row, which also emits currentRowChanged.
    if (m_model && m_model->rowCount() > 0) m_view->setCurrentIndex(m_model->index(0, 0));
}

void DataGrid::reportQueryFailure(const QString& message)
{
    // A page read while painting would otherwise report the same failure for every row.
    if (m_failureShown) return;
    m_failureShown = true;
    ShowError(QStringLiteral("读取数据失败：") + message);
}

void DataGrid::onHeaderClicked(int logical)
{
    if (!m_model || !m_model->isOpen()) return;
    // For example, clicking column 3 while it is sorted ascending sorts it descending. A click on
    // any other column, or on column 3 in any other state, sorts ascending.
    const Qt::SortOrder order = (m_model->sortColumn() == logical && m_model->sortOrder() == Qt::AscendingOrder)
        ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_model->sort(logical, order);
}

void DataGrid::setMultiSelect(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DataGrid::setFontSize(int points)
{
    // A size of zero or less falls back to 9 pt.
    if (points <= 0) points = 9;
    QFont f = font();
    f.setPointSize(points);
    m_view->setFont(f);
    m_view->horizontalHeader()->setFont(f);
    m_footer->setFont(f);
    // The row height is the text height plus 8 px, the same formula as the footer's sizeHint.
    // updateGeometry makes the layout read the footer's new height.
    m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 8);
    m_footer->updateGeometry();
}

void DataGrid::setRowColor(std::function<QColor(int)> rule)
{
    m_rowColor = std::move(rule);
    // The delegate is installed only once; later calls just replace the rule. The delegate is
    // parented to the grid.
    if (!dynamic_cast<RowColorDelegate*>(m_view->itemDelegate())) m_view->setItemDelegate(new RowColorDelegate(this));
    redraw();
}

QColor DataGrid::rowColor(int row) const { return m_rowColor ? m_rowColor(row) : QColor(); }

void DataGrid::redraw() { m_view->viewport()->update(); }

void DataGrid::setSumCaptions(const QStringList& captions)
{
    m_sumCaptions = captions;
    invalidateSums();
}

void DataGrid::setFooterVisible(bool on) { m_footer->setVisible(on); }

bool DataGrid::footerVisible() const { return !m_footer->isHidden(); }

void DataGrid::invalidateSums()
{
    m_sumsStale = true;
    m_footer->update();
    // The first screen of rows is painted before the totals, which read every row.
    QTimer::singleShot(0, this, [this] {
        if (m_sumsStale) computeSums();
    });
}

void DataGrid::computeSums()
{
    // The flag is cleared before anything can fail, so a failing sum is not retried on every
    // paint; it is retried only after the next invalidation.
    m_sumsStale = false;
    m_sums.clear();
    if (!m_model || !m_model->isOpen()) return;
    QList<int> columns;
    // Captions are mapped to model columns. Unknown captions and repeated columns are dropped.
    for (const QString& caption : m_sumCaptions) {
        const int c = m_model->columnOfCaption(caption);
        if (c >= 0 && !columns.contains(c)) columns << c;
    }
    try {
        m_sums = m_model->sums(columns);
    } catch (const std::exception&) {
        // A footer that cannot be summed stays empty; the rows are still shown.
        m_sums.clear();
    }
    m_footer->update();
}

const QHash<int, Currency>& DataGrid::sums()
{
    if (m_sumsStale) computeSums();
    return m_sums;
}

QString DataGrid::footerText(int column)
{
    if (!m_model) return {};
    const QHeaderView* header = m_view->horizontalHeader();
    // Only the first visible section is examined, the same rule the footer uses: if it is this
    // column, the label is returned; otherwise the loop ends.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical)) continue;
        if (logical == column) return QStringLiteral("合计");
        break;
    }
    const auto& s = sums();
    auto it = s.constFind(column);
    // An empty string is returned when the column has no total or lies outside the model's
    // columns.
    if (it == s.constEnd() || column >= m_model->columns().size()) return {};
    const grid::ColumnKind kind = m_model->columns()[column].kind;
    const QString fmt = m_model->formats().of(kind);
    // The format comes from the column's kind, and a kind with no format falls back to the money
    // format.
    return it.value().format(fmt.isEmpty() ? m_model->formats().money : fmt);
}

void DataGrid::syncScrollBar()
{
    const QScrollBar* inner = m_view->horizontalScrollBar();
    m_hbar->setRange(inner->minimum(), inner->maximum());
    m_hbar->setPageStep(inner->pageStep());
    m_hbar->setSingleStep(inner->singleStep());
    m_hbar->setValue(inner->value());
    // The outer bar shows only when the columns are wider than the viewport.
    m_hbar->setVisible(inner->maximum() > inner->minimum());
}

grid::GridLayout DataGrid::layout() const
{
    grid::GridLayout l;
    if (!m_model) return l;
    const QHeaderView* header = m_view->horizontalHeader();
    // Columns are listed in visual order, so applyLayout can restore their order as well as their
    // widths.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical < 0 || logical >= m_model->columns().size()) continue;
        grid::ColumnLayout c;
        c.field = m_model->columns()[logical].field;
        c.visible = !header->isSectionHidden(logical);
        // A hidden section reports width 0; keep the width it had when it was shown.
        c.width = c.visible ? header->sectionSize(logical) : m_hiddenWidths.value(logical, 100);
        l.columns << c;
    }
    // The row height is saved alongside the columns.
    l.rowHeight = m_view->verticalHeader()->defaultSectionSize();
    return l;
}

void DataGrid::applyLayout(const grid::GridLayout& l)
{
    if (!m_model) return;
    QHeaderView* header = m_view->horizontalHeader();
    int target = 0;
    // Each field the model knows is moved to the next visual slot, and unknown fields take no
    // slot. Columns missing from the layout end up after the listed ones. For example, a layout
    // [B, A] over model columns [A, B, C] moves B to slot 0 and A to slot 1, leaving C at slot 2.
    for (const grid::ColumnLayout& c : l.columns) {
        const int logical = m_model->columnOf(c.field);
        if (logical < 0) continue;
        const int from = header->visualIndex(logical);
        if (from != target) header->moveSection(from, target);
        ++target;
        // The column is unhidden before resizing, because a hidden section reports size 0.
        // setColumnVisible may then hide it again, and it stores the restored width in
        // m_hiddenWidths.
        header->setSectionHidden(logical, false);
        header->resizeSection(logical, c.width > 0 ? c.width : 100);
        setColumnVisible(logical, c.visible);
    }
    if (l.rowHeight > 0) m_view->verticalHeader()->setDefaultSectionSize(l.rowHeight);
    m_footer->update();
}

void DataGrid::setAllColumnWidths(int width)
{
    QHeaderView* header = m_view->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) header->resizeSection(i, width);
}

void DataGrid::fitColumnsToContent(int minWidth, int maxWidth)
{
    if (!m_model) return;
    QHeaderView* header = m_view->horizontalHeader();
    const QFontMetrics body = m_view->fontMetrics();
    const QFontMetrics title = header->fontMetrics();
    const int rows = qMin(m_model->rowCount(), 200); // the first screens; later pages cost a query
    // With an average character width of 7 px, the padding is 22 px, and a header title gets 12 px
    // more than a cell. Rows stop being measured once the width reaches maxWidth.
    const int padding = 2 * body.averageCharWidth() + 8;
    for (int c = 0; c < header->count(); ++c) {
        int w = title.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + padding + 12;
        for (int r = 0; r < rows && w < maxWidth; ++r)
            w = qMax(w, body.horizontalAdvance(m_model->index(r, c).data().toString()) + padding);
        header->resizeSection(c, qBound(minWidth, w, maxWidth));
    }
}

bool DataGrid::isColumnVisible(int column) const { return !m_view->horizontalHeader()->isSectionHidden(column); }

void DataGrid::setColumnVisible(int column, bool visible)
{
    QHeaderView* header = m_view->horizontalHeader();
    // A width is saved only when a shown column is hidden, so hiding the same column twice keeps
    // its real width rather than 0.
    if (!visible && !header->isSectionHidden(column)) m_hiddenWidths.insert(column, header->sectionSize(column));
    header->setSectionHidden(column, !visible);
    m_footer->update();
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // Out-of-range rows, and calls with no model, are ignored.
    if (!m_model || row < 0 || row >= m_model->rowCount()) return;
    int column = 0;
    while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column)) ++column;
    const QModelIndex i = m_model->index(row, column);
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
}

bool DataGrid::isEmpty() const { return !m_model || m_model->rowCount() == 0; }

void DataGrid::first() { setCurrentRow(0); }

// With no current row, or on row 0, this stays on row 0, since qMax(0, -2) is 0.
void DataGrid::prior() { setCurrentRow(qMax(0, currentRow() - 1)); }

void DataGrid::next()
{
    if (!m_model) return;
    const int r = currentRow() + 1;
    // On the last loaded row, the next page is fetched first. If nothing more comes, the current
    // row stays on the last row. With no current row, r is 0 and the first row is chosen.
    if (r >= m_model->rowCount() && m_model->canFetchMore()) m_model->fetchMore();
    setCurrentRow(qMin(r, m_model->rowCount() - 1));
}

void DataGrid::last()
{
    if (!m_model) return;
    // fetchAll reads every remaining page before the last row is selected.
    m_model->fetchAll();
    setCurrentRow(m_model->rowCount() - 1);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel()) return rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedRows()) rows << i.row();
    // The rows are returned in ascending order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace kv::ui
