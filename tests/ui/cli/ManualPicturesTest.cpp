// The pictures of the manual (resources/manual/images): the program's windows on the
// demonstration set as a clerk sees them today. Runs only when KV_SCREENSHOT_DIR names a
// directory; tools/manual-screenshots runs it under a real X server and copies them.

#include "DbFixture.h"
#include "ScriptedPrompter.h"
#include "admin/TfrmLogin.h"
#include "admin/TfrmSelectDB.h"
#include "cli/DemoData.h"
#include "db/schema/AccountSetFiles.h"
#include "forms/base/TfrmBaseBillInput.h"
#include "forms/base/TfrmBillList.h"
#include "money/TfrmMoneyBills.h"
#include "money/TfrmSelectBill.h"
#include "shell/TfrmHelp.h"
#include "shell/TfrmMain.h"
#include "trade/BillServicesOfDm.h"
#include "trade/TfrmTradeBill.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTableWidgetItem>
#include <QTest>
#include <QTimer>

using namespace kv;
using namespace kv::ui;

namespace {

class ManualPicturesTest : public test::DbTest {
protected:
    void SetUp() override
    {
        m_out = qEnvironmentVariable("KV_SCREENSHOT_DIR");
        if (m_out.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
        if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "the pictures come from the embedded set";
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QDir().mkpath(m_out);
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
        m_tdm->currentAccountSet = QStringLiteral("演示账套");
        m_tdm->settings.write(QStringLiteral("FirstRun"), 1);
        cli::fillDemoAccountSet(*m_tdm);
        m_tdm->InitVar();
    }
    void save(QWidget* w, const QString& name)
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        w->grab().save(QDir(m_out).filePath(name + QStringLiteral(".png")));
    }
    // A window shown the way the program shows it, then pictured and closed.
    void showAndSave(QWidget& w, const QString& name, QSize size = {})
    {
        if (size.isValid()) w.resize(size);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        save(&w, name);
        w.close();
    }
    // The modal window the next step opens, pictured and closed by Esc.
    void saveNextModal(const QString& name)
    {
        QTimer::singleShot(300, [this, name] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            save(modal, name);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    }
    QString newest(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT MAX(BillCode) FROM %1 WHERE IsSH = 1").arg(QString::fromLatin1(table))).toString();
    }

    QString m_out;
    test::ScopedScriptedPrompter m_prompter;
};

TEST_P(ManualPicturesTest, WindowsOfTheDemoSet)
{
    // Start-up: the account sets, then the login.
    db::schema::createSqliteCatalog(m_tdm->appDir + QStringLiteral("data/MultiDB.db"), {QStringLiteral("默认账套"), QStringLiteral("演示账套")});
    {
        TfrmSelectDB sets(*m_tdm, 326);
        ASSERT_TRUE(sets.openCatalog());
        showAndSave(sets, QStringLiteral("select_db"));
        TfrmLogin login(*m_tdm);
        showAndSave(login, QStringLiteral("login"));
    }

    TfrmMain m(*m_tdm);
    m.resize(1280, 800);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.showHomePage();
    QTest::qWait(3000); // the reminders panel grows in
    save(&m, QStringLiteral("main_home"));

    const QList<std::pair<const char*, const char*>> pages = {
        {"mmSpInfo", "list_goods"}, {"mmSXCH", "list_SXCH"},         {"mmSXSK", "list_SXSK"},  {"mmViewStock", "view_stock"},
        {"mmYsSum", "report_YsSum"}, {"mmDaySaleReport", "report_DaySale"}, {"mmOperMan", "rights"}};
    for (const auto& [item, picture] : pages) {
        ASSERT_TRUE(m.runMenuItem(QString::fromLatin1(item)));
        save(&m, QString::fromLatin1(picture));
        m.closeAllPages();
    }

    // A sales bill as entered, and Enter on a keyword in the code cell of a new one.
    TfrmSXCHBill shown(*m_tdm, billServicesOf(*m_tdm));
    ASSERT_TRUE(shown.prepareView(newest("SXCH")));
    showAndSave(shown, QStringLiteral("entry_SXCH"));
    TfrmSXCHBill sale(*m_tdm, billServicesOf(*m_tdm));
    sale.prepareAdd();
    sale.show();
    sale.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sale));
    if (sale.cbbCK()->currentIndex() < 0) {
        sale.cbbCK()->showPopup();
        sale.cbbCK()->hidePopup();
        sale.cbbCK()->setCurrentIndex(0);
    }
    sale.strGrid()->setFocus();
    sale.strGrid()->setCurrentCell(0, TfrmTradeBill::colCode);
    sale.strGrid()->setItem(0, TfrmTradeBill::colCode, new QTableWidgetItem(QStringLiteral("可乐")));
    saveNextModal(QStringLiteral("pick_goods"));
    QTest::keyClick(sale.strGrid(), Qt::Key_Return);
    sale.close();

    // A receipt, and "单据选择" with a customer's open sales bills.
    TfrmSXSKBill receipt(*m_tdm, billServicesOf(*m_tdm));
    // One paid into an account, not taken from the customer's advance.
    ASSERT_TRUE(receipt.prepareView(db().scalar(QStringLiteral("SELECT MAX(BillCode) FROM SXSK WHERE IsSH = 1 AND NOT IFYS")).toString()));
    showAndSave(receipt, QStringLiteral("entry_SXSK"));
    const QString customer =
        db().scalar(QStringLiteral("SELECT UnitCode FROM SXCH WHERE IsSH = 1 AND BillMoney > GetedMoney GROUP BY UnitCode ORDER BY COUNT(*) DESC LIMIT 1")).toString();
    TfrmSelectBill documents(*m_tdm);
    documents.m_type = QStringLiteral("OUT");
    documents.m_partner = customer;
    documents.search();
    showAndSave(documents, QStringLiteral("select_bill"));

    TfrmHelp help;
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    save(&help, QStringLiteral("help"));
    help.browser()->scrollToAnchor(QStringLiteral("bill"));
    save(&help, QStringLiteral("help_bill"));
    help.close();
    m.close();
}

INSTANTIATE_ON_BOTH_ENGINES(ManualPicturesTest);

} // namespace
