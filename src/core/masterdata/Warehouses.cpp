#include "masterdata/Warehouses.h"

#include "db/Tdm.h"

namespace kv::masterdata {

namespace {

const QString kTable = QStringLiteral("ZlCKInfo");

db::Params warehouseParams(const Tdm& dm, const WarehouseInput& in)
{
    const Stamp s = stampOf(dm);
    return {
        {QStringLiteral("sCKName"), in.CKName.trimmed()},
        {QStringLiteral("sCKMan"), in.CKMan.trimmed()},
        {QStringLiteral("sCKLinkMan"), in.CKLinkMan.trimmed()},
        {QStringLiteral("sCKPhone"), in.CKPhone.trimmed()},
        {QStringLiteral("sCKAddr"), in.CKAddr.trimmed()},
        {QStringLiteral("sCKNote"), in.CKNote.trimmed()},
        {QStringLiteral("sOperMan"), s.operatorName},
        {QStringLiteral("dNow"), s.now},
    };
}

// GetDefaultCK finds the default by name, so renaming it without ticking again leaves none.
void applyDefault(Tdm& dm, const WarehouseInput& in)
{
    if (in.makeDefault) dm.settings.write(QStringLiteral("DefaultCK"), in.CKName.trimmed());
}

} // namespace

std::optional<WarehouseInput> loadWarehouse(Tdm& dm, int id)
{
    const auto r = dm.con().firstRow(QStringLiteral("SELECT * FROM ZlCKInfo WHERE ID=:iID"), {{QStringLiteral("iID"), id}});
    if (!r) return std::nullopt;
    WarehouseInput in;
    in.ID = r->integer(QStringLiteral("ID"));
    in.CKName = r->text(QStringLiteral("CKName"));
    in.CKMan = r->text(QStringLiteral("CKMan"));
    in.CKLinkMan = r->text(QStringLiteral("CKLinkMan"));
    in.CKPhone = r->text(QStringLiteral("CKPhone"));
    in.CKAddr = r->text(QStringLiteral("CKAddr"));
    in.CKNote = r->text(QStringLiteral("CKNote"));
    in.makeDefault = !in.CKName.isEmpty() && in.CKName == dm.settings.str(QStringLiteral("DefaultCK")).trimmed();
    return in;
}

int warehouseIdByName(db::Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE CKName=:sName ORDER BY ID LIMIT 1"),
                     {{QStringLiteral("sName"), name.trimmed()}})
        .toInt();
}

Refusal CheckWarehouse(Tdm& dm, WarehouseInput& in, Mode mode)
{
    if (in.CKName.trimmed().isEmpty()) return refuse(QStringLiteral("CKName"), QStringLiteral("仓库名称不能为空。"));
    if (in.CKMan.trimmed().isEmpty()) return refuse(QStringLiteral("CKMan"), QStringLiteral("仓库管理员不能为空。"));
    if (in.CKLinkMan.trimmed().isEmpty()) return refuse(QStringLiteral("CKLinkMan"), QStringLiteral("联系人不能为空。"));
    if (auto r = checkWidths(kTable, {{QStringLiteral("CKName"), QStringLiteral("仓库名称"), in.CKName},
                                      {QStringLiteral("CKMan"), QStringLiteral("仓管员"), in.CKMan},
                                      {QStringLiteral("CKLinkMan"), QStringLiteral("联系人"), in.CKLinkMan},
                                      {QStringLiteral("CKPhone"), QStringLiteral("联系电话"), in.CKPhone},
                                      {QStringLiteral("CKAddr"), QStringLiteral("所在位置"), in.CKAddr},
                                      {QStringLiteral("CKNote"), QStringLiteral("备注说明"), in.CKNote}}))
        return r;
    // Bills and the default setting find a warehouse by its name too, so two may not share
    // one, also after a rename.
    const QVariant self = mode == Mode::Edit ? QVariant(in.ID) : QVariant();
    if (valueTaken(dm.con(), kTable, QStringLiteral("CKName"), in.CKName, QStringLiteral("ID"), self))
        return refuse(QStringLiteral("CKName"), QStringLiteral("系统已存在相同的仓库名称，请重新录入一个。"));
    return std::nullopt;
}

int saveNewWarehouse(Tdm& dm, const WarehouseInput& in)
{
    db::Database& db = dm.con();
    db::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO ZlCKInfo (CKName, CKMan, CKLinkMan, CKPhone, CKAddr, CKNote, OperMan, InputDate, LastDate) "
                           "VALUES (:sCKName, :sCKMan, :sCKLinkMan, :sCKPhone, :sCKAddr, :sCKNote, :sOperMan, :dNow, :dNow)"),
            warehouseParams(dm, in));
    const int id = int(db.lastInsertId(kTable, QStringLiteral("ID")));
    t.commit();
    applyDefault(dm, in);
    return id;
}

void saveEditedWarehouse(Tdm& dm, const WarehouseInput& in)
{
    db::Params p = warehouseParams(dm, in);
    p.insert(QStringLiteral("iID"), in.ID);
    updateRow(dm.con(),
              QStringLiteral("UPDATE ZlCKInfo SET CKName=:sCKName, CKMan=:sCKMan, CKLinkMan=:sCKLinkMan, CKPhone=:sCKPhone, "
                             "CKAddr=:sCKAddr, CKNote=:sCKNote, OperMan=:sOperMan, LastDate=:dNow WHERE ID=:iID"),
              p);
    applyDefault(dm, in);
}

DeleteRule warehouseDeleteRule()
{
    const QString used = QStringLiteral("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。");
    DeleteRule rule;
    for (const char* bills : {"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "KCPD"})
        rule.checks << UseCheck{QString::fromLatin1(bills), QStringLiteral("CKid"), used, {}};
    rule.question = QStringLiteral("是否真的要删除当前选中的仓库位置管理记录。");
    rule.statements = {QStringLiteral("DELETE FROM ZlCKInfo WHERE ID=:key")};
    return rule;
}

bool DeleteWarehouse(db::Database& db, int id) { return DeleteMaster(db, warehouseDeleteRule(), id); }

} // namespace kv::masterdata
