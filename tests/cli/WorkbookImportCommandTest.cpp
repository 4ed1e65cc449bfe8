// "goods|partners|employees import" of workbooks: the import window's rule from the command
// line, with the sheet, the column mapping, the class and the fixed values as options.

#include "CliRun.h"
#include "DbFixture.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// Workbook fixtures are found under the source directory that KV_SOURCE_DIR names.
QString fixture(const char* name)
{
    return qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/tests/core/masterdata/workbooks/") + QString::fromUtf8(name);
}

class WorkbookImportCommandTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Adds the class 默认 for each kind, which the imports below name with --class.
        for (const char* kind : {"goods", "partners", "employees"}) ASSERT_EQ(run({"classes", "add", kind, "默认"}).code, 0);
    }
    CliResult run(const QStringList& args) { return runCliWith(m_tdm.get(), args); }
    int count(const char* table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(); }
};

TEST_P(WorkbookImportCommandTest, ImportsTheNamedSheetOfEitherFormat)
{
    if (IsSkipped() || HasFatalFailure()) return;
    // The .xls and .xlsx files give the same result; the table is emptied each time so the count
    // of 3 belongs to one file.
    for (const char* file : {"goods.xls", "goods.xlsx"}) {
        SCOPED_TRACE(file);
        db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
        const CliResult r = run({"goods", "import", fixture(file), "--sheet", "商品", "--class", "默认", "--state", "停用", "--yes"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Three rows imported and one empty row skipped.
        EXPECT_EQ(r.out.trimmed(), QStringLiteral("导入商品资料成功。共导入 3 条，跳过 1 个空行。"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE SpState=:s"), {{"s", QStringLiteral("停用")}}).toInt(), 3);
    }
}

// A mapping by option, a question answered only with --yes, and refusals that leave nothing.
TEST_P(WorkbookImportCommandTest, MappingQuestionsAndRefusals)
{
    if (IsSkipped() || HasFatalFailure()) return;
    // Imports the goods sheet as partners; 预设售价 fills 商品折扣, and its 3.5 in row 2 raises the
    // question whether to go on.
    const QStringList partners{"partners", "import", fixture("goods.xlsx"), "--sheet", "商品", "--class", "默认",
                               "--map", "编码=商品编码,CusName=商品名称,商品折扣=预设售价"};
    struct Case {
        const char* name;
        QStringList args;
        const char* error;
    };
    const Case cases[] = {
        {"discount above 1 unanswered", partners, "第 2 行：商品折扣“3.5”大于 1，将按加价使用，是否继续导入？（加 --yes 回答“是”）"},
        {"no class", {"goods", "import", fixture("goods.xls"), "--sheet", "商品"}, "请用 --class 指定全部导入行的所属类别。"},
        {"unknown sheet", {"goods", "import", fixture("goods.xls"), "--sheet", "库存", "--class", "默认"}, "goods.xls：不是可读取的 .xls 工作簿（没有工作表“库存”）"},
        {"no code column", {"employees", "import", fixture("goods.xlsx"), "--sheet", "商品", "--class", "默认"},
         "请选择工号对应的EXCEL列。（工作表“商品”的第一行中没有“工号”列，可用 --map 指定）"},
        {"unknown column", {"goods", "import", fixture("goods.xlsx"), "--class", "默认", "--map", "SpKg=尺寸"}, "工作表中没有列“尺寸”。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = run(c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << r.err.toStdString();
    }
    // None of the refused runs left a row in any of the three tables.
    EXPECT_EQ(count("ZlCustom") + count("ZlSpInfo") + count("ZlEmployee"), 0);
    // The same command with --yes answers the question and imports.
    const CliResult yes = run(partners + QStringList{"--yes"});
    ASSERT_EQ(yes.code, 0) << yes.err.toStdString();
    // The code column keeps its leading zeros.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode='00123'")).toString(), QStringLiteral("可口可乐"));
}

INSTANTIATE_ON_BOTH_ENGINES(WorkbookImportCommandTest);

} // namespace
