#pragma once
#include "bills/BillKind.h"
#include "shell/WindowRegistry.h"
#include "trade/BillServicesOfDm.h"

#include <QString>

namespace kv::ui {

// A window class's own name, without its namespace: "TfrmCKJHBill".
template <class Window>
QString classNameOf()
{
    return QString::fromLatin1(Window::staticMetaObject.className()).section(QStringLiteral("::"), -1);
}

// The bill or record kind a list or entry window class stands for, as the kind registry
// names it: the windows hold no kind of their own.
template <class Window>
const bills::BillKind& windowKind()
{
    return bills::kindOfClass(classNameOf<Window>());
}

// Registers a kind's list window under the kind's menu item and class name.
template <class List>
void addKindList(WindowRegistry& registry)
{
    const bills::BillKind& kind = windowKind<List>();
    registry.addTab(kind.menuItem, kind.listClass, [](const WindowContext& c) { return new List(c.dm, billServicesOf(c.dm)); });
}

} // namespace kv::ui
