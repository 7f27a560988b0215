#include "QVSecretRedaction.h"

#include <gtest/gtest.h>

namespace {

struct RedactionCase
{
    const char* label;
    const char* text;
    const char* secret;
    const char* kept;
};

void PrintTo(const RedactionCase& sample, std::ostream* out)
{
    *out << sample.label;
}

class SecretRedaction : public ::testing::TestWithParam<RedactionCase>
{
};

} // namespace

TEST_P(SecretRedaction, MasksTheSecretAndKeepsTheRest)
{
    const RedactionCase& sample = GetParam();
    const QString masked = QVRedactSecrets(QString::fromUtf8(sample.text));
    EXPECT_FALSE(masked.contains(QString::fromUtf8(sample.secret))) << masked.toStdString();
    EXPECT_TRUE(masked.contains(QString::fromUtf8(sample.kept))) << masked.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SecretRedaction,
    ::testing::Values(
        RedactionCase{"UrlUserInfo", "https://ann:pa55word@acme.example/api", "pa55word",
                      "acme.example/api"},
        RedactionCase{"QueryToken", "GET /time?token=abc123XYZ&day=3", "abc123XYZ", "day=3"},
        RedactionCase{"QueryApiKey", "/v1?api_key=Zk9sLq&x=1", "Zk9sLq", "x=1"},
        RedactionCase{"AuthorizationHeader", "Authorization: Basic YW5uOnNlY3JldA==\nnext",
                      "YW5uOnNlY3JldA", "next"},
        RedactionCase{"TokenHeader", "X-FreshBooks-Token: q1w2e3r4\nok", "q1w2e3r4", "ok"},
        RedactionCase{"JsonPassword", "{\"user\": \"ann\", \"password\": \"h\\\"unter2\"}",
                      "unter2", "\"user\": \"ann\""},
        RedactionCase{"XmlToken", "<auth><api-token>T0K3N</api-token><id>7</id></auth>", "T0K3N",
                      "<id>7</id>"},
        RedactionCase{"QuotedAssignment", "password = \"hunter2\" in config", "hunter2",
                      "in config"},
        RedactionCase{"DictionaryEntry", "{\n    token = s3cr3t;\n    page = 2;\n}", "s3cr3t",
                      "page = 2;"}),
    [](const ::testing::TestParamInfo<RedactionCase>& info) { return info.param.label; });

TEST(SecretRedaction, LeavesOrdinaryTextAlone)
{
    const QString text = QStringLiteral("Could not post: status 500 for /projects.xml?page=2");
    EXPECT_EQ(QVRedactSecrets(text), text);
}
