// HttpClient against a local peer on 127.0.0.1: the round trip of a small GET (request sent on the main
// thread, answer delivered by the frame step) and the throughput of a 50 MB body.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "peers/HttpPeer.h"

using korrin2d::HttpClient;
using korrin2d::HttpRequest;
using korrin2d::HttpResponse;

namespace {

// Sends one GET and runs the frame step until its completion ran; returns the body size (0 on failure).
size_t fetch(const std::string& url) {
    size_t size = 0;
    bool done = false;
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        size = response->isSucceed() ? response->getResponseData()->size() : 0;
        done = true;
    });
    HttpClient::getInstance()->send(request);
    request->release();
    while (!done) {
        HttpClient::dispatchPendingResponses();
        std::this_thread::yield();
    }
    return size;
}

void runAgainstPeer(benchmark::State& state, size_t bodySize) {
    peers::HttpPeer peer;
    if (peer.start() < 0) {
        state.SkipWithError("the peer did not start");
        return;
    }
    peers::PeerResponse body;
    body.body.assign(bodySize, 'x');
    body.contentType = "application/octet-stream";
    peer.setRoute("GET", "/body", body);
    const std::string url = peer.baseUrl() + "/body";
    fetch(url);  // connects once; later requests reuse the connection, as the game's do
    for (auto _ : state) {
        if (fetch(url) != bodySize) {
            state.SkipWithError("short or failed answer");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bodySize));
    HttpClient::destroyInstance();
    peer.stop();
}

void BM_HttpRoundTrip1K(benchmark::State& state) {
    runAgainstPeer(state, 1024);
}
BENCHMARK(BM_HttpRoundTrip1K)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HttpBody50MB(benchmark::State& state) {
    runAgainstPeer(state, 50u * 1024 * 1024);
}
BENCHMARK(BM_HttpBody50MB)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
