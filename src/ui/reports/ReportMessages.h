#pragma once
#include <QString>

namespace kv::ui {

// The maker's web address named in the report window's error texts.
inline const QString kMakerUrl = QStringLiteral("https://korvelta.example.com");

// Shown when a template file is missing as the report window opens.
inline QString missingTemplateOnOpenText() { return QStringLiteral("报表文件不存在，请联系软件开发商。"); }
// Shown when a template file is missing as a command runs.
inline QString missingTemplateText() { return QStringLiteral("报表文件不存在，请与软件开发商联系。(官方网站") + kMakerUrl + QLatin1Char(')'); }
// Any failure of the report engine: the template, an expression, the printer, a file.
inline QString printFailureText(const QString& message)
{
    return QStringLiteral("打印失败，调用打印进程出错，错误信息：") + message + QStringLiteral("; 请与软件开发商联系。(官网") + kMakerUrl
        + QLatin1Char(')');
}

} // namespace kv::ui
