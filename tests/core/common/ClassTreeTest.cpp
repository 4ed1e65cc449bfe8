/*
 * Tests the goods class tree on each database engine: loading ZlSpClass into ClassTreeData under a
 * synthetic root, then adding, renaming and deleting classes. The scripted prompter answers the
 * input boxes in order and records every message, so the tests check both the rows written and the
 * text shown. The fixture creates the two tables when the schema lacks them. Helpers insert rows
 * directly, and classes() reads the rows back as "parent:name". Further tests cover error
 * reporting and the list of accepted table names.
 */
#include "common/ClassTree.h"

#include "DbFixture.h"
#include "ScriptedPrompter.h"

#include <gmock/gmock.h>

using namespace kv;
using Kind = Prompter::Kind;

namespace {

// Turns the UTF-8 literals of this file into QString.
QString U(const char* s) { return QString::fromUtf8(s); }

// Records the default text of each input box as well.
class Prompts : public test::ScopedScriptedPrompter {
public:
    // Records the default and then delegates, so the scripted answers are still used up in order.
    std::optional<QString> inputText(const QString& title, const QString& prompt, const QString& defaultText, bool password) override
    {
        defaults << defaultText;
        return ScriptedPrompter::inputText(title, prompt, defaultText, password);
    }
    QStringList defaults;
};

class ClassTreeTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A failed or skipped base setup leaves no database to create tables in.
        if (HasFatalFailure() || IsSkipped()) return;
        createClassTablesUntilSchemaLands();
    }

    // FIXTURE ONLY: until the account-set schema creates them, the goods class table and the
    // goods table are made here with just the columns the class operations touch.
    void createClassTablesUntilSchemaLands()
    {
        // If the count query succeeds the table already exists and nothing is created; a DbError
        // means it is missing.
        try {
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM ZlSpClass"));
            return;
        } catch (const db::DbError&) {
        }
        const db::Dialect& d = db().dialect();
        // Column types come from the dialect, so the same script works on both engines.
        db().execScript(QStringLiteral("CREATE TABLE ZlSpClass (MainID %1, ParentID INTEGER DEFAULT 0, ClassName %2);"
                                       "CREATE TABLE ZlSpInfo (SpCode %3 PRIMARY KEY, SpName %2, ClassID INTEGER)")
                            .arg(d.identity(), d.text(50), d.text(20)));
    }

    int addClass(const QString& name, int parent)
    {
        db().exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (:p, :n)"), {{"p", parent}, {"n", name}});
        // The MainID the engine assigned to the row just inserted.
        return int(db().lastInsertId(QStringLiteral("ZlSpClass"), QStringLiteral("MainID")));
    }

    void addGoods(const QString& code, int classId)
    {
        // The name is set to the code because only ClassID matters to the class operations.
        db().exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID) VALUES (:c, :c, :k)"), {{"c", code}, {"k", classId}});
    }

    // (ParentID, ClassName) of every class, in MainID order.
    QStringList classes()
    {
        QStringList out;
        // Ordering by MainID keeps the list in insertion order.
        for (const db::Row& r : db().rows(QStringLiteral("SELECT ParentID, ClassName FROM ZlSpClass ORDER BY MainID")))
            out << QStringLiteral("%1:%2").arg(r.integer("ParentID")).arg(r.rawText("ClassName"));
        return out;
    }

    ClassTreeData tree() { return ClassTreeData::read(db(), QStringLiteral("ZlSpClass")); }
    // Builds the selection the loaded tree would give for the class with that MainID.
    ClassSelection select(int key) { const ClassTreeData t = tree(); return t.selection(t.indexOfKey(key)); }

    const QString table = QStringLiteral("ZlSpClass");
    Prompts prompts;
};

