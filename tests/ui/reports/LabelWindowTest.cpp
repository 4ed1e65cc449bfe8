// "打印条码标签" driven through its buttons and grid: goods come from the picker, copies are
// typed into the grid, and the print list reaches the report window.

#include "DbFixture.h"
#include "ScriptedPrompter.h"
#include "labels/LabelSheets.h"
#include "reports/TemplateFile.h"
#include "reports/TfrmPrintBarCode.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace kv;
using namespace kv::ui;

namespace {

class LabelWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        struct G {
            const char* code;
            const char* name;
            const char* sn;
        };
        const G rows[] = {{"S00001", "散装水", ""}, {"S00002", "农夫山泉 550ml", "6901234567892"}, {"S00003", "冰红茶", "96385074"},
                          {"S00004", "老字号酱油", "条码甲"}};
        for (const G& g : rows)
            db().exec("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN, SpKg, SpColor, SpDw, SpOutPrice) VALUES (:c, :n, :s, '550ml', '蓝', '瓶', 2.5)",
                      {{"c", g.code}, {"n", QString::fromUtf8(g.name)}, {"s", QString::fromUtf8(g.sn)}});
        QDir().mkpath(m_tdm->appDir + "Reports");
        QFile f(m_tdm->appDir + "Reports/条码.kvr");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reports::serializeTemplate(labels::labelTemplate(labels::labelSheets().first())));
        f.close();

        m_services.goods = [this](QWidget*) {
            QList<db::Row> out;
            for (const QString& code : m_picks.takeFirst()) out << *db().firstRow("SELECT * FROM ZlSpInfo WHERE SpCode=:c", {{"c", code}});
            return out;
        };
        m_services.print = [this](QWidget*, const reports::DataSet& rows) {
            QStringList codes;
            for (int i = 0; i < rows.rowCount(); ++i) codes << rows.value(i, 0).toString();
            m_printed << codes.join(' ');
        };
        m_window = std::make_unique<TfrmPrintBarCode>(*m_tdm, m_services);
        m_window->show();
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Types into a cell of the grid as a clerk does: select it, type, Enter.
    void type(int row, const QString& column, const QString& text)
    {
        QTableWidget* g = m_window->grid();
        int col = 0;
        while (g->horizontalHeaderItem(col)->text() != column) ++col;
        g->setCurrentCell(row, col);
        // The first key opens the cell's editor with that key in it; the rest go to the editor.
        QTest::keyClick(g, text.at(0).toLatin1());
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e; // earlier editors linger until deleted
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid commits the edit after the key
    }
    QString cell(int row, int col) const { return m_window->grid()->item(row, col)->text(); }
    void shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        m_window->grab().save(QDir(dir).filePath(name + ".png"));
    }

    test::ScopedScriptedPrompter m_prompter;
    LabelServices m_services;
    QList<QStringList> m_picks;
    QStringList m_printed;
    std::unique_ptr<TfrmPrintBarCode> m_window;
};

TEST_P(LabelWindowTest, PickedGoodsPrintAsManyLabelsAsTyped)
{
    EXPECT_EQ(m_window->windowTitle(), "打印条码标签");
    EXPECT_TRUE(m_window->emptyHint()->isVisible());
    shot("label-window-empty");
    click(m_window->btnPrint());
    EXPECT_EQ(m_prompter.lastText(), "没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。");

    // The goods without a barcode stays out; the same goods may come twice.
    m_picks = {{"S00001", "S00002", "S00003"}, {"S00002"}};
    click(m_window->btnAdd());
    click(m_window->btnAdd());
    ASSERT_EQ(m_window->grid()->rowCount(), 3);
    EXPECT_FALSE(m_window->emptyHint()->isVisible());
    EXPECT_EQ(cell(0, 0), "S00002");
    EXPECT_EQ(cell(0, 4), "6901234567892");
    EXPECT_EQ(cell(0, 10), "1");

    type(0, "打印份数", "3");
    type(1, "打印份数", "0");
    click(m_window->btnPrint());
    EXPECT_EQ(m_printed, QStringList({"S00002 S00002 S00002 S00002"}));

    // Beyond the bound: warned, and the most a row may print.
    m_prompter.clear();
    type(2, "打印份数", "12000");
    EXPECT_EQ(m_prompter.lastText(), "打印份数不能超过 9999 份。");
    EXPECT_EQ(cell(2, 10), "9999");
    shot("label-window");

    // No copies at all: the report window still opens, with no labels.
    type(0, "打印份数", "0");
    type(2, "打印份数", "0");
    click(m_window->btnPrint());
    EXPECT_EQ(m_printed.last(), "");

    click(m_window->btnClear());
    EXPECT_EQ(m_window->grid()->rowCount(), 0);
    EXPECT_TRUE(m_window->emptyHint()->isVisible());
}

TEST_P(LabelWindowTest, ACodeTheLabelCannotShowStopsThePrintAtItsGoods)
{
    m_picks = {{"S00002", "S00004"}};
    click(m_window->btnAdd());
    click(m_window->btnPrint());
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_TRUE(m_prompter.lastText().contains("S00004 老字号酱油")) << m_prompter.lastText().toStdString();
    EXPECT_EQ(m_window->grid()->currentRow(), 1);
    EXPECT_EQ(m_window->grid()->horizontalHeaderItem(m_window->grid()->currentColumn())->text(), "条形码");

    // Correcting the code in the grid lets the print go.
    type(1, "条形码", "LZH-001");
    click(m_window->btnPrint());
    EXPECT_EQ(m_printed, QStringList({"S00002 S00004"}));
}

INSTANTIATE_ON_BOTH_ENGINES(LabelWindowTest);

} // namespace
