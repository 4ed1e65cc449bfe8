#pragma once
// Pictures of windows: saved for a person to look at when KV_SCREENSHOT_DIR names a
// directory, and checked in every run, so a window that stopped painting or lost its
// texts fails instead of leaving a blank picture behind.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv::test {

// The window as it shows now, saved as <name>.png under KV_SCREENSHOT_DIR when set.
inline QImage picture(QWidget* w, const QString& name)
{
    QCoreApplication::processEvents();
    const QImage image = w->grab().toImage();
    if (const QString out = qEnvironmentVariable("KV_SCREENSHOT_DIR"); !out.isEmpty()) {
        QDir().mkpath(out);
        image.save(QDir(out).filePath(name + QStringLiteral(".png")));
    }
    return image;
}

// The picture is the whole window and shows more than a fill and a frame: text drawn
// with smoothed edges brings dozens of colours.
inline ::testing::AssertionResult paintedWhole(const QWidget* w, const QImage& image)
{
    const QSize expected = w->size() * w->devicePixelRatio();
    if (image.size() != expected)
        return ::testing::AssertionFailure() << "picture " << image.width() << "×" << image.height() << ", window " << expected.width()
                                             << "×" << expected.height();
    constexpr int kEnough = 24;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < kEnough; ++y)
        for (int x = 0; x < image.width() && colours.size() < kEnough; ++x) colours.insert(image.pixel(x, y));
    if (colours.size() < kEnough) return ::testing::AssertionFailure() << "only " << colours.size() << " colours: nothing drawn";
    return ::testing::AssertionSuccess();
}

// The titles of a table's shown columns and the texts of its cells.
inline QStringList tableTexts(const QTableView& table)
{
    QStringList out;
    const QAbstractItemModel& m = *table.model();
    for (int c = 0; c < m.columnCount(); ++c) {
        if (table.isColumnHidden(c)) continue;
        out << m.headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, c).data().toString();
    }
    return out;
}

// The texts a person reads on the window: visible labels, buttons, group boxes, tabs, what
// the fields and lists hold, and the column titles and cells of its tables.
inline QStringList shownTexts(const QWidget* w)
{
    QStringList out;
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w)) continue;
        if (const auto* l = qobject_cast<const QLabel*>(c)) out << l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(c)) out << b->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(c)) out << g->title();
        else if (const auto* e = qobject_cast<const QLineEdit*>(c)) out << e->text();
        else if (const auto* box = qobject_cast<const QComboBox*>(c)) out << box->currentText();
        else if (const auto* t = qobject_cast<const QTabBar*>(c))
            for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
        else if (const auto* table = qobject_cast<const QTableView*>(c); table && table->model())
            out << tableTexts(*table);
    }
    out.removeAll(QString());
    return out;
}

// One of the window's shown texts holds `text`.
inline ::testing::AssertionResult shows(const QWidget* w, const QString& text)
{
    const QStringList texts = shownTexts(w);
    for (const QString& t : texts)
        if (t.contains(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" is not among " << texts.join(QLatin1Char('|')).toStdString();
}

} // namespace kv::test
