/*
 * Decides whether a newer release exists and fetches the remote version text. Version strings are
 * split on dots into four parts, each read by toInt32 and compared as numbers. RemoteVersionFetch
 * sends one GET, keeps at most kMaxBody bytes and emits finished once, either with the trimmed
 * text or with an empty string on no address, a timeout or a transport failure. GetRemoteVersion
 * blocks on it with a local event loop. The address comes from a process-wide override when one is
 * set, otherwise from the build's update host.
 */
#include "settings/update_check.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <limits>
#include <optional>
#include <utility>

#include "settings/build_addresses.h"

namespace bm {
namespace {

constexpr qint64 kMaxBody = 1024;

// A 32-bit whole number: optional sign, decimal digits, or "$" / "0x" before hexadecimal digits.
std::optional<qint32> toInt32(const QString& text) {
    QStringView t(text);
    bool negative = false;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (QChar ch : t) {
        const int d = ch.isDigit() ? ch.digitValue()
                      : (base == 16 && ch.toLower() >= u'a' && ch.toLower() <= u'f') ? ch.toLower().unicode() - 'a' + 10
                                                                                      : -1;
        // isDigit also accepts non-ASCII digits, so code points above 127 are refused here; a
        // digit too large for the base also ends the parse.
        if (d < 0 || d >= base || ch.unicode() > 127) return std::nullopt;
        value = value * base + d;
        // Checking after each digit keeps the 64-bit value from overflowing on long input.
        if (value > qint64(std::numeric_limits<quint32>::max())) return std::nullopt;
    }
    if (negative) value = -value;
    // Hexadecimal may fill all 32 bits, as the classic conversion allows; decimal must fit.
    if (base == 16 && value > std::numeric_limits<qint32>::max()) return qint32(quint32(value));
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min()) return std::nullopt;
    return qint32(value);
}

QStringList versionParts(const QString& v) {
    QStringList parts = v.isEmpty() ? QStringList() : v.split(u'.');
    while (parts.size() < 4) parts << QStringLiteral("0");
    return parts;
}

}  // namespace

bool IsNewerVersion(const QString& current, const QString& remote) {
    const QStringList c = versionParts(current), r = versionParts(remote);
    for (int i = 0; i < 4; ++i) {
        const auto cv = toInt32(c[i]), rv = toInt32(r[i]);
        // A part that is not a number makes the remote version not newer, unless an earlier part
        // already decided the result. Parts compare as numbers, so 1.10 is newer than 1.2.
        if (!cv || !rv) return false;
        if (*rv > *cv) return true;
        if (*rv < *cv) return false;
    }
    return false;
}

QString versionFromBody(const QByteArray& body) {
    const QByteArray head = body.left(kMaxBody);
    qsizetype b = 0, e = head.size();
    while (b < e && quint8(head[b]) <= 32) ++b;
    while (e > b && quint8(head[e - 1]) <= 32) --e;
    return QString::fromLatin1(head.mid(b, e - b));
}

QString shownVersion(const QString& remote) {
    const QStringList parts = versionParts(remote);
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        const auto v = toInt32(parts[i]);
        // Only the parts up to the first non-number are shown, each in plain decimal, so 2.01
        // appears as 2.1.0.0.
        if (!v) break;
        shown << QString::number(*v);
    }
    return shown.join(u'.');
}

QString updateLabelText(const QString& current, const QString& remote) {
    if (remote.isEmpty() || !IsNewerVersion(current, remote)) return {};
    return QStringLiteral("A new version (") + shownVersion(remote) + QStringLiteral(") is available!");
}

QString manualCheckMessage(const QString& current, const QString& remote) {
    if (remote.isEmpty()) return QStringLiteral("Could not check for updates.");
    if (IsNewerVersion(current, remote))
        return QStringLiteral("A new version (") + shownVersion(remote) +
               QStringLiteral(") is available! Please update.");
    return QStringLiteral("You are using the latest version.");
}

QString noUpdateAddressMessage() { return QStringLiteral("This build has no update address."); }

namespace {
std::optional<QUrl>& urlOverride() {
    static std::optional<QUrl> url;
    return url;
}
}  // namespace

std::optional<QUrl> setVersionFileUrlOverride(const std::optional<QUrl>& url) {
    // Returns the previous override so a caller can put it back. An override holding an empty URL
    // makes start finish at once with no request.
    return std::exchange(urlOverride(), url);
}

QUrl versionFileUrlForHost(const QString& host) {
    if (host.isEmpty()) return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host);
    url.setPath(QStringLiteral("/brindlemark/version.txt"));
    // A host that does not make a valid address makes no request either.
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

QUrl versionFileUrl() {
    if (urlOverride()) return *urlOverride();
    return versionFileUrlForHost(buildAddresses().updateHost);
}

RemoteVersionFetch::RemoteVersionFetch(QObject* parent)
    : QObject(parent), nam_(new QNetworkAccessManager(this)), deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    // The deadline calls done(true) and caps the whole request. The transfer timeout, by contrast,
    // only counts time that passes without data.
    connect(deadline_, &QTimer::timeout, this, [this] { done(true); });
}

RemoteVersionFetch::~RemoteVersionFetch() {
    if (reply_) {
        // Disconnecting first keeps the abort from calling back into this object while it is being
        // destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void RemoteVersionFetch::start(const VersionRequest& request) {
    if (running()) return;
    body_.clear();
    if (request.url.isEmpty()) {
        // An empty URL finishes at once, inside start, with an empty version.
        Q_EMIT finished(QString());
        return;
    }
    QNetworkRequest req(request.url);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Brindlemark"));
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setTransferTimeout(request.timeoutMs);
    if (!request.trustedExtra.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(request.trustedExtra);
        req.setSslConfiguration(tls);
    }
    reply_ = nam_->get(req);
    connect(reply_, &QNetworkReply::readyRead, this, [this] { readSome(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { done(false); });
    deadline_->start(request.timeoutMs);
}

void RemoteVersionFetch::readSome() {
    if (!reply_) return;
    body_ += reply_->read(kMaxBody - body_.size());
    // Only the head of the body matters: a long one is not read to its end.
    if (body_.size() >= kMaxBody) done(false);
}

void RemoteVersionFetch::done(bool timedOut) {
    if (!reply_) return;
    deadline_->stop();
    QNetworkReply* r = reply_;
    // Clearing reply_ first makes any later call return at once, so finished is emitted only once
    // per request.
    reply_.clear();
    r->disconnect(this);
    if (!timedOut && body_.size() < kMaxBody) body_ += r->read(kMaxBody - body_.size());
    // A body counts when a response arrived, whatever its status; a transport failure does not.
    const bool answered = !timedOut && r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QString version = answered ? versionFromBody(body_) : QString();
    if (r->isRunning()) r->abort();
    r->deleteLater();
    // body_ is cleared before the signal so that a listener can start a new request.
    body_.clear();
    Q_EMIT finished(version);
}

QString GetRemoteVersion(const VersionRequest& request) {
    RemoteVersionFetch fetch;
    QString result;
    QEventLoop loop;
    QObject::connect(&fetch, &RemoteVersionFetch::finished, &loop, [&](const QString& v) {
        result = v;
        loop.quit();
    });
    fetch.start(request);
    // The loop is entered only while the fetch runs, because a finished emitted inside start has
    // already set result and its quit came before exec. User input is held back while waiting.
    if (fetch.running()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

}  // namespace bm