TEST_P(ClassTreeTest, LoadsClassesUnderTheirParentsInMainIdOrder)
{
    const int food = addClass(U("食品"), 0);
    const int drink = addClass(U("饮料"), food);
    const int tools = addClass(U("工具"), 0);
    const int juice = addClass(U("果汁"), drink);

    const ClassTreeData t = tree();
    // Four classes plus the root.
    ASSERT_EQ(t.size(), 5);
    EXPECT_EQ(t.node(ClassTreeData::kRoot).record.ClassName, U("所有类别"));
    const auto names = [&](int index) {
        QStringList out;
        for (int c : t.node(index).children) out << t.node(c).record.ClassName;
        return out;
    };
    // Top-level children keep MainID order, so the first class comes before the later one.
    EXPECT_EQ(names(ClassTreeData::kRoot), QStringList({U("食品"), U("工具")}));
    EXPECT_EQ(names(t.indexOfKey(food)), QStringList({U("饮料")}));
    EXPECT_EQ(names(t.indexOfKey(drink)), QStringList({U("果汁")}));

    const ClassSelection s = t.selection(t.indexOfKey(juice));
    EXPECT_EQ(s.kind, ClassSelection::Kind::Class);
    EXPECT_EQ(s.key, juice);
    EXPECT_EQ(s.text, U("果汁"));
    EXPECT_EQ(s.parentKey, drink);
    // A top-level class reports parent key 0.
    EXPECT_EQ(t.selection(t.indexOfKey(tools)).parentKey, 0);
    EXPECT_EQ(t.selection(ClassTreeData::kRoot).kind, ClassSelection::Kind::Root);
    // An index of -1 selects nothing.
    EXPECT_EQ(t.selection(-1).kind, ClassSelection::Kind::None);
}

TEST_P(ClassTreeTest, ClassWhoseParentComesLaterHangsUnderTheRoot)
{
    const int a = addClass(U("甲"), 0);
    const int b = addClass(U("乙"), a);
    // The two classes now point at each other. The first has the smaller MainID, so it is read
    // before its parent exists and is placed under the root, which breaks the cycle.
    db().exec(QStringLiteral("UPDATE ZlSpClass SET ParentID = :b WHERE MainID = :a"), {{"a", a}, {"b", b}});

    const ClassTreeData t = tree();
    EXPECT_EQ(t.node(t.indexOfKey(a)).parent, ClassTreeData::kRoot);
    EXPECT_EQ(t.node(t.indexOfKey(b)).parent, t.indexOfKey(a));
}

TEST_P(ClassTreeTest, AddSameLevelClassBesideTheSelection)
{
    const int food = addClass(U("食品"), 0);
    const int drink = addClass(U("饮料"), food);

    prompts.inputs = {U("零食"), U("日用品")};
    // Beside the child the new class gets the child's parent; beside the top-level class it gets
    // parent 0.
    EXPECT_TRUE(AddSameLevelClass(db(), table, select(drink)));
    EXPECT_TRUE(AddSameLevelClass(db(), table, select(food)));
    EXPECT_EQ(classes(), QStringList({U("0:食品"), QStringLiteral("%1:饮料").arg(food), QStringLiteral("%1:零食").arg(food), U("0:日用品")}));

    // Each add shows one input box and one success message.
    ASSERT_EQ(prompts.messages.size(), 4);
    EXPECT_EQ(prompts.messages[0].title, U("增加分类"));
    EXPECT_EQ(prompts.messages[0].text, U("请输入该级别下不同名称的分类："));
    // The input box for a new class opens empty.
    EXPECT_EQ(prompts.defaults[0], QString());
    EXPECT_EQ(prompts.messages[1].kind, Kind::Message);
    EXPECT_EQ(prompts.messages[1].title, U("友情提示"));
    EXPECT_EQ(prompts.messages[1].text, U("保存成功。"));
}

