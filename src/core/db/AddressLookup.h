#pragma once
#include <QString>

namespace kv::db {

// What the connection uses as server address after the lookup service refused: it names
// no host, so the connection that follows fails and is reported.

struct AddressLookupRequest {
    QString webUrl;        // host (and port) of the service, WEBURL; "https://host" asks over TLS
    QString wanUser;       // WanUser
    QString wanPsw;        // WanPsw as stored: Base64 of the password's GBK bytes
    int timeoutSeconds = 10;
};

// One exchange with the address-lookup service: POST to
// "http://" + webUrl + "/IpMan/getip.asp?strUserName=" + user, form body "strUserPsw=" +
// password. Returns the server's IPv4 address. When the service answers anything else it
// throws DbError with the service's reason, which the connection's failure message then
// carries (one box instead of the reason and a failed connection to no address). A failed
// exchange (no answer, time-out, HTTP error status) throws std::runtime_error with the reason.
QString lookupServerAddress(const AddressLookupRequest& request);

} // namespace kv::db
