// The JSON and CSV records of the command line and the imports: any bytes are read or
// refused with a message, never anything else.
#include "FuzzSupport.h"
#include "cli/CliError.h"
#include "cli/InputRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    try {
        (void)kv::cli::parseJsonRecords(QStringLiteral("f.json"), bytes);
    } catch (const kv::cli::CliError&) {
    }
    try {
        (void)kv::cli::parseCsvRecords(QStringLiteral("f.csv"), bytes);
    } catch (const kv::cli::CliError&) {
    }
    return 0;
}
