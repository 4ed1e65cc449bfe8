#pragma once
#include "common/RuleResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kv::app { class Settings; }

namespace kv::admin {

// The feedback mail goes through the mail server the owner configures in section [Mail]
// of SysSet.ini (the password in the user's own credentials file, like the database
// password), over TLS only: SMTPS, or STARTTLS that the server must offer. Nothing of an
// account is built into the program.
struct MailSettings {
    QString server;
    int port = 465;
    bool implicitTls = true;   // MailSecurity "smtps"; "starttls" upgrades a plain connection
    QString user;
    QString password;
    QString from;              // MailFrom, or the user when empty
    QString to;                // the support mailbox (MailTo)
    QString caFile;            // MailCAFile: certificates to trust besides the system's
    int connectTimeoutSeconds = 15;
    int totalTimeoutSeconds = 60;
};
MailSettings mailSettings(const app::Settings& settings);

// What the feedback window collects.
struct Feedback {
    QString email, qq, company, phone, problem;
};

// The required fields: the address ("email", "请正确输入您的邮箱地址。") and the problem
// ("problem", "请输入您要提交的问题描述，以便我们审核。").
RuleResult checkFeedback(const Feedback& f);

// The whole message: headers (subject and names encoded as UTF-8), and the HTML body of
// the trimmed fields with their labels, every field escaped, base64 in UTF-8.
QByteArray feedbackMessage(const Feedback& f, const QString& from, const QString& to, const QDateTime& when);

// Sends a finished message; an empty string on success, else the reason. Never sends
// without TLS: a server that offers no STARTTLS is refused before anything is said.
QString sendMail(const MailSettings& mail, const QByteArray& message);

// "提交(&S)": checks the fields, refuses when no server or mailbox is configured, sends, and
// refuses with "问题提交失败：…" and the reason when sending fails.
RuleResult sendFeedback(const app::Settings& settings, const Feedback& f);

} // namespace kv::admin
