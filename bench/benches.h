// Benchmarks of the engine, each a plain timed harness run by veltrin_bench.
#pragma once

int runPerftBench();
int runEvalBench();
int runSearchBench();
int runDumpBench();
