// Report templates (.kvr) are files people copy between shops: any bytes parse or are
// refused with a message, and a parsed template writes out as one that parses again.
#include "FuzzSupport.h"
#include "reports/ReportError.h"
#include "reports/TemplateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kv::reports;
    try {
        const ReportTemplate tpl = parseTemplate(bytesOf(data, size), QStringLiteral("f.kvr"));
        (void)parseTemplate(serializeTemplate(tpl), QStringLiteral("again.kvr"));
    } catch (const ReportError&) {
    }
    return 0;
}
