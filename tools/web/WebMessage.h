#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <utility>

namespace kv::web {

// One request as the site reads it, apart from the HTTP server that received it.
struct WebRequest {
    QByteArray method;                      // "GET", "POST"
    QString path;                           // "/sales"
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    QByteArray header(const char* name) const { return headers.value(QByteArray(name)); }
    // The value of one cookie; empty when absent.
    QString cookie(const QString& name) const;
};

struct WebResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append(std::make_pair(name, value)); }
};

} // namespace kv::web
