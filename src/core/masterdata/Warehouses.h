#pragma once
#include "masterdata/Deletion.h"
#include "masterdata/RecordRules.h"

#include <QString>
#include <optional>

namespace kv { class Tdm; }

namespace kv::masterdata {

// The warehouse record dialog's fields.
struct WarehouseInput {
    int ID = 0;           // 0 for a new warehouse
    QString CKName;
    QString CKMan;
    QString CKLinkMan;
    QString CKPhone;
    QString CKAddr;
    QString CKNote;
    bool makeDefault = false; // "设为默认仓库"
};

// The columns of ZlCKInfo in the order the warehouse list shows them.
const MasterFields<WarehouseInput>& warehouseFields();
const MasterRules<WarehouseInput>& warehouseRules();

// makeDefault tells whether the warehouse is the default one (DefaultCK) by its name.
std::optional<WarehouseInput> loadWarehouse(Tdm& dm, int id);
// The ID of the first warehouse of that name; 0 when there is none.
int warehouseIdByName(db::Database& db, const QString& name);

// A warehouse as a bill names it: by its ID, or the first of a name.
struct WarehouseRef {
    int ID = 0;
    QString CKName;
};
std::optional<WarehouseRef> warehouseById(db::Database& db, int id);
std::optional<WarehouseRef> warehouseByName(db::Database& db, const QString& name);

// A name may not be that of another warehouse, in either mode.
RuleResult checkWarehouse(Tdm& dm, WarehouseInput& input, Mode mode, const Answers& answers = {});

// Stores a checked warehouse and, when makeDefault, makes its name the default warehouse
// (DefaultCK) at once. Returns the ID. Throws db::DbError.
int saveNewWarehouse(Tdm& dm, const WarehouseInput& input);
void saveEditedWarehouse(Tdm& dm, const WarehouseInput& input);

// Warehouses named by a purchase, sales, other stock-in/out or stocktaking bill stay.
DeleteRule warehouseDeleteRule();
RuleResult deleteWarehouse(db::Database& db, int id, const Answers& answers = {});

} // namespace kv::masterdata
