/*
 * Asks an address-lookup web service for a server's address. The configured base address is
 * reduced to a scheme and a host, the user name goes into the query string as percent-encoded GBK,
 * and the Base64-decoded password goes into a form body. post makes one libcurl exchange limited
 * to that scheme and throws std::runtime_error on a transport error or a non-2xx status. A reply
 * that IsIPAddress accepts is returned; any other reply becomes a DbError carrying
 * refusalMessage's text.
 */
#include "db/AddressLookup.h"

#include "app/IniFile.h"
#include "common/Base64.h"
#include "common/Gbk.h"
#include "common/NetText.h"
#include "db/DbError.h"

#include <curl/curl.h>
#include <memory>
#include <stdexcept>

namespace kv::db {

namespace {

// libcurl write callback that appends each chunk to the QByteArray given as WRITEDATA. It returns
// the full byte count, since a smaller count makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

QByteArray post(const QByteArray& url, const QByteArray& body, int timeoutSeconds, const char* protocol)
{
    // The unique_ptrs free the handle and the header list on every exit, including the throws from
    // fail.
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) fail(QStringLiteral("无法初始化网络连接"));
    std::unique_ptr<curl_slist, SlistDeleter> headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    QByteArray reply;
    // The buffer is zeroed so that an empty buffer means libcurl left no detail, and the message
    // then falls back to curl_easy_strerror.
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Only the scheme the address names: an https address is never answered in clear.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocol);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        fail(QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc)));
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // A reply such as 404 or 500 throws even though the exchange itself worked.
    if (status < 200 || status >= 300) fail(QStringLiteral("地址查询服务返回 HTTP %1").arg(status));
    return reply;
}

// The service's fixed refusals and what the user is told about each.
QString refusalMessage(const QString& reply)
{
    // Trimmed so that surrounding whitespace or a trailing newline in the reply still matches.
    const QString r = reply.trimmed();
    if (r == u"用户名不存在") return QStringLiteral("您的Lumora用户名或密码不正确");
    if (r == u"用户已停用") return QStringLiteral("您的Lumora帐户已停用");
    if (r == u"帐户失效") return QStringLiteral("您的Lumora帐户已失效或余额不足");
    return QStringLiteral("返回服务器信息错误");
}

} // namespace

QString lookupServerAddress(const AddressLookupRequest& request)
{
    // The user name and password travel percent-encoded in the service's code page, so
    // characters such as "&" or "=" cannot change the request.
    QString base = request.webUrl.trimmed();
    const bool secure = base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (secure) base = base.mid(8);
    else if (base.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) base = base.mid(7);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QByteArray url = QByteArray(secure ? "https://" : "http://") + base.toUtf8() + "/IpMan/getip.asp?strUserName="
        + toGbk(request.wanUser.trimmed()).toPercentEncoding();
    const QByteArray body = "strUserPsw=" + decodeBase64Bytes(request.wanPsw.trimmed()).toPercentEncoding();
    const QString reply = app::decodeLegacyText(post(url, body, request.timeoutSeconds, secure ? "https" : "http"));
    if (IsIPAddress(reply)) return reply;
    throw DbError(refusalMessage(reply));
}

} // namespace kv::db
