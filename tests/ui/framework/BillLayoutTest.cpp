#include "forms/base/BillLayout.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv::ui;

namespace {

// A window and its grid with the columns 序号, 商品编码, 数量.
struct BillWindow {
    QWidget m_window;
    QTableWidget* m_grid = new QTableWidget(50, 3, &m_window);
    BillWindow() { m_grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("商品编码 "), QStringLiteral("数量")}); }
};

// A window closed at 900 × 600 reopens at that size, with the column widths it had; the
// file keeps the keys earlier installations wrote.
TEST(BillLayoutStore, AWindowReopensAsItWasClosed)
{
    QTemporaryDir app;
    const BillLayoutStore store(app.path() + QLatin1Char('/'), QStringLiteral("frmCKJHBill"));
    EXPECT_EQ(store.path(), app.path() + QStringLiteral("/GridDB/frmCKJHBill.ini"));
    EXPECT_FALSE(store.exists());

    BillWindow closed;
    closed.m_window.resize(900, 600);
    closed.m_grid->setColumnWidth(0, 33);
    closed.m_grid->setColumnWidth(1, 140);
    closed.m_grid->setColumnWidth(2, 75);
    store.save(&closed.m_window, closed.m_grid);
    ASSERT_TRUE(store.exists());

    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* line : {"[FormXY]", "x=900", "Y=600", "[FormGrid]", "商品编码=140", "数量=75"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(text.contains(QStringLiteral("序号"))); // the line number's column is the program's own

    BillWindow reopened;
    reopened.m_grid->setColumnWidth(0, 40);
    store.load(&reopened.m_window, reopened.m_grid);
    EXPECT_EQ(reopened.m_window.size(), QSize(900, 600));
    EXPECT_EQ(reopened.m_grid->columnWidth(0), 40);
    EXPECT_EQ(reopened.m_grid->columnWidth(1), 140);
    EXPECT_EQ(reopened.m_grid->columnWidth(2), 75);
}

// What the file leaves out keeps its default: 862 × 530 for the window, the grid's own width
// for a column the file does not name.
TEST(BillLayoutStore, WhatTheFileLeavesOutKeepsItsDefault)
{
    QTemporaryDir app;
    const BillLayoutStore store(app.path() + QLatin1Char('/'), QStringLiteral("frmKCPDBill"));
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("GridDB")));
    QFile file(store.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[FormXY]\r\nY=640\r\n[FormGrid]\r\n\xe6\x95\xb0\xe9\x87\x8f=66\r\n"); // 数量=66
    file.close();

    BillWindow w;
    w.m_grid->setColumnWidth(1, 120);
    store.load(&w.m_window, w.m_grid);
    EXPECT_EQ(w.m_window.size(), QSize(862, 640));
    EXPECT_EQ(w.m_grid->columnWidth(1), 120);
    EXPECT_EQ(w.m_grid->columnWidth(2), 66);
}

} // namespace
