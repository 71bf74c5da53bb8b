// The first load of the three table sets, as the first line of a start-up pays it: joining each
// table text, strict Base64, the header and CRC-32 checks, the copy into the tables, and the
// known-answer self-tests. Every iteration loads fresh sets.

#include <benchmark/benchmark.h>

#include "cipher/WB6Core.h"
#include "cipher/WB6Generated.h"

namespace {

void BM_TableSetsFirstLoad(benchmark::State& state) {
    using vx::WB6Direction;
    for (auto _ : state) {
        vx::WB6TableSet dec(std::string(vx::kWB6DecTag), WB6Direction::Decrypt, "modWB6DataDec.EnsureReady",
                            vx::WB6DecTableBase64);
        vx::WB6TableSet enc(std::string(vx::kWB6EncTag), WB6Direction::Encrypt, "modWB6DataEnc.EnsureReady",
                            vx::WB6EncTableBase64);
        vx::WB6TableSet mac(std::string(vx::kWB6MacTag), WB6Direction::Encrypt, "modWB6Mac.EnsureReady",
                            vx::WB6MacTableBase64);
        const bool passed =
            vx::WB6SelfTest(dec, vx::kWB6DataDecModule.selfTestInput, vx::kWB6DataDecModule.selfTestExpected) &&
            vx::WB6SelfTest(enc, vx::kWB6DataEncModule.selfTestInput, vx::kWB6DataEncModule.selfTestExpected) &&
            vx::WB6SelfTest(mac, vx::kWB6MacModule.selfTestInput, vx::kWB6MacModule.selfTestExpected);
        if (!passed) {
            state.SkipWithError("a table set failed its self-test");
            return;
        }
    }
}
BENCHMARK(BM_TableSetsFirstLoad)->Unit(benchmark::kMillisecond);

} // namespace
