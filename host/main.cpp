// The desktop simulator's entry: see simulator/Simulator.h and `simulator --help`.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "simulator/Simulator.h"

namespace {
extern "C" void onSignal(int) {
    simulator::requestStop();
}
}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::vector<std::string> args(argv + 1, argv + argc);
    return simulator::run(args, std::cout, std::cerr);
}
