#pragma once

#include "PosterFixture.h"

#include "ZRHeartbeat.h"

#include <chrono>

// How a service's answer to a post decides whether the time was posted.
struct PostOutcomes
{
    QList<QPair<int, bool>> statuses;   // an answer's status, and whether it counts as posted;
                                        // the first one does
    QByteArray accepted;                // what the service answers to a post it took
    bool emptyAnswerFails = false;      // the post needs an answer with something in it
    bool unreadableAnswerFails = false; // the post reads the answer: a garbled or truncated one
                                        // fails it
    QString method = QStringLiteral("POST"); // the method of the request that carries the time
};

// The failures every post meets alike, run for each service with its own fixture: each
// status of the answer, a service that hangs, a garbled, truncated or empty answer. None of
// them makes the plug-in show anything: the application reports a post's outcome.
//
// A service's fixture takes part by offering
//   void readyToPost();                                  its secret, and every answer the
//                                                        post needs before its own
//   void answerPostWith(int status, const QByteArray& body); the post's own answer
//   QVariantMap setup();                                 a complete setup
//   static const PostOutcomes postOutcomes;
// and by instantiating the suite:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Service, PostFailures, ServicePosterTest);
template <class ServiceTest> class PostFailures : public ServiceTest
{
protected:
    bool post()
    {
        ZRHeartbeat::setCurrentTime(5400);
        return this->plugin->postWithDictionary(this->setup());
    }
};
TYPED_TEST_SUITE_P(PostFailures);

TYPED_TEST_P(PostFailures, EachStatusCountsAsTheServiceSays)
{
    this->readyToPost();
    for (const auto& [status, posted] : TypeParam::postOutcomes.statuses) {
        this->answerPostWith(status, TypeParam::postOutcomes.accepted);
        EXPECT_EQ(this->post(), posted) << status;
    }
    EXPECT_TRUE(this->alerts.shown.isEmpty());
}

TYPED_TEST_P(PostFailures, AServiceThatHangsFailsThePost)
{
    using namespace std::chrono_literals;
    this->readyToPost();
    this->answerPostWith(TypeParam::postOutcomes.statuses.first().first,
                         TypeParam::postOutcomes.accepted);
    this->service.delayAnswers(5s, TypeParam::postOutcomes.method);
    ZRURLConnection::setTimeoutCap(0.3);
    EXPECT_FALSE(this->post());
    EXPECT_TRUE(this->alerts.shown.isEmpty());
}

TYPED_TEST_P(PostFailures, AGarbledTruncatedOrEmptyAnswerFailsOnlyWhereItIsRead)
{
    const PostOutcomes& outcomes = TypeParam::postOutcomes;
    const QByteArray accepted = outcomes.accepted;
    const struct
    {
        const char* name;
        QByteArray body;
        bool posted;
    } answers[] = {
        {"garbled", "\x01\x02 no answer of this service <<< &", !outcomes.unreadableAnswerFails},
        {"truncated", accepted.left(accepted.size() / 2), !outcomes.unreadableAnswerFails},
        {"empty", "", !outcomes.emptyAnswerFails},
    };
    this->readyToPost();
    for (const auto& answer : answers) {
        this->answerPostWith(outcomes.statuses.first().first, answer.body);
        EXPECT_EQ(this->post(), answer.posted) << answer.name;
    }
    EXPECT_TRUE(this->alerts.shown.isEmpty());
}

REGISTER_TYPED_TEST_SUITE_P(PostFailures, EachStatusCountsAsTheServiceSays,
                            AServiceThatHangsFailsThePost,
                            AGarbledTruncatedOrEmptyAnswerFailsOnlyWhereItIsRead);