TEST_P(ClassTreeTest, AddSameLevelClassRefusals)
{
    const int food = addClass(U("食品"), 0);
    struct Case { ClassSelection selection; const char* message; };
    // A class selection with an empty name is refused like no selection.
    const Case cases[] = {
        {ClassSelection::none(), "请选中一个同级的分类。"},
        {ClassSelection::ofClass(food, QString(), 0), "请选中一个同级的分类。"},
        {ClassSelection::root(), "当前选中的已是项级分类。。。请新增下级分类"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so each case counts only its own message.
        prompts.clear();
        EXPECT_FALSE(AddSameLevelClass(db(), table, c.selection));
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_EQ(prompts.messages[0].kind, Kind::Message);
        EXPECT_EQ(prompts.messages[0].title, U("友情提示"));
        EXPECT_EQ(prompts.messages[0].text, U(c.message));
    }
    // No refused case wrote a row.
    EXPECT_EQ(classes().size(), 1);
}

TEST_P(ClassTreeTest, AddSubClassUnderTheSelectionOrTheRoot)
{
    const int food = addClass(U("食品"), 0);

    // Two names, then a blank answer of spaces, then a cancel.
    prompts.inputs = {U("饮料"), U("工具"), U("   "), std::nullopt};
    EXPECT_TRUE(AddSubClass(db(), table, select(food)));
    EXPECT_TRUE(AddSubClass(db(), table, ClassSelection::root()));
    EXPECT_FALSE(AddSubClass(db(), table, ClassSelection::root()));   // blank answer
    EXPECT_FALSE(AddSubClass(db(), table, ClassSelection::root()));   // cancelled
    EXPECT_EQ(classes(), QStringList({U("0:食品"), QStringLiteral("%1:饮料").arg(food), U("0:工具")}));

    prompts.clear();
    EXPECT_FALSE(AddSubClass(db(), table, ClassSelection::none()));
    // With nothing selected only the refusal is shown, and no input box is opened.
    EXPECT_EQ(prompts.texts(), QStringList({U("请选中一个分类。")}));
}

TEST_P(ClassTreeTest, NamesAreStoredAsTyped)
{
    // Quotes, a semicolon and a comment marker inside the name.
    prompts.inputs = {U("O'Neil's \"best\"; DROP TABLE ZlSpClass --")};
    EXPECT_TRUE(AddSubClass(db(), table, ClassSelection::root()));
    // The name comes back unchanged, and the table it names is still there.
    EXPECT_EQ(classes(), QStringList({U("0:O'Neil's \"best\"; DROP TABLE ZlSpClass --")}));
}

TEST_P(ClassTreeTest, ModifyClassRenamesOnlyWhenTheNameChanges)
{
    const int food = addClass(U("食品"), 0);

    // The name padded with spaces equals the current name once trimmed, the empty answer is
    // refused, and the third answer holds a quote.
    prompts.inputs = {U(" 食品 "), U(""), U("食'品")};
    EXPECT_FALSE(ModifyClass(db(), table, select(food)));   // same name once trimmed
    EXPECT_FALSE(ModifyClass(db(), table, select(food)));   // empty
    EXPECT_EQ(prompts.texts(), QStringList({U("请输入分类名称："), U("请输入分类名称：")}));
    EXPECT_EQ(prompts.messages[0].title, U("分类修改"));
    // The current name is offered as the default each time.
    EXPECT_EQ(prompts.defaults, QStringList({U("食品"), U("食品")}));

    EXPECT_TRUE(ModifyClass(db(), table, select(food)));
    EXPECT_EQ(classes(), QStringList({U("0:食'品")}));
    EXPECT_EQ(prompts.lastText(), U("修改成功"));

    prompts.clear();
    EXPECT_FALSE(ModifyClass(db(), table, ClassSelection::none()));
    EXPECT_FALSE(ModifyClass(db(), table, ClassSelection::root()));
    // No selection and the root are refused with different messages, before any input box is
    // opened.
    EXPECT_EQ(prompts.texts(), QStringList({U("请选择一个要修改的分类"), U("顶级分类，不能修改。。。")}));
}

TEST_P(ClassTreeTest, DeleteReportsTheChildRuleBeforeTheInUseRule)
{
    const int food = addClass(U("食品"), 0);
    const int drink = addClass(U("饮料"), food);
    // The parent class has both a child and goods, while the child has goods only.
    addGoods(QStringLiteral("S00001"), food);
    addGoods(QStringLiteral("S00002"), drink);
    const QString goods = QStringLiteral("ZlSpInfo");

    EXPECT_FALSE(DeleteClass(db(), table, goods, select(food)));
    EXPECT_FALSE(DeleteClass(db(), table, goods, select(drink)));
    EXPECT_FALSE(DeleteClass(db(), table, goods, ClassSelection::none()));
    EXPECT_FALSE(DeleteClass(db(), table, goods, ClassSelection::root()));
    // The parent's message is the child rule, although its goods would also block it.
    EXPECT_EQ(prompts.texts(), QStringList({U("该类别下有子类，请删除子类再删除该类别。"),
                                            U("该类别已经被相关的资料表引用，请删除相关的资料。"),
                                            U("请选中一个待删除的分类。"), U("顶级分类不能删除。")}));
    for (const auto& m : prompts.messages) EXPECT_EQ(m.title, U("友情提示"));
    EXPECT_EQ(classes().size(), 2);

    // With the goods removed, the child must be deleted before its parent.
    db().exec(QStringLiteral("DELETE FROM ZlSpInfo"));
    prompts.clear();
    EXPECT_TRUE(DeleteClass(db(), table, goods, select(drink)));
    EXPECT_TRUE(DeleteClass(db(), table, goods, select(food)));
    EXPECT_EQ(prompts.texts(), QStringList({U("删除成功。"), U("删除成功。")}));
    EXPECT_TRUE(classes().isEmpty());
}

TEST_P(ClassTreeTest, ClassRemovedMeanwhileIsReportedNotClaimedDone)
{
    // MainID 999 has no row.
    const ClassSelection gone = ClassSelection::ofClass(999, U("旧类"), 0);
    prompts.inputs = {U("新名")};
    EXPECT_TRUE(ModifyClass(db(), table, gone));
    EXPECT_TRUE(DeleteClass(db(), table, QStringLiteral("ZlSpInfo"), gone));
    // The input box, then the save error, then the delete error; both calls still return true.
    ASSERT_EQ(prompts.messages.size(), 3);
    EXPECT_EQ(prompts.messages[1].kind, Kind::Error);
    EXPECT_EQ(prompts.messages[1].title, U("错误提示"));
    EXPECT_EQ(prompts.messages[1].text, U("保存失败：该分类已不存在，请刷新后再试。"));
    EXPECT_EQ(prompts.messages[2].text, U("删除失败：该分类已不存在，请刷新后再试。"));
}

TEST_P(ClassTreeTest, DatabaseErrorsAreShownWithTheirPrefix)
{
    const int food = addClass(U("食品"), 0);
    const ClassSelection selected = select(food);
    // The other engine needs CASCADE to drop the table.
    db().exec(db().isSqlite() ? QStringLiteral("DROP TABLE ZlSpClass") : QStringLiteral("DROP TABLE ZlSpClass CASCADE"));

    prompts.inputs = {U("甲"), U("乙")};
    // The add and the modify use up the two scripted names before failing; the delete and the load
    // need none.
    EXPECT_FALSE(AddSubClass(db(), table, selected));
    EXPECT_FALSE(ModifyClass(db(), table, selected));
    EXPECT_FALSE(DeleteClass(db(), table, QStringLiteral("ZlSpInfo"), selected));
    EXPECT_FALSE(LoadClassTree(db(), table).has_value());

    QStringList errors;
    for (const auto& m : prompts.messages) {
        if (m.kind != Kind::Error) continue;
        EXPECT_EQ(m.title, U("错误提示"));
        errors << m.text;
    }
    // One error each from add, modify, delete and load.
    ASSERT_EQ(errors.size(), 4);
    EXPECT_THAT(errors[0].toStdString(), ::testing::StartsWith("保存失败："));
    EXPECT_THAT(errors[1].toStdString(), ::testing::StartsWith("保存失败："));
    EXPECT_THAT(errors[2].toStdString(), ::testing::StartsWith("删除失败："));
    // Each error text carries the database message, which names the dropped table.
    for (const QString& e : errors) EXPECT_THAT(e.toLower().toStdString(), ::testing::HasSubstr("zlspclass"));
}

TEST_P(ClassTreeTest, OnlyTheProgramsTablesAreAccepted)
{
    prompts.inputs = {U("甲")};
    // A class table name with SQL appended, and SysLog as a referring table, are both refused by
    // exception.
    EXPECT_THROW(AddSubClass(db(), QStringLiteral("ZlSpClass; DELETE FROM ZlSpInfo"), ClassSelection::root()), std::invalid_argument);
    EXPECT_THROW(DeleteClass(db(), table, QStringLiteral("SysLog"), ClassSelection::root()), std::invalid_argument);
    // Names are matched without regard to case and returned in the program's spelling.
    EXPECT_NO_THROW(LoadClassTree(db(), QStringLiteral("zlspclass")));
    EXPECT_EQ(classTableName(QStringLiteral("ZLCUSTOMCLASS")), QStringLiteral("ZlCustomClass"));
    EXPECT_EQ(referringTableName(QStringLiteral("zlemployee")), QStringLiteral("ZlEmployee"));
}

INSTANTIATE_ON_BOTH_ENGINES(ClassTreeTest);

} // namespace
