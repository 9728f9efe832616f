#include "httpget.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int MaxRedirects = 10;

bool isWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool isDowngrade(const QUrl& from, const QUrl& to) {
    return from.scheme().compare(u"https", Qt::CaseInsensitive) == 0 &&
           to.scheme().compare(u"http", Qt::CaseInsensitive) == 0;
}

QString notFollowed(const QString& url, const QUrl& to) {
    return QStringLiteral("The server at \"%1\" redirected to \"%2\", which is not followed.").arg(url, to.toString());
}

QString tooLarge(const QString& url) {
    return QStringLiteral("The answer from \"%1\" is larger than %2 bytes.").arg(url).arg(MaxHttpAnswerBytes);
}

} // namespace

QString HTTPGetToString(const QString& url, int timeoutMs) {
    const QUrl target(url);
    // Checked before anything is sent, so no other kind of address (file:, ftp:, ...) is ever opened.
    if (!isWebUrl(target)) throw HttpError(QStringLiteral("\"%1\" is not an http or https address.").arg(url));

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    QNetworkReply* reply = manager.get(request);

    QString failure;
    const auto fail = [&](const QString& message) {
        if (failure.isEmpty()) failure = message;
        reply->abort();
    };
    QUrl current = target;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& to) {
        if (!isWebUrl(to) || isDowngrade(current, to)) {
            fail(notFollowed(url, to));
            return;
        }
        current = to;
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > MaxHttpAnswerBytes || total > MaxHttpAnswerBytes) fail(tooLarge(url));
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        fail(QStringLiteral("The server at \"%1\" did not answer within %2 seconds.").arg(url).arg(timeoutMs / 1000.0));
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // Nothing may call back into this function's locals once it returns.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);

    if (!failure.isEmpty()) throw HttpError(failure);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect still standing here is one that was not followed (another scheme, too many).
    const QUrl redirect = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
    if (status.isValid() && status.toInt() >= 300 && status.toInt() <= 399 && !redirect.isEmpty())
        throw HttpError(notFollowed(url, current.resolved(redirect)));
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        throw HttpError(QStringLiteral("The server at \"%1\" answered with status %2.")
                            .arg(url, (QString::number(status.toInt()) + u' ' + reason).trimmed()));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw HttpError(QStringLiteral("The request to \"%1\" failed: %2").arg(url, reply->errorString()));
    const QByteArray body = reply->readAll();
    if (body.size() > MaxHttpAnswerBytes) throw HttpError(tooLarge(url));
    return QString::fromUtf8(body);
}
