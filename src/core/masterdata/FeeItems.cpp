/*
 * Defines the fee item record kept in ZlFeeClass: its field list, the rules bundle the generic
 * record dialog drives, and load, check, save and delete. feeItemRules adapts the integer ID to
 * the string keys the bundle passes, converting with toInt on load and QString::number on save.
 * checkFeeItem runs before either save. A new item takes its ID from the database inside a
 * transaction, and an edit goes through updateRecord with the session's stamp.
 */
#include "masterdata/FeeItems.h"

#include "session/Tdm.h"

namespace kv::masterdata {

namespace {
const QString kTable = QStringLiteral("ZlFeeClass");
}

const MasterFields<FeeItemInput>& feeItemFields()
{
    using I = FeeItemInput;
    using F = FieldsOf<I>;
    static const MasterFields<I> fields{
        kTable, QStringLiteral("ID"), {}, {}, {},
        {F::id("ID", "ID", &I::ID).hidden(), F::text("FeeName", "费用名称", &I::FeeName), F::operatorName(), F::created()}};
    return fields;
}

const MasterRules<FeeItemInput>& feeItemRules()
{
    static const MasterRules<FeeItemInput> rules{
        feeItemFields(), [](Tdm& dm, const QString& id) { return loadFeeItem(dm.con(), id.toInt()); }, checkFeeItem,
        [](Tdm& dm, const FeeItemInput& in) { return QString::number(saveNewFeeItem(dm, in)); }, saveEditedFeeItem};
    return rules;
}

std::optional<FeeItemInput> loadFeeItem(db::Database& db, int id) { return loadRecord(db, feeItemFields(), id); }

// ORDER BY ID with LIMIT 1 picks the lowest ID when names repeat, and toInt of the empty result of
// no match gives 0.
int feeItemIdByName(db::Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT ID FROM ZlFeeClass WHERE FeeName=:sName ORDER BY ID LIMIT 1"),
                     {{QStringLiteral("sName"), name.trimmed()}})
        .toInt();
}

RuleResult checkFeeItem(Tdm& dm, FeeItemInput& in, Mode mode, const Answers&)
{
    if (in.FeeName.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("FeeName"), QStringLiteral("类别名称不能为空。"));
    if (RuleResult r = checkWidths(feeItemFields(), in)) return r;
    // In edit mode the item's own ID is passed so that its unchanged name does not count as taken;
    // in add mode a null QVariant excludes no row.
    const QVariant self = mode == Mode::Edit ? QVariant(in.ID) : QVariant();
    if (valueTaken(dm.con(), kTable, QStringLiteral("FeeName"), in.FeeName, QStringLiteral("ID"), self))
        return RuleResult::refuse(QStringLiteral("FeeName"), QStringLiteral("系统已存在相同的费用类别名称。"));
    return RuleResult::ok();
}

int saveNewFeeItem(Tdm& dm, const FeeItemInput& in)
{
    db::Database& db = dm.con();
    // The transaction keeps the insert and the lastInsertId read together; if insertRecord throws,
    // the commit is never reached.
    db::Transaction t(db);
    insertRecord(db, feeItemFields(), in, stampOf(dm));
    const int id = int(db.lastInsertId(kTable, QStringLiteral("ID")));
    t.commit();
    return id;
}

void saveEditedFeeItem(Tdm& dm, const FeeItemInput& in) { updateRecord(dm.con(), feeItemFields(), in, stampOf(dm)); }

DeleteRule feeItemDeleteRule()
{
    return {{}, QStringLiteral("是否真的要删除当前选中的费用项目类别。"), {QStringLiteral("DELETE FROM ZlFeeClass WHERE ID=:key")}};
}

RuleResult deleteFeeItem(db::Database& db, int id, const Answers& answers) { return deleteMaster(db, feeItemDeleteRule(), answers, id); }

} // namespace kv::masterdata
