/*
 * Shows a one-column list of names for the table type given to load, lets the user add, rename and
 * delete entries through the masterdata list rules, and hands the chosen name back. The grid reads
 * its rows through a SqlTableModel opened with listValuesSql for that type. Every change reruns
 * the query and moves the cursor back to the changed name. A choice is stored in m_className and
 * the dialog accepted, so ShowME or choose must run load first, which sets m_tableType and clears
 * any earlier choice.
 */
#include "masterdata/TfrmGroup.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "masterdata/DialogParts.h"
#include "masterdata/ValueLists.h"
#include "widgets/DataGrid.h"
#include "widgets/Icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmGroup::TfrmGroup(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    setObjectName(QStringLiteral("frmGroup"));
    // The model is given only the Name column, so currentValue and reloadAt both read Name as a
    // row's value.
    m_model = new grid::SqlTableModel(dm.con(), this);
    m_model->setColumns({grid::textColumn(QStringLiteral("Name"), QStringLiteral("名称"))});
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(false);
    m_grid->setFontSize(dm.settings.fontSize());
    // Enter on the list chooses, so a value is picked without the mouse.
    onEnterKey(m_grid->view(), [this] { chooseCurrent(); });

    m_add = pictureButton(this, QStringLiteral("btnAdd"), QStringLiteral("新增(&A)"), Glyph::Add, palette::green);
    m_mod = pictureButton(this, QStringLiteral("btnMod"), QStringLiteral("修改(&M)"), Glyph::Edit, palette::blue);
    m_del = pictureButton(this, QStringLiteral("btnDel"), QStringLiteral("删除(&D)"), Glyph::Delete, palette::red);
    m_select = pictureButton(this, QStringLiteral("btnSelect"), QStringLiteral("选入(&S)"), Glyph::Save, palette::teal);
    m_close = pictureButton(this, QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), Glyph::Exit, palette::slate);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_mod, m_del, m_select}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* box = new QHBoxLayout(this);
    box->addWidget(m_grid, 1);
    box->addLayout(buttons);
    resize(350, 380);

    connect(m_add, &QPushButton::clicked, this, [this] { guarded([this] { addValue(); }); });
    connect(m_mod, &QPushButton::clicked, this, [this] { guarded([this] { renameValue(); }); });
    connect(m_del, &QPushButton::clicked, this, [this] { guarded([this] { deleteValue(); }); });
    connect(m_select, &QPushButton::clicked, this, &TfrmGroup::chooseCurrent);
    connect(m_grid, &DataGrid::rowDoubleClicked, this, &TfrmGroup::chooseCurrent);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmGroup::load(int tableType)
{
    const masterdata::ValueListKind& k = masterdata::valueListKind(tableType);
    m_tableType = tableType;
    // Clearing the choice here keeps a dialog shown a second time from returning the value chosen
    // the time before.
    m_className.clear();
    setWindowTitle(k.caption);
    m_model->open({masterdata::listValuesSql(tableType), {}, QStringLiteral("Name")});
    m_grid->view()->horizontalHeader()->resizeSection(0, 225);
}

void TfrmGroup::ShowME(int tableType)
{
    load(tableType);
    m_grid->view()->setFocus();
    showModal();
}

QString TfrmGroup::choose(Tdm& dm, QWidget* parent, int tableType)
{
    TfrmGroup dlg(dm, parent);
    dlg.ShowME(tableType);
    // When the dialog is closed without 选入, Enter or a double-click, m_className is still the
    // empty string that load left, so the caller gets an empty result.
    return dlg.m_className;
}

QString TfrmGroup::currentValue() const
{
    const int row = m_grid->currentRow();
    // With no current row, as in an empty list, this is empty, which rename, delete and choose all
    // take as nothing to act on.
    return row >= 0 ? m_model->record(row).rawText(QStringLiteral("Name")) : QString();
}

void TfrmGroup::reloadAt(const QString& value)
{
    m_model->refresh();
    // A linear scan for an exact Name match; when none matches, the current row stays wherever
    // refresh left it.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->record(r).rawText(QStringLiteral("Name")) == value) {
            m_grid->setCurrentRow(r);
            break;
        }
    }
    m_grid->view()->setFocus();
}

namespace {

// The list dialog has always told its refusals as errors ("已存在该名称，请重新输入。").
bool listChanged(const RuleResult& r)
{
    // Refusals without a message stay silent, and only an ok result lets the caller reload the
    // list.
    if (r.refused() && !r.message.isEmpty()) ShowError(r.message);
    return r.isOk();
}

} // namespace

void TfrmGroup::addValue()
{
    const std::optional<QString> value =
        prompter().inputText(QStringLiteral("新增记录"), masterdata::valueListKind(m_tableType).addPrompt, QString());
    // The list is reloaded only when the rule accepted the value, and the cursor is sought with
    // the trimmed text, so "  red " is looked for as "red".
    if (value && listChanged(masterdata::addListValue(dm().con(), m_tableType, *value))) reloadAt(value->trimmed());
}

void TfrmGroup::renameValue()
{
    const QString current = currentValue();
    if (current.isEmpty()) return;
    const std::optional<QString> value =
        prompter().inputText(QStringLiteral("修改记录"), masterdata::valueListKind(m_tableType).changePrompt, current);
    // The current name is offered as the starting text; a cancelled prompt gives no value and
    // nothing is changed.
    if (value && listChanged(masterdata::renameListValue(dm().con(), m_tableType, current, *value))) reloadAt(value->trimmed());
}

void TfrmGroup::deleteValue()
{
    const QString current = currentValue();
    if (current.isEmpty()) return;
    // current is captured by reference and outlives the lambda, since askAndRetry returns before
    // deleteValue does.
    const RuleResult r = askAndRetry([&](const Answers& answers) { return masterdata::deleteListValue(dm().con(), m_tableType, current, answers); });
    // After a delete there is no name to return to, so the model is only refreshed.
    if (listChanged(r)) m_model->refresh();
}

void TfrmGroup::chooseCurrent()
{
    // A name of only spaces trims to empty and is not chosen.
    const QString current = currentValue().trimmed();
    if (current.isEmpty()) return;
    m_className = current;
    accept();
}

} // namespace kv::ui
