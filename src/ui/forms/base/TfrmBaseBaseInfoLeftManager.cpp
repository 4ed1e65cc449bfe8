/*
 * Builds a master list window with the class tree to the left of a search panel and the grid,
 * joined by a splitter. The field combo is refilled through FillSearchFields every time its list
 * opens, keeping the chosen column if it is still offered. search requires a chosen field.
 * SearchByField then turns column, key and exact flag into a grid filter for RefreshRecord, or
 * warns on a bad date.
 */
#include "forms/base/TfrmBaseBaseInfoLeftManager.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/DataGrid.h"
#include "widgets/Icons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace kv::ui {

namespace {

// The field list is filled afresh each time it opens.
class FieldCombo : public QComboBox {
public:
    std::function<void()> beforePopup;
    using QComboBox::QComboBox;
    // Refilling just before the list drops down means it always shows what FillSearchFields adds
    // now.
    void showPopup() override
    {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

} // namespace

TfrmBaseBaseInfoLeftManager::TfrmBaseBaseInfoLeftManager(Tdm& dm, QWidget* parent) : TfrmBaseBaseInfoManager(dm, parent)
{
    m_tree = new ClassTreeWidget(this);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The action is parented to the tree and shown through its actions context menu; this class
    // connects nothing to it.
    m_refreshClass = new QAction(glyphIcon(Glyph::Refresh, palette::teal), QStringLiteral("刷新类别"), m_tree);
    m_refreshClass->setObjectName(QStringLiteral("mnuRefreshClass"));
    m_tree->addAction(m_refreshClass);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlSearch"));
    panel->setStyleSheet(QStringLiteral("#pnlSearch { background: #f4f7fb; border-bottom: 1px solid #d5dde8; }"));
    auto* fieldCombo = new FieldCombo(panel);
    fieldCombo->beforePopup = [this] { refillFields(); };
    m_field = fieldCombo;
    m_field->setObjectName(QStringLiteral("cbbField"));
    m_field->setEditable(false);
    m_field->setMinimumWidth(130);
    m_key = new QLineEdit(panel);
    m_key->setObjectName(QStringLiteral("edtKey"));
    m_key->setMinimumWidth(180);
    // The key box keeps Enter, so its returnPressed runs the search instead of moving the focus
    // on.
    keepEnterKey(m_key);
    m_exact = new QCheckBox(QStringLiteral("精确查询"), panel);
    m_exact->setObjectName(QStringLiteral("chkExact"));
    m_btnSearch = pictureButton(panel, QStringLiteral("btnSearch"), QStringLiteral("查找(&S)"), Glyph::Search, palette::blue);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 5, 8, 5);
    row->addWidget(new QLabel(QStringLiteral("查询字段 "), panel));
    row->addWidget(m_field);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("查询内容"), panel));
    row->addWidget(m_key, 1);
    row->addWidget(m_exact);
    row->addWidget(m_btnSearch);
    row->addStretch(1);

    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->setSpacing(0);
    rightBox->addWidget(panel);
    rightBox->addWidget(grid(), 1);

    auto* split = new QSplitter(Qt::Horizontal, client());
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // The tree starts at 200 and the list side at 800; only the list side has a stretch factor, so
    // it takes extra width.
    split->setSizes({200, 800});
    client()->layout()->addWidget(split);

    connect(m_key, &QLineEdit::returnPressed, this, &TfrmBaseBaseInfoLeftManager::search);
    connect(m_btnSearch, &QPushButton::clicked, this, &TfrmBaseBaseInfoLeftManager::search);
}

void TfrmBaseBaseInfoLeftManager::addSearchField(const QString& column, const QString& caption)
{
    // m_fields keeps the captions for SearchByField; the combo item stores the column as its data.
    m_fields << TFieldObj{column, caption};
    m_field->addItem(caption, column);
}

void TfrmBaseBaseInfoLeftManager::refillFields()
{
    // With nothing chosen currentData is empty, and the combo stays with no selection after the
    // refill.
    const QString chosen = m_field->currentData().toString();
    m_field->clear();
    m_fields.clear();
    FillSearchFields();
    // findData gives -1 when the earlier column is no longer added, which also leaves no field
    // chosen.
    m_field->setCurrentIndex(chosen.isEmpty() ? -1 : m_field->findData(chosen));
}

void TfrmBaseBaseInfoLeftManager::search()
{
    // Without a field nothing is searched; the list is opened for the operator to pick one.
    if (m_field->currentIndex() < 0) {
        ShowTip(QStringLiteral("请选择查询字段。"));
        m_field->setFocus();
        m_field->showPopup();
        return;
    }
    // The key is trimmed before the search.
    guarded([this] { SearchByField(m_field->currentData().toString(), m_key->text().trimmed(), m_exact->isChecked()); });
}

void TfrmBaseBaseInfoLeftManager::SearchByField(const QString& fieldName, const QString& key, bool exact)
{
    QString caption;
    // The match ignores case; with duplicate columns the last caption wins, and an unknown column
    // leaves the caption empty.
    for (const TFieldObj& f : m_fields)
        if (f.column.compare(fieldName, Qt::CaseInsensitive) == 0) caption = f.caption;
    const grid::SearchCondition c = grid::searchCondition(fieldName, caption, key, exact, dm().con().dialect(), searchSource());
    // A bad date stops the search and leaves the grid's current filter in place.
    if (c.kind == grid::SearchCondition::Kind::BadDate) {
        ShowWarning(QStringLiteral("日期非法，请重新输入。格式如：2011-01-01"));
        return;
    }
    RefreshRecord(c.filter);
}

} // namespace kv::ui
