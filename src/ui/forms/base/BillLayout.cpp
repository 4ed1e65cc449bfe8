/*
 * Remembers a bill window's size and column widths in an ini file, and works out the first size
 * and position of such a window. load and save go through app::IniFile at path(). Columns are
 * keyed by their trimmed header titles from column 1 on, so column 0 is never stored and two
 * columns with one title share a key. firstBillWindowSize and centreOverOwner are independent
 * helpers for a window without a stored layout.
 */
#include "forms/base/BillLayout.h"

#include "app/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

namespace kv::ui {

namespace {
const QString kSize = QStringLiteral("FormXY");
const QString kColumns = QStringLiteral("FormGrid");
} // namespace

BillLayoutStore::BillLayoutStore(QString appDir, QString windowName)
    : m_appDir(std::move(appDir)), m_windowName(std::move(windowName))
{
}

// m_appDir is joined as given, so it must end with a separator.
QString BillLayoutStore::path() const { return m_appDir + QStringLiteral("GridDB/") + m_windowName + QStringLiteral(".ini"); }

bool BillLayoutStore::exists() const { return QFileInfo::exists(path()); }

void BillLayoutStore::load(QWidget* window, QTableWidget* grid) const
{
    const app::IniFile ini = app::IniFile::load(path());
    // Missing keys give 862 by 530.
    window->resize(ini.value(kSize, QStringLiteral("x")).value_or(QStringLiteral("862")).toInt(),
                   ini.value(kSize, QStringLiteral("Y")).value_or(QStringLiteral("530")).toInt());
    for (int c = 1; c < grid->columnCount(); ++c) {
        // Columns the file does not name keep their current width.
        const QString title = grid->horizontalHeaderItem(c)->text().trimmed();
        if (auto w = ini.value(kColumns, title)) grid->setColumnWidth(c, w->toInt());
    }
}

void BillLayoutStore::save(const QWidget* window, const QTableWidget* grid) const
{
    try {
        // The directory is made first, and the file is loaded before writing so other keys in it
        // survive.
        QDir().mkpath(m_appDir + QStringLiteral("GridDB"));
        app::IniFile ini = app::IniFile::load(path());
        ini.setValue(kSize, QStringLiteral("x"), QString::number(window->width()));
        ini.setValue(kSize, QStringLiteral("Y"), QString::number(window->height()));
        for (int c = 1; c < grid->columnCount(); ++c)
            ini.setValue(kColumns, grid->horizontalHeaderItem(c)->text().trimmed(), QString::number(grid->columnWidth(c)));
        ini.save(path());
    } catch (const std::exception&) {
        // Not remembering the layout is no reason to keep the window open.
    }
}

QSize firstBillWindowSize(QWidget* window, const QTableWidget* grid)
{
    // Activating the layout first gives the window and the grid their current sizes to subtract.
    window->layout()->activate();
    int columns = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) columns += grid->columnWidth(c);
    const int frame = 2 * grid->frameWidth();
    // Width: frame, vertical header, every visible column and a vertical scroll bar; the height
    // counts frame, header, twelve default rows and a horizontal scroll bar.
    const int gridWidth = frame + grid->verticalHeader()->sizeHint().width() + columns + grid->verticalScrollBar()->sizeHint().width();
    const int gridHeight = frame + grid->horizontalHeader()->sizeHint().height() + 12 * grid->verticalHeader()->defaultSectionSize()
                           + grid->horizontalScrollBar()->sizeHint().height();
    // The space around the grid is kept by adding the window-minus-grid difference: a 900-wide
    // window, an 800-wide grid and a 1000-wide wanted grid give 1100. The floor is 862 by 530.
    QSize want(qMax(862, window->width() - grid->width() + gridWidth), qMax(530, window->height() - grid->height() + gridHeight));
    // The cap of 95% of the screen's available area comes after the floor, so a small screen can
    // bring the size under 862 by 530.
    if (const QScreen* s = window->screen()) want = want.boundedTo(s->availableGeometry().size() * 0.95);
    return want;
}

void centreOverOwner(QWidget* window)
{
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // With no parent window, or when the window is its own top level, the active window stands in.
    if (!owner || owner == window) owner = QApplication::activeWindow();
    const QScreen* screen = window->screen();
    // With no owner at all, it centres on the screen's available area; an empty area leaves the
    // window where it is.
    QRect area = owner && owner != window ? owner->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
    if (area.isEmpty()) return;
    QRect r = window->frameGeometry();
    r.moveCenter(area.center());
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Clamped so the frame stays inside the available area; a window wider than the area is
        // pinned to its left edge, and a taller one likewise to its top.
        r.moveLeft(qBound(avail.left(), r.left(), qMax(avail.left(), avail.right() - r.width())));
        r.moveTop(qBound(avail.top(), r.top(), qMax(avail.top(), avail.bottom() - r.height())));
    }
    window->move(r.topLeft());
}

} // namespace kv::ui
