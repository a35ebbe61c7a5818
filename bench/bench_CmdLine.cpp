// Parsing one batch line of many items (a script listing every file or pixel of an
// area on one line): the cost per item must not grow with the line's length.

#include "batch/CmdLine.h"

#include <benchmark/benchmark.h>

namespace {

QString lineOf(int items)
{
    QString text = "load_I1_files";
    for (int i = 0; i < items; ++i)
        text += QString(i % 10 ? " f%1.tif" : " \"my dir/f%1.tif\"").arg(i);
    return text + " # comment";
}

void BM_ParseLongLine(benchmark::State& state)
{
    const int items = int(state.range(0));
    const QString text = lineOf(items);
    for (auto _ : state) {
        CmdLine c;
        c.parse(text);
        benchmark::DoNotOptimize(c.args.size());
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.SetBytesProcessed(state.iterations() * text.size() * qint64(sizeof(QChar)));
}
BENCHMARK(BM_ParseLongLine)->Arg(1000)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
