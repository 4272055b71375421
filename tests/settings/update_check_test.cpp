/*
 * Tests the update check: comparing version texts, reading a version from a response body,
 * building the user's texts and the version file address, and fetching that file. The pure helpers
 * are checked with case tables that each print the failing row. The fetch tests start a
 * LocalVersionServer that answers with one canned raw response and records every request head it
 * gets, so a test can check both the returned text and what was sent. GetRemoteVersion blocks
 * until it has an answer or the timeout passes, while RemoteVersionFetch returns at once and
 * reports through its finished signal, so the event loop must be pumped to see the answer.
 */
#include "settings/update_check.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "local_version_server.h"
#include "support/scoped_overrides.h"

namespace {

using bmtest::httpResponse;
using bmtest::LocalVersionServer;

TEST(IsNewerVersion, ComparesPartByPartAsNumbers) {
    const struct {
        const char* current;
        const char* remote;
        bool newer;
    } cases[] = {
        {"1.1.8.42", "1.1.9.0", true},
        {"1.1.8.42", "1.1.8.42", false},
        {"1.1.8.42", "1.1.8", false},      // 1.1.8.0
        {"1.1.8.42", "1.2", true},
        {"1.9.0.0", "1.10.0.0", true},     // numbers, not text
        {"1.10.0.0", "1.9.0.0", false},
        {"1.1.8.42", "2.0.0.0.7", true},   // a fifth part is ignored
        {"1.1.8.42", "1.1.8.42.9", false},
        {"1.1.8.42", "1.x.0.0", false},    // not a number before a difference
        {"1.1.8.42", "2.x", true},         // decided at the first part
        {"1.1.8.42", "<html>", false},
        {"1.1.8.42", "", false},
        {"", "0.0.0.1", true},             // no version resource: 0.0.0.0
        {"", "", false},
        {"1.2", "1.2.0.0", false},
        {"1..2", "1.0.2", false},          // an empty part is not a number
        {"1.1.8.42", "1.1.8.$2B", true},   // "$" introduces hexadecimal: 43
        {"1.1.8.42", "1.1.8.0x2A", false}, // 42
        {"1.1.8.42", "1.1.8.-1", false},
        {"1.1.8.42", "1.1.8.+43", true},
        {"1.1.8.42", "1.1.8.99999999999", false},  // beyond 32 bits: not a number
        {"1.1.8.42", " 1.1.9.0", false},   // untrimmed text is not a number
    };
    // Both texts go into the failure message so the failing row can be found among the cases.
    for (const auto& c : cases)
        EXPECT_EQ(bm::IsNewerVersion(c.current, c.remote), c.newer) << c.current << " vs " << c.remote;
}

TEST(VersionFromBody, TrimsControlsAndReadsOnlyTheHead) {
    const struct {
        QByteArray body;
        const char* version;
    } cases[] = {
        {"1.1.9.0", "1.1.9.0"},
        {"1.1.9.0\r\n", "1.1.9.0"},
        {"\t 1.1.9.0 \n\n", "1.1.9.0"},
        {"", ""},
        {" \r\n", ""},
        {QByteArray(1020, ' ') + "1.2.3.4", "1.2."},  // bytes after the first 1024 are not read
    };
    // left(40) keeps the message short for the case with 1020 spaces.
    for (const auto& c : cases) EXPECT_EQ(bm::versionFromBody(c.body), c.version) << c.body.left(40).toStdString();
}

TEST(UpdateTexts, LabelAndManualMessage) {
    const struct {
        const char* remote;
        const char* label;
        const char* message;
    } cases[] = {
        {"1.1.9.0", "A new version (1.1.9.0) is available!", "A new version (1.1.9.0) is available! Please update."},
        {"1.1.8.42", "", "You are using the latest version."},
        {"<html><body>404</body></html>", "", "You are using the latest version."},
        {"", "", "Could not check for updates."},
        // Only the four parts the comparison read are shown, never the rest of the body.
        {"9.9.9.9.<img src=x width=20000>", "A new version (9.9.9.9) is available!",
         "A new version (9.9.9.9) is available! Please update."},
        {"1.2", "A new version (1.2.0.0) is available!", "A new version (1.2.0.0) is available! Please update."},
        {"2.<b>x</b>", "A new version (2) is available!", "A new version (2) is available! Please update."},
        {"1.1.8.$2B", "A new version (1.1.8.43) is available!",
         "A new version (1.1.8.43) is available! Please update."},
        {"1.01.9.0", "A new version (1.1.9.0) is available!", "A new version (1.1.9.0) is available! Please update."},
    };
    // Both functions are checked against the same running version, 1.1.8.42.
    for (const auto& c : cases) {
        EXPECT_EQ(bm::updateLabelText("1.1.8.42", c.remote), c.label) << c.remote;
        EXPECT_EQ(bm::manualCheckMessage("1.1.8.42", c.remote), c.message) << c.remote;
    }
    // A body of a kilobyte still makes a line of a few words.
    const QString long_ = bm::versionFromBody("99." + QByteArray(1100, 'W'));
    EXPECT_EQ(bm::updateLabelText("1.1.8.42", long_), "A new version (99) is available!");
}

// The address is https with a fixed path, and any port in the host is kept. An empty host, or one
// that cannot form a valid address (a space and a slash here), gives an empty URL.
TEST(VersionFileUrl, IsHttpsOnTheConfiguredHostOrNone) {
    const struct {
        const char* host;
        const char* url;
    } cases[] = {
        {"updates.example.org", "https://updates.example.org/brindlemark/version.txt"},
        {"updates.example.org:8443", "https://updates.example.org:8443/brindlemark/version.txt"},
        {"", ""},  // no host configured: no address, so no request
        {"bad host/x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(bm::versionFileUrlForHost(c.host).toString(), c.url) << c.host;

    // The address follows the build's host when no test stands in for it.
    for (const char* host : {"", "updates.example.org"}) {
        // ScopedBuildAddresses replaces the build's addresses until the scope ends; only the first
        // one, the host, is set here. The empty host is checked too, so versionFileUrl must give
        // the same empty URL.
        bmtest::ScopedBuildAddresses build({host, {}, {}});
        EXPECT_EQ(bm::versionFileUrl(), bm::versionFileUrlForHost(host)) << host;
    }
}

// The third address is the contact. Without one, only the licence line is returned; with one, the
// contact line comes first, followed by a newline.
TEST(BuildAddresses, TheContactLineNamesTheLicence) {
    EXPECT_EQ(bm::contactLine({}), "Free software under the GNU General Public License, version 3 or later");
    EXPECT_EQ(bm::contactLine({{}, {}, "support@example.org"}),
              "Contact and downloads: support@example.org\n"
              "Free software under the GNU General Public License, version 3 or later");
}

// Builds a request for one address with a 3000 ms default timeout; trustedExtra keeps its default.
bm::VersionRequest at(const QUrl& url, int timeoutMs = 3000) {
    bm::VersionRequest r;
    r.url = url;
    r.timeoutMs = timeoutMs;
    return r;
}

// The body text is returned whatever the HTTP status, so a 404 page comes back as HTML and is left
// for the comparison to reject. For the 3 MiB body the table's empty text is not used; the branch
// below expects exactly the first 1024 bytes.
TEST(GetRemoteVersion, ReadsWhateverBodyAServerSends) {
    const struct {
        const char* what;
        QByteArray response;
        const char* version;
    } cases[] = {
        {"good", httpResponse(200, "1.1.9.0\r\n"), "1.1.9.0"},
        {"empty body", httpResponse(200, ""), ""},
        {"error page", httpResponse(404, "<html><body>Not Found</body></html>", "Not Found"),
         "<html><body>Not Found</body></html>"},
        {"megabytes", httpResponse(200, QByteArray(3 * 1024 * 1024, 'z')), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocalVersionServer server(c.response);
        ASSERT_TRUE(server.listening());
        const QString v = bm::GetRemoteVersion(at(server.url()));
        if (QByteArray(c.what) == "megabytes")
            EXPECT_EQ(v, QString(1024, 'z'));  // only the head is read
        else
            EXPECT_EQ(v, c.version);
        // Each fetch must send exactly one request: an HTTP/1.1 GET for the fixed path carrying a
        // User-Agent header, whose name is matched without regard to case.
        ASSERT_EQ(server.requests.size(), 1);
        const QString head = server.requests[0];
        EXPECT_TRUE(head.startsWith("GET /brindlemark/version.txt HTTP/1.1\r\n")) << head.toStdString();
        EXPECT_TRUE(head.contains("\r\nUser-Agent: Brindlemark\r\n", Qt::CaseInsensitive)) << head.toStdString();
    }
}

// Nothing accepts a connection at refusedUrl. The silent server accepts and records the request
// but never answers, so only the 500 ms timeout ends the wait; the 30 s limit just confirms the
// wait was bounded.
TEST(GetRemoteVersion, FailuresGiveTheEmptyText) {
    EXPECT_EQ(bm::GetRemoteVersion(at(bmtest::refusedUrl())), "");

    LocalVersionServer silent{QByteArray()};
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(bm::GetRemoteVersion(at(silent.url(), 500)), "");
    EXPECT_EQ(silent.requests.size(), 1);  // it was asked, and the wait was bounded
    EXPECT_LT(t.elapsed(), 30000);
}

TEST(GetRemoteVersion, GoesThroughTheSystemProxy) {
    // A proxy on the loopback address; the named host is never looked up by us.
    LocalVersionServer proxy(httpResponse(200, "3.1.4.1"));
    // qgetenv gives a null array when the variable is unset, which is how the restore below tells
    // "unset" from "empty".
    const QByteArray saved = qgetenv("http_proxy");
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.url().port()).toLatin1());
    const QString v = bm::GetRemoteVersion(at(QUrl("http://updates.brindlemark.invalid/brindlemark/version.txt")));
    // The loopback address is reached directly, whatever proxy is set.
    LocalVersionServer local(httpResponse(200, "2.7.1.8"));
    const QString direct = bm::GetRemoteVersion(at(local.url()));
    // The variable is restored before any check, so the ASSERT below cannot return early and leave
    // the proxy set for later tests.
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    EXPECT_EQ(v, "3.1.4.1");
    EXPECT_EQ(direct, "2.7.1.8");
    ASSERT_EQ(proxy.requests.size(), 1);
    EXPECT_TRUE(proxy.requests[0].startsWith("GET http://updates.brindlemark.invalid/brindlemark/version.txt HTTP/1.1"))
        << proxy.requests[0].toStdString();
}

// The test is skipped when no test certificate can be made, and the reason is reported. With the
// certificate the server serves https: untrusted, the fetch fails to the empty text; added to
// trustedExtra for this one request, it succeeds.
TEST(GetRemoteVersion, TlsIsVerified) {
    QString why;
    const auto cert = bmtest::makeTestCertificate(&why);
    if (!cert) GTEST_SKIP() << qPrintable(why);
    LocalVersionServer server(httpResponse(200, "9.0.0.0"), &*cert);
    ASSERT_EQ(server.url().scheme(), "https");
    // An untrusted certificate is a failed fetch.
    EXPECT_EQ(bm::GetRemoteVersion(at(server.url())), "");
    // The same server, its certificate trusted: the fetch goes through TLS.
    bm::VersionRequest trusted = at(server.url());
    trusted.trustedExtra = {cert->cert};
    EXPECT_EQ(bm::GetRemoteVersion(trusted), "9.0.0.0");
}

// start() must return with the fetch still running and nothing reported. The loop then pumps
// events in 50 ms slices for up to 10 s. Expecting exactly one entry checks that finished fired
// once with the body text, and that running() is false afterwards.
TEST(RemoteVersionFetch, ReportsOnceWithoutBlocking) {
    LocalVersionServer server(httpResponse(200, "2.0"));
    bm::RemoteVersionFetch fetch;
    QStringList got;
    QObject::connect(&fetch, &bm::RemoteVersionFetch::finished, [&](const QString& v) { got << v; });
    fetch.start(at(server.url()));
    EXPECT_TRUE(fetch.running());
    EXPECT_TRUE(got.isEmpty());  // start() returned before any answer
    QElapsedTimer t;
    t.start();
    while (got.isEmpty() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(got, QStringList({"2.0"}));
    EXPECT_FALSE(fetch.running());
}

}  // namespace
