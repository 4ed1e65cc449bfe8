#pragma once
#include <QSize>
#include <QString>

class QTableWidget;
class QWidget;

namespace kv::ui {

// The file that remembers a bill window's size and its grid's column widths:
// GridDB/<window name>.ini in the application directory, section FormXY (keys "x", "Y")
// and section FormGrid (one key per trimmed column title, from column 1 on).
class BillLayoutStore {
public:
    BillLayoutStore(QString appDir, QString windowName);

    QString path() const;
    bool exists() const;
    // The window's size and the widths of the columns the file names.
    void load(QWidget* window, QTableWidget* grid) const;
    // A layout that cannot be written is simply not remembered.
    void save(const QWidget* window, const QTableWidget* grid) const;

private:
    QString m_appDir;
    QString m_windowName;
};

// The size a bill window opens at before the person chose one: every column and at least
// twelve lines, within the screen.
QSize firstBillWindowSize(QWidget* window, const QTableWidget* grid);
// Places a window over the one that owns it (the active window, or the screen, without one),
// kept on the screen.
void centreOverOwner(QWidget* window);

} // namespace kv::ui
