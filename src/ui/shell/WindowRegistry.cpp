/*
 * Maps each menu item, lower-cased, to its entry, so registration and lookup ignore letter case.
 * Registering an item again replaces its earlier entry.
 */
#include "shell/WindowRegistry.h"

namespace kv::ui {

void WindowRegistry::addTab(const QString& item, const QString& className, TabFactory create)
{
    m_entries.insert(item.toLower(), Entry{className, std::move(create), {}});
}

void WindowRegistry::addCommand(const QString& item, Command run)
{
    m_entries.insert(item.toLower(), Entry{{}, {}, std::move(run)});
}

const WindowRegistry::Entry* WindowRegistry::find(const QString& item) const
{
    auto it = m_entries.constFind(item.toLower());
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

} // namespace kv::ui
