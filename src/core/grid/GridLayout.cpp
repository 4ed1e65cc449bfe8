/*
 * Stores one window's grid column layout in an INI file under GridDB. gridLayoutPath builds the
 * file path from the window name, loadGridLayout parses the DBGridParams section, and
 * saveGridLayout rewrites only that section. An empty path makes both load and save do nothing.
 */
#include "grid/GridLayout.h"

#include "app/IniFile.h"

namespace kv::grid {

namespace {
const QString kSection = QStringLiteral("DBGridParams");
}

QString gridLayoutPath(const QString& appDir, const QString& windowName)
{
    const QString name = windowName.trimmed();
    // Rejects names that are empty, contain a separator or start with a dot, such as ".." or
    // ".hidden".
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return {};
    QString dir = appDir;
    // The slash is added when appDir lacks it, so both forms of appDir give the same path.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir + QStringLiteral("GridDB/") + name + QStringLiteral(".db");
}

// Layout of the section: ColumnCount=n, then Column1..Columnn = field,width,visible in
// display order, and RowHeight.
std::optional<GridLayout> loadGridLayout(const QString& path)
{
    if (path.isEmpty()) return std::nullopt;
    const app::IniFile ini = app::IniFile::load(path);
    if (!ini.hasSection(kSection)) return std::nullopt;
    GridLayout layout;
    // A missing or non-numeric ColumnCount reads as 0, which yields no columns and so nullopt.
    const int count = ini.value(kSection, QStringLiteral("ColumnCount")).value_or(QString()).toInt();
    for (int i = 1; i <= count; ++i) {
        const QStringList parts = ini.value(kSection, QStringLiteral("Column%1").arg(i)).value_or(QString()).split(QLatin1Char(','));
        // Entries with fewer than three fields or an empty field name are skipped, leaving gaps in
        // the numbering harmless.
        if (parts.size() < 3 || parts[0].trimmed().isEmpty()) continue;
        bool ok = false;
        ColumnLayout c;
        c.field = parts[0].trimmed();
        c.width = parts[1].trimmed().toInt(&ok);
        // A width that is non-numeric or not positive falls back to 100.
        if (!ok || c.width <= 0) c.width = 100;
        // Only a literal "0" hides a column; any other text keeps it visible.
        c.visible = parts[2].trimmed() != QLatin1String("0");
        layout.columns << c;
    }
    layout.rowHeight = qMax(0, ini.value(kSection, QStringLiteral("RowHeight")).value_or(QString()).toInt());
    // A row height alone is not a layout: with no columns the result is nullopt.
    if (layout.columns.isEmpty()) return std::nullopt;
    return layout;
}

void saveGridLayout(const QString& path, const GridLayout& layout)
{
    if (path.isEmpty()) return;
    app::IniFile ini = app::IniFile::load(path);
    // Removing the section first drops ColumnN entries beyond the new count, while other sections
    // of the file are kept.
    ini.removeSection(kSection);
    ini.setValue(kSection, QStringLiteral("ColumnCount"), QString::number(layout.columns.size()));
    for (int i = 0; i < layout.columns.size(); ++i) {
        const ColumnLayout& c = layout.columns[i];
        ini.setValue(kSection, QStringLiteral("Column%1").arg(i + 1),
                     QStringLiteral("%1,%2,%3").arg(c.field).arg(c.width).arg(c.visible ? 1 : 0));
    }
    ini.setValue(kSection, QStringLiteral("RowHeight"), QString::number(layout.rowHeight));
    ini.save(path);
}

} // namespace kv::grid
