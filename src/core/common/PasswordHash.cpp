#include "common/PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace kv {

namespace {

void ensureSodium()
{
    // sodium_init is thread-safe and idempotent; the static runs it once per process.
    static const int rc = sodium_init();
    if (rc < 0) throw std::runtime_error("密码库初始化失败。");
}

} // namespace

QString hashPassword(const QString& plain)
{
    ensureSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("生成密码散列失败：内存不足。");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& plain)
{
    ensureSodium();
    const QByteArray h = hash.trimmed().toLatin1();
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray utf8 = plain.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace kv
