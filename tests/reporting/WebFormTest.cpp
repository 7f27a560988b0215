/*
 * Checks that formData() turns added pairs into one percent-encoded body, in the order they were
 * added.
 */
#include "ZRURLQuery.h"

#include <gtest/gtest.h>

TEST(WebForm, EscapesEveryReservedCharacterAndKeepsThePairOrder)
{
    ZRURLQuery form;
    form.addQueryItem(QStringLiteral("zeta"), QStringLiteral("a&b=c+d%e"));
    // ü becomes its two UTF-8 bytes, %C3%BC, and a space becomes %20 rather than a plus sign.
    form.addQueryItem(QStringLiteral("alpha"),
                      QStringLiteral("line\r\nbreak\ttab ü/?#;:@,'\"()!*$"));
    form.addQueryItem(QStringLiteral("empty"), QString());
    form.addQueryItem(QStringLiteral("kept"), QStringLiteral("AZaz09-._~"));
    EXPECT_EQ(
        form.formData(),
        QByteArray("zeta=a%26b%3Dc%2Bd%25e"
                   "&alpha=line%0D%0Abreak%09tab%20%C3%BC%2F%3F%23%3B%3A%40%2C%27%22%28%29%21%2A%24"
                   "&empty="
                   "&kept=AZaz09-._~"));
}
