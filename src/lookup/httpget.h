#pragma once

#include "usererror.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// A GET request that failed: no connection, a TLS failure, a status other than success, a time-out or an answer too
// large; or an address that is not http or https.
class HttpError : public UserError {
public:
    using UserError::UserError;
};

// Request headers as name and value, sent in this order.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// How long a request may take, in milliseconds, unless the caller says otherwise.
constexpr int DefaultHttpTimeoutMs = 20000;
// The largest answer body accepted, in bytes.
constexpr qint64 MaxHttpAnswerBytes = 8 * 1024 * 1024;
// The most redirects one request follows.
constexpr int MaxHttpRedirects = 10;

// The body of the answer to a GET of the http or https URL, decoded as UTF-8; blocks until the answer has arrived
// (redirects followed, never from https to http) and throws HttpError on any failure.
QString HTTPGetToString(const QString& url, int timeoutMs = DefaultHttpTimeoutMs);

// The same GET with the given request headers, the body as it came.
QByteArray HTTPGetToBytes(const QString& url, const HttpHeaders& headers, int timeoutMs = DefaultHttpTimeoutMs);
