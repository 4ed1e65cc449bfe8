/*
 * Lists the tables that initialisation can empty, one row each, with a check box and the table
 * name in column 0, the description in column 1 and a status in column 2. start() collects the
 * ticked names and calls initialiseAccountSet twice: first to get a confirmation question, then
 * with the answer to do the work. It then marks each ticked row cleared or failed and shows the
 * backup path from the outcome.
 */
#include "admin/TfrmInitSys.h"

#include "admin/DialogParts.h"
#include "maintenance/Initialisation.h"
#include "admin/WaitCursor.h"
#include "common/Prompter.h"
#include "session/Tdm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kv::ui {

TfrmInitSys::TfrmInitSys(Tdm& tdm, QWidget* parent) : TfrmBase(parent, &tdm)
{
    setObjectName(QStringLiteral("TfrmInitSys"));
    setWindowTitle(QStringLiteral("系统初始化\\清除所有系统数据"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvTable"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QString(), QStringLiteral("表名描述"), QStringLiteral("状态")});
    m_list->setColumnWidth(0, 20 + 20);
    m_list->setColumnWidth(1, 200);
    m_list->setColumnWidth(2, 100);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const admin::InitRow& r : admin::initialisationRows()) {
        auto* item = new QTreeWidgetItem(m_list, {r.table, r.description, QString()});
        item->setCheckState(0, Qt::Unchecked);
        // The tooltip shows the full table name, which the 40-pixel column mostly hides.
        item->setToolTip(0, r.table);
    }
    m_rbAll = new QRadioButton(QStringLiteral("全选"), this);
    m_rbAll->setObjectName(QStringLiteral("rbAll"));
    m_rbNone = new QRadioButton(QStringLiteral("全不选"), this);
    m_rbNone->setObjectName(QStringLiteral("rbNone"));
    m_btnStart = newButton(this, "btnStart", QStringLiteral("开始清除(&Y)"));
    m_btnClose = newButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    m_lblBackup = new QLabel(this);
    m_lblBackup->setObjectName(QStringLiteral("lblBackup"));
    m_lblBackup->setWordWrap(true);

    auto* choice = new QHBoxLayout;
    choice->addWidget(m_rbAll);
    choice->addWidget(m_rbNone);
    choice->addStretch();
    auto* fields = new QVBoxLayout;
    fields->addWidget(m_list, 1);
    fields->addLayout(choice);
    fields->addWidget(m_lblBackup);
    layOutDialog(this, fields, {m_btnStart, m_btnClose});
    resize(400, 700);

    connect(m_rbAll, &QRadioButton::clicked, this, [this] { tickAll(true); });
    connect(m_rbNone, &QRadioButton::clicked, this, [this] { tickAll(false); });
    // start() runs through TfrmBase's guarded wrapper.
    connect(m_btnStart, &QPushButton::clicked, this, [this] { guarded([this] { start(); }); });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// row must be in range: topLevelItem returns null for any other index.
QString TfrmInitSys::status(int row) const { return m_list->topLevelItem(row)->text(2); }

void TfrmInitSys::setTicked(int row, bool on) { m_list->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }

void TfrmInitSys::tickAll(bool on)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) setTicked(i, on);
}

void TfrmInitSys::start()
{
    QStringList tables;
    QList<int> ticked;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        // Statuses from an earlier run are cleared before the new one.
        m_list->topLevelItem(i)->setText(2, QString());
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked) {
            // The name in column 0, not the description, is what initialiseAccountSet receives.
            tables << m_list->topLevelItem(i)->text(0);
            ticked << i;
        }
    }
    Answers answers;
    RuleResult r = admin::initialiseAccountSet(dm(), tables, answers);
    // If the first call asks nothing, its result is dropped and the second call runs directly.
    if (r.asks()) {
        if (!AskYesNo(r.message)) return;
        answers.insert(r.key);
    }
    admin::InitOutcome outcome;
    QString failure;
    {
        WaitCursor wait;
        try {
            r = admin::initialiseAccountSet(dm(), tables, answers, &outcome);
            if (r) failure = r.message;
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    // With nothing ticked, no row gets a status and only the returned text is shown.
    if (tables.isEmpty()) return ShowWarning(failure);
    // All the ticked rows were emptied together, or none was.
    for (int i : ticked) m_list->topLevelItem(i)->setText(2, failure.isEmpty() ? QStringLiteral("已清除") : QStringLiteral("已失败"));
    if (!failure.isEmpty()) return ShowWarning(failure);
    // The backup path appears only after success, and only when the outcome names one.
    if (!outcome.backup.isEmpty()) m_lblBackup->setText(QStringLiteral("清除前的账套已备份为：") + outcome.backup);
}

} // namespace kv::ui
