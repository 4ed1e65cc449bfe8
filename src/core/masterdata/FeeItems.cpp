#include "masterdata/FeeItems.h"

#include "db/Tdm.h"

namespace kv::masterdata {

namespace {
const QString kTable = QStringLiteral("ZlFeeClass");
}

std::optional<FeeItemInput> loadFeeItem(db::Database& db, int id)
{
    const auto r = db.firstRow(QStringLiteral("SELECT ID, FeeName FROM ZlFeeClass WHERE ID=:iID"), {{QStringLiteral("iID"), id}});
    if (!r) return std::nullopt;
    return FeeItemInput{r->integer(QStringLiteral("ID")), r->text(QStringLiteral("FeeName"))};
}

int feeItemIdByName(db::Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT ID FROM ZlFeeClass WHERE FeeName=:sName ORDER BY ID LIMIT 1"),
                     {{QStringLiteral("sName"), name.trimmed()}})
        .toInt();
}

Refusal CheckFeeItem(Tdm& dm, FeeItemInput& in, Mode mode)
{
    if (in.FeeName.trimmed().isEmpty()) return refuse(QStringLiteral("FeeName"), QStringLiteral("类别名称不能为空。"));
    if (auto r = checkWidths(kTable, {{QStringLiteral("FeeName"), QStringLiteral("费用名称"), in.FeeName}})) return r;
    const QVariant self = mode == Mode::Edit ? QVariant(in.ID) : QVariant();
    if (valueTaken(dm.con(), kTable, QStringLiteral("FeeName"), in.FeeName, QStringLiteral("ID"), self))
        return refuse(QStringLiteral("FeeName"), QStringLiteral("系统已存在相同的费用类别名称。"));
    return std::nullopt;
}

int saveNewFeeItem(Tdm& dm, const FeeItemInput& in)
{
    db::Database& db = dm.con();
    const Stamp s = stampOf(dm);
    db::Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO ZlFeeClass (FeeName, OperMan, InputDate) VALUES (:sFeeName, :sOperMan, :dNow)"),
            {{QStringLiteral("sFeeName"), in.FeeName.trimmed()}, {QStringLiteral("sOperMan"), s.operatorName},
             {QStringLiteral("dNow"), s.now}});
    const int id = int(db.lastInsertId(kTable, QStringLiteral("ID")));
    t.commit();
    return id;
}

void saveEditedFeeItem(Tdm& dm, const FeeItemInput& in)
{
    updateRow(dm.con(), QStringLiteral("UPDATE ZlFeeClass SET FeeName=:sFeeName, OperMan=:sOperMan WHERE ID=:iID"),
              {{QStringLiteral("sFeeName"), in.FeeName.trimmed()}, {QStringLiteral("sOperMan"), stampOf(dm).operatorName},
               {QStringLiteral("iID"), in.ID}});
}

DeleteRule feeItemDeleteRule()
{
    return {{}, QStringLiteral("是否真的要删除当前选中的费用项目类别。"), {QStringLiteral("DELETE FROM ZlFeeClass WHERE ID=:key")}};
}

bool DeleteFeeItem(db::Database& db, int id) { return DeleteMaster(db, feeItemDeleteRule(), id); }

} // namespace kv::masterdata
