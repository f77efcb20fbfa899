// How the simulated Java part answers a request that is answered through a native report.
#pragma once

namespace javahost {

enum class Answer {
    Yes,    // report success
    No,     // report failure
    Never,  // accept the request and never report
};

}  // namespace javahost
