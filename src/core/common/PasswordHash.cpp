/*
 * Wraps libsodium's Argon2id hashing. hashPassword makes a self-describing hash string and
 * verifyPassword checks a password against one; hashSettings cuts a hash down to its settings, and
 * hashWithSettings recomputes a hash from such settings. Every function that calls into libsodium
 * first calls ensureSodium, which runs sodium_init once and throws when it fails.
 */
#include "common/PasswordHash.h"

#include <QRegularExpression>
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
    // crypto_pwhash_STRBYTES includes the terminating NUL, so the text returned is shorter than
    // the buffer.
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
    // crypto_pwhash_str_verify reads a NUL-terminated string that fits crypto_pwhash_STRBYTES, so
    // a longer or empty text is refused before the call.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray utf8 = plain.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

QString hashSettings(const QString& hash)
{
    const QString h = hash.trimmed();
    const qsizetype last = h.lastIndexOf(QLatin1Char('$'));
    // Everything before the last '$' is the settings: "$argon2id$v=19$m=…,t=…,p=1$<salt>$<hash>"
    // keeps all but the hash. last > 0 passes over the leading '$'; text without one gives empty.
    return last > 0 ? h.left(last) : QString();
}

QString hashWithSettings(const QString& settings, const QString& plain)
{
    ensureSodium();
    // Limits as crypto_pwhash_str writes them; settings from elsewhere (a server) are held
    // to what this program would ever have written, so they cannot ask for a runaway hash.
    static const QRegularExpression shape(QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d{1,7}),t=(\\d{1,2}),p=1\\$([A-Za-z0-9+/]{22})$"));
    // The anchored pattern admits only p=1 and a 22-character salt, the unpadded base64 of
    // crypto_pwhash_SALTBYTES bytes.
    const QRegularExpressionMatch m = shape.match(settings);
    if (!m.hasMatch()) return {};
    const unsigned long long memKiB = m.captured(1).toULongLong();
    const unsigned long long ops = m.captured(2).toULongLong();
    // At most 7 digits keep memKiB * 1024 far from overflow; memory and operations are held within
    // libsodium's own limits.
    if (memKiB * 1024 > crypto_pwhash_MEMLIMIT_SENSITIVE || ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_SENSITIVE)
        return {};
    const QByteArray saltText = m.captured(3).toLatin1();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    size_t saltLength = 0;
    // The salt must decode to exactly crypto_pwhash_SALTBYTES bytes.
    if (sodium_base642bin(salt, sizeof salt, saltText.constData(), size_t(saltText.size()), nullptr, &saltLength, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING)
            != 0
        || saltLength != sizeof salt)
        return {};
    // The hash length crypto_pwhash_str uses.
    unsigned char out[32];
    const QByteArray utf8 = plain.toUtf8();
    if (crypto_pwhash(out, sizeof out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), salt, ops,
                      size_t(memKiB * 1024), crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("生成密码散列失败：内存不足。");
    char encoded[sodium_base64_ENCODED_LEN(sizeof out, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)];
    sodium_bin2base64(encoded, sizeof encoded, out, sizeof out, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    // The result is laid out as crypto_pwhash_str writes it (settings, '$', then 43 base64
    // characters), so it can be compared as text with a stored hash.
    return settings + QLatin1Char('$') + QString::fromLatin1(encoded);
}

} // namespace kv
