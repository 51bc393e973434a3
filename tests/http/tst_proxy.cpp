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
    void cleanup() { HttpRequest::setProxy({}); }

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
        QTest::addColumn<bool>("arrives");
        using Type = ProxyConfig::Type;
        QTest::newRow("http") << Type::Http << true << QString() << QString() << true;
        QTest::newRow("socks5") << Type::Socks5 << true << QString() << QString() << true;
        QTest::newRow("socks5 with credentials")
            << Type::Socks5 << true << u"me"_s << u"secret"_s << true;
        QTest::newRow("socks5, wrong password")
            << Type::Socks5 << true << u"me"_s << u"guess"_s << false;
        QTest::newRow("http proxy down") << Type::Http << false << QString() << QString() << false;
        QTest::newRow("socks5 proxy down")
            << Type::Socks5 << false << QString() << QString() << false;
    }

    void requestThroughProxy() {
        QFETCH(ProxyConfig::Type, type);
        QFETCH(bool, proxyUp);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, arrives);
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
        if (!user.isEmpty())
            socksProxy.requireCredentials("me", "secret");
        QVERIFY(proxy.listen());
        const quint16 port = proxyUp ? proxy.port() : ds::test::LocalProxy::deadPort();
        HttpRequest::setProxy({type, u"127.0.0.1"_s, port, user, password});

        HttpRequest request;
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
            // The person has to know it was the proxy that failed, and which.
            QVERIFY2(request.failureText().contains(u"127.0.0.1:%1"_s.arg(port)),
                     qPrintable(request.failureText()));
            QVERIFY(service.requests().isEmpty());
        }
    }

    // WHOIS is plain TCP: a SOCKS5 proxy carries it, an HTTP proxy is passed by.
    void whoisThroughProxy_data() {
        QTest::addColumn<ProxyConfig::Type>("type");
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("socks5") << ProxyConfig::Type::Socks5 << true;
        QTest::newRow("http") << ProxyConfig::Type::Http << false;
    }

    void whoisThroughProxy() {
        QFETCH(ProxyConfig::Type, type);
        QFETCH(bool, throughProxy);
        ds::test::LocalWhoisServer service;
        QVERIFY(service.listen());
        service.setHandler([](const QByteArray&) {
            return ds::test::LocalWhoisAnswer{"No match for \"A.PW\".\r\n"};
        });
        ds::test::LocalSocks5Proxy socksProxy;
        ds::test::LocalHttpProxy httpProxy;
        QVERIFY(socksProxy.listen() && httpProxy.listen());
        const quint16 port =
            type == ProxyConfig::Type::Socks5 ? socksProxy.port() : httpProxy.port();
        const ProxyConfig proxy{type, u"127.0.0.1"_s, port, {}, {}};

        ds::WhoisClient client;
        client.setProxy(proxy.socketProxy(u"127.0.0.1"_s, service.port()));
        QSignalSpy finished(&client, &ds::WhoisClient::finished);
        client.ask(*ds::parseWhoisAddress(u"127.0.0.1:%1"_s.arg(service.port())), "a.pw");
        QVERIFY(finished.wait(10000));
        QVERIFY(finished.constFirst().constFirst().value<ds::WhoisReply>().complete);
        QCOMPARE(socksProxy.targets().size() + httpProxy.targets().size(), throughProxy ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestProxy)
#include "tst_proxy.moc"
