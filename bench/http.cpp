// HttpClient against a local peer on 127.0.0.1: the round trip of a small GET (request sent on the main
// thread, answer delivered by the frame step) and the throughput of a 50 MB body, in memory and to a file.
//
// Two more modes, for timing whole processes side by side with curl's command line:
//   bench_http --serve BYTES       serves BYTES bytes at the printed URL until its input closes
//   bench_http --fetch URL FILE    downloads URL into FILE through HttpClient's file sink, then exits
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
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
// With a file, the body goes there and the answer's success is returned as 1.
size_t fetch(const std::string& url, const std::string& file = "") {
    size_t size = 0;
    bool done = false;
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setResponseFile(file);
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        if (!file.empty())
            size = response->isSucceed() && response->getResponseCode() == 200 ? 1 : 0;
        else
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

void runAgainstPeer(benchmark::State& state, size_t bodySize, const std::string& file = "") {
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
    HttpClient::getInstance()->setMaxBodySize(0);
    fetch(url);  // connects once; later requests reuse the connection, as the game's do
    for (auto _ : state) {
        if (fetch(url, file) != (file.empty() ? bodySize : 1)) {
            state.SkipWithError("short or failed answer");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bodySize));
    HttpClient::destroyInstance();
    peer.stop();
    if (!file.empty())
        std::remove(file.c_str());
}

void BM_HttpRoundTrip1K(benchmark::State& state) {
    runAgainstPeer(state, 1024);
}
BENCHMARK(BM_HttpRoundTrip1K)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HttpBody50MB(benchmark::State& state) {
    runAgainstPeer(state, 50u * 1024 * 1024);
}
BENCHMARK(BM_HttpBody50MB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HttpBody50MBToFile(benchmark::State& state) {
    runAgainstPeer(state, 50u * 1024 * 1024, "/tmp/k2d-bench-http-" + std::to_string(getpid()) + ".bin");
}
BENCHMARK(BM_HttpBody50MBToFile)->UseRealTime()->Unit(benchmark::kMillisecond);

int serve(size_t bytes) {
    peers::HttpPeer peer;
    if (peer.start() < 0)
        return 1;
    peers::PeerResponse body;
    body.body.assign(bytes, 'x');
    body.contentType = "application/octet-stream";
    peer.setRoute("GET", "/body", body);
    std::cout << peer.baseUrl() << "/body" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    peer.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0)
        return serve(static_cast<size_t>(std::strtoull(argv[2], nullptr, 10)));
    if (argc == 4 && std::strcmp(argv[1], "--fetch") == 0) {
        const int status = fetch(argv[2], argv[3]) == 1 ? 0 : 1;
        HttpClient::destroyInstance();
        return status;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
