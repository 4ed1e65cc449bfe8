#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace kv::grid {

// The column layout of one window's grid as the user left it: the columns in display
// order with width and visibility, and the row height (0: the grid's default).
struct ColumnLayout {
    QString field;
    int width = 100;
    bool visible = true;
    bool operator==(const ColumnLayout&) const = default;
};

struct GridLayout {
    QList<ColumnLayout> columns;
    int rowHeight = 0;
    bool operator==(const GridLayout&) const = default;
};

// GridDB/<window name>.db under the application directory (which ends with "/").
// Window names are the program's own component names ("frmCKJH"); anything that could
// leave the directory yields an empty path.
QString gridLayoutPath(const QString& appDir, const QString& windowName);

// Reads the section "DBGridParams"; nullopt when the file is missing or holds no columns.
std::optional<GridLayout> loadGridLayout(const QString& path);
// Replaces the file atomically. Throws std::runtime_error when it cannot be written.
void saveGridLayout(const QString& path, const GridLayout& layout);

} // namespace kv::grid
