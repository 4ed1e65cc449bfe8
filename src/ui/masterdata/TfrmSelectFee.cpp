/*
 * Lets the user pick a fee item by name from a one-column list and returns that name. Unlike the
 * other pickers it builds its own SqlTableModel and DataGrid on TfrmBase. formShow sets the add
 * button from the mmFeeClass right and loads the list; load opens the query on first use and
 * refreshes it afterwards. chooseCurrent stores the current FeeName in m_feeName and accepts,
 * which select turns into an optional.
 */
#include "masterdata/TfrmSelectFee.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/FeeItemWindows.h"
#include "masterdata/Selection.h"
#include "widgets/DataGrid.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmSelectFee::TfrmSelectFee(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    setObjectName(QStringLiteral("frmSelectFee"));
    setWindowTitle(QStringLiteral("费用项目选择"));
    m_model = new grid::SqlTableModel(dm.con(), this);
    m_model->setColumns({grid::textColumn(QStringLiteral("FeeName"), QStringLiteral("费用项目名称"))});
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(false);
    m_grid->setFontSize(dm.settings.fontSize());
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    // Enter on the list and a double-click both choose, the same as the 选择 button.
    onEnterKey(m_grid->view(), [this] { chooseCurrent(); });

    m_btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("选择(&S)"), Glyph::Save, palette::green);
    m_btnClose = pictureButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), Glyph::Exit, palette::slate);
    m_btnAdd = pictureButton(this, QStringLiteral("btnAddFee"), QStringLiteral("增加费用"), Glyph::Add, palette::teal);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnAdd);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnClose);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_grid, 1);
    box->addLayout(buttons);
    resize(360, 420);

    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSelectFee::chooseCurrent);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &TfrmSelectFee::chooseCurrent);
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnAdd, &QPushButton::clicked, this, [this] {
        guarded([this] {
            TfrmEditFeeClass dlg(this->dm(), this);
            // AddRecord returns before load runs, so the list is reread after the edit window
            // closes, whether or not an item was added.
            dlg.AddRecord();
            load();
        });
    });
}

std::optional<QString> TfrmSelectFee::select(Tdm& dm, QWidget* parent)
{
    TfrmSelectFee dlg(dm, parent);
    dlg.showModal();
    // An empty m_feeName means the dialog closed without a choice, since chooseCurrent never
    // stores an empty name.
    if (dlg.m_feeName.isEmpty()) return std::nullopt;
    return dlg.m_feeName;
}

void TfrmSelectFee::formShow()
{
    m_btnAdd->setEnabled(menuItemAllowed(dm(), this, QStringLiteral("mmFeeClass")));
    load();
    m_grid->view()->setFocus();
}

void TfrmSelectFee::load()
{
    try {
        // The first call opens the ID-keyed fee query; later calls, such as the one after an add,
        // refresh the already open model.
        if (m_model->isOpen()) m_model->refresh();
        else m_model->open({masterdata::feeSelectionSql(), {}, QStringLiteral("ID")});
    } catch (const std::exception& e) {
        // A failed load is reported here rather than thrown, so formShow and the add handler carry
        // on afterwards.
        ShowError(QStringLiteral("获取费用项目失败。") + errorText(e));
    }
}

void TfrmSelectFee::chooseCurrent()
{
    const int row = m_grid->currentRow();
    // A closed model, an empty list or no current row all point the user to the base data instead
    // of choosing.
    if (!m_model->isOpen() || m_model->rowCount() == 0 || row < 0) {
        ShowWarning(QStringLiteral("当前没有费用项目，请在基础资料中新增。"));
        return;
    }
    const QString name = m_model->record(row).text(QStringLiteral("FeeName"));
    // A row whose FeeName is empty is refused with a warning instead of being returned.
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("费用项目名称非法。"));
        return;
    }
    m_feeName = name;
    accept();
}

} // namespace kv::ui
