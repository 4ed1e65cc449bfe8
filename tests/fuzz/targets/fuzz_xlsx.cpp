// Workbooks to import: any file is read or refused with a message, within bounded memory.
#include "FuzzSupport.h"
#include "common/XlsxReader.h"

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
        const kv::XlsxSheet sheet = kv::readFirstXlsxSheet(path);
        KV_FUZZ_CHECK(sheet.rows.size() == sheet.rowNumbers.size());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
