#include "httpget.h"

#include "resourcestrings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

bool isWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

QString notFollowed(const QString& url, const QUrl& to) {
    return rs(rs_x_umleitung_nicht_gefolgt).arg(url, to.toString());
}

QString tooLarge(const QString& url) {
    return rs(rs_x_antwort_gross).arg(url).arg(MaxHttpAnswerBytes);
}

// Why a finished request failed, or an empty text when it succeeded. The reply keeps the status and headers of the
// last answer it had, so a connection that failed after a redirect still shows the redirect's status: the
// connection's own error is asked first.
QString failureOf(const QString& url, QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    const QByteArray location = reply.rawHeader("Location");
    if (error == QNetworkReply::TooManyRedirectsError)
        return rs(rs_x_zu_viele_umleitungen).arg(url).arg(MaxHttpRedirects);
    // Refused redirects: to another scheme, or from https to http.
    if ((error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::ProtocolUnknownError) &&
        code >= 300 && code <= 399 && !location.isEmpty())
        return notFollowed(url, reply.url().resolved(QUrl::fromEncoded(location)));
    const bool connectionFailed = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (connectionFailed || (error != QNetworkReply::NoError && !status.isValid()))
        return rs(rs_x_anfrage).arg(url, reply.errorString());
    if (status.isValid() && (code < 200 || code > 299)) {
        const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return rs(rs_x_status).arg(url, (QString::number(code) + u' ' + reason).trimmed());
    }
    if (error != QNetworkReply::NoError) return rs(rs_x_anfrage).arg(url, reply.errorString());
    return QString();
}

} // namespace

QByteArray HTTPGetToBytes(const QString& url, const HttpHeaders& headers, int timeoutMs) {
    const QUrl target(url);
    // Checked before anything is sent, so no other kind of address (file:, ftp:, ...) is ever opened.
    if (!isWebUrl(target)) throw HttpError(rs(rs_x_keine_webadresse).arg(url));

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    // Qt follows only http and https and never steps down from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxHttpRedirects);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = manager.get(request);

    QString failure;
    const auto fail = [&](const QString& message) {
        if (failure.isEmpty()) failure = message;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > MaxHttpAnswerBytes || total > MaxHttpAnswerBytes) fail(tooLarge(url));
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply,
                     [&] { fail(rs(rs_x_zeitueberschreitung).arg(url).arg(timeoutMs / 1000.0)); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // Nothing may call back into this function's locals once it returns.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);

    if (failure.isEmpty()) failure = failureOf(url, *reply);
    if (!failure.isEmpty()) throw HttpError(failure);
    const QByteArray body = reply->readAll();
    if (body.size() > MaxHttpAnswerBytes) throw HttpError(tooLarge(url));
    return body;
}

QString HTTPGetToString(const QString& url, int timeoutMs) {
    return QString::fromUtf8(HTTPGetToBytes(url, {}, timeoutMs));
}
