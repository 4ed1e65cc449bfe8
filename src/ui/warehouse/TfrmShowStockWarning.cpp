/*
 * Lays out the "库存警报" dialog: a grid over a SQL model with the stock-warning columns, a tip line,
 * and buttons to export or close. The constructor only sets up the columns. The rows are read when
 * openData runs the stock-warning query.
 */
#include "warehouse/TfrmShowStockWarning.h"

#include "session/Tdm.h"
#include "grid/SqlTableModel.h"
#include "warehouse/StockView.h"
#include "widgets/DataGrid.h"
#include "widgets/ToolBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmShowStockWarning::TfrmShowStockWarning(Tdm& dm, QWidget* parent) : TfrmBaseManager(dm, parent)
{
    setObjectName(QStringLiteral("TfrmShowStockWarning"));
    setWindowTitle(QStringLiteral("库存警报"));
    resize(820, 460);
    // A dialog of its own: the list window's tool bar has nothing to offer here.
    toolBar()->hide();

    m_model = new grid::SqlTableModel(dm.con(), this);
    m_model->setColumns(warehouse::stockWarningColumns());
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(false);
    // The grid is registered with the base window so it takes part in the base's grid handling.
    registerGrid(m_grid);

    auto* tip = new QLabel(QStringLiteral("提示：在【系统管理】-【系统参数设置】中可以取消该窗口的显示 "), client());
    tip->setStyleSheet(QStringLiteral("color: #b03a2e;"));
    m_ok = new QPushButton(QStringLiteral("知道了"), client());
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_excel = new QPushButton(QStringLiteral("导出Excel"), client());
    m_excel->setObjectName(QStringLiteral("btnExcel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tip, 1);
    buttons->addWidget(m_excel);
    buttons->addWidget(m_ok);
    auto* box = new QVBoxLayout(client());
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(m_grid, 1);
    box->addLayout(buttons);

    // "知道了" just closes the dialog; nothing is saved.
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    // The export uses the name "StockWarning" for what it writes.
    connect(m_excel, &QPushButton::clicked, this, [this] { guarded([this] { ToExcel(m_grid, QStringLiteral("StockWarning")); }); });
}

void TfrmShowStockWarning::openData()
{
    // Each call reopens the model on the same query, so the rows are read afresh.
    m_model->open(warehouse::stockWarningQuery());
}

} // namespace kv::ui
