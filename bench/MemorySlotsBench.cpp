// The store button's send of one model-2 program (a clear, the program's seven commands with its
// frequency list, the name and the slot: twelve exchanges) against the simulated generator on a
// pseudo-terminal, and the queue work of the window before it.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "generator/MemorySlots.h"

namespace {

constexpr int kCom = 4;

// A program of 1000 frequency codes queued as the transfer leaves it, with slot 2 named.
vx::MemorySlots QueuedProgram() {
    vx::MemorySlots memory;
    for (int s = 1; s <= vx::kSlotCount; ++s) memory.SlotRows.push_back(vx::SlotRow(s, s == 2 ? "Old" : ""));
    memory.StoreQueue = {":w09=0,", ":w07=1,", ":w08=0,", ":w10=1000,", ":w11=0,1000,", ":w12=", ":w13=180,"};
    std::string codes;
    for (int i = 0; i < 1000; ++i) codes += std::to_string(100 + i) + "5,";
    memory.FreqStrn = ":w12=" + codes;
    return memory;
}

void BM_PrepareSend(benchmark::State& state) {
    const vx::MemorySlots queued = QueuedProgram();
    const vx::GeneratorState idle;
    for (auto _ : state) {
        vx::MemorySlots memory = queued;
        memory.ClearSlot(2);
        memory.NewName = "  Blood Purifier 120 Minutes  ";
        benchmark::DoNotOptimize(memory.PrepareSend(idle));
        benchmark::DoNotOptimize(memory.SendQueue.data());
    }
}

void BM_SendMemoryQueue(benchmark::State& state) {
    vx::sim::Options options;
    options.behaviour.model = 2;
    options.behaviour.firmware = "200";
    vx::bench::SimulatedLink link(kCom, options);
    if (!link.Open(state)) return;
    vx::GeneratorState generator;
    generator.PortIndex = link.PortIndex();
    generator.GeneratorModel = 2;
    generator.Identified = true;
    vx::MemorySlots memory = QueuedProgram();
    memory.QueuedForPort = link.PortIndex();
    memory.ClearSlot(2);
    memory.NewName = "Blood Purifier 120 Minutes";
    memory.PrepareSend(generator);
    for (auto _ : state) vx::SendMemoryQueue(memory, link.exchange, generator, link.screen, link.log);
    if (link.simulator.Memory().slotPrograms[0].name != "Blood Purifier 120 Minutes")
        state.SkipWithError("the program was not stored");
    link.CheckCommands(state);
}

} // namespace

BENCHMARK(BM_PrepareSend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendMemoryQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
