/*
 * Walks the menu's rights catalogue parent before child and inserts into an older set's
 * ZlFunModule each row the set lacks. New rows get keys after the set's highest MainKey, and each
 * new row is copied into ZlUserModule once for every operator.
 */
#include "db/schema/SchemaRights.h"

#include "app/MenuCatalog.h"
#include "common/OperatorCommon.h"
#include "db/Row.h"

#include <QHash>

namespace kv::db::schema {

void addMissingFunModules(Database& db)
{
    // The set's own keys by the catalogue's: a row's parent is found by name below the
    // parent's key in the set, since control names repeat from window to window.
    QHash<int, int> keyInSet{{0, 0}};
    // New keys count up from here: with MAX(MainKey) 120, two missing rows get 121 and 122; an
    // empty table starts from 0.
    int next = db.scalar(QStringLiteral("SELECT COALESCE(MAX(MainKey), 0) FROM ZlFunModule")).toInt();
    const QList<Row> operators = db.rows(QStringLiteral("SELECT UserCode FROM ZlUserInfo"));
    for (const admin::FunModuleRow& r : admin::funModuleRows()) {
        const int parent = keyInSet.value(r.upKey, -1);
        if (parent < 0) continue;
        const Params where{{QStringLiteral("sName"), r.enName}, {QStringLiteral("iUp"), parent}};
        const QVariant found = db.scalar(
            QStringLiteral("SELECT MainKey FROM ZlFunModule WHERE TRIM(ModuleEnName)=:sName AND UpKey=:iUp"), where);
        // An existing row only records its key in the set, which may differ from the catalogue's,
        // so that its children are looked up under the right parent.
        if (found.isValid() && !found.isNull()) {
            keyInSet.insert(r.mainKey, found.toInt());
            continue;
        }
        const int key = ++next;
        keyInSet.insert(r.mainKey, key);
        const Params row{{QStringLiteral("iKey"), key},       {QStringLiteral("iUp"), parent},
                         {QStringLiteral("sName"), r.enName}, {QStringLiteral("sCaption"), r.chName},
                         {QStringLiteral("iForm"), r.ifForm}};
        db.exec(QStringLiteral("INSERT INTO ZlFunModule(MainKey, UpKey, ModuleEnName, ModuleChName, IfForm) "
                               "VALUES(:iKey, :iUp, :sName, :sCaption, :iForm)"),
                row);
        for (const Row& o : operators) {
            const QString code = o.text(QStringLiteral("UserCode"));
            Params p = row;
            p.insert(QStringLiteral("sUser"), code);
            p.insert(QStringLiteral("iPop"), admin::isAdminCode(code) ? 1 : 0);
            db.exec(QStringLiteral("INSERT INTO ZlUserModule(UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, CanPop) "
                                   "VALUES(:sUser, :iKey, :iUp, :sName, :sCaption, :iForm, :iPop)"),
                    p);
        }
    }
}

} // namespace kv::db::schema
