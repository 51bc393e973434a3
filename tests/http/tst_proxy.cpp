#include "LocalHttpServer.h"
#include "LocalProxies.h"
#include "LocalWhoisServer.h"
#include "http/HttpRequest.h"
#include "http/ProxyConfig.h"
#include "lookup/WhoisClient.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using ds::HttpRequest;
using ds::ProxyConfig;

Q_DECLARE_METATYPE(ProxyConfig::Type)

// Proxies as typed on the command line, and HTTP requests carried by a local
// HTTP or SOCKS5 proxy to a service on 127.0.0.2 (the proxy is never asked
// for 127.0.0.1 by some of Qt's paths).
class TestProxy final : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void parseProxyUrl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<ProxyConfig::Type>("type");
        QTest::addColumn<QString>("shown"); // displayName(): never the password
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("whoisProxied");
        using Type = ProxyConfig::Type;
        const auto row = [](const char* name, const QString& text, bool valid, Type type,
                            const QString& shown = {}, const QString& password = {},
                            bool whoisProxied = false) {
            QTest::newRow(name) << text << valid << type << shown << password << whoisProxied;
        };
        row("none", u"none"_s, true, Type::None, u"none"_s);
        row("system", u" system "_s, true, Type::System, u"system"_s);
        row("http, default port", u"http://proxy.test"_s, true, Type::Http,
            u"http://proxy.test:8080"_s);
        row("socks5 with user and password", u"socks5://me:p%40ss@10.0.0.1:9050"_s, true,
            Type::Socks5, u"socks5://me@10.0.0.1:9050"_s, u"p@ss"_s, true);
        row("socks5, default port", u"socks5://[::1]"_s, true, Type::Socks5,
            u"socks5://[::1]:1080"_s, {}, true);
        row("https is no proxy type here", u"https://proxy.test"_s, false, Type::None);
        row("no scheme", u"proxy.test:8080"_s, false, Type::None);
        row("no host", u"socks5://:1080"_s, false, Type::None);
        row("a path", u"http://proxy.test/x"_s, false, Type::None);
        row("port 0", u"http://proxy.test:0"_s, false, Type::None);
        row("empty", QString(), false, Type::None);
    }

    void parseProxyUrl() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(ProxyConfig::Type, type);
        QFETCH(QString, shown);
        QFETCH(QString, password);
        QFETCH(bool, whoisProxied);
        const std::optional<ProxyConfig> proxy = ds::parseProxyUrl(text);
        QCOMPARE(proxy.has_value(), valid);
        if (!proxy)
            return;
        QCOMPARE(proxy->type, type);
        QCOMPARE(proxy->displayName(), shown);
        QCOMPARE(proxy->password, password);
        // WHOIS is plain TCP: only SOCKS5 carries it, anything else goes direct.
        const QNetworkProxy whois = proxy->socketProxy(u"whois.test"_s, 43);
        QCOMPARE(whois.type(), whoisProxied ? QNetworkProxy::Socks5Proxy : QNetworkProxy::NoProxy);
    }

    void requestThroughProxy_data() {
        QTest::addColumn<ProxyConfig::Type>("type");
        QTest::addColumn<bool>("proxyUp");
        QTest::addColumn<QString>("user"); // the proxy requires these when set
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("requiresLogin");
        QTest::addColumn<QString>("failure"); // after "代理 127.0.0.1:PORT 无法连接："
        using Type = ProxyConfig::Type;
        const QString down = u"连接被拒绝，代理可能没有运行"_s;
        const QString refused = u"代理不接受所设的用户名或密码"_s;
        QTest::newRow("http") << Type::Http << true << QString() << QString() << false << QString();
        QTest::newRow("socks5") << Type::Socks5 << true << QString() << QString() << false
                                << QString();
        QTest::newRow("socks5 with credentials")
            << Type::Socks5 << true << u"me"_s << u"secret"_s << true << QString();
        QTest::newRow("http with credentials")
            << Type::Http << true << u"me"_s << u"secret"_s << true << QString();
        QTest::newRow("socks5, wrong password")
            << Type::Socks5 << true << u"me"_s << u"guess"_s << true << refused;
        QTest::newRow("http, wrong password")
            << Type::Http << true << u"me"_s << u"guess"_s << true << refused + u"（HTTP 407）"_s;
        QTest::newRow("http, no password") << Type::Http << true << QString() << QString() << true
                                           << u"代理要求用户名和密码，但没有设置（HTTP 407）"_s;
        QTest::newRow("http proxy down")
            << Type::Http << false << QString() << QString() << false << down;
        // Qt tells a SOCKS5 proxy's own failures only in its own words.
        QTest::newRow("socks5 proxy down") << Type::Socks5 << false << QString() << QString()
                                           << false << u"Connection to proxy refused"_s;
    }

    void requestThroughProxy() {
        QFETCH(ProxyConfig::Type, type);
        QFETCH(bool, proxyUp);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, requiresLogin);
        QFETCH(QString, failure);
        const bool arrives = failure.isEmpty();
        ds::test::LocalHttpServer service;
        QVERIFY(service.listen(QHostAddress(u"127.0.0.2"_s)));
        service.setHandler([](const ds::test::LocalHttpRequest& request) {
            return ds::test::LocalHttpResponse{200, {}, "checked " + request.body};
        });
        ds::test::LocalHttpProxy httpProxy;
        ds::test::LocalSocks5Proxy socksProxy;
        ds::test::LocalProxy& proxy = type == ProxyConfig::Type::Http
                                          ? static_cast<ds::test::LocalProxy&>(httpProxy)
                                          : socksProxy;
        if (requiresLogin)
            proxy.requireCredentials("me", "secret");
        QVERIFY(proxy.listen());
        const quint16 port = proxyUp ? proxy.port() : ds::test::LocalProxy::deadPort();
        HttpRequest request;
        request.setProxy({type, u"127.0.0.1"_s, port, user, password});
        QSignalSpy completed(&request, &HttpRequest::completed);
        request.open("POST", service.url().toString() + u"check"_s);
        request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
        request.send("domainName=a.pw");
        QVERIFY(completed.wait(10000));

        QCOMPARE(request.replyArrived(), arrives);
        if (arrives) {
            QCOMPARE(request.responseBody(), QByteArray("checked domainName=a.pw"));
            QCOMPARE(proxy.targets().value(0), service.url().authority());
            QCOMPARE(request.failureText(), QString());
        } else {
            // The person has to know it was the proxy that failed, which, and why.
            QCOMPARE(request.failureText(),
                     u"代理 127.0.0.1:%1 无法连接：%2"_s.arg(port).arg(failure));
            QVERIFY(request.proxyFailed());
            QVERIFY(service.requests().isEmpty());
        }
    }

    // WHOIS is plain TCP: a SOCKS5 proxy carries it, an HTTP proxy is passed by.
    void whoisThroughProxy_data() {
        QTest::addColumn<ProxyConfig::Type>("type");
        QTest::addColumn<bool>("throughProxy");
        QTest::addColumn<bool>("proxyUp");
        QTest::newRow("socks5") << ProxyConfig::Type::Socks5 << true << true;
        QTest::newRow("http") << ProxyConfig::Type::Http << false << true;
        QTest::newRow("socks5 down") << ProxyConfig::Type::Socks5 << true << false;
    }

    void whoisThroughProxy() {
        QFETCH(ProxyConfig::Type, type);
        QFETCH(bool, throughProxy);
        QFETCH(bool, proxyUp);
        ds::test::LocalWhoisServer service;
        QVERIFY(service.listen());
        service.setHandler([](const QByteArray&) {
            return ds::test::LocalWhoisAnswer{"No match for \"A.PW\".\r\n"};
        });
        ds::test::LocalSocks5Proxy socksProxy;
        ds::test::LocalHttpProxy httpProxy;
        QVERIFY(socksProxy.listen() && httpProxy.listen());
        const quint16 port = !proxyUp                            ? ds::test::LocalProxy::deadPort()
                             : type == ProxyConfig::Type::Socks5 ? socksProxy.port()
                                                                 : httpProxy.port();
        const ProxyConfig proxy{type, u"127.0.0.1"_s, port, {}, {}};

        ds::WhoisClient client;
        client.setProxy(proxy.socketProxy(u"127.0.0.1"_s, service.port()));
        QSignalSpy finished(&client, &ds::WhoisClient::finished);
        client.ask(*ds::parseWhoisAddress(u"127.0.0.1:%1"_s.arg(service.port())), "a.pw");
        QVERIFY(finished.wait(10000));
        const auto reply = finished.constFirst().constFirst().value<ds::WhoisReply>();
        QCOMPARE(reply.complete, proxyUp);
        QCOMPARE(reply.proxyFailed, !proxyUp);
        if (!proxyUp)
            QCOMPARE(reply.error,
                     u"代理 127.0.0.1:%1 无法连接：连接被拒绝，代理可能没有运行"_s.arg(port));
        QCOMPARE(socksProxy.targets().size() + httpProxy.targets().size(),
                 throughProxy && proxyUp ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestProxy)
#include "tst_proxy.moc"
