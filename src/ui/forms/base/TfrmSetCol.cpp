/*
 * Lets the user choose which columns of a DataGrid are visible. load lists the grid's columns in
 * their on-screen order, each with a tick when the column is visible. saveSettings, after a yes/no
 * question, applies each tick back to the grid by matching column titles. ShowMe builds the dialog
 * on the stack, loads it and shows it modally, so the dialog lives only while it is shown.
 */
#include "forms/base/TfrmSetCol.h"

#include "common/Prompter.h"
#include "widgets/DataGrid.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kv::ui {

TfrmSetCol::TfrmSetCol(QWidget* parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSetCol"));
    setWindowTitle(QStringLiteral("表格列设置"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvCols"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("是否显示"), QStringLiteral("列名")});
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->header()->resizeSection(0, 80);
    m_btnSave = pictureButton(this, QStringLiteral("btnSave"), QStringLiteral("保存设置(&S)"), Glyph::Save, palette::blue);
    m_btnCancel = pictureButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消设置(&C)"), Glyph::Exit, palette::slate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_list, 1);
    box->addLayout(buttons);
    resize(340, 420);
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmSetCol::saveSettings);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmSetCol::ShowMe(DataGrid* grid, QWidget* parent)
{
    TfrmSetCol dlg(parent);
    dlg.load(grid);
    dlg.showModal();
}

void TfrmSetCol::load(DataGrid* grid)
{
    m_grid = grid;
    m_list->clear();
    // With no grid or no model the list stays empty, and saveSettings then changes no column.
    if (!grid || !grid->model()) return;
    const QHeaderView* header = grid->view()->horizontalHeader();
    // Rows follow the header's visual order, so a moved column appears where it is shown; its
    // visibility and title are read through its logical index.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        auto* item = new QTreeWidgetItem(m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, grid->isColumnVisible(logical) ? Qt::Checked : Qt::Unchecked);
        item->setText(1, grid->model()->headerData(logical, Qt::Horizontal).toString());
    }
}

void TfrmSetCol::saveSettings()
{
    // Answering No leaves the dialog open with nothing changed.
    if (!AskYesNo(QStringLiteral("确定要设置当前的列参数吗？"))) return;
    if (m_grid && m_grid->model()) {
        // Matching is by trimmed title rather than by row position, because the list is in visual
        // order while the model is in logical order; when several rows share a title, the last
        // matching row sets the column.
        for (int c = 0; c < m_grid->model()->columnCount(); ++c) {
            const QString title = m_grid->model()->headerData(c, Qt::Horizontal).toString().trimmed();
            for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = m_list->topLevelItem(i);
                if (item->text(1).trimmed() == title) m_grid->setColumnVisible(c, item->checkState(0) == Qt::Checked);
            }
        }
    }
    ShowTip(QStringLiteral("设置成功。"));
    accept();
}

} // namespace kv::ui
