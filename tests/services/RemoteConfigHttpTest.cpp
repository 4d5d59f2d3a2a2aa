// The remote configuration fetched over HTTP from a tiny server on 127.0.0.1: an OK answer
// becomes the fetched values; an error status, a server that never answers, a refused
// connection and an answer past the size cap are failed fetches with the reason; shutting down
// with a transfer in flight returns at once and calls nothing back.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "RemoteConfigTestKit.h"
#include "TinyHttpServer.h"

namespace {

using Services::FetchFailureReason;
using Services::LastFetchStatus;
using Services::TaskOutcome;
using ServiceTests::RemoteConfigTest;
using ServiceTests::TinyHttpServer;

// Short timeouts keep the never-answering server's case fast; it fails the same way at any
// length.
constexpr Services::HttpLimits kLimits{2000, 400, 256};

TEST_F(RemoteConfigTest, AnOkAnswerIsFetchedAndActivated) {
  TinyHttpServer server(TinyHttpServer::Answer(200, R"({"ads_mediator": "MAX", "n": 7})"));
  ASSERT_TRUE(server.running());
  auto& rc = Make(server.url(), {}, kLimits);
  rc.SetDefaultsAsync({{"ads_mediator", "APPLOVIN"}}, {});
  EXPECT_TRUE(FetchAndActivate());
  EXPECT_EQ(log.fetched->outcome, TaskOutcome::Completed) << log.fetched->error;
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "MAX");
  EXPECT_EQ(rc.GetValueString("n"), "7");
  EXPECT_EQ(server.requests(), 1);
}

struct HttpFailure {
  const char* name;
  std::string response;  // empty: the server never answers
  std::string inError;
};
void PrintTo(const HttpFailure& c, std::ostream* os) { *os << c.name; }

class HttpFetchFailure : public RemoteConfigTest, public ::testing::WithParamInterface<HttpFailure> {};

TEST_P(HttpFetchFailure, IsAFailedFetchWithTheReason) {
  TinyHttpServer server(GetParam().response);
  ASSERT_TRUE(server.running());
  auto& rc = Make(server.url(), {}, kLimits);
  rc.SetDefaultsAsync({{"ads_mediator", "APPLOVIN"}}, {});
  EXPECT_FALSE(FetchAndActivate());
  ASSERT_EQ(log.fetched->outcome, TaskOutcome::Failed);
  EXPECT_NE(log.fetched->error.find(GetParam().inError), std::string::npos) << log.fetched->error;
  EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(rc.lastFetchFailureReason(), FetchFailureReason::Error);
  EXPECT_EQ(rc.GetValueString("ads_mediator"), "APPLOVIN");
  EXPECT_EQ(rc.fetchTimeMs(), 0);
}

const std::string kBig = R"({"ads_mediator": ")" + std::string(300, 'x') + "\"}";

INSTANTIATE_TEST_SUITE_P(
    Answers, HttpFetchFailure,
    ::testing::Values(HttpFailure{"ServerError", TinyHttpServer::Answer(500, "{}"), "answered HTTP 500"},
                      HttpFailure{"NotFound", TinyHttpServer::Answer(404, "nothing"), "answered HTTP 404"},
                      HttpFailure{"NeverAnswers", "", "no answer within the time allowed"},
                      HttpFailure{"MalformedBody", TinyHttpServer::Answer(200, "<html>"), "not JSON"},
                      HttpFailure{"TooLargeByLength", TinyHttpServer::Answer(200, kBig), "larger than 256 bytes"},
                      HttpFailure{"TooLargeUnannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + kBig,
                                  "larger than 256 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, ARefusedConnectionIsAFailedFetch) {
  // A port held by a socket that does not listen: connecting to it is refused at once.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
  Make("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/rc.json", {}, kLimits);
  FetchAndActivate();
  close(holder);
  ASSERT_EQ(log.fetched->outcome, TaskOutcome::Failed);
  EXPECT_EQ(service->lastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_FALSE(log.fetched->error.empty());
}

TEST_F(RemoteConfigTest, ShuttingDownWithATransferInFlightStopsItAndCallsNothingBack) {
  TinyHttpServer server("");
  ASSERT_TRUE(server.running());
  Make(server.url(), {}, Services::HttpLimits{60000, 60000, 256});  // would wait a minute
  Fetch();
  ASSERT_TRUE(FramesUntil([&] { return server.requests() == 1; })) << "the request never reached the server";
  EXPECT_EQ(service->fetchesInFlight(), 1u);
  service.reset();  // must return now, not after the timeouts
  Frames(10);
  EXPECT_FALSE(log.fetched);
}

}  // namespace
