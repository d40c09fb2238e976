// veltrin_bench [NAME...]: runs the named benchmarks (all when none is named).
#include <cstdio>
#include <cstring>

#include "benches.h"

int main(int argc, char** argv) {
    struct Bench {
        const char* name;
        int (*run)();
    };
    const Bench benches[] = {
        {"perft", runPerftBench},
        {"eval", runEvalBench},
        {"search", runSearchBench},
    };
    int status = 0;
    for (const Bench& b : benches) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; i++)
            wanted = wanted || std::strcmp(argv[i], b.name) == 0;
        if (wanted)
            status |= b.run();
    }
    return status;
}
