/*
 * Registers one after-commit action that writes the setting and turns any std::exception from that
 * write into AfterCommitFailure.
 */
#include "db/SettingAfterCommit.h"

#include "db/AfterCommitFailure.h"

namespace kv::db {

void writeSettingAfterCommit(Database& db, app::Settings& settings, const QString& key, const QString& value)
{
    // key and value are copied into the action, but settings is captured by reference, so it must
    // outlive the commit that runs the action.
    db.afterCommit([&settings, key, value] {
        try {
            settings.write(key, value);
        } catch (const std::exception& e) {
            throw AfterCommitFailure(QStringLiteral("已保存，但设置未能写入：") + QString::fromUtf8(e.what()));
        }
    });
}

} // namespace kv::db
