/*
 * Defines the warehouse master record: its field table, its load, check and save functions bundled
 * as MasterRules, lookups by id and by name, and its deletion rule. Saving stamps the operator and
 * time. When the default box is ticked, the save also records the warehouse name as the DefaultCK
 * setting, written only after commit. Loading recreates that tick by comparing the record's name
 * with the setting, so the tick is never stored on the row itself.
 */
#include "masterdata/Warehouses.h"

#include "db/SettingAfterCommit.h"
#include "session/Tdm.h"

namespace kv::masterdata {

namespace {

// The table name is shared by the field table, the name-uniqueness check and the last-insert-id
// lookup.
const QString kTable = QStringLiteral("ZlCKInfo");

// GetDefaultCK finds the default by name, so renaming it without ticking again leaves none.
void applyDefault(Tdm& dm, const WarehouseInput& in)
{
    // The setting follows the record: a save rolled back with the rest of its file or
    // window must not leave it pointing at a record that does not exist.
    if (in.makeDefault)
        db::writeSettingAfterCommit(dm.con(), dm.settings, QStringLiteral("DefaultCK"), in.CKName.trimmed());
}

} // namespace

const MasterFields<WarehouseInput>& warehouseFields()
{
    using I = WarehouseInput;
    using F = FieldsOf<I>;
    // Built once on first use. Every record function here reads and writes columns through this
    // field list.
    static const MasterFields<I> fields{
        kTable, QStringLiteral("ID"), {}, {}, QStringLiteral("DefaultCK"),
        {F::id("ID", "仓库存ID", &I::ID),
         F::text("CKName", "仓库名称", &I::CKName),
         F::text("CKMan", "仓库管理员", &I::CKMan).labelled("仓 管 员"),
         F::text("CKLinkMan", "联系人", &I::CKLinkMan).labelled("联 系 人"),
         F::text("CKPhone", "联系电话", &I::CKPhone),
         F::text("CKAddr", "所在地址", &I::CKAddr).labelled("所在位置"),
         F::text("CKNote", "备注", &I::CKNote).labelled("备注说明"),
         F::created(),
         F::changed("LastDate"),
         F::operatorName(),
         F::isDefault(QStringLiteral("CKName"), &I::makeDefault).labelled("设为默认仓库")}};
    return fields;
}

const MasterRules<WarehouseInput>& warehouseRules()
{
    // The lambdas adapt the text keys of MasterRules. load converts the key with toInt, so a
    // non-numeric key becomes 0, and saveNew returns the new numeric id as text.
    static const MasterRules<WarehouseInput> rules{
        warehouseFields(), [](Tdm& dm, const QString& id) { return loadWarehouse(dm, id.toInt()); }, checkWarehouse,
        [](Tdm& dm, const WarehouseInput& in) { return QString::number(saveNewWarehouse(dm, in)); }, saveEditedWarehouse};
    return rules;
}

std::optional<WarehouseInput> loadWarehouse(Tdm& dm, int id)
{
    std::optional<WarehouseInput> in = loadRecord(dm.con(), warehouseFields(), id);
    // makeDefault is true only for a non-empty name equal to the trimmed setting: a setting of "总仓
    // " ticks the record "总仓".
    if (in) in->makeDefault = !in->CKName.isEmpty() && in->CKName == dm.settings.defaultWarehouse().trimmed();
    return in;
}

int warehouseIdByName(db::Database& db, const QString& name)
{
    const auto ck = warehouseByName(db, name.trimmed());
    // Returns 0 when no warehouse has the name.
    return ck ? ck->ID : 0;
}

namespace {

std::optional<WarehouseRef> warehouseOf(const std::optional<db::Row>& r)
{
    if (!r) return std::nullopt;
    return WarehouseRef{r->integer(QStringLiteral("ID")), r->text(QStringLiteral("CKName"))};
}

} // namespace

std::optional<WarehouseRef> warehouseById(db::Database& db, int id)
{
    return warehouseOf(db.firstRow(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID=:iID"), {{QStringLiteral("iID"), id}}));
}

std::optional<WarehouseRef> warehouseByName(db::Database& db, const QString& name)
{
    // If names repeat, the lowest ID wins.
    return warehouseOf(db.firstRow(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE CKName=:sName ORDER BY ID LIMIT 1"),
                                   {{QStringLiteral("sName"), name}}));
}

RuleResult checkWarehouse(Tdm& dm, WarehouseInput& in, Mode mode, const Answers&)
{
    // The required fields are checked in this order, and the first empty one gets the focus.
    if (in.CKName.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("CKName"), QStringLiteral("仓库名称不能为空。"));
    if (in.CKMan.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("CKMan"), QStringLiteral("仓库管理员不能为空。"));
    if (in.CKLinkMan.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("CKLinkMan"), QStringLiteral("联系人不能为空。"));
    if (RuleResult r = checkWidths(warehouseFields(), in)) return r;
    // Bills and the default setting find a warehouse by its name too, so two may not share
    // one, also after a rename.
    const QVariant self = mode == Mode::Edit ? QVariant(in.ID) : QVariant();
    // In Edit the record's own ID is excluded, so saving an unchanged name passes. In Add the
    // invalid QVariant disables the exclusion, so every row is checked.
    if (valueTaken(dm.con(), kTable, QStringLiteral("CKName"), in.CKName, QStringLiteral("ID"), self))
        return RuleResult::refuse(QStringLiteral("CKName"), QStringLiteral("系统已存在相同的仓库名称，请重新录入一个。"));
    return RuleResult::ok();
}

int saveNewWarehouse(Tdm& dm, const WarehouseInput& in)
{
    db::Database& db = dm.con();
    // The insert and the read of its new id share one transaction, so the id returned is the one
    // this insert produced.
    db::Transaction t(db);
    insertRecord(db, warehouseFields(), in, stampOf(dm));
    const int id = int(db.lastInsertId(kTable, QStringLiteral("ID")));
    t.commit();
    // The default is applied only after the insert has committed.
    applyDefault(dm, in);
    return id;
}

void saveEditedWarehouse(Tdm& dm, const WarehouseInput& in)
{
    updateRecord(dm.con(), warehouseFields(), in, stampOf(dm));
    applyDefault(dm, in);
}

DeleteRule warehouseDeleteRule()
{
    const QString used = QStringLiteral("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。");
    DeleteRule rule;
    // Any bill of these kinds whose CKid names the warehouse blocks its deletion.
    for (const char* bills : {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "KCPD"})
        rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("CKid"), used, {}};
    // A transfer names the warehouse on both sides, and stock on hand is posted to it: deleting
    // it would leave those pointing at nothing and the stock uncounted.
    rule.checks << UseCheck{QStringLiteral("CKDB"), QStringLiteral("InCK"), used, {}}
                << UseCheck{QStringLiteral("CKDB"), QStringLiteral("OutCK"), used, {}}
                << UseCheck{QStringLiteral("StockInfo"), QStringLiteral("StockID"), used, QStringLiteral("SpCount<>0 OR SpMoney<>0")};
    rule.question = QStringLiteral("是否真的要删除当前选中的仓库位置管理记录。");
    // Only stock rows with zero quantity and zero money remain to delete, because non-zero rows
    // already block deletion through the check above. They are removed before the warehouse row.
    rule.statements = {QStringLiteral("DELETE FROM StockInfo WHERE StockID=:key AND SpCount=0 AND SpMoney=0"),
                       QStringLiteral("DELETE FROM ZlCKInfo WHERE ID=:key")};
    return rule;
}

RuleResult deleteWarehouse(db::Database& db, int id, const Answers& answers)
{
    return deleteMaster(db, warehouseDeleteRule(), answers, id);
}

} // namespace kv::masterdata
