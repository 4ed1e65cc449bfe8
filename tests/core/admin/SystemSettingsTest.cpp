// The settings window's stores: the company row start-up reads, the decimal places, the
// nineteen parameters, and the command line's one key; a failed write changes nothing.

#include "DbFixture.h"

#include "admin/SystemSettings.h"

#include <QDir>
#include <QFile>

using namespace kv;
using namespace kv::admin;

namespace {

// Each test runs as the administrator, set once the base fixture has its database.
class SystemSettingsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base fixture skips, return before touching m_tdm.
        if (IsSkipped()) return;
        m_tdm->currentOperator = {QStringLiteral("admin"), QStringLiteral("超级管理员")};
    }
    // SysSet.ini cannot be replaced while a directory stands in its place.
    void breakTheFile()
    {
        // A directory at the ini path makes every later write to that file fail.
        QFile::remove(m_tdm->settings.iniPath());
        QDir().mkpath(m_tdm->settings.iniPath());
    }
};

TEST_P(SystemSettingsTest, TheCompanyRowSavedIsTheOneStartUpReads)
{
    // The surrounding spaces are trimmed, so the loaded name below is the name without them.
    CompanyRow row{" 好运商行 ", "杭州", "张三", "123", "456", "a@b.cn", "310000", "http://x", "说明"};
    // A name of only spaces is refused, pointing at CompanyName; no row is written, as the next
    // check shows.
    EXPECT_EQ(saveCompany(*m_tdm, CompanyRow{"  "}).field, "CompanyName");
    EXPECT_FALSE(firstCompanyRow(db()));
    ASSERT_TRUE(saveCompany(*m_tdm, row).isOk());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCompany").toInt(), 1);
    EXPECT_EQ(m_tdm->company.name, "好运商行");

    // With several rows only the first changes, and stays first for the next start.
    db().exec("INSERT INTO ZlCompany (CompanyName) VALUES ('第二行')");
    for (const char* name : {"新名字", "再改一次"}) {
        row.name = QString::fromUtf8(name);
        ASSERT_TRUE(saveCompany(*m_tdm, row).isOk());
        m_tdm->company = {};
        // Clearing company first means InitVar must reload it from the database, just as start-up
        // does.
        m_tdm->InitVar();
        EXPECT_EQ(m_tdm->company.name, name);
        EXPECT_EQ(m_tdm->company.phone, "123");
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCompany").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ZlCompany WHERE CompanyName = '第二行'").toInt(), 1);
    // 3 is the save before the second row was added plus the two in the loop.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '修改企业信息：%'").toInt(), 3);
}

TEST_P(SystemSettingsTest, DecimalPlacesAndFontSizes)
{
    // Zero places gives "0." rather than "0", and placesOf reverses each of these formats.
    const QList<std::pair<int, QString>> formats{{0, "0."}, {2, "0.00"}, {3, "0.000"}, {8, "0.00000000"}};
    for (const auto& [places, format] : formats) {
        EXPECT_EQ(floatFormat(places), format);
        EXPECT_EQ(placesOf(format), places);
    }
    // The first argument sets the price format and the second the count format. Asking for 9
    // places is refused.
    ASSERT_TRUE(saveFloatFormats(*m_tdm, 3, 0, 2).isOk());
    EXPECT_EQ(m_tdm->settings.countFormat(), "0.");
    EXPECT_EQ(m_tdm->settings.priceFormat(), "0.000");
    EXPECT_TRUE(saveFloatFormats(*m_tdm, 9, 0, 2).refused());
    // Text is trimmed. Non-numbers, empty text and the sizes 7 and 30 all fall back to 8.
    for (const auto& [text, size] : QList<std::pair<QString, int>>{{"12", 12}, {" 22 ", 22}, {"abc", 8}, {"30", 8}, {"7", 8}, {"", 8}})
        EXPECT_EQ(fontSizeFrom(text), size) << text.toStdString();
}

