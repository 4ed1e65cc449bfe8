// Workbooks to import (.xlsx and .xls, told apart by content): any file is read or refused
// with a message, every sheet of it, within bounded memory.
#include "FuzzSupport.h"
#include "common/Workbook.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/kv-fuzz-%1.xlsx").arg(::getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        for (const QString& name : kv::workbookSheets(path)) {
            const kv::WorkbookSheet sheet = kv::readWorkbookSheet(path, name);
            KV_FUZZ_CHECK(sheet.rows.size() == sheet.rowNumbers.size());
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
