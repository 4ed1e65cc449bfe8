/*
 * Builds a feedback mail and sends it over SMTP with libcurl. mailSettings reads the mail keys
 * from the settings, and checkFeedback refuses an empty email address or problem text.
 * feedbackMessage assembles a MIME message with a base64 HTML body, and sendMail uploads it
 * through a read callback. sendFeedback chains these steps and turns a missing server, recipient
 * or sender, or a curl error, into a refusal that carries the message to show.
 */
#include "admin/FeedbackMail.h"

#include "app/AppContext.h"
#include "app/Settings.h"

#include <QLocale>
#include <QUuid>
#include <curl/curl.h>
#include <cstring>

namespace kv::admin {

namespace {

// An RFC 2047 encoded word, so the non-ASCII subject can travel in a header.
QByteArray encodedWord(const QString& text) { return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?="; }

// A header value may not carry a line break of its own.
QString oneLine(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out.trimmed();
}

struct Upload {
    QByteArray data;
    // How much of data curl has already read; it only grows, up to data.size().
    qsizetype offset = 0;
};

size_t readPart(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    // Copies at most what fits in curl's buffer. Returning 0 once offset reaches the end tells
    // curl the upload is complete.
    const size_t n = std::min<size_t>(size * count, size_t(u->data.size() - u->offset));
    memcpy(buffer, u->data.constData() + u->offset, n);
    u->offset += qsizetype(n);
    return n;
}

} // namespace

MailSettings mailSettings(const app::Settings& s)
{
    MailSettings m;
    m.server = s.str(QStringLiteral("MailServer")).trimmed();
    m.port = s.integer(QStringLiteral("MailPort"));
    // Any value other than "starttls", including an empty one, selects implicit TLS, which is the
    // smtps scheme in sendMail.
    m.implicitTls = s.str(QStringLiteral("MailSecurity")).trimmed().compare(QLatin1String("starttls"), Qt::CaseInsensitive) != 0;
    m.user = s.str(QStringLiteral("MailUser")).trimmed();
    // Not trimmed, so leading or trailing spaces count as part of the password.
    m.password = s.str(QStringLiteral("MailPassword"));
    m.from = s.str(QStringLiteral("MailFrom")).trimmed();
    // An empty sender falls back to the login user, so only one of the two needs to be set.
    if (m.from.isEmpty()) m.from = m.user;
    m.to = s.str(QStringLiteral("MailTo")).trimmed();
    m.caFile = s.str(QStringLiteral("MailCAFile")).trimmed();
    return m;
}

RuleResult checkFeedback(const Feedback& f)
{
    if (f.email.trimmed().isEmpty()) return RuleResult::refuse(QStringLiteral("email"), QStringLiteral("请正确输入您的邮箱地址。"));
    if (f.problem.trimmed().isEmpty())
        return RuleResult::refuse(QStringLiteral("problem"), QStringLiteral("请输入您要提交的问题描述，以便我们审核。"));
    return RuleResult::ok();
}

QByteArray feedbackMessage(const Feedback& f, const QString& from, const QString& to, const QDateTime& when)
{
    // Each field is trimmed and HTML-escaped before newlines become <br>, so a '<' typed by the
    // user is shown as text and not read as markup.
    const auto field = [](const QString& s) { return s.trimmed().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); };
    const QString html = QStringLiteral("用户邮件：") + field(f.email) + QStringLiteral("<br>") + QStringLiteral("QQ号码:") + field(f.qq)
        + QStringLiteral("<br>") + QStringLiteral("公司名称:") + field(f.company) + QStringLiteral("<br>") + QStringLiteral("联系电话：")
        + field(f.phone) + QStringLiteral("<br>") + QStringLiteral("反馈问题：") + field(f.problem);
    QByteArray body = html.toUtf8().toBase64();
    QByteArray wrapped;
    // The base64 body is cut into lines of 76 characters ended by CRLF; for example, 200
    // characters become lines of 76, 76 and 48.
    for (qsizetype i = 0; i < body.size(); i += 76) wrapped += body.mid(i, 76) + "\r\n";
    QByteArray m;
    // UTC with the C locale, so the day and month names are English and agree with the fixed +0000
    // zone.
    m += "Date: " + QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000\r\n";
    m += "From: <" + oneLine(from).toUtf8() + ">\r\n";
    m += "To: <" + oneLine(to).toUtf8() + ">\r\n";
    m += "Reply-To: <" + oneLine(to).toUtf8() + ">\r\n";
    m += "Subject: " + encodedWord(QStringLiteral("Tessaline软件用户问题反馈")) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@korvelta>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/html; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += wrapped;
    return m;
}

QString sendMail(const MailSettings& mail, const QByteArray& message)
{
    // A function-local static, so curl_global_init runs once, on first use; a failed init is
    // remembered and every later call refuses.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) return QStringLiteral("无法初始化网络组件");
    CURL* curl = curl_easy_init();
    if (!curl) return QStringLiteral("无法初始化网络组件");
    // With STARTTLS the plain smtp scheme is used, and CURLOPT_USE_SSL below makes the upgrade
    // compulsory.
    const QByteArray url = QStringLiteral("%1://%2:%3").arg(mail.implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), mail.server).arg(mail.port).toUtf8();
    // Kept alive until after curl_easy_perform; the recipient list, upload state and error buffer
    // are all used through pointers during the transfer.
    const QByteArray user = mail.user.toUtf8(), password = mail.password.toUtf8(), ca = mail.caFile.toUtf8();
    const QByteArray from = "<" + mail.from.toUtf8() + ">", to = "<" + mail.to.toUtf8() + ">";
    curl_slist* rcpt = curl_slist_append(nullptr, to.constData());
    Upload upload{message};
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only SMTP and SMTPS are allowed, so the server string from the settings cannot select
    // another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // TLS for the whole conversation: a server that cannot upgrade is not talked to.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty CA file leaves curl's default trust store in use.
    if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readPart);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(mail.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(mail.totalTimeoutSeconds));
    // Keeps curl from using signals for its timeouts, which matters when it runs outside the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    // Success is an empty string. Otherwise the text in the error buffer is returned, or curl's
    // generic message when that buffer is empty.
    if (rc == CURLE_OK) return {};
    const QString detail = QString::fromUtf8(error).trimmed();
    return detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(rc)) : detail;
}

RuleResult sendFeedback(const app::Settings& settings, const Feedback& f)
{
    // A refusal from checkFeedback is returned before any settings are read.
    if (const RuleResult r = checkFeedback(f)) return r;
    const MailSettings mail = mailSettings(settings);
    if (mail.server.isEmpty() || mail.to.isEmpty() || mail.from.isEmpty())
        return RuleResult::refuse(QString(), QStringLiteral("反馈邮件的服务器尚未设置（SysSet.ini 的 [Mail] 节：MailServer、MailTo、MailUser）。"));
    // The message uses the configured sender and recipient and the current time from app::Clock.
    const QString error = sendMail(mail, feedbackMessage(f, mail.from, mail.to, app::Clock::now()));
    if (error.isEmpty()) return RuleResult::ok();
    return RuleResult::refuse(QString(), QStringLiteral("问题提交失败：您可以手工写邮件致 ") + mail.to
                                             + QStringLiteral("，我们会认真审核您的邮件内容\n错误信息：") + error);
}

} // namespace kv::admin
