/*
 * Checks operator maintenance through saveOperator, readOperator, deleteOperator and their refusal
 * helpers. saveOperator returns nothing on success, or a refusal naming a message and the field to
 * focus. Adding an operator also copies every catalogue module into that operator's rights rows
 * with nothing ticked. If that copy fails, the whole add is rolled back. Editing leaves the
 * password and the recovery question and answer alone when they are left blank. Only the
 * administrator may edit or delete other operators.
 */
#include "admin/Login.h"
#include "admin/Operators.h"
#include "admin/Rights.h"

#include "DbFixture.h"

using namespace kv;
using namespace kv::admin;

namespace {

class OperatorsTest : public test::DbTest {
protected:
    // Fields in order are code, name, password, confirmation, state, question, answer and note;
    // this input passes every check.
    static OperatorInput zhang() { return {"zhang", "张三", "abc", "abc", 1, "我的生日是多少", "0101", "收银"}; }
    // Runs a single-value query and reads it as an int, e.g. a COUNT(*).
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

TEST_P(OperatorsTest, AddRefusesInOrder)
{
    ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Add, zhang()));
    struct Case { std::function<void(OperatorInput&)> change; QString message; OperatorField field; };
    const QList<Case> cases = {
        {[](OperatorInput& i) { i.code = " "; i.name.clear(); }, "用户编码不能为空。", OperatorField::Code},
        {[](OperatorInput& i) { i.code = "li-4"; }, "非法的用户编号。", OperatorField::Code},
        {[](OperatorInput& i) { i.code = "abcdefghijk"; }, "非法的用户编号。", OperatorField::Code},
        {[](OperatorInput& i) { i.name = " "; i.question.clear(); }, "用户名称不能为空。", OperatorField::Name},
        {[](OperatorInput& i) { i.question = " "; i.answer.clear(); }, "请输入密码提示问题，用于找回密码。", OperatorField::Question},
        {[](OperatorInput& i) { i.answer = ""; i.confirm = "x"; }, "请输入密码提示问题的回答，用于找回客码。", OperatorField::Answer},
        {[](OperatorInput& i) { i.confirm = "abd"; i.state = -1; }, "两次输入的用户密码不一致，请重新输入。", OperatorField::Confirm},
        {[](OperatorInput& i) { i.password = i.confirm = "a b"; }, "非法的密码字符。", OperatorField::Password},
        {[](OperatorInput& i) { i.state = -1; }, "请选择该用户的状态。", OperatorField::State},
        {[](OperatorInput& i) { i.code = "ADMIN"; i.state = 0; }, "系统内置帐号，不能停用。", OperatorField::State},
        {[](OperatorInput& i) { i.code = "ZHANG"; i.name = "超级管理员"; }, "系统已存在相同的用户编码，请重新输入。", OperatorField::Code},
        {[](OperatorInput& i) { i.code = "li"; i.name = "超级管理员"; }, "该用户为系统内置帐户，不能添加，请重新输入。", OperatorField::Code},
    };
    // Each case starts from a valid input with code "li" and breaks one field plus a later one, so
    // the expected message proves which check runs first.
    for (const Case& c : cases) {
        OperatorInput in = zhang();
        in.code = "li";
        c.change(in);
        const auto r = saveOperator(db(), "admin", OperatorMode::Add, in);
        // ASSERT, because a missing refusal would make the dereferences below invalid.
        ASSERT_TRUE(r) << c.message.toStdString();
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->field, c.field);
    }
    // Only admin and zhang exist, so no refused add wrote a row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlUserInfo"), 2);
}

TEST_P(OperatorsTest, NewOperatorGetsEveryModuleWithoutRight)
{
    ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Add, zhang()));
    const int modules = count("SELECT COUNT(*) FROM ZlFunModule");
    ASSERT_GT(modules, 0);
    // One rights row is created per catalogue module, and none of them has CanPop set.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlUserModule WHERE UserCode='zhang'"), modules);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlUserModule WHERE UserCode='zhang' AND CanPop<>0"), 0);
    // The lookup uses "ZHANG" yet finds zhang, so reading an operator ignores case.
    const auto op = readOperator(db(), "ZHANG");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->name, QString("张三"));
    EXPECT_EQ(op->note, QString("收银"));
    EXPECT_EQ(op->state, 1);
}

