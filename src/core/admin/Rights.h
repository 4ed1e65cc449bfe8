#pragma once
#include "db/Database.h"

#include <QList>
#include <optional>

namespace kv::admin {

// One node of the rights tree (TNoteRecord): a row of ZlUserModule.
struct TNoteRecord {
    int MainKey = 0;
    int UpKey = 0;
    QString ModuleEnName;
    QString ModuleChName;
    int IfForm = 1;
    int IsPop = 0; // CanPop as read
};

// The operator's rights in tree order: parents before children (UpKey < MainKey).
QList<TNoteRecord> loadRights(db::Database& db, const QString& code);

enum class RightsCommand { Save, SelectAll, ClearAll };
// Only the administrator changes rights, and never the administrator's own; nullopt when
// the command may go on.
std::optional<QString> rightsRefusal(RightsCommand command, const QString& currentCode, const QString& selectedCode);

struct RightTick {
    int mainKey = 0;
    bool canPop = false;
};
// Writes every tick in one transaction after rightsRefusal(Save) agreed
// (std::runtime_error with its message otherwise).
void saveRights(db::Database& db, const QString& currentCode, const QString& selectedCode, const QList<RightTick>& ticks);

} // namespace kv::admin
