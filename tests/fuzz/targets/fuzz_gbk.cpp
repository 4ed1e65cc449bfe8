// GBK/GB18030 text from older files and printers: decoding any bytes and encoding the text
// back never fails, and text made of GBK's characters survives the round trip.
#include "FuzzSupport.h"
#include "common/Gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const QString text = kv::fromGbk(bytes);
    const QByteArray back = kv::toGbk(text);
    KV_FUZZ_CHECK(kv::gbkLength(text) >= 0);
    for (qsizetype i = 0; i < back.size(); ++i) (void)kv::isGb18030FourByte(back, i);
    if (!text.contains(QChar::ReplacementCharacter)) KV_FUZZ_CHECK(kv::fromGbk(back) == text);
    return 0;
}
