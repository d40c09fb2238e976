// veltrin_bench [NAME...]: runs the named benchmarks (all when none is named).
// veltrin_bench --positions: prints the search benchmark's positions as FEN
// lines, for running another engine on the same positions.
#include <cstdio>
#include <cstring>

#include "benches.h"
#include "search/searchSignature.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--positions") == 0) {
        for (const std::string& fen : SearchSignature::positions())
            std::printf("%s\n", fen.c_str());
        return 0;
    }
    struct Bench {
        const char* name;
        int (*run)();
    };
    const Bench benches[] = {
        {"perft", runPerftBench},
        {"eval", runEvalBench},
        {"search", runSearchBench},
        {"dump", runDumpBench},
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
