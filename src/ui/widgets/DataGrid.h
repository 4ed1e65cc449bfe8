#pragma once
#include "common/Currency.h"
#include "grid/GridLayout.h"
#include "grid/SqlTableModel.h"

#include <QHash>
#include <QTableView>
#include <QWidget>
#include <functional>

class QScrollBar;

namespace kv::ui {

class GridFooter;

// The table inside a DataGrid: paints "暂无数据显示" over an empty list.
class GridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    static const QString& emptyText();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The data grid of every list, query and selection window: read-only, whole rows
// selected, banded rows, a footer line with "合计" and column totals, sorting by a click
// on a column title (again: the other direction), and a column layout that can be saved
// and restored. The rows come from a SqlTableModel, read as they are scrolled to.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // The model is not owned; it must outlive the grid or be removed first.
    void setModel(grid::SqlTableModel* model);
    grid::SqlTableModel* model() const { return m_model; }
    GridView* view() const { return m_view; }

    // Several rows can be selected at once (bill lists); one by default.
    void setMultiSelect(bool on);
    void setFontSize(int points);

    // ---- footer (DBGridEhSum) ----
    // The columns whose titles are among the captions show the total of all rows of the
    // list; the first column shows "合计". Unknown captions are ignored.
    void setSumCaptions(const QStringList& captions);
    void setFooterVisible(bool on);
    bool footerVisible() const;
    // Text of a column's footer cell; the totals are computed first if they are stale.
    QString footerText(int column);
    // Totals by column, computed by one aggregate query when stale.
    const QHash<int, Currency>& sums();
    // Marks the totals stale; they are computed again once the screen is painted.
    void invalidateSums();

    // ---- layout ----
    grid::GridLayout layout() const;
    void applyLayout(const grid::GridLayout& layout);
    void setAllColumnWidths(int width);
    // Each column as wide as its title and the texts of the first rows need (at least
    // minWidth, at most maxWidth): a grid opened without a saved layout cuts nothing.
    void fitColumnsToContent(int minWidth, int maxWidth);
    bool isColumnVisible(int column) const;
    void setColumnVisible(int column, bool visible);

    // ---- row colours ----
    // The colour a row's text is drawn in, asked while painting; an invalid colour or no
    // rule draws it as usual. redraw() paints the rows again after the rule changed.
    void setRowColor(std::function<QColor(int row)> rule);
    QColor rowColor(int row) const;
    void redraw();

    // ---- rows ----
    int currentRow() const;
    void setCurrentRow(int row);
    bool isEmpty() const;
    void first();
    void prior();
    void next();
    void last();
    QList<int> selectedRows() const;

signals:
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);

private:
    void onHeaderClicked(int logical);
    void onModelReset();
    void onColumnsReset();
    void computeSums();
    void syncScrollBar();
    void reportQueryFailure(const QString& message);

    GridView* m_view;
    GridFooter* m_footer;
    QScrollBar* m_hbar;
    grid::SqlTableModel* m_model = nullptr;
    QStringList m_sumCaptions;
    std::function<QColor(int)> m_rowColor;
    QHash<int, Currency> m_sums;
    QHash<int, int> m_hiddenWidths; // column → width before it was hidden
    bool m_sumsStale = true;
    bool m_failureShown = false;
    QList<QMetaObject::Connection> m_modelConnections;
    friend class GridFooter;
};

} // namespace kv::ui
