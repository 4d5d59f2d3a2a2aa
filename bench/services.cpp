// One service record of about twenty parameters: built and written to the journal, against
// built only (the JSON line without the write), so the cost of the disk call shows on its own.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "services/Journal/ServiceJournal.h"

namespace {

Services::ServiceRecord TwentyParameters() {
  Services::ServiceRecord r{0, 0, "analytics", "event", "cGameWon", std::nullopt, {}};
  for (int i = 0; i < 20; ++i) {
    const std::string name = "cParam" + std::to_string(i);
    if (i % 3 == 0) r.parameters.push_back({name, int64_t{123456} + i});
    if (i % 3 == 1) r.parameters.push_back({name, 0.125 * i});
    if (i % 3 == 2) r.parameters.push_back({name, std::string("zub_null-value-") + std::to_string(i)});
  }
  return r;
}

void BM_RecordWritten(benchmark::State& state) {
  Bench::SilentLog quiet;
  Bench::TempFolder folder;
  Services::ServiceJournal journal(folder.path());
  const Services::ServiceRecord record = TwentyParameters();
  for (auto _ : state) benchmark::DoNotOptimize(journal.Append(record));
}
BENCHMARK(BM_RecordWritten);

void BM_RecordBuiltOnly(benchmark::State& state) {
  Services::ServiceRecord record = TwentyParameters();
  for (auto _ : state) {
    ++record.seq;
    benchmark::DoNotOptimize(Services::EncodeRecordLine(record));
  }
}
BENCHMARK(BM_RecordBuiltOnly);

}  // namespace
