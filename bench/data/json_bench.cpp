// Json::parse and dump of one object of N distinct members and one array of N numbers, side by
// side: the time per member stays flat as N grows (parsing and printing are linear).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/data/json.h"

namespace {

std::string objectText(int members) {
    std::string text = "{";
    for (int i = 0; i < members; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
    return text + "}";
}

std::string arrayText(int elements) {
    std::string text = "[";
    for (int i = 0; i < elements; ++i) text += (i ? "," : "") + std::to_string(i);
    return text + "]";
}

void BM_ParseObject(benchmark::State& state) {
    const std::string text = objectText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::Json::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseArray(benchmark::State& state) {
    const std::string text = arrayText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::Json::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DumpObject(benchmark::State& state) {
    const engine::Json value = engine::Json::parse(objectText(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(value.dump());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ParseObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseArray)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