TEST_P(SystemSettingsTest, ParametersAreWrittenAsTheTabStoresThem)
{
    EXPECT_EQ(systemParameters().size(), 24);
    m_tdm->settings.write("IfZeroStock", 1);
    QMap<QString, QString> values = currentParameters(*m_tdm);
    // The tab shows SysTip inverted: the tab's "0" is written to the file as "1", as the reread
    // shows.
    EXPECT_EQ(values["SysTip"], "1") << "SysTip 0 ticks the reminders box";
    EXPECT_EQ(values["IfZeroStock"], "1");
    values["SysTip"] = "0";
    // "abc" is stored as the fallback 8, and the directory is stored trimmed.
    values["FontSize"] = "abc";
    values["AutoDir"] = "  /tmp/备份  ";
    values["SaveAndSh"] = "1";
    EXPECT_EQ(values["UseLastPrice"], "0") << "lines are priced as they always were until the last price is switched on";
    values["UseLastPrice"] = "1";
    values["BelowCostRefuse"] = "1";
    EXPECT_EQ(values["SuggestDays"], "30");
    values["SuggestBySales"] = "1";
    values["SuggestDays"] = " 45 ";
    ASSERT_TRUE(saveSystemParameters(*m_tdm, values).isOk());
    app::Settings reread(m_tdm->appDir, m_tdm->settings.iniPath(), m_tdm->settings.credentialsPath());
    reread.read();
    EXPECT_EQ(reread.str("SysTip"), "1");
    EXPECT_EQ(reread.str("FontSize"), "8");
    EXPECT_EQ(reread.str("AutoDir"), "/tmp/备份");
    EXPECT_EQ(reread.str("IfZeroStock"), "1");
    EXPECT_TRUE(reread.saveAndAudit());
    EXPECT_TRUE(reread.flag("UseLastPrice"));
    EXPECT_TRUE(reread.flag("BelowCostRefuse"));
    EXPECT_TRUE(reread.suggestBySales());
    EXPECT_EQ(reread.suggestDays(), 45);

    // Any day count outside 1 to 365 is refused, and the saved 45 stays.
    for (const QString days : {"0", "366", "abc"}) {
        values["SuggestDays"] = days;
        EXPECT_EQ(saveSystemParameters(*m_tdm, values).message, "“统计最近天数”应为 1 到 365 之间的整数。") << days.toStdString();
    }
    EXPECT_EQ(m_tdm->settings.suggestDays(), 45);
    values["SuggestDays"] = "45";

    // A line separator ends the line for other readers of the file.
    values["AutoDir"] = QStringLiteral("/tmp/备份\u2028DBType=929");
    EXPECT_EQ(saveSystemParameters(*m_tdm, values).message, "“自动备份目录：”不能包含换行、制表符等控制字符。");
    EXPECT_EQ(m_tdm->settings.str("AutoDir"), "/tmp/备份");
    values["AutoDir"] = "/tmp/备份";

    // A file that cannot be written is a failure, and nothing is taken as saved.
    breakTheFile();
    values["SaveAndSh"] = "0";
    const RuleResult failed = saveSystemParameters(*m_tdm, values);
    EXPECT_TRUE(failed.refused());
    EXPECT_TRUE(failed.message.startsWith("保存失败，错误信息：")) << failed.message.toStdString();
    EXPECT_TRUE(m_tdm->settings.saveAndAudit());
    EXPECT_TRUE(saveFloatFormats(*m_tdm, 1, 1, 1).refused());
    EXPECT_EQ(m_tdm->settings.priceFormat(), "0.00");
}

TEST_P(SystemSettingsTest, OneKeyFromTheCommandLine)
{
    // DefaultEmp must name an existing employee, so 王小明 is accepted and 无名氏 refused.
    db().exec("INSERT INTO ZlEmployee (EmpCode, EmpName) VALUES ('E1', '王小明')");
    // Key names match without regard to case, and values are trimmed.
    const QList<std::tuple<QString, QString, bool>> cases{
        {"NoOutStock", "1", true},   {"nooutstock", " 0 ", true}, {"FontSize", "12", true},  {"FontSize", "30", false},
        {"FontSize", "abc", false},  {"CountSet", "0.", true},    {"CountSet", "0.000000000", false},
        {"PriceSet", "#,##0", false}, {"PWD", "x", false},        {"NoSuchKey", "1", false},
        {"DefaultEmp", "甲\nDBType=929", false},                 {"DefaultEmp", "王小明", true},
        {"DefaultEmp", "无名氏", false},                         {"AutoDir", QStringLiteral("甲\u2028DBType=929"), false},
        // The counter's keys by the counter tab's rules: a printer is host[:port] or /dev/...
        {"CounterPrinter", "/home/shop/.profile", false},       {"CounterPrinter", "10.0.0.5:9100", true},
        {"CounterPrinter", "10.0.0.5:99999", false},            {"ScaleLayout", "CCCCCWWWPP", false},
        {"CounterPaper", "57", false},                          {"CounterCK", "99", false},
    };
    for (const auto& [key, value, ok] : cases) EXPECT_EQ(setSetting(*m_tdm, key, value).isOk(), ok) << key.toStdString() << "=" << value.toStdString();
    EXPECT_EQ(m_tdm->settings.fontSize(), 12);
    // The injected DBType=929 lines did not reach the stored database type.
    EXPECT_EQ(m_tdm->settings.dbType(), 326);
    // 6 matches the six accepted cases, one log row each.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SysLog WHERE sNote LIKE '修改设置 %'").toInt(), 6);
    bool masked = false;
    // PWD is written directly, since setSetting refuses it; the listing must still mask it.
    m_tdm->settings.write("PWD", "secret");
    for (const auto& [key, value] : listSettings(*m_tdm))
        if (key == "PWD") masked = value == "******";
    EXPECT_TRUE(masked);
}

INSTANTIATE_ON_BOTH_ENGINES(SystemSettingsTest);

} // namespace
