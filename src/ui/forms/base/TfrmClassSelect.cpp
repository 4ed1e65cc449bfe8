/*
 * Lets the user pick one class from a class table's tree in a modal dialog and hands the choice
 * back as text in the form key)name. load and ShowMe set the table and clear any earlier choice.
 * choose reads the tree's selection, refuses no selection and the root, stores m_class and
 * accepts. The add-same, add-child and modify buttons run the tree's own command on the same table
 * and reload the tree only when the command reports a change, so classes can be added or renamed
 * without leaving the dialog.
 */
#include "forms/base/TfrmClassSelect.h"

#include "common/Prompter.h"
#include "session/Tdm.h"
#include "widgets/ClassTreeWidget.h"
#include "widgets/Icons.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::ui {

TfrmClassSelect::TfrmClassSelect(Tdm& dm, QWidget* parent) : TfrmBase(parent, &dm)
{
    setObjectName(QStringLiteral("frmClassSelect"));
    setWindowTitle(QStringLiteral("类别选择"));
    m_tree = new ClassTreeWidget(this);
    // The dialog watches the tree's keys so that Enter in the tree chooses; eventFilter sees the
    // key before the tree does.
    m_tree->installEventFilter(this);
    auto button = [this](const char* name, const QString& text, Glyph g, const QColor& c) {
        return pictureButton(this, QString::fromLatin1(name), text, g, c);
    };
    m_ok = button("btnOk", QStringLiteral("选入当前分类"), Glyph::Add, palette::green);
    m_close = button("btnClose", QStringLiteral("关闭(&C)"), Glyph::Exit, palette::slate);
    m_addSame = button("btnAddSame", QStringLiteral("新增同级分类"), Glyph::SameLevel, palette::teal);
    m_addChild = button("btnAddChild", QStringLiteral("新增下级分类"), Glyph::SubLevel, palette::teal);
    m_mod = button("btnMod", QStringLiteral("修改当前分类"), Glyph::Edit, palette::blue);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_addSame, 0, 0);
    buttons->addWidget(m_addChild, 0, 1);
    buttons->addWidget(m_mod, 0, 2);
    buttons->addWidget(m_ok, 1, 0, 1, 2);
    buttons->addWidget(m_close, 1, 2);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_tree, 1);
    box->addLayout(buttons);
    resize(380, 460);

    connect(m_ok, &QPushButton::clicked, this, &TfrmClassSelect::choose);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TfrmClassSelect::choose);
    // Closing clears m_class, so GetClass returns empty after a close whatever was selected in the
    // tree.
    connect(m_close, &QPushButton::clicked, this, [this] {
        m_class.clear();
        close();
    });
    // Makes one slot per command, capturing the command by value; the tree is read again only when
    // runCommand returns true, so a refused or cancelled command costs no reload.
    auto classCommand = [this](ClassCommand command) {
        return [this, command] {
            if (m_tree->runCommand(command, this->dm().con(), m_tableName)) m_tree->load(this->dm().con(), m_tableName);
        };
    };
    connect(m_addSame, &QPushButton::clicked, this, classCommand(ClassCommand::AddSameLevel));
    connect(m_addChild, &QPushButton::clicked, this, classCommand(ClassCommand::AddSub));
    connect(m_mod, &QPushButton::clicked, this, classCommand(ClassCommand::Modify));
}

void TfrmClassSelect::load(const QString& tableName)
{
    m_tableName = tableName;
    // Clearing here means a dialog shown again never returns the choice of an earlier showing.
    m_class.clear();
    m_tree->load(dm().con(), tableName);
}

void TfrmClassSelect::ShowMe(const QString& tableName)
{
    load(tableName);
    showModal();
}

void TfrmClassSelect::choose()
{
    const ClassSelection s = m_tree->selection();
    if (s.kind == ClassSelection::Kind::None) {
        ShowMessageBox(QStringLiteral("请选择。"));
        return;
    }
    if (s.kind == ClassSelection::Kind::Root) {
        ShowMessageBox(QStringLiteral("顶级分类不能选择。"));
        return;
    }
    // For example, key 12 and text Tea give "12)Tea".
    m_class = QString::number(s.key) + QLatin1Char(')') + s.text;
    accept();
}

bool TfrmClassSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            // Returning true consumes Enter so the tree does not also act on it.
            return true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

} // namespace kv::ui
