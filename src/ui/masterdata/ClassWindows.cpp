/*
 * Gives the three class-management windows one shared implementation. ClassTableWindow stores the
 * class table and the table whose records use its classes. Every add, edit and delete goes through
 * run, which passes both names to the tree's command and reloads the tree from the class table
 * only when the command reports a change. The three subclasses choose only the table pair, object
 * name, caption and icon. registerClassWindows maps their menu items to factories for the main
 * window.
 */
#include "masterdata/ClassWindows.h"

#include "masterdata/ClassTree.h"
#include "session/Tdm.h"
#include "shell/ItemIcons.h"
#include "shell/WindowRegistry.h"
#include "widgets/ClassTreeWidget.h"

namespace kv::ui {

ClassTableWindow::ClassTableWindow(Tdm& dm, const QString& classTable, const QString& referringTable, QWidget* parent)
    : TfrmBaseInfoClass(dm, parent), m_classTable(classTable), m_referringTable(referringTable)
{
}

void ClassTableWindow::run(ClassCommand command)
{
    // A false return leaves the tree as shown, so a refused or cancelled command costs no reload.
    if (tvClass()->runCommand(command, dm().con(), m_classTable, m_referringTable)) RefreshClass();
}

void ClassTableWindow::AddSameClass() { run(ClassCommand::AddSameLevel); }
void ClassTableWindow::AddChildClass() { run(ClassCommand::AddSub); }
void ClassTableWindow::EditClass() { run(ClassCommand::Modify); }
void ClassTableWindow::DelClass() { run(ClassCommand::Delete); }

// Reloading reads the class table alone; the referring table is needed only by the commands.
void ClassTableWindow::RefreshClass() { tvClass()->load(dm().con(), m_classTable); }

TfrmZlSpInfoClass::TfrmZlSpInfoClass(Tdm& dm, QWidget* parent)
    : ClassTableWindow(dm, QStringLiteral("ZlSpClass"), QStringLiteral("ZlSpInfo"), parent)
{
    setObjectName(QStringLiteral("frmZlSpInfoClass"));
    setWindowTitle(QStringLiteral("商品资料分类管理"));
    setWindowIcon(itemIcon(QStringLiteral("mmSpClass")));
}

TfrmZlCustomClass::TfrmZlCustomClass(Tdm& dm, QWidget* parent)
    : ClassTableWindow(dm, QStringLiteral("ZlCustomClass"), QStringLiteral("ZlCustom"), parent)
{
    setObjectName(QStringLiteral("frmZlCustomClass"));
    setWindowTitle(QStringLiteral("客户,供应商分类管理"));
    setWindowIcon(itemIcon(QStringLiteral("mmCustomClass")));
}

TfrmZlEmployeeClass::TfrmZlEmployeeClass(Tdm& dm, QWidget* parent)
    : ClassTableWindow(dm, QStringLiteral("ZlEmployeeClass"), QStringLiteral("ZlEmployee"), parent)
{
    setObjectName(QStringLiteral("frmZlEmployeeClass"));
    setWindowTitle(QStringLiteral("职员分类管理"));
    setWindowIcon(itemIcon(QStringLiteral("mmEmpClass")));
}

void registerClassWindows(WindowRegistry& r)
{
    // Each entry pairs a menu item with a class name and a factory that builds the window on the
    // context's Tdm with no parent.
    r.addTab(QStringLiteral("mmSpClass"), QStringLiteral("TfrmZlSpInfoClass"), [](const WindowContext& c) { return new TfrmZlSpInfoClass(c.dm); });
    r.addTab(QStringLiteral("mmCustomClass"), QStringLiteral("TfrmZlCustomClass"), [](const WindowContext& c) { return new TfrmZlCustomClass(c.dm); });
    r.addTab(QStringLiteral("mmEmpClass"), QStringLiteral("TfrmZlEmployeeClass"), [](const WindowContext& c) { return new TfrmZlEmployeeClass(c.dm); });
}

} // namespace kv::ui
