// SysSet.ini and the layout files: any bytes parse; whatever is set stays one line, and the
// file written reads back as the same entries.
#include "FuzzSupport.h"
#include "app/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using kv::app::IniFile;
    const QByteArray bytes = bytesOf(data, size);
    IniFile ini = IniFile::parse(bytes);
    // The input's second half as a value written into every section of the first.
    const QString value = QString::fromUtf8(bytes.mid(qsizetype(size / 2)));
    for (const QString& s : ini.sections()) ini.setValue(s, QStringLiteral("DBType"), value);
    ini.setValue(QStringLiteral("SysSet"), QStringLiteral("DefaultCK"), value);
    const QByteArray written = ini.serialize();
    const IniFile again = IniFile::parse(written);
    KV_FUZZ_CHECK(again.sections().size() == ini.sections().size());
    for (const QString& s : ini.sections()) {
        KV_FUZZ_CHECK(again.keys(s).size() == ini.keys(s).size());
        // The file keeps no spaces around a value.
        KV_FUZZ_CHECK(again.value(s, QStringLiteral("DBType")).value_or(QString()) == ini.value(s, QStringLiteral("DBType")).value_or(QString()).trimmed());
        KV_FUZZ_CHECK(!ini.value(s, QStringLiteral("DBType")).value_or(QString()).contains(QLatin1Char('\n')));
    }
    return 0;
}
