/*
 * Checks ZRJSON in both directions, parsing text into one JSON value and writing a variant as
 * compact UTF-8 text, with the second test feeding written text back through the reader.
 */
#include "ZRJSON.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(JSON, ReadsAnyValueAtTheTopAndNothingOfAGarbledAnswer)
{
    const auto object = ZRJSON::valueWithData(R"({"id": 7, "name": "Orbit"})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Orbit"));
    EXPECT_EQ(ZRJSON::valueWithData("[1, 2]")->toArray().size(), 2);
    EXPECT_EQ(ZRJSON::valueWithData("\"caf\\u00e9\"")->toString(), QStringLiteral("café"));
    EXPECT_EQ(ZRJSON::valueWithData(" 42 ")->toInt(), 42);
    // A JSON null counts as a successful read: a value comes back and that value is null, unlike
    // the garbled texts below, which give no value.
    EXPECT_TRUE(ZRJSON::valueWithData("null")->isNull());

    for (const QByteArray& garbled :
         {QByteArray(), QByteArray("<html>Bad Gateway</html>"), QByteArray("{\"id\": 7"),
          QByteArray("1, 2"), QByteArray("1] , [2"), QByteArray("{\"a\": 1} trailing")})
        EXPECT_FALSE(ZRJSON::valueWithData(garbled)) << garbled.toStdString();
}

TEST(JSON, WritesCompactUTF8TextThatReadsBackTheSame)
{
    const QVariantMap entry{{QStringLiteral("note"), QStringLiteral("a \"quoted\" café\n")},
                            {QStringLiteral("hours"), 1.5},
                            {QStringLiteral("billable"), true},
                            {QStringLiteral("tags"), QVariantList{QStringLiteral("x"), 2}}};
    const QByteArray text = ZRJSON::dataWithValue(entry);
    // The note holds a line break, so finding none here shows it was written as an escape inside
    // the string.
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_TRUE(text.contains("caf\xc3\xa9"));
    EXPECT_EQ(ZRJSON::valueWithData(text)->toVariant().toMap(), entry);
    EXPECT_EQ(ZRJSON::dataWithValue(QStringLiteral("a")), QByteArray("\"a\""));
    EXPECT_EQ(ZRJSON::dataWithValue(QVariant::fromValue(nullptr)), QByteArray("null"));
}
