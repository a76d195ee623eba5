// Figures for the engine: one key press, equals on a 10,000-operand expression, and the display
// formatting of a number.

#include <benchmark/benchmark.h>

#include "app/engine/Calculator.h"
#include "app/engine/Format.h"
#include "platform/core/Log.h"
#include "tools/calc-cli/KeyScript.h"

namespace {

// Typing a digit and taking it back: two key presses per iteration.
void BM_KeyPress(benchmark::State& state) {
    calc::Calculator calculator;
    calculator.appendDigit(1);
    calculator.addOperator(calc::Operator::add);
    calculator.appendDigit(2);
    // A listener like the screen's, so the callbacks are not free.
    int changes = 0;
    calc::asLiteral(calculator.group().tree->current())->addChangeHandler([&] { ++changes; });
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator.appendDigit(3));
        benchmark::DoNotOptimize(calculator.deleteBackward());
    }
    // Shown in seconds per key, with an SI prefix.
    state.counters["per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeyPress);

// A realistic sequence of keys, including an equals and a continuation.
void BM_TypingSequence(benchmark::State& state) {
    const std::string_view keys = "12.5*4+10%=*3-7/2=";
    for (auto _ : state) {
        calc::Calculator calculator;
        for (std::size_t i = 0; i < keys.size();)
            calc::cli::pressKey(calculator, keys, i);
        benchmark::DoNotOptimize(calculator.group().isEvaluated);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_TypingSequence);

// Equals on 10,000 operands (alternating + and x), taken back with delete for the next round.
void BM_Equals10000Operands(benchmark::State& state) {
    calc::Calculator calculator;
    for (int i = 0; i < 10000; ++i) {
        if (i > 0) {
            calculator.addOperator(i % 2 ? calc::Operator::add : calc::Operator::multiply);
        }
        calculator.appendDigit(1 + i % 9);
        calculator.appendDecimalSeparator();
        calculator.appendDigit(i % 10);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator.equals());
        calculator.deleteBackward();
    }
}
BENCHMARK(BM_Equals10000Operands)->Unit(benchmark::kMicrosecond);

void BM_FormatTyped(benchmark::State& state) {
    calc::Format::format("1", true);  // formatters are created once, outside the loop
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::Format::format("1234567.50", true));
}
BENCHMARK(BM_FormatTyped);

void BM_FormatResult(benchmark::State& state) {
    calc::Format::format("1", true);
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::Format::format("0.3333333333333333", false));
}
BENCHMARK(BM_FormatResult);

}  // namespace

int main(int argc, char** argv) {
    core::setStderrLogEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