TEST_P(OperatorsTest, AddIsAllOrNothing)
{
    // A stray rights row makes the copy of the catalogue fail half-way.
    db().exec("INSERT INTO ZlUserModule(UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
              "SELECT 'zhang', MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 FROM ZlFunModule WHERE UpKey=0");
    // The failure surfaces as a thrown DbError rather than a refusal, and the check below shows
    // the operator row was undone as well.
    EXPECT_THROW(saveOperator(db(), "admin", OperatorMode::Add, zhang()), db::DbError);
    EXPECT_FALSE(readOperator(db(), "zhang"));
}

TEST_P(OperatorsTest, EditKeepsWhatIsLeftEmpty)
{
    ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Add, zhang()));
    // Blank password, confirmation, question and answer mean keep the stored values; name, state
    // and note are still replaced.
    OperatorInput in{"zhang", "张三丰", "", "", 0, "", "", "仓管"};
    ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Edit, in));
    EXPECT_TRUE(unlockPasswordMatches(db(), "zhang", "abc"));
    EXPECT_TRUE(recoveryAnswerMatches(db(), "zhang", "我的生日是多少", "0101"));
    const auto op = readOperator(db(), "zhang");
    EXPECT_EQ(op->name, QString("张三丰"));
    EXPECT_EQ(op->state, 0);
    EXPECT_EQ(op->note, QString("仓管"));

    in = {"zhang", "张三", " x.1 ", "x.1", 1, "我的家乡在那里", "北京", ""};
    ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Edit, in));
    EXPECT_TRUE(unlockPasswordMatches(db(), "zhang", "x.1"));
    EXPECT_TRUE(recoveryAnswerMatches(db(), "zhang", "我的家乡在那里", "北京"));
}

TEST_P(OperatorsTest, EditRefusals)
{
    ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Add, zhang()));
    // Arguments are the current operator and the selected one; a non-administrator may edit only
    // itself, matched ignoring case.
    EXPECT_EQ(editRefusal("admin", ""), QString("请选中列表中的用户。"));
    EXPECT_EQ(editRefusal("zhang", "admin"), QString("您不是系统管理员，不能修改其它操作员信息。"));
    EXPECT_FALSE(editRefusal("zhang", "ZHANG"));
    EXPECT_FALSE(editRefusal("admin", "zhang"));
    EXPECT_FALSE(editRefusal("admin", "admin"));

    OperatorInput admin{"admin", "超级管理员", "", "", 0, "", "", ""};
    // saveOperator applies the same refusal itself, and even the administrator cannot set the
    // built-in account's state to 0.
    EXPECT_EQ(saveOperator(db(), "zhang", OperatorMode::Edit, admin)->message, QString("您不是系统管理员，不能修改其它操作员信息。"));
    EXPECT_EQ(saveOperator(db(), "admin", OperatorMode::Edit, admin)->message, QString("系统内置帐号，不能停用。"));
    OperatorInput self{"zhang", "张三", "", "", 1, "", "", "自己改的"};
    EXPECT_FALSE(saveOperator(db(), "zhang", OperatorMode::Edit, self));
    EXPECT_EQ(readOperator(db(), "zhang")->note, QString("自己改的"));
}

TEST_P(OperatorsTest, DeleteRemovesOperatorAndRightsForTheAdministratorOnly)
{
    ASSERT_FALSE(saveOperator(db(), "admin", OperatorMode::Add, zhang()));
    // Deleting is refused for an empty selection, for any non-administrator, and for the built-in
    // account in any spelling.
    EXPECT_EQ(deleteRefusal("admin", ""), QString("请选择一个操作员。"));
    EXPECT_EQ(deleteRefusal("zhang", "zhang"), QString("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"));
    EXPECT_EQ(deleteRefusal("admin", "Admin"), QString("系统内置的管理员帐号不能删除。"));
    // deleteOperator checks again on its own and throws instead of returning a refusal.
    EXPECT_THROW(deleteOperator(db(), "zhang", "zhang"), std::runtime_error);
    {
        db::Transaction outer(db());
        // While an outer transaction is open, deleting throws BusyError and the operator survives.
        EXPECT_THROW(deleteOperator(db(), "admin", "zhang"), BusyError);
    }
    EXPECT_TRUE(readOperator(db(), "zhang"));

    deleteOperator(db(), "admin", "zhang");
    EXPECT_FALSE(readOperator(db(), "zhang"));
    // Only zhang's rights rows go; the administrator's remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZlUserModule WHERE UserCode='zhang'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM ZlUserModule WHERE UserCode='admin'"), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(OperatorsTest);

} // namespace
