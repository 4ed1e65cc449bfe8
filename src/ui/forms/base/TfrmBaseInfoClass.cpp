/*
 * Builds the class maintenance window: six tool bar buttons, a class tree filling the client area,
 * and a context menu on the tree. The buttons and the menu items both call the same virtual
 * operations, so overriding an operation covers both routes. Deleting always goes through
 * confirmDelete first. Every operation runs through guarded, while close is wired directly.
 */
#include "forms/base/TfrmBaseInfoClass.h"

#include "common/Prompter.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/ToolBar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmBaseInfoClass::TfrmBaseInfoClass(Tdm& dm, QWidget* parent) : TfrmBaseManager(dm, parent)
{
    ToolBar* bar = toolBar();
    m_addSame = bar->addButton(QStringLiteral("btnAdd"), QStringLiteral("新建同级"), Glyph::SameLevel, palette::green, QStringLiteral("在选中分类的同一级新增分类"));
    m_addChild = bar->addButton(QStringLiteral("btnAddChild"), QStringLiteral("新建下级"), Glyph::SubLevel, palette::teal, QStringLiteral("在选中分类之下新增分类"));
    m_mod = bar->addButton(QStringLiteral("btnMod"), QStringLiteral("修改"), Glyph::Edit, palette::blue, QStringLiteral("修改选中分类的名称"));
    m_del = bar->addButton(QStringLiteral("btnDel"), QStringLiteral("删除"), Glyph::Delete, palette::red, QStringLiteral("删除选中的分类"));
    m_refresh = bar->addButton(QStringLiteral("btnRefresh"), QStringLiteral("刷新"), Glyph::Refresh, palette::teal, QStringLiteral("重新读取分类"));
    m_close = bar->addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), Glyph::Exit, palette::orange, QStringLiteral("关闭当前窗口"));
    bar->addStretch();

    m_tree = new ClassTreeWidget(client());
    auto* box = new QVBoxLayout(client());
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(m_tree);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu item borrows its twin button's icon. It calls the operation itself, not the
    // button, so it does not follow the button's enabled state.
    auto item = [this](const char* name, const QString& caption, QToolButton* twin, const std::function<void()>& run) {
        auto* a = m_popup->addAction(twin->icon(), caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [run] { guarded(run); });
    };
    item("N1", QStringLiteral("新增同级分类"), m_addSame, [this] { AddSameClass(); });
    item("N2", QStringLiteral("新增下级分类"), m_addChild, [this] { AddChildClass(); });
    item("N3", QStringLiteral("修改当前分类"), m_mod, [this] { EditClass(); });
    item("N4", QStringLiteral("删除当前分类"), m_del, [this] { confirmDelete(); });
    m_popup->addSeparator();
    item("N5", QStringLiteral("刷新分类信息"), m_refresh, [this] { RefreshClass(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position comes in the tree viewport's coordinates, so it is mapped from the
    // viewport to global coordinates.
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popup->popup(m_tree->viewport()->mapToGlobal(pos)); });

    connect(m_addSame, &QToolButton::clicked, this, [this] { guarded([this] { AddSameClass(); }); });
    connect(m_addChild, &QToolButton::clicked, this, [this] { guarded([this] { AddChildClass(); }); });
    connect(m_mod, &QToolButton::clicked, this, [this] { guarded([this] { EditClass(); }); });
    connect(m_del, &QToolButton::clicked, this, [this] { guarded([this] { confirmDelete(); }); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { guarded([this] { RefreshClass(); }); });
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

void TfrmBaseInfoClass::confirmDelete()
{
    // DelClass runs only when the question is answered yes. A no leaves the tree untouched.
    if (AskYesNo(QStringLiteral("是否真的要删除该类别？"))) DelClass();
}

} // namespace kv::ui
