#include "PostingTestEnvironment.h"

#include "ZRPostingHost.h"

// The host's HTTP and keychain helpers, as the plug-ins call them.
class PostingHostTest : public PostingTestEnvironment
{
protected:
    QString url(const QString& path) const
    {
        return QStringLiteral("http://acme.localhost:%1%2").arg(service.port()).arg(path);
    }
};

TEST_F(PostingHostTest, PostDataSendsAnXMLPostWithBasicAuthentication)
{
    service.answer(QStringLiteral("POST"), QStringLiteral("/daily/add"), 201, "<ok/>");
    EXPECT_TRUE(host().postData(QStringLiteral("<request><notes>Café ☕</notes></request>"),
                                url(QStringLiteral("/daily/add")), QStringLiteral("ann"),
                                QStringLiteral("pä55")));
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest seen = service.requests().first();
    EXPECT_EQ(seen.method, QStringLiteral("POST"));
    EXPECT_EQ(seen.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
    EXPECT_EQ(seen.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    EXPECT_EQ(seen.header(QStringLiteral("authorization")), basic(QStringLiteral("ann:pä55")));
    EXPECT_EQ(seen.body, QStringLiteral("<request><notes>Café ☕</notes></request>").toUtf8());
}

TEST_F(PostingHostTest, PostDataSucceedsOnlyForStatusesFrom200To299)
{
    const QList<QPair<int, bool>> cases{{200, true},  {201, true},  {299, true},
                                        {300, false}, {401, false}, {500, false}};
    for (const auto& [status, success] : cases) {
        service.answer(QStringLiteral("POST"), QStringLiteral("/post"), status, "answer");
        EXPECT_EQ(host().postData(QStringLiteral("<a/>"), url(QStringLiteral("/post")),
                                  QStringLiteral("u"), QStringLiteral("p")),
                  success)
            << status;
    }
}

TEST_F(PostingHostTest, PostDataFailsWithoutAnAnswer)
{
    int closedPort = 0;
    {
        ServiceDouble gone;
        closedPort = gone.port();
    }
    EXPECT_FALSE(host().postData(QStringLiteral("<a/>"),
                                 QStringLiteral("http://127.0.0.1:%1/post").arg(closedPort),
                                 QStringLiteral("u"), QStringLiteral("p")));
    EXPECT_FALSE(host().postData(QStringLiteral("<a/>"), QStringLiteral("http://bad host/"),
                                 QStringLiteral("u"), QStringLiteral("p")));
}

TEST_F(PostingHostTest, DataFromURLHandsBackErrorPagesAndNothingOnFailure)
{
    service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 401,
                   "The user information provided is not valid.\n", QStringLiteral("text/html"));
    const std::optional<QByteArray> page = host().dataFromURL(
        url(QStringLiteral("/projects.xml")), QStringLiteral("ann"), QStringLiteral("wrong"));
    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(page->startsWith("The user information provided is not valid."));
    const RecordedRequest seen = service.requests().first();
    EXPECT_EQ(seen.method, QStringLiteral("GET"));
    EXPECT_EQ(seen.header(QStringLiteral("content-type")), QStringLiteral("application/xml"));
    EXPECT_TRUE(seen.body.isEmpty());

    EXPECT_FALSE(
        host()
            .dataFromURL(QStringLiteral("http://"), QStringLiteral("ann"), QStringLiteral("pw"))
            .has_value());
}

TEST_F(PostingHostTest, BasicAuthenticationStaysOneLineWhateverTheCredentials)
{
    struct Case
    {
        QString user;
        QString password;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QString(40, u'u'), QString(60, u'p')},
        {QStringLiteral("zoë@example.com"), QStringLiteral("pa:ss wörd")},
    };
    for (const Case& c : cases) {
        ZRHTTPRequest request(url(QStringLiteral("/x")));
        request.setUsernameAndPassword(c.user, c.password);
        const QString value = request.valueForHTTPHeaderField(QStringLiteral("Authorization"));
        EXPECT_EQ(value, basic(c.user + u':' + c.password));
        EXPECT_FALSE(value.contains(u'\n'));
        host().sendSynchronousRequest(request);
        EXPECT_EQ(service.requests().last().header(QStringLiteral("authorization")), value);
    }
    EXPECT_EQ(basic(QStringLiteral(":")), QStringLiteral("Basic Og=="));
}

