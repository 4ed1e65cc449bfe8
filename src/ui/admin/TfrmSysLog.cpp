/*
 * System log viewer built on the query-list base. The base's two dates and an operator box form
 * the conditions for the log query. The base's print button is turned into one that empties the
 * log.
 */
#include "admin/TfrmSysLog.h"

#include "session/SysLog.h"
#include "admin/SysLogQuery.h"
#include "common/Prompter.h"
#include "session/Tdm.h"
#include "grid/GridLayout.h"
#include "widgets/DataGrid.h"
#include "widgets/RefillCombo.h"
#include "widgets/ToolBar.h"

#include <QDateEdit>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmSysLog::TfrmSysLog(Tdm& dm, QWidget* parent) : TfrmBaseQueryLeftManager(dm, {}, parent)
{
    setObjectName(QStringLiteral("TfrmSysLog"));
    setWindowTitle(QStringLiteral("系统日志跟踪"));
    setModuleName(QStringLiteral("mmLog"));
    setDescriptor(admin::sysLogQuery());
    hideButton(QStringLiteral("btnView"));
    button(QStringLiteral("btnRefresh"))->setText(QStringLiteral("    刷新    "));
    // The print button empties the log instead, with or without rows shown.
    QToolButton* clear = button(QStringLiteral("btnPrint"));
    clear->setText(QStringLiteral("清空"));
    // Removes the handlers connected to this button with this form as receiver, so pressing it no
    // longer prints as well as clears.
    disconnect(clear, &QToolButton::clicked, this, nullptr);
    connect(clear, &QToolButton::clicked, this, [this] { guarded([this] { clearLog(); }); });

    m_user = new RefillCombo(this, [this](QComboBox* c) {
        // The typed or picked operator survives each refill of the names.
        const QString current = c->currentText();
        c->clear();
        c->addItems(admin::operatorNames(this->dm().con()));
        c->setCurrentText(current);
    });
    m_user->setObjectName(QStringLiteral("cbbUser"));
    m_user->setEditable(true);
    m_user->setCurrentText(QString());
    conditionBox()->addWidget(new QLabel(QStringLiteral("操作员 "), this));
    conditionBox()->addWidget(m_user);
}

void TfrmSysLog::RefreshRecord()
{
    try {
        // An empty operator box is passed on as empty text to the condition builder.
        runQuery(admin::sysLogConditions(dDate1()->date(), dDate2()->date(), m_user->currentText()));
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("读取系统日志错误,请重试：") + errorText(e));
    }
}

void TfrmSysLog::formShow()
{
    TfrmBaseQueryLeftManager::formShow();
    // Whole times and notes until the owner saves a layout of their own.
    if (!grid::loadGridLayout(grid::gridLayoutPath(dm().appDir, objectName()))) {
        // Default widths for columns 1 to 3, used only when no saved layout loads.
        DBGrid()->view()->setColumnWidth(1, 150);
        DBGrid()->view()->setColumnWidth(2, 100);
        DBGrid()->view()->setColumnWidth(3, 420);
    }
}

void TfrmSysLog::clearLog()
{
    if (!AskYesNo(QStringLiteral("是否要清空所有日志记录。"))) return;
    // The current operator's name goes with the clear request.
    admin::clearSysLog(dm().con(), dm().currentOperator.name);
    // Re-queried so the grid shows the emptied log before the tip appears.
    RefreshRecord();
    ShowTip(QStringLiteral("日志已清空。"));
}

} // namespace kv::ui