TEST_F(PostingHostTest, StandardHeadersAppendToAValuePresentAlready)
{
    ZRHTTPRequest request(url(QStringLiteral("/x")));
    request.addXMLAcceptToHeader();
    request.addJSONAcceptToHeader();
    request.addJSONContentToHeader();
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("accept")),
              QStringLiteral("application/xml,application/vnd.tender-v1+json"));
    EXPECT_EQ(request.valueForHTTPHeaderField(QStringLiteral("Content-Type")),
              QStringLiteral("application/json"));
}

TEST_F(PostingHostTest, KeychainStoresOnceAndReplacesOnlyADifferentPasswordWithInMemoryKeychain)
{
    const QString item = QStringLiteral("QVVLann@orbit");
    const QString account = QStringLiteral("ann");
    EXPECT_EQ(host().keychainPasswordForItemNamed(item, account), std::nullopt);

    EXPECT_TRUE(host().addPasswordToKeychain(account, QStringLiteral("first"), item));
    EXPECT_TRUE(host().addPasswordToKeychain(account, QStringLiteral("first"), item));
    EXPECT_EQ(keychain.writeCount(), 1);
    EXPECT_TRUE(host().addPasswordToKeychain(account, QStringLiteral("sécond ✓"), item));
    EXPECT_EQ(keychain.writeCount(), 2);
    EXPECT_EQ(keychain.itemCount(), 1);
    EXPECT_EQ(host().keychainPasswordForItemNamed(item, account), QStringLiteral("sécond ✓"));

    EXPECT_TRUE(host().addPasswordToKeychain(account, QString(), QStringLiteral("QVVLempty")));
    const std::optional<QString> empty =
        host().keychainPasswordForItemNamed(QStringLiteral("QVVLempty"), account);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(PostingHostTest, KeychainThatCannotBeReachedAnswersNoneAndSaysWhyWithInMemoryKeychain)
{
    keychain.setUnavailable(QStringLiteral("No Secret Service is running."));
    QString error;
    EXPECT_FALSE(host().addPasswordToKeychain(QStringLiteral("ann"), QStringLiteral("pw"),
                                              QStringLiteral("QVVLann@orbit"), &error));
    EXPECT_EQ(error, QStringLiteral("No Secret Service is running."));
    EXPECT_EQ(
        host().keychainPasswordForItemNamed(QStringLiteral("QVVLann@orbit"), QStringLiteral("ann")),
        std::nullopt);
}

TEST_F(PostingHostTest, HTTPHelpersLogTheirExchangeWithoutCredentials)
{
    enableLogging();
    service.answer(QStringLiteral("POST"), QStringLiteral("/post"), 422, "<error>bad</error>");
    host().postData(QStringLiteral("<a/>"), url(QStringLiteral("/post?api_key=K3y-S3cret&x=1")),
                    QStringLiteral("ann"), QStringLiteral("pw-S3cret"));
    host().dataFromURL(url(QStringLiteral("/list?token=T0ken-S3cret")), QStringLiteral("ann"),
                       QStringLiteral("pw-S3cret"));
    const QStringList lines = loggedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(
        QStringLiteral("Posted to URL %1, status code 422, received <error>bad</error>")
            .arg(url(QStringLiteral("/post?api_key=********&x=1")))))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("Got data from URL %1, status code 404")
                                         .arg(url(QStringLiteral("/list?token=********")))))
        << lines.at(1).toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("S3cret")));
        EXPECT_FALSE(line.contains(QStringLiteral("ann")));
    }
}
